#include "features/orders/deadlinereminders.h"

#include "features/orders/countdownclock.h"
#include "features/orders/ordercountdown.h"
#include "platform/clock.h"

using namespace std::chrono_literals;

DeadlineReminders::DeadlineReminders(Clock &clock, const CountdownClock &countdown, Remind remind,
                                     QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_countdown(countdown)
    , m_remind(std::move(remind))
{
}

DeadlineReminders::~DeadlineReminders() = default;

void DeadlineReminders::follow(const QList<Order> &waiting)
{
    QHash<QString, Order> due;
    QSet<QString> done;
    for (const Order &order : waiting) {
        if (m_done.contains(order.id)) {
            done.insert(order.id);
        } else if (m_due.contains(order.id) ||
                   m_countdown.secondsLeft(order) > OrderCountdown::urgentSeconds) {
            due.insert(order.id, order);
        } else {
            done.insert(order.id);
        }
    }
    m_due = std::move(due);
    m_done = std::move(done);
    check();
}

void DeadlineReminders::check()
{
    for (auto order = m_due.begin(); order != m_due.end();) {
        const qint64 left = m_countdown.secondsLeft(*order);
        if (left > OrderCountdown::urgentSeconds) {
            ++order;
            continue;
        }
        const Order reminded = *order;
        m_done.insert(order.key());
        order = m_due.erase(order);
        // Past the deadline it is too late for a reminder.
        if (left >= 1)
            m_remind(reminded);
    }
    tickWhileDue();
}

void DeadlineReminders::tickWhileDue()
{
    if (m_due.isEmpty()) {
        // Possibly within the tick itself: its timer goes once the tick is over.
        if (m_ticks)
            m_ticks.release()->deleteLater();
    } else if (!m_ticks) {
        m_ticks = std::make_unique<QObject>();
        m_clock.repeat(1s, m_ticks.get(), [this] { check(); });
    }
}
