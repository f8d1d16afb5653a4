// The store's phases: start-up against the server, the address, signing in
// and out, and choosing a place and a tab.

#include "store.h"

#include "models/recordroles.h"
#include "platform/badge.h"
#include "platform/clock.h"
#include "platform/notifier.h"
#include "platform/preferences.h"
#include "salesrange.h"
#include "storetexts.h"
#include "trimspaces.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {

// Not owned here. setInstance() fills it and the destructor empties it, so create() does not hand
// QML a pointer to a destroyed store.
Store *s_instance = nullptr;

} // namespace

// The busy tests given to the order models read m_busy on each call, so a row's state follows the
// set without a copy of it. m_busy is declared after m_active and m_historyModel, and is therefore
// constructed later: the tests must not be called while the members are being built.
Store::Store(StoreServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_places(RecordRoles::panelKey, RecordRoles::panel())
    , m_active(RecordRoles::orderKey,
               RecordRoles::order([this](const QString &id) { return m_busy.contains(id); }))
    , m_historyModel(RecordRoles::orderKey,
                     RecordRoles::order([this](const QString &id) { return m_busy.contains(id); }))
    , m_menu(RecordRoles::menuItemKey, RecordRoles::menuItem())
    , m_salesDays(RecordRoles::dayKey, RecordRoles::day())
    , m_salesTopItems(RecordRoles::topItemKey, RecordRoles::topItem())
    , m_salesOrders(RecordRoles::orderKey,
                    RecordRoles::order([](const QString &) { return false; }))
    , m_staff(RecordRoles::staffKey, RecordRoles::staffMember())
{
    if (!m_services.makeClient) {
        m_services.makeClient = [](const QUrl &base) {
            return std::make_shared<APIClient>(base, true);
        };
    }
    m_serverText = m_services.preferences.serverURL().value_or(QString());
    m_sound = m_services.preferences.sound().value_or(false);
    m_salesFrom = m_salesTo = m_services.clock.now();

    // The place, the owner flag and the tabs are looked up in the list of places, so a new role or
    // title changes them even when the chosen id stays the same. The QObject:: prefix is needed
    // because Store::connect() hides the inherited function.
    QObject::connect(this, &Store::placesChanged, this, &Store::placeChanged);
}

Store::~Store()
{
    // Another store may have been registered since; its registration must survive this one's end.
    if (s_instance == this)
        s_instance = nullptr;
}

Store *Store::create(QQmlEngine *, QJSEngine *)
{
    // setInstance() has to run before QML first asks for the singleton.
    Q_ASSERT(s_instance);
    // Without this the engine could take ownership of the returned object and delete it.
    QJSEngine::setObjectOwnership(s_instance, QJSEngine::CppOwnership);
    return s_instance;
}

void Store::setInstance(Store *store)
{
    s_instance = store;
}

QString Store::tabRawValue(Tab tab)
{
    switch (tab) {
    case Tab::orders:
        return u"orders"_s;
    case Tab::menu:
        return u"menu"_s;
    case Tab::sales:
        return u"sales"_s;
    case Tab::settings:
        return u"settings"_s;
    }
    return {};
}

QString Store::tabTitle(Tab tab)
{
    // Built once, on the first call, so the titles are not read again later.
    static const QHash<QString, QString> titles{
        {u"orders"_s, StoreTexts::ordersTab()},
        {u"menu"_s, StoreTexts::menuTab()},
        {u"sales"_s, StoreTexts::salesTab()},
        {u"settings"_s, StoreTexts::settingsTab()},
    };
    return titles.value(tabRawValue(tab));
}

void Store::setServerText(const QString &text)
{
    if (m_serverText == text)
        return;
    m_serverText = text;
    Q_EMIT serverTextChanged();
}

std::optional<Panel> Store::findPlace(const QList<Panel> &places, const QString &id)
{
    // The result is a copy, so it stays valid when the list it came from is replaced.
    const auto found = std::find_if(places.cbegin(), places.cend(),
                                    [&](const Panel &panel) { return panel.id == id; });
    return found == places.cend() ? std::nullopt : std::optional(*found);
}

// The parameters are taken by value because the coroutine frame must keep them across the wait;
// references could dangle by then.
QCoro::Task<APIResult<std::optional<Store::ListedPlace>>>
Store::listChosenPlace(std::shared_ptr<APIClient> client, QString placeID,
                       std::function<bool()> isCurrent)
{
    APIResult<QList<Panel>> panels = co_await client->panels();
    // Asked before the error is looked at, so a failure that no longer matters is dropped as well.
    if (!isCurrent())
        co_return std::nullopt;
    if (!panels)
        co_return std::unexpected(panels.error());
    std::optional<Panel> chosen = findPlace(*panels, placeID);
    if (!chosen) {
        boot();
        co_return std::nullopt;
    }
    co_return ListedPlace{std::move(*panels), std::move(*chosen)};
}

std::optional<Panel> Store::place() const
{
    return m_placeID ? findPlace(places(), *m_placeID) : std::nullopt;
}

bool Store::isOwner() const
{
    const std::optional<Panel> chosen = place();
    return chosen && chosen->isOwner();
}

QList<Store::Tab> Store::tabs() const
{
    if (isOwner())
        return {Tab::orders, Tab::menu, Tab::sales, Tab::settings};
    return {Tab::orders, Tab::menu, Tab::settings};
}

void Store::setPhase(Phase phase, const QString &message)
{
    // Only the unreachable phase keeps a message. The comparison below covers both values because
    // they share one signal: a second failure with other words still reaches the screen, an
    // identical one does not.
    const QString shown = phase == Phase::unreachable ? message : QString();
    if (m_phase == phase && m_unreachableMessage == shown)
        return;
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

void Store::setPlaces(const QList<Panel> &places)
{
    if (this->places() == places)
        return;
    m_places.apply(places);
    Q_EMIT placesChanged();
}

void Store::setTab(Tab tab)
{
    if (m_tab == tab)
        return;
    m_tab = tab;
    Q_EMIT tabChanged();
}

void Store::connect()
{
    const std::optional<QUrl> base = APIClient::apiBaseFrom(m_serverText);
    if (!base) {
        setPhase(Phase::server);
        return;
    }
    m_client = m_services.makeClient(*base);
    boot();
}

void Store::retryBoot()
{
    boot();
}

// The local client pointer keeps the object alive while a request runs, even if m_client is
// replaced or reset. The store itself may be destroyed during a wait, so `alive` is tested after
// each reply before any member is touched.
QCoro::Task<> Store::boot()
{
    const std::shared_ptr<APIClient> client = m_client;
    if (!client) {
        setPhase(Phase::server);
        co_return;
    }
    const QPointer<Store> alive(this);
    // A 401 ends the session from any phase. Other errors depend on the phase: in the workspace
    // they only show a message and the user's screen stays, elsewhere they lead to the unreachable
    // screen.
    auto fail = [this](const APIError &error) {
        if (error.status == 401) {
            leave();
            setPhase(Phase::signIn);
        } else if (m_phase == Phase::workspace) {
            show(error.message);
        } else {
            setPhase(Phase::unreachable, error.message);
        }
    };

    const APIResult<std::optional<Me>> me = co_await client->me();
    if (!alive)
        co_return;
    if (!me) {
        fail(me.error());
        co_return;
    }
    setMe(*me);
    // A successful reply without an account means that nobody is signed in.
    if (!m_me) {
        leave();
        setPhase(Phase::signIn);
        co_return;
    }

    const APIResult<QList<Panel>> panels = co_await client->panels();
    if (!alive)
        co_return;
    if (!panels) {
        fail(panels.error());
        co_return;
    }
    setPlaces(*panels);
    // Must come before first() below, which needs a list with at least one entry.
    if (panels->isEmpty()) {
        leave();
        setPhase(Phase::noPlaces);
        co_return;
    }
    setPhase(Phase::workspace);

    const std::optional<QString> stored = m_services.preferences.place();
    // A stored place counts only while the server lists it: with "b" stored and places "a" and
    // "c", "a" is selected, and select() then stores "a".
    const bool storedIsKnown = stored && findPlace(*panels, *stored);
    select(storedIsKnown ? *stored : panels->first().id);
    co_await requestNotifications();
}

QCoro::Task<> Store::requestNotifications()
{
    const QPointer<Store> alive(this);
    const bool allowed = co_await m_services.notifier.request();
    if (!alive)
        co_return;
    setNotificationsAllowed(allowed);
    // Orders that arrived while the desktop was asking were not announced:
    // the next poll sums them up.
    if (allowed && m_loaded)
        m_watch.reset();
}

void Store::saveServer()
{
    // Checked first, so an unusable address is neither stored nor tried.
    if (!APIClient::apiBaseFrom(m_serverText)) {
        show(StoreTexts::invalidServer());
        return;
    }
    setServerText(m_serverText.trimmed());
    m_services.preferences.setServerURL(m_serverText);
    connect();
    reportUnsavedPreferences();
}

void Store::signIn(const QString &username, const QString &password)
{
    if (!m_client || m_signingIn)
        return;
    m_signingIn = true;
    Q_EMIT signingInChanged();
    // Only the user name is trimmed; spaces in a password may belong to it.
    signInTask(trimSpaces(username), password);
}

QCoro::Task<> Store::signInTask(QString username, QString password)
{
    const std::shared_ptr<APIClient> client = m_client;
    const QPointer<Store> alive(this);
    const APIResult<void> login = co_await client->login(username, password);
    if (!alive)
        co_return;
    if (login)
        co_await boot();
    else
        show(login.error().errorDescription());
    // boot() waits too, so the store may have gone since the last test.
    if (!alive)
        co_return;
    m_signingIn = false;
    Q_EMIT signingInChanged();
}

void Store::signOut()
{
    guardDirty([this] {
        // Taken before the session is dropped, because the logout request outlives this call.
        const std::shared_ptr<APIClient> client = m_client;
        leave();
        setMe(std::nullopt);
        setPlaces({});
        setPhase(Phase::signIn);
        if (client) {
            // The client is passed as a parameter, not captured: the lambda object is gone after
            // this statement, while parameters live on in the coroutine frame. The outcome is
            // ignored, as the sign-in screen is already shown.
            [](std::shared_ptr<APIClient> kept) -> QCoro::Task<> {
                co_await kept->logout();
            }(client);
        }
    });
}

void Store::changeServer()
{
    leave();
    m_client.reset();
    setPhase(Phase::server);
}

void Store::requestPlace(const QString &id)
{
    if (m_placeID && *m_placeID == id)
        return;
    guardDirty([this, id] { select(id); });
}

void Store::requestTab(Tab tab)
{
    if (tab == m_tab)
        return;
    guardDirty([this, tab] {
        // Closes the history, so the orders tab next opens on the current orders.
        setHistory(std::nullopt, m_historyMore);
        setTab(tab);
        loadTab();
    });
}

// Drops whatever belongs to the chosen place but keeps the account, the list of places and the
// tab. The scope advances first, which outdates work still running for the old place, and
// placeChanged comes last, when the rest is already cleared.
void Store::leave()
{
    m_scope.advance();
    m_watch.reset();
    const bool hadPlace = m_placeID.has_value();
    m_placeID.reset();
    setActive({});
    setHistory(std::nullopt, false);
    if (!m_busy.isEmpty()) {
        m_busy.clear();
        Q_EMIT busyChanged();
    }
    setOffline(false);
    setLoaded(false);
    setSavedMenu({}, QString());
    setMenu({});
    setSavingMenu(false);
    setSales(std::nullopt);
    setOrderingValue(std::nullopt);
    setStaffList({});
    // The request holds an order of the place being left.
    if (m_reasonRequest) {
        m_reasonRequest.reset();
        Q_EMIT reasonRequestChanged();
    }
    m_services.badge.clear();
    if (hadPlace)
        Q_EMIT placeChanged();
}

// leave() resets the place id, so the new one is set after it. Moving from one place to another
// therefore signals placeChanged twice, first with no place and then with the new one. Selecting
// the current id again reloads it.
void Store::select(const QString &id)
{
    leave();
    m_placeID = id;
    m_services.preferences.setPlace(id);
    reportUnsavedPreferences();
    Q_EMIT placeChanged();
    // isOwner() already answers for the new place here. An owner viewing sales who moves to a
    // place where they are staff lands on orders, before loadTab() picks what to fetch.
    if (!isOwner() && m_tab == Tab::sales)
        setTab(Tab::orders);
    loadTab();
    poll();
}

void Store::loadTab()
{
    switch (m_tab) {
    // Nothing to fetch: open orders arrive through poll().
    case Tab::orders:
        break;
    case Tab::menu:
        loadMenu();
        break;
    case Tab::settings:
        loadSettings();
        break;
    case Tab::sales: {
        if (!isOwner())
            break;
        const QString today = SalesRange::day(m_services.clock.now());
        // The same day at both ends asks for a report of today alone.
        loadSales(today, today);
        break;
    }
    }
}
