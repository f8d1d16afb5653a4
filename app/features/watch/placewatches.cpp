/*
 * Keeps one PlaceWatch per place to be watched and hands what they report to Notifications.
 * follow, setAnnounces and refused change what decides the watching (the places, the chosen one,
 * the quiet list, the refusals) and then call sync, which starts and stops watches to match. The
 * repeating tick set up in start runs pollAll, and results come back through the callbacks made in
 * startWatch. Counts are not stored here: the banner and the totals read them from the watches, so
 * waitingChanged is the cue to read again.
 */
#include "features/watch/placewatches.h"

#include "applogging.h"
#include "fa.h"
#include "features/orders/notifications.h"
#include "features/watch/placewatch.h"
#include "models/shorttext.h"
#include "platform/clock.h"
#include "platform/preferences.h"
#include "session/sessiontexts.h"

#include <QPointer>

using namespace std::chrono_literals;

PlaceWatches::PlaceWatches(Notifications &notifications, Preferences &preferences, Clock &clock,
                           QObject *parent)
    : QObject(parent)
    , m_notifications(notifications)
    , m_preferences(preferences)
    , m_clock(clock)
{
}

// The hash holds plain pointers; the watches are children of this object, so the QObject base
// deletes those that are left.
PlaceWatches::~PlaceWatches() = default;

void PlaceWatches::start()
{
    // The exchange sets the flag and gives its old value, so a second call returns before it
    // registers a second tick, which would double the polling.
    if (std::exchange(m_started, true))
        return;
    m_clock.repeat(5s, this, [this] { pollAll(); });
}

void PlaceWatches::follow(const std::shared_ptr<APIClient> &client, const QList<Panel> &places,
                          const std::optional<QString> &chosen)
{
    // A watch is built with the client of its time, so a new client means starting over. This has
    // to come before the assignments below, because stopAll also clears the client, the places and
    // the chosen one.
    if (client != m_client) {
        stopAll();
        m_client = client;
    }
    // A call that changes only the chosen place keeps the refusals, so moving between screens does
    // not bring a refused place back into polling.
    if (places != m_places)
        m_refused.clear();
    // With no client the list is empty, so sync wants nothing and stops whatever still runs.
    m_places = client ? places : QList<Panel>();
    m_chosen = chosen;
    sync();
}

void PlaceWatches::sync()
{
    // With places A, B and C, A chosen and C quiet, only B is wanted. When no place is chosen, the
    // empty optional differs from every id and excludes none.
    QHash<QString, Panel> wanted;
    for (const Panel &place : std::as_const(m_places)) {
        if (place.id != m_chosen && announces(place.id) && !m_refused.contains(place.id))
            wanted.insert(place.id, place);
    }
    bool changed = false;
    // keys() is a copy, so stopWatch can take entries out of m_watches during the loop.
    for (const QString &id : m_watches.keys()) {
        if (!wanted.contains(id)) {
            stopWatch(id);
            changed = true;
        }
    }
    // What was told of a place neither watched nor on screen goes; the
    // place just chosen keeps what its watch told.
    const QList<QString> watched = wanted.keys();
    QSet<QString> kept(watched.cbegin(), watched.cend());
    if (m_chosen)
        kept.insert(*m_chosen);
    m_notifications.keepPlaces(kept);
    for (const Panel &place : std::as_const(wanted)) {
        if (PlaceWatch *watch = m_watches.value(place.id)) {
            // A running watch gets the new record instead of being replaced, so its last count
            // stays.
            watch->setPlace(place);
        } else {
            startWatch(place);
            changed = true;
        }
    }
    // Sent once, after both loops, so that listeners read the finished set of watches.
    if (changed)
        Q_EMIT waitingChanged();
}

void PlaceWatches::stopAll()
{
    // Noted first, since the hash is empty once the loop is done.
    const bool any = !m_watches.isEmpty();
    for (const QString &id : m_watches.keys())
        stopWatch(id);
    // The empty set keeps no place, not even the chosen one, which sync would keep.
    m_notifications.keepPlaces({});
    m_client.reset();
    m_places.clear();
    m_chosen.reset();
    m_refused.clear();
    if (any)
        Q_EMIT waitingChanged();
}

void PlaceWatches::startWatch(const Panel &place)
{
    const QString id = place.id;
    const QPointer<PlaceWatches> alive(this);
    // The callbacks find their watch by id at each call instead of holding its pointer. After
    // stopWatch the lookup gives null, unless the place has a new watch by then, and the late tell
    // is dropped. The QPointer keeps m_watches from being read once this object is gone.
    auto watchOf = [alive, id]() -> PlaceWatch * {
        return alive ? alive->m_watches.value(id) : nullptr;
    };
    PlaceWatch::Tell tell{
        .observed =
            [this, watchOf](const QList<Order> &waiting) {
                // place() is read at the time of the call, so a record replaced through setPlace
                // is the one announced.
                if (PlaceWatch *watch = watchOf())
                    m_notifications.observeAt(watch->place(), waiting);
            },
        .connectionLost = [this, id] { m_notifications.connectionLostAt(id); },
        .remind =
            [this, watchOf](const Order &order) {
                if (PlaceWatch *watch = watchOf())
                    m_notifications.remindAt(watch->place(), order);
            },
        .expired =
            [this, watchOf](const Order &order) {
                if (PlaceWatch *watch = watchOf())
                    m_notifications.expiredAt(watch->place(), order);
            },
        .refused = [this, id](int) { refused(id); },
    };
    qCDebug(lcOrders, "background watch started place=%s", qUtf8Printable(id));
    auto *watch = new PlaceWatch(place, m_client, m_clock, std::move(tell), this);
    connect(watch, &PlaceWatch::waitingChanged, this, &PlaceWatches::waitingChanged);
    m_watches.insert(id, watch);
}

// The watch leaves the hash at once, so polls, counts and callbacks no longer find it, though the
// object lives until the event loop deletes it. An id without a watch is ignored.
void PlaceWatches::stopWatch(const QString &placeID)
{
    // Deleted later: a tell of this watch may be running right now.
    if (PlaceWatch *watch = m_watches.take(placeID)) {
        qCDebug(lcOrders, "background watch stopped place=%s", qUtf8Printable(placeID));
        watch->deleteLater();
    }
}

void PlaceWatches::refused(const QString &placeID)
{
    qCInfo(lcOrders, "background poll refused place=%s", qUtf8Printable(placeID));
    // Must be recorded before sync, which stops the watch only because it finds the id here.
    m_refused.insert(placeID);
    sync();
    Q_EMIT waitingChanged();
}

void PlaceWatches::pollAll()
{
    // The watches stay, with their last counts, and the first tick after the server is back polls
    // them again.
    if (!m_reachable)
        return;
    for (PlaceWatch *watch : std::as_const(m_watches))
        watch->poll();
}

bool PlaceWatches::announces(const QString &placeID) const
{
    // The preference lists the exceptions, so a place it has never heard of is announced.
    return !m_preferences.quietPlaces().contains(placeID);
}

void PlaceWatches::setAnnounces(const QString &placeID, bool on)
{
    QStringList quiet = m_preferences.quietPlaces();
    // Being in the list means off, so the two differ exactly when nothing would change: with `on`
    // true and the id not listed, false != true returns. This also keeps an id from being appended
    // twice.
    if (quiet.contains(placeID) != on)
        return;
    if (on)
        quiet.removeAll(placeID);
    else
        quiet.append(placeID);
    // Stored before sync, which reads the list again through announces.
    m_preferences.setQuietPlaces(quiet);
    Q_EMIT announcesChanged();
    sync();
}

int PlaceWatches::waitingAt(const QString &placeID) const
{
    const PlaceWatch *watch = m_watches.value(placeID);
    return watch ? watch->waiting() : 0;
}

int PlaceWatches::waitingElsewhere() const
{
    int total = 0;
    for (const PlaceWatch *watch : m_watches)
        total += watch->waiting();
    return total;
}

std::optional<Panel> PlaceWatches::busiestElsewhere() const
{
    // In the order the account lists its places, so that ties are stable.
    std::optional<Panel> busiest;
    // Starting from zero with a strict comparison, counts of 0, 3 and 3 give the second place, and
    // all zeros give none.
    int most = 0;
    for (const Panel &place : m_places) {
        if (const int waiting = waitingAt(place.id); waiting > most) {
            most = waiting;
            busiest = place;
        }
    }
    return busiest;
}

QString PlaceWatches::elsewhereBanner() const
{
    const std::optional<Panel> busiest = busiestElsewhere();
    return busiest ? SessionTexts::waitingElsewhere(Fa::number(waitingAt(busiest->id)),
                                                    ShortText::name(busiest->title))
                   : QString();
}

void PlaceWatches::goElsewhere()
{
    // The place is worked out anew when the button is pressed, by the banner's own rule; if none
    // waits any more, no request goes out.
    if (const std::optional<Panel> busiest = busiestElsewhere())
        Q_EMIT placeRequested(busiest->id);
}

QStringList PlaceWatches::watched() const
{
    // A QHash has no fixed order, so the ids are sorted to give the same list each time.
    QStringList ids = m_watches.keys();
    ids.sort();
    return ids;
}
