#pragma once

#include "records.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

class Clock;
class CountdownClock;

// Reminds of each order once, when a minute is left to answer it: the moment
// its countdown turns urgent. Only an order first seen with more than a
// minute left is reminded of; none once it is answered, has expired or has
// left the open orders. Runs on the store's clock whether or not the window
// is shown, ticking once a second only while a reminder is due.
class DeadlineReminders : public QObject {
    Q_OBJECT

public:
    using Remind = std::function<void(const Order &)>;

    DeadlineReminders(Clock &clock, const CountdownClock &countdown, Remind remind,
                      QObject *parent = nullptr);
    ~DeadlineReminders() override;

    // The orders that wait for an answer now.
    void follow(const QList<Order> &waiting);

private:
    void check();
    void tickWhileDue();

    Clock &m_clock;
    const CountdownClock &m_countdown;
    Remind m_remind;
    // Waiting orders still to be reminded of, by id.
    QHash<QString, Order> m_due;
    // Waiting orders reminded of already, or first seen too late for one.
    QSet<QString> m_done;
    std::unique_ptr<QObject> m_ticks;
};
