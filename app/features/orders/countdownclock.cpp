/*
 * Computes reply times from the clock and the skew, and shares one tick among all holders by
 * counting them.
 */
#include "features/orders/countdownclock.h"

#include "orderflow.h"
#include "platform/clock.h"

using namespace std::chrono_literals;

CountdownClock::CountdownClock(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

CountdownClock::~CountdownClock() = default;

qint64 CountdownClock::secondsLeft(const Order &order) const
{
    return OrderFlow::replySecondsLeft(order, m_clock.now(), m_skew);
}

bool CountdownClock::pastDeadline(const Order &order) const
{
    // Less than one whole second counts as past, and a replyBy of 0 means no deadline.
    return order.status == OrderStatus::Kind::Submitted && order.replyBy > 0 &&
           secondsLeft(order) < 1;
}

void CountdownClock::setSkew(double skew)
{
    if (m_skew == skew)
        return;
    m_skew = skew;
    Q_EMIT ticked();
}

void CountdownClock::hold()
{
    // Only the first holder starts the timer; later ones just raise the count.
    if (m_holders++ > 0)
        return;
    m_ticks = std::make_unique<QObject>();
    m_clock.repeat(1s, m_ticks.get(), [this] { Q_EMIT ticked(); });
    Q_EMIT tickingChanged();
}

void CountdownClock::release()
{
    // A release without a hold is ignored, so the count cannot go negative.
    if (m_holders == 0 || --m_holders > 0)
        return;
    m_ticks.reset();
    Q_EMIT tickingChanged();
}
