#pragma once

#include "records.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

class Clock;
class CountdownClock;

// Follows the reply deadlines of the waiting orders. Reminds of each order
// once, when a minute is left to answer it: the moment its countdown turns
// urgent. Only an order first seen with more than a minute left is reminded
// of. Tells once when an order's time to answer has run out, for an order
// first seen with time left. Neither is told once the order is answered or
// has left the open orders. Runs on the store's clock whether or not the
// window is shown, ticking once a second only while something is due.
class DeadlineReminders : public QObject {
    Q_OBJECT

public:
    struct Tell {
        std::function<void(const Order &)> remind;
        std::function<void(const Order &)> expired;
    };

    DeadlineReminders(Clock &clock, const CountdownClock &countdown, Tell tell,
                      QObject *parent = nullptr);
    ~DeadlineReminders() override;

    // The orders that wait for an answer now.
    void follow(const QList<Order> &waiting);

private:
    void check();
    void tickWhileDue();

    Clock &m_clock;
    const CountdownClock &m_countdown;
    Tell m_tell;
    // Waiting orders still to be reminded of, by id.
    QHash<QString, Order> m_due;
    // Waiting orders reminded of already, or first seen too late for one.
    QSet<QString> m_done;
    // Waiting orders whose time to answer is still running, by id.
    QHash<QString, Order> m_running;
    std::unique_ptr<QObject> m_ticks;
};
