/*
 * Follows waiting orders and reports, through the callbacks in m_tell, when one becomes urgent and
 * when its time runs out. Each follow rebuilds three collections: m_due awaits a reminder, m_done
 * needs none any more, and m_running awaits expiry. A tick each second runs check between follows,
 * for as long as m_due or m_running has entries.
 */
#include "features/orders/deadlinereminders.h"

#include "features/orders/countdownclock.h"
#include "features/orders/ordercountdown.h"
#include "platform/clock.h"

using namespace std::chrono_literals;

DeadlineReminders::DeadlineReminders(Clock &clock, const CountdownClock &countdown, Tell tell,
                                     QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_countdown(countdown)
    , m_tell(std::move(tell))
{
}

DeadlineReminders::~DeadlineReminders() = default;

void DeadlineReminders::follow(const QList<Order> &waiting)
{
    // Built afresh from the waiting list, so an answered or withdrawn order drops out of all three
    // without a report.
    QHash<QString, Order> due;
    QSet<QString> done;
    QHash<QString, Order> running;
    for (const Order &order : waiting) {
        const qint64 left = m_countdown.secondsLeft(order);
        if (m_done.contains(order.id)) {
            // An order already due stays due even if it has become urgent since, so that check can
            // still remind. One first seen when urgent goes straight to done and gets no reminder.
            done.insert(order.id);
        } else if (m_due.contains(order.id) || left > OrderCountdown::urgentSeconds) {
            due.insert(order.id, order);
        } else {
            done.insert(order.id);
        }
        // An order first seen past its deadline, or without one, runs out
        // with the poll that no longer lists it as waiting.
        if (m_running.contains(order.id) ||
            (left > 0 && !m_done.contains(order.id) && !m_due.contains(order.id)))
            running.insert(order.id, order);
    }
    m_due = std::move(due);
    m_done = std::move(done);
    m_running = std::move(running);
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
        // Copied because the erase destroys the entry, and moved to m_done before the callback so
        // that it is reminded once.
        const Order reminded = *order;
        m_done.insert(order.key());
        order = m_due.erase(order);
        // Past the deadline it is too late for a reminder.
        if (left >= 1 && m_tell.remind)
            m_tell.remind(reminded);
    }
    for (auto order = m_running.begin(); order != m_running.end();) {
        if (m_countdown.secondsLeft(*order) > 0) {
            ++order;
            continue;
        }
        // Its id is in m_done by now, which keeps the next follow from adding it to m_running and
        // reporting it again.
        const Order expired = *order;
        order = m_running.erase(order);
        if (m_tell.expired)
            m_tell.expired(expired);
    }
    tickWhileDue();
}

void DeadlineReminders::tickWhileDue()
{
    if (m_due.isEmpty() && m_running.isEmpty()) {
        // Possibly within the tick itself: its timer goes once the tick is over.
        if (m_ticks)
            m_ticks.release()->deleteLater();
    } else if (!m_ticks) {
        // The timer is tied to this object, so a second one is not started while it exists.
        m_ticks = std::make_unique<QObject>();
        m_clock.repeat(1s, m_ticks.get(), [this] { check(); });
    }
}
