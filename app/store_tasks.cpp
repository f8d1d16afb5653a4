// How the store runs server work, reports its failures, shows short messages
// and asks before unsaved menu edits are thrown away.

#include "store.h"

#include "platform/clock.h"
#include "platform/preferences.h"
#include "storetexts.h"

using namespace std::chrono_literals;

// The returned test holds no bare pointer to the store, so it may be called even after the store
// is destroyed, and then gives false.
std::function<bool()> Store::currentTest(qint64 generation) const
{
    // The store may be gone by the time a late reply arrives.
    const QPointer<const Store> alive(this);
    return [alive, generation] { return alive && alive->m_scope.isCurrent(generation); };
}

// Without a client or a chosen place the work is dropped silently. This check is what lets
// runTask() dereference m_placeID.
void Store::run(Work work)
{
    if (!m_client || !m_placeID)
        return;
    runTask(std::move(work));
}

// Takes the work by value: the coroutine's frame then keeps the closure and its captures alive
// while the work is suspended.
QCoro::Task<> Store::runTask(Work work)
{
    const qint64 generation = m_scope.generation;
    const QPointer<Store> alive(this);
    const std::optional<APIError> failure =
        co_await work(m_client, *m_placeID, currentTest(generation));
    if (alive && failure)
        report(*failure, generation);
}

// An error from an earlier generation is dropped. A 401 goes to boot() instead of being shown as a
// message.
void Store::report(const APIError &error, qint64 generation)
{
    if (!m_scope.isCurrent(generation))
        return;
    if (error.status == 401) {
        boot();
        return;
    }
    show(error.message);
}

void Store::reportUnsavedPreferences()
{
    if (!m_services.preferences.writable())
        show(StoreTexts::settingsNotSaved());
}

void Store::show(const QString &text)
{
    m_toast = text;
    Q_EMIT toastChanged();
    expireToast(text);
}

QCoro::Task<> Store::expireToast(QString text)
{
    const QPointer<Store> alive(this);
    co_await m_services.clock.sleep(4s);
    // A newer message with other words stays up, to be cleared by its own timer.
    if (!alive || !m_toast || *m_toast != text)
        co_return;
    m_toast.reset();
    Q_EMIT toastChanged();
}

void Store::setConfirm(std::optional<Confirm> confirm)
{
    // Clearing nothing is no change. A new question always signals, and replaces a pending one
    // without running its action.
    if (!confirm && !m_confirm)
        return;
    m_confirm = std::move(confirm);
    Q_EMIT confirmChanged();
}

// Runs the action at once when the menu has no unsaved edits. Otherwise it waits in m_confirm, and
// a yes first puts the saved menu back.
void Store::guardDirty(std::function<void()> action)
{
    if (!menuDirty()) {
        action();
        return;
    }
    setConfirm(Confirm{QUuid::createUuid(), StoreTexts::unsavedMenu(), [this, action] {
                           setMenu(m_savedMenu);
                           action();
                       }});
}

void Store::answerConfirm(bool proceed)
{
    if (!m_confirm)
        return;
    // Copied first, because clearing the question destroys the original. Clearing before the call
    // lets the action ask a new question that is not wiped out.
    const std::function<void()> action = m_confirm->action;
    setConfirm(std::nullopt);
    if (proceed)
        action();
}
