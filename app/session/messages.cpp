/*
 * Holds one toast and one question, each replaced by the next. A toast starts its own timed
 * coroutine, while a question keeps its action until it is answered or replaced.
 */
#include "session/messages.h"

#include "platform/clock.h"

#include <QPointer>

using namespace std::chrono_literals;

Messages::Messages(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

void Messages::show(const QString &text)
{
    m_toast = text;
    Q_EMIT toastChanged();
    expireToast(text);
}

QCoro::Task<> Messages::expireToast(QString text)
{
    const QPointer<Messages> alive(this);
    co_await m_clock.sleep(4s);
    // The object may be gone after the sleep, so `alive` is tested before the members. A timer
    // leaves a newer text alone: with A shown at 0 s and B at 2 s, A's timer finds B at 4 s and
    // stops.
    if (!alive || !m_toast || *m_toast != text)
        co_return;
    m_toast.reset();
    Q_EMIT toastChanged();
}

void Messages::ask(const QString &message, std::function<void()> action)
{
    setConfirm(Confirm{QUuid::createUuid(), message, std::move(action)});
}

void Messages::setConfirm(std::optional<Confirm> confirm)
{
    if (!confirm && !m_confirm)
        return;
    m_confirm = std::move(confirm);
    Q_EMIT confirmChanged();
}

void Messages::answerConfirm(bool proceed)
{
    if (!m_confirm)
        return;
    // Copied because setConfirm destroys the stored question. Clearing comes before the call, so a
    // question asked by the action itself is kept.
    const std::function<void()> action = m_confirm->action;
    setConfirm(std::nullopt);
    if (proceed)
        action();
}

ConfirmView Messages::confirmView() const
{
    return m_confirm ? ConfirmView::of(m_confirm->id, m_confirm->message) : ConfirmView{};
}
