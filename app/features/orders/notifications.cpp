/*
 * Turns news about orders into desktop notifications, a count on the icon and a sound, by handing
 * each event to the PlaceAlerts object kept for its place. News of the chosen place comes through
 * observe(), remind() and expired(), news of other places through the methods ending in At.
 * m_chosenID divides the two paths: it is brought up to date when news of the chosen place arrives
 * and emptied by clear(). The outage notification belongs to no place and is followed by a flag of
 * its own. When notifications become allowed or a service appears, what should be on screen is
 * shown again.
 */
#include "features/orders/notifications.h"

#include "applogging.h"
#include "fa.h"
#include "features/orders/ordertexts.h"
#include "models/shorttext.h"
#include "platform/autostart.h"
#include "platform/badge.h"
#include "platform/notifier.h"
#include "platform/preferences.h"
#include "platform/soundplayer.h"
#include "session/messages.h"
#include "session/placecontext.h"
#include "session/sessiontexts.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The outage and its end share one notification.
QString connectionID()
{
    return u"connection"_s;
}
constexpr std::chrono::seconds reconnectedShownFor{5};

// The chosen place's summary keeps the one id; another place's names it.
QString summaryID(const QString &placeID, bool chosen)
{
    // With a place id of p7 this gives "waiting" while p7 is chosen and "waiting:p7" otherwise, so
    // the summaries of several places can stand side by side.
    return chosen ? u"waiting"_s : u"waiting:"_s + placeID;
}

} // namespace

Notifications::Notifications(PlaceContext &context, Services services, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_services(services)
    , m_sound(services.preferences.sound().value_or(false))
    , m_startAtLogin(services.autostart.enabled())
{
    // The notifier is only referred to and may call after this object is gone. The guarded pointer
    // is null by then, and the call is dropped.
    m_services.notifier.onClosed = [alive = QPointer(this)](const QString &id) {
        if (alive)
            alive->forget(id);
    };
    m_services.notifier.onServiceAppeared = [alive = QPointer(this)](bool allowed) {
        if (alive)
            alive->serviceAppeared(allowed);
    };
}

Notifications::~Notifications() = default;

void Notifications::setStartAtLogin(bool on)
{
    if (m_startAtLogin != on) {
        // The member changes only once the desktop's entry has been changed. On failure the old
        // value stays, and the signal below makes the switch read it again.
        if (m_services.autostart.setEnabled(on))
            m_startAtLogin = on;
        else
            m_context.messages().show(OrderTexts::startAtLoginNotSaved());
    }
    // Also when nothing changed, so that a switch the user flipped goes back.
    Q_EMIT startAtLoginChanged();
}

void Notifications::setSound(bool on)
{
    const bool changed = m_sound != on;
    m_sound = on;
    if (changed)
        Q_EMIT soundChanged();
    // Saved even when the value is the same: the false at startup may only mean that no choice was
    // stored, and choosing false should be stored too.
    m_services.preferences.setSound(on);
    m_context.reportUnsavedPreferences();
}

void Notifications::toggleSound()
{
    setSound(!m_sound);
    if (m_sound)
        m_services.sound.play(u"Glass"_s);
}

void Notifications::setAllowed(bool allowed)
{
    if (m_allowed == allowed)
        return;
    qCInfo(lcNotify, "desktop notifications %s", allowed ? "allowed" : "not allowed");
    m_allowed = allowed;
    Q_EMIT allowedChanged();
}

QCoro::Task<> Notifications::request()
{
    // This object may be destroyed while the desktop waits for the user's reply, so the pointer is
    // checked before a member is used again.
    const QPointer<Notifications> alive(this);
    const bool allowed = co_await m_services.notifier.request();
    if (!alive)
        co_return;
    setAllowed(allowed);
    // Orders that arrived while the desktop was asking were not announced:
    // the next poll sums them up.
    if (allowed) {
        for (const auto &[id, alerts] : m_places)
            alerts->restart();
    }
}

void Notifications::refresh()
{
    // The lambda captures nothing and gets what it needs as parameters. Parameters live in the
    // coroutine's frame, while captures would be gone with the temporary lambda as soon as
    // refresh() returns.
    [](QPointer<Notifications> self, Notifier &notifier) -> QCoro::Task<> {
        const bool allowed = co_await notifier.refresh();
        if (!self)
            co_return;
        // Worked out before setAllowed() overwrites m_allowed. Only the step from not allowed to
        // allowed shows things again; otherwise each return to the window would repeat them.
        const bool newlyAllowed = allowed && !self->m_allowed;
        self->setAllowed(allowed);
        if (newlyAllowed)
            self->showAgain();
    }(this, m_services.notifier);
}

void Notifications::serviceAppeared(bool allowed)
{
    // Unlike refresh(), this shows everything again even if notifications were allowed before,
    // because a new service starts with an empty screen.
    setAllowed(allowed);
    if (allowed)
        showAgain();
}

void Notifications::showAgain()
{
    for (const auto &[id, alerts] : m_places)
        alerts->showAgain();
    if (m_outageShown)
        tellOutage();
}

QString Notifications::placeTitle() const
{
    const std::optional<Panel> &chosen = m_context.place();
    return chosen ? ShortText::name(chosen->title) : SessionTexts::panelTitle();
}

PlaceAlerts &Notifications::alertsOf(const QString &placeID, const QString &title)
{
    // Looking up an unknown place inserts an empty pointer, which is filled at once. The summary's
    // id depends on m_chosenID, so for the chosen place choose() has to run first, as chosen()
    // does.
    std::unique_ptr<PlaceAlerts> &alerts = m_places[placeID];
    if (!alerts) {
        alerts = std::make_unique<PlaceAlerts>(m_services.notifier, placeID,
                                               summaryID(placeID, placeID == m_chosenID));
    }
    // Set on each call and not only at creation, so that a renamed place is told under its new
    // title.
    alerts->setTitle(title);
    return *alerts;
}

void Notifications::choose(const std::optional<QString> &placeID)
{
    if (m_chosenID == placeID)
        return;
    // What a place told stays with it as it moves between the screen and the
    // background; only its summary changes id.
    for (const std::optional<QString> &id : {std::exchange(m_chosenID, placeID), placeID}) {
        // m_chosenID already holds the new place here, since std::exchange() ran while the list
        // was built. Going from A to B, A is first moved to "waiting:A" and B then takes
        // "waiting", so the two don't share the id in between. A missing place, or one without
        // alerts yet, is skipped.
        if (!id)
            continue;
        if (const auto found = m_places.find(*id); found != m_places.end())
            found->second->setSummaryID(summaryID(*id, id == m_chosenID));
    }
}

PlaceAlerts *Notifications::chosen()
{
    const std::optional<QString> &placeID = m_context.placeID();
    if (!placeID)
        return nullptr;
    // A change of the chosen place is noticed here, at its first news, and has to be settled
    // before alertsOf() reads m_chosenID.
    choose(placeID);
    return &alertsOf(*placeID, placeTitle());
}

void Notifications::observe(const QList<Order> &waiting)
{
    if (PlaceAlerts *alerts = chosen())
        alerts->observe(waiting, m_sound);
    showBadge();
}

void Notifications::connectionLost()
{
    if (PlaceAlerts *alerts = chosen())
        alerts->connectionLost();
}

void Notifications::remind(const Order &order)
{
    if (PlaceAlerts *alerts = chosen())
        alerts->remind(order, m_sound);
}

void Notifications::expired(const Order &order)
{
    if (PlaceAlerts *alerts = chosen())
        alerts->expired(order);
}

void Notifications::observeAt(const Panel &place, const QList<Order> &waiting)
{
    // The chosen place's own poll already feeds these alerts, so a background result for it is
    // dropped. With no place chosen the comparison is false and the news goes through.
    if (place.id == m_chosenID)
        return;
    alertsOf(place.id, ShortText::name(place.title)).observe(waiting, m_sound);
    showBadge();
}

void Notifications::connectionLostAt(const QString &placeID)
{
    // Looked up without being made: a place that has no alerts has told nothing that could be out
    // of date.
    if (const auto found = m_places.find(placeID); found != m_places.end())
        found->second->connectionLost();
}

void Notifications::remindAt(const Panel &place, const Order &order)
{
    if (place.id != m_chosenID)
        alertsOf(place.id, ShortText::name(place.title)).remind(order, m_sound);
}

void Notifications::expiredAt(const Panel &place, const Order &order)
{
    if (place.id != m_chosenID)
        alertsOf(place.id, ShortText::name(place.title)).expired(order);
}

void Notifications::keepPlaces(const QSet<QString> &placeIDs)
{
    for (auto alerts = m_places.begin(); alerts != m_places.end();) {
        if (placeIDs.contains(alerts->first) || alerts->first == m_chosenID) {
            ++alerts;
        } else {
            // Withdrawn first, because erasing the entry destroys the object that knows what is on
            // screen. erase() returns the next entry, so only places that stay step forward by
            // themselves.
            alerts->second->withdraw();
            alerts = m_places.erase(alerts);
        }
    }
    showBadge();
}

std::optional<QString> Notifications::placeOf(const QString &id) const
{
    for (const auto &[placeID, alerts] : m_places) {
        if (alerts->owns(id))
            return placeID;
    }
    return std::nullopt;
}

void Notifications::forget(const QString &id)
{
    if (id == connectionID()) {
        // Once the notification is gone, showAgain() must not bring the outage back.
        m_outageShown = false;
        return;
    }
    // The id alone doesn't say which place it belongs to, so each place is asked to forget it.
    for (const auto &[placeID, alerts] : m_places)
        alerts->forget(id);
}

void Notifications::tellOutage()
{
    qCDebug(lcNotify, "outage told");
    m_outageShown = true;
    m_services.notifier.show({.id = connectionID(),
                              .title = placeTitle(),
                              .body = OrderTexts::connectionLost(),
                              .urgency = Notification::Urgency::critical});
}

void Notifications::tellReconnected()
{
    qCDebug(lcNotify, "reconnection told");
    // Cleared so that a service that appears later is not shown an outage that has ended.
    m_outageShown = false;
    m_services.notifier.show({.id = connectionID(),
                              .title = placeTitle(),
                              .body = OrderTexts::connectionBack(),
                              .closeAfter = reconnectedShownFor});
}

void Notifications::clear()
{
    // The left place's alerts go with its background watch, if it gets one;
    // the watches withdraw them otherwise (keepPlaces).
    choose(std::nullopt);
    // The left place is still in m_places, so its orders go on being counted until keepPlaces()
    // removes it.
    showBadge();
}

void Notifications::showBadge()
{
    qsizetype waiting = 0;
    for (const auto &[id, alerts] : m_places)
        waiting += alerts->waiting();
    // Two orders at one place and three at another give a label of 5. With none waiting the label
    // is removed instead of showing a zero.
    if (waiting > 0)
        m_services.badge.setLabel(Fa::number(waiting));
    else
        m_services.badge.clear();
}
