/*
 * Keeps the client and the chosen place and runs coroutines against them. run() takes a snapshot
 * of both with a ticket, the work awaits the server, and a failure goes through report(), which
 * ignores it once the ticket is stale. Only leave() advances m_scope; choose() alone leaves
 * earlier tickets current.
 */
#include "session/placecontext.h"

#include "applogging.h"
#include "platform/preferences.h"
#include "session/messages.h"
#include "session/sessiontexts.h"

PlaceContext::PlaceContext(Messages &messages, Preferences &preferences, QObject *parent)
    : QObject(parent)
    , m_messages(messages)
    , m_preferences(preferences)
{
}

void PlaceContext::setClient(std::shared_ptr<APIClient> client)
{
    if (m_client == client)
        return;
    m_client = std::move(client);
    Q_EMIT placeChanged();
}

void PlaceContext::choose(const std::optional<QString> &id, const std::optional<Panel> &listed)
{
    // The record is compared too: a place listed again under the same id but with changed data
    // must still emit placeChanged.
    if (m_placeID == id && m_place == listed)
        return;
    if (m_placeID != id && id)
        qCInfo(lcSession, "place chosen place=%s", qUtf8Printable(*id));
    else if (m_placeID != id)
        qCInfo(lcSession, "place left place=%s", qUtf8Printable(*m_placeID));
    m_placeID = id;
    // Keeps the rule that there is no record without an id.
    m_place = id ? listed : std::nullopt;
    Q_EMIT placeChanged();
}

void PlaceContext::leave()
{
    // Advanced before choose() emits placeChanged, so slots of that signal already find the old
    // tickets stale.
    m_scope.advance();
    choose(std::nullopt, std::nullopt);
}

void PlaceContext::updatePlace(const std::optional<Panel> &listed)
{
    choose(m_placeID, listed);
}

std::optional<PlaceCall> PlaceContext::call() const
{
    if (!m_client || !m_placeID)
        return std::nullopt;
    return PlaceCall{m_client, *m_placeID, m_scope.ticket()};
}

void PlaceContext::run(PlaceWork work)
{
    if (std::optional<PlaceCall> now = call())
        runTask(std::move(work), std::move(*now));
}

QCoro::Task<> PlaceContext::runTask(PlaceWork work, PlaceCall call)
{
    // Copied out because `call` is moved into the work on the next line.
    const PlaceScope::Ticket ticket = call.ticket;
    const APIResult<void> done = co_await work(std::move(call));
    // A current ticket also means this context is still there.
    if (!done && ticket.isCurrent())
        report(done.error(), ticket);
}

void PlaceContext::report(const APIError &error, const PlaceScope::Ticket &ticket)
{
    if (!ticket.isCurrent())
        return;
    if (error.status == 401) {
        Q_EMIT signInCheckNeeded();
        return;
    }
    m_messages.show(error.message);
}

QCoro::Task<APIResult<std::optional<PlaceContext::ListedPlace>>>
PlaceContext::listChosenPlace(PlaceCall call)
{
    APIResult<QList<Panel>> panels = co_await call.client->panels();
    // Tested before the error, so a stale failure ends as nothing, and before the emit below,
    // since the context may be gone by then.
    if (!call.isCurrent())
        co_return std::nullopt;
    if (!panels)
        co_return std::unexpected(panels.error());
    const auto chosen = std::find_if(panels->cbegin(), panels->cend(),
                                     [&](const Panel &panel) { return panel.id == call.placeID; });
    if (chosen == panels->cend()) {
        Q_EMIT signInCheckNeeded();
        co_return std::nullopt;
    }
    // Copied before the list is moved, because `chosen` points into it.
    Panel found = *chosen;
    co_return ListedPlace{std::move(*panels), std::move(found)};
}

void PlaceContext::reportUnsavedPreferences()
{
    if (!m_preferences.writable())
        m_messages.show(SessionTexts::settingsNotSaved());
}
