#pragma once

#include "records.h"

#include <QObject>

#include <memory>

class Clock;

// The one clock behind every reply countdown on screen. It reads the time
// on the server's clock (the store's clock corrected by the skew the last
// poll measured) and ticks once a second only while a countdown runs.
class CountdownClock : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool ticking READ ticking NOTIFY tickingChanged)

public:
    explicit CountdownClock(Clock &clock, QObject *parent = nullptr);
    ~CountdownClock() override;

    double skew() const { return m_skew; }
    // Seconds left to answer a waiting order now, on the server's clock.
    qint64 secondsLeft(const Order &order) const;
    // A waiting order whose deadline has passed can no longer be answered.
    // An order without a deadline is left to the server.
    bool pastDeadline(const Order &order) const;
    void setSkew(double skew);

    // A running countdown holds the clock ticking until it lets go.
    void hold();
    void release();
    bool ticking() const { return m_ticks != nullptr; }

Q_SIGNALS:
    // A second went by, or the skew changed.
    void ticked();
    void tickingChanged();

private:
    Clock &m_clock;
    double m_skew = 0;
    int m_holders = 0;
    // The repeating tick lasts as long as this object.
    std::unique_ptr<QObject> m_ticks;
};
