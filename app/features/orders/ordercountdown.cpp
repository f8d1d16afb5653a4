/*
 * Turns an order's status, its deadline and the shared clock into the flags and texts of a card's
 * reply countdown. Each setter ignores an unchanged value, otherwise emits inputChanged and ends
 * in update(), which builds a whole Shown and compares it with the last. Inputs that decide
 * whether the clock is needed pass through follow() first, and m_holding remembers that one hold
 * is out.
 */
#include "features/orders/ordercountdown.h"

#include "fa.h"
#include "features/orders/countdownclock.h"
#include "features/orders/ordersentence.h"

using namespace Qt::StringLiterals;

namespace {

QString countdownPrefix()
{
    return u"· "_s;
}
QString replyExpired()
{
    return u"مهلت پاسخ تمام شد"_s;
}
QString replyLeftSuffix()
{
    return u" تا پایان مهلت پاسخ"_s;
}

} // namespace

OrderCountdown::OrderCountdown(QObject *parent)
    : QObject(parent)
{
}

OrderCountdown::~OrderCountdown()
{
    if (m_holding && m_clock)
        m_clock->release();
}

void OrderCountdown::setClock(CountdownClock *clock)
{
    if (m_clock == clock)
        return;
    // The hold goes back to the clock it was taken from before the pointer moves on. With
    // m_holding cleared, follow() below takes a new hold on the new clock if one is wanted.
    if (m_clock) {
        m_clock->disconnect(this);
        if (m_holding)
            m_clock->release();
        m_holding = false;
    }
    m_clock = clock;
    if (m_clock)
        connect(m_clock, &CountdownClock::ticked, this, &OrderCountdown::update);
    Q_EMIT inputChanged();
    follow();
}

void OrderCountdown::setStatus(const OrderStatus &status)
{
    if (m_status == status.kind())
        return;
    m_status = status.kind();
    Q_EMIT inputChanged();
    follow();
}

void OrderCountdown::setReplyBy(double replyBy)
{
    if (m_replyBy == replyBy)
        return;
    m_replyBy = replyBy;
    Q_EMIT inputChanged();
    // The deadline has no say in whether the clock is held, so follow() is not needed here.
    update();
}

void OrderCountdown::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    Q_EMIT inputChanged();
    follow();
}

void OrderCountdown::follow()
{
    const bool wanted = m_running && m_clock && m_status == OrderStatus::Kind::Submitted;
    // Acting on a change alone keeps hold() and release() in pairs, however often the inputs
    // change.
    if (wanted != m_holding) {
        m_holding = wanted;
        if (wanted)
            m_clock->hold();
        else
            m_clock->release();
    }
    update();
}

void OrderCountdown::update()
{
    Shown shown;
    if (m_clock && m_status == OrderStatus::Kind::Submitted) {
        Order order;
        order.status = m_status;
        order.replyBy = m_replyBy;
        const qint64 left = m_clock->secondsLeft(order);
        // With 75 seconds left there are digits and no urgency; at 60 it turns urgent; at 0 the
        // digits are empty and the rest says the time is up.
        const bool expired = left < 1;
        const QString digits = expired ? QString() : Fa::countdown(left);
        const QString rest = expired ? replyExpired() : replyLeftSuffix();
        shown = {
            .waiting = true,
            .urgent = left <= urgentSeconds,
            .expired = m_clock->pastDeadline(order),
            .text = countdownPrefix() + digits + rest,
            .lead = countdownPrefix().trimmed(),
            .digits = digits,
            .rest = rest.trimmed(),
            .spoken = OrderSentence::timeLeft(left),
        };
    }
    // A tick that alters nothing shown stays silent, so bindings are not evaluated again for it.
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT changed();
}
