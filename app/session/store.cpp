// The store's phases: start-up against the server, the address, and signing
// in and out.

#include "session/store.h"

#include "applogging.h"
#include "models/recordroles.h"
#include "platform/notifier.h"
#include "platform/preferences.h"
#include "session/sessiontexts.h"
#include "trimspaces.h"

#include <QMetaEnum>
#include <QPointer>
#include <QQmlEngine>

namespace {

// Takes the session from one phase to the next. connect() turns the address text into a client and
// hands over to boot(), which asks the server for the account and then for its places, and ends on
// the sign-in, no-places, unreachable or workspace phase. A sign-in that succeeds runs the same
// boot(). Work that waits for the server holds a ticket of m_address and stops once
// forgetAddress() has moved that on. Phase changes go through setPhase(), whose signal also starts
// or stops the background watches.
Store *s_instance = nullptr;

} // namespace

Store::Store(StoreServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_places(RecordRoles::panelKey,
               RecordRoles::panel(
                   {.waitingAt = [this](const QString &id) { return waitingAt(id); },
                    .announced = [this](const QString &id) { return m_watches.announces(id); }}))
    , m_messages(m_services.clock)
    , m_context(m_messages, m_services.preferences)
    , m_notifications(m_context, {m_services.notifier, m_services.badge, m_services.sound,
                                  m_services.preferences, m_services.autostart})
    , m_orders(m_context, m_notifications, m_services.clock, m_services.ticketPrinter)
    , m_history(m_context, m_orders)
    , m_menu(m_context)
    , m_sales(m_context, m_services.clock)
    , m_settings(m_context)
    , m_watches(m_notifications, m_services.preferences, m_services.clock)
{
    // connect() calls makeClient unchecked, and calling an empty std::function throws, so a
    // default fills the gap.
    if (!m_services.makeClient) {
        m_services.makeClient = [](const QUrl &base) {
            return std::make_shared<APIClient>(base, true);
        };
    }
    m_serverText = m_services.preferences.serverURL().value_or(QString());

    QObject::connect(&m_context, &PlaceContext::placeChanged, this, &Store::placeChanged);
    QObject::connect(&m_context, &PlaceContext::placesListed, this, &Store::setPlaces);
    QObject::connect(&m_context, &PlaceContext::signInCheckNeeded, this, [this] { boot(); });

    // followPlaces() reads the phase, the list and the chosen place together, so a change of one
    // of them runs it.
    for (auto changed : {&Store::phaseChanged, &Store::placesChanged, &Store::placeChanged})
        QObject::connect(this, changed, this, &Store::followPlaces);
    QObject::connect(&m_orders, &OpenOrders::offlineChanged, this,
                     [this] { m_watches.setServerReachable(!m_orders.offline()); });
    // waitingAt() takes the chosen place's count from m_orders and the others from m_watches, so
    // both have to refresh the rows.
    QObject::connect(&m_orders, &OpenOrders::activeChanged, this, &Store::refreshPlaceCounts);
    QObject::connect(&m_watches, &PlaceWatches::waitingChanged, this, &Store::refreshPlaceCounts);
    QObject::connect(&m_watches, &PlaceWatches::announcesChanged, this, &Store::refreshPlaceCounts);
    QObject::connect(&m_watches, &PlaceWatches::placeRequested, this, &Store::showOrdersOf);
}

Store::~Store()
{
    // Another store may have been registered since; its pointer must stay.
    if (s_instance == this)
        s_instance = nullptr;
}

Store *Store::create(QQmlEngine *, QJSEngine *)
{
    Q_ASSERT(s_instance);
    // Without this the QML engine would take the singleton as its own and delete it.
    QJSEngine::setObjectOwnership(s_instance, QJSEngine::CppOwnership);
    return s_instance;
}

void Store::setInstance(Store *store)
{
    s_instance = store;
}

void Store::setServerText(const QString &text)
{
    if (m_serverText == text)
        return;
    m_serverText = text;
    Q_EMIT serverTextChanged();
}

void Store::setPhase(Phase phase, const QString &message)
{
    const QString shown = phase == Phase::unreachable ? message : QString();
    // Stands before the early return, so the orders are told even when the phase stays the same.
    m_orders.setWatching(phase == Phase::workspace);
    // A second failure with another text still has to signal: unreachableMessage is notified
    // through phaseChanged.
    if (m_phase == phase && m_unreachableMessage == shown)
        return;
    if (m_phase != phase)
        qCDebug(lcSession, "phase=%s", QMetaEnum::fromType<Phase>().valueToKey(int(phase)));
    m_phase = phase;
    m_unreachableMessage = shown;
    Q_EMIT phaseChanged();
}

void Store::setMe(const std::optional<Me> &me)
{
    if (m_me == me)
        return;
    m_me = me;
    Q_EMIT meChanged();
}

void Store::start()
{
    m_orders.start();
    m_watches.start();
    // The notifier is only borrowed and may outlive the store; the QPointer turns null when the
    // store is destroyed.
    const QPointer<Store> alive(this);
    m_services.notifier.onOpen = [alive](const QString &id) {
        if (!alive)
            return;
        if (alive->openWindow)
            alive->openWindow();
        // With place A chosen, a click on a notification of B switches to B; one of A, or of no
        // known place, only brings the current orders forward.
        const std::optional<QString> place = alive->m_notifications.placeOf(id);
        if (place && place != alive->placeID())
            alive->showOrdersOf(*place);
        else
            alive->showOrders();
    };
}

void Store::connect()
{
    const std::optional<QUrl> base = APIClient::apiBaseFrom(m_serverText);
    if (!base) {
        setPhase(Phase::server);
        return;
    }
    // Has to come before boot(), which takes its ticket from the advanced m_address; answers still
    // under way for the earlier address then count as stale.
    forgetAddress();
    m_context.setClient(m_services.makeClient(*base));
    boot();
}

void Store::retryBoot()
{
    boot();
}

QCoro::Task<> Store::boot()
{
    // This copy keeps the client alive across the waits, even if changeServer() drops it from the
    // context.
    const std::shared_ptr<APIClient> client = m_context.client();
    if (!client) {
        setPhase(Phase::server);
        co_return;
    }
    // Session work is not tied to a place, only to the address: a result
    // for an earlier address (or a store that is gone) is dropped.
    const PlaceScope::Ticket address = m_address.ticket();
    // A 401 ends the session. Other errors leave an open workspace standing with just a message,
    // and before that they fill the unreachable screen. It touches the store, so it may run only
    // after the ticket was checked.
    auto fail = [this](const APIError &error) {
        if (error.status == 401) {
            qCInfo(lcSession, "session refused by the server status=401");
            leave();
            setPhase(Phase::signIn);
        } else if (m_phase == Phase::workspace) {
            m_messages.show(error.message);
        } else {
            setPhase(Phase::unreachable, error.message);
        }
    };

    const APIResult<std::optional<Me>> me = co_await client->me();
    if (!address.isCurrent())
        co_return;
    if (!me) {
        fail(me.error());
        co_return;
    }
    setMe(*me);
    // A successful answer without an account means that nobody is signed in, which is no error.
    if (!m_me) {
        qCDebug(lcSession, "no session");
        leave();
        setPhase(Phase::signIn);
        co_return;
    }
    qCInfo(lcSession, "session active account=%s", qUtf8Printable(m_me->id));

    const APIResult<QList<Panel>> panels = co_await client->panels();
    if (!address.isCurrent())
        co_return;
    if (!panels) {
        fail(panels.error());
        co_return;
    }
    setPlaces(*panels);
    if (panels->isEmpty()) {
        leave();
        setPhase(Phase::noPlaces);
        co_return;
    }
    setPhase(Phase::workspace);

    // A stored place counts only while the account still lists it: with "b" stored and places "a"
    // and "c", "a" is chosen, and select() then stores "a".
    const std::optional<QString> stored = m_services.preferences.place();
    const bool storedIsKnown =
        stored && std::any_of(panels->cbegin(), panels->cend(),
                              [&](const Panel &panel) { return panel.id == *stored; });
    select(storedIsKnown ? *stored : panels->first().id);
    // Comes last, so a slow answer here holds up neither the workspace nor the first orders.
    co_await m_notifications.request();
}

void Store::saveServer()
{
    // An unusable address is neither stored nor connected to; the current connection stays as it
    // is.
    if (!APIClient::apiBaseFrom(m_serverText)) {
        m_messages.show(SessionTexts::invalidServer());
        return;
    }
    setServerText(m_serverText.trimmed());
    m_services.preferences.setServerURL(m_serverText);
    connect();
    m_context.reportUnsavedPreferences();
}

void Store::setSigningIn(bool signingIn)
{
    if (m_signingIn == signingIn)
        return;
    m_signingIn = signingIn;
    Q_EMIT signingInChanged();
}

void Store::forgetAddress()
{
    m_address.advance();
    // A sign-in whose ticket went stale leaves the flag alone, so it is reset here; otherwise
    // signIn() would refuse the next try.
    setSigningIn(false);
}

void Store::signIn(const QString &username, const QString &password)
{
    if (!m_context.client() || m_signingIn)
        return;
    // Set before the task starts, so that a second click finds it. Only the name is trimmed; the
    // password goes out as typed.
    setSigningIn(true);
    signInTask(trimSpaces(username), password);
}

// The strings are taken by value because the coroutine runs on after the caller's references have
// ended.
QCoro::Task<> Store::signInTask(QString username, QString password)
{
    const std::shared_ptr<APIClient> client = m_context.client();
    const PlaceScope::Ticket address = m_address.ticket();
    const APIResult<void> login = co_await client->login(username, password);
    if (!address.isCurrent())
        co_return;
    if (login) {
        qCInfo(lcSession, "signed in");
        // Waiting for boot() keeps signingIn true until the places are there, not just until the
        // login is accepted.
        co_await boot();
    } else {
        qCInfo(lcSession, "sign-in refused status=%d", login.error().status);
        m_messages.show(login.error().errorDescription());
    }
    // Checked again because boot() waits too: by now the flag may belong to a sign-in at another
    // address.
    if (address.isCurrent())
        setSigningIn(false);
}

void Store::signOut()
{
    guardDirty([this] {
        // Fetched inside the action, which may run only after the user has answered the question
        // about unsaved edits.
        const std::shared_ptr<APIClient> client = m_context.client();
        qCInfo(lcSession, "signed out account=%s", m_me ? qUtf8Printable(m_me->id) : "none");
        leave();
        setMe(std::nullopt);
        setPlaces({});
        setPhase(Phase::signIn);
        if (client) {
            // The panel is signed out locally without waiting for the server. The client is passed
            // as a parameter, which the coroutine keeps; a capture would end with the temporary
            // lambda.
            [](std::shared_ptr<APIClient> kept) -> QCoro::Task<> {
                co_await kept->logout();
            }(client);
        }
    });
}

void Store::requestSignOut()
{
    if (!placeID()) {
        signOut();
        return;
    }
    // Agreeing leads to signOut(), which asks once more if the menu has unsaved edits.
    m_messages.ask(SessionTexts::signOutQuestion(), [this] { signOut(); });
}

void Store::requestQuit()
{
    if (quitPanel)
        quitPanel();
}

void Store::changeServer()
{
    // Comes first, so that a boot still waiting cannot leave the address screen again.
    // m_serverText is kept for editing.
    forgetAddress();
    leave();
    m_context.setClient(nullptr);
    setPhase(Phase::server);
}
