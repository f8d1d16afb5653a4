#include "features/orders/notifications.h"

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

QString orderBody(const Order &order)
{
    QStringList lines;
    for (const OrderItem &item : ShortText::shownLines(order.items))
        lines.append(Fa::number(item.qty) + OrderTexts::itemTimes() + ShortText::name(item.name));
    if (order.items.size() > ShortText::lineLimit)
        lines.append(QString(QChar(0x2026)));
    return lines.join(OrderTexts::lineSeparator()) + OrderTexts::totalSeparator() +
           Fa::number(order.total) + OrderTexts::tomanSuffix();
}

// An order to answer stays on screen while it waits.
Notification orderNotification(const Order &order, const QString &placeTitle, bool sound)
{
    return {
        .id = order.id,
        .title = placeTitle + OrderTexts::freshOrderTitle() + order.number,
        .body = orderBody(order),
        .sound = sound,
        .urgency = Notification::Urgency::critical,
        .resident = true,
    };
}

// The outage and its end share one notification.
QString connectionID()
{
    return u"connection"_s;
}
constexpr std::chrono::seconds reconnectedShownFor{5};

QString summaryID()
{
    return u"waiting"_s;
}

// Of the orders in `waiting` named in `fresh`, the newest few, oldest first:
// those created last, and of orders created together the later in the list.
QList<Order> newestAmong(const QList<Order> &waiting, const QStringList &fresh, qsizetype few)
{
    QList<Order> found;
    QSet<QString> seen;
    for (auto order = waiting.crbegin(); order != waiting.crend(); ++order) {
        if (fresh.contains(order->id) && !seen.contains(order->id)) {
            seen.insert(order->id);
            found.append(*order);
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Order &a, const Order &b) { return a.created > b.created; });
    found.resize(std::min(found.size(), few));
    std::reverse(found.begin(), found.end());
    return found;
}

} // namespace

Notifications::Notifications(PlaceContext &context, Services services, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_services(services)
    , m_sound(services.preferences.sound().value_or(false))
    , m_startAtLogin(services.autostart.enabled())
{
    m_services.notifier.onClosed = [alive = QPointer(this)](const QString &id) {
        if (alive)
            alive->forget(id);
    };
    m_services.notifier.onServiceAppeared = [alive = QPointer(this)](bool allowed) {
        if (alive)
            alive->serviceAppeared(allowed);
    };
}

void Notifications::setStartAtLogin(bool on)
{
    if (m_startAtLogin != on) {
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
    m_allowed = allowed;
    Q_EMIT allowedChanged();
}

QCoro::Task<> Notifications::request()
{
    const QPointer<Notifications> alive(this);
    const bool allowed = co_await m_services.notifier.request();
    if (!alive)
        co_return;
    setAllowed(allowed);
    // Orders that arrived while the desktop was asking were not announced:
    // the next poll sums them up.
    if (allowed)
        m_watch.reset();
}

void Notifications::refresh()
{
    [](QPointer<Notifications> self, Notifier &notifier) -> QCoro::Task<> {
        const bool allowed = co_await notifier.refresh();
        if (!self)
            co_return;
        const bool newlyAllowed = allowed && !self->m_allowed;
        self->setAllowed(allowed);
        if (newlyAllowed)
            self->showAgain();
    }(this, m_services.notifier);
}

void Notifications::serviceAppeared(bool allowed)
{
    setAllowed(allowed);
    if (allowed)
        showAgain();
}

void Notifications::showAgain()
{
    for (Notification notification : std::as_const(m_shown)) {
        notification.sound = false;
        m_services.notifier.show(notification);
    }
    if (m_summary && stillWaiting() > 0)
        showSummary(m_summary->standing, false);
    else
        m_summary.reset();
    if (m_outageShown)
        tellOutage();
}

void Notifications::observe(const QList<Order> &waiting)
{
    QStringList ids;
    for (const Order &order : waiting)
        ids.append(order.id);
    const OrderWatch::Notice notice = m_watch.observe(ids);
    m_expired.intersect(m_watch.known);
    withdrawAnswered();
    announce(notice, waiting);
    showBadge(waiting.size());
}

QString Notifications::placeTitle() const
{
    const std::optional<Panel> &chosen = m_context.place();
    return chosen ? ShortText::name(chosen->title) : SessionTexts::panelTitle();
}

void Notifications::announce(const OrderWatch::Notice &notice, const QList<Order> &waiting)
{
    // One sound for the poll, however many orders it brings.
    bool sound = m_sound;
    if (std::holds_alternative<OrderWatch::Waiting>(notice)) {
        showSummary(false, sound);
        return;
    }
    const auto *fresh = std::get_if<OrderWatch::Fresh>(&notice);
    if (!fresh) {
        updateSummary();
        return;
    }
    const QString title = placeTitle();
    const QList<Order> shown = newestAmong(waiting, fresh->ids, shownAtMost);
    bool untold = shown.size() < fresh->ids.size();
    for (const Order &order : shown)
        untold |= showOrder(orderNotification(order, title, std::exchange(sound, false)));
    if (untold)
        showSummary(true, false);
    else
        updateSummary();
}

bool Notifications::showOrder(const Notification &notification)
{
    bool pushedOut = false;
    if (!dropShown(notification.id) && m_shown.size() >= shownAtMost) {
        m_services.notifier.close(m_shown.takeFirst().id);
        pushedOut = true;
    }
    m_shown.append(notification);
    m_services.notifier.show(notification);
    return pushedOut;
}

bool Notifications::dropShown(const QString &id)
{
    return m_shown.removeIf([&id](const Notification &shown) { return shown.id == id; }) > 0;
}

void Notifications::withdrawAnswered()
{
    for (auto shown = m_shown.begin(); shown != m_shown.end();) {
        if (m_watch.known.contains(shown->id)) {
            ++shown;
        } else {
            m_services.notifier.close(shown->id);
            shown = m_shown.erase(shown);
        }
    }
}

qsizetype Notifications::stillWaiting() const
{
    return std::count_if(m_watch.known.cbegin(), m_watch.known.cend(),
                         [this](const QString &id) { return !m_expired.contains(id); });
}

void Notifications::showSummary(bool standing, bool sound)
{
    const qsizetype count = stillWaiting();
    if (count == 0)
        return;
    m_summary = Summary{count, standing || (m_summary && m_summary->standing)};
    const auto urgency =
        m_summary->standing ? Notification::Urgency::critical : Notification::Urgency::normal;
    m_services.notifier.show({.id = summaryID(),
                              .title = placeTitle(),
                              .body = Fa::number(count) + OrderTexts::waitingSuffix(),
                              .sound = sound,
                              .urgency = urgency,
                              .resident = m_summary->standing});
}

void Notifications::updateSummary()
{
    if (!m_summary)
        return;
    if (stillWaiting() == 0) {
        m_summary.reset();
        m_services.notifier.close(summaryID());
    } else if (stillWaiting() != m_summary->count) {
        showSummary(m_summary->standing, false);
    }
}

void Notifications::forget(const QString &id)
{
    if (id == summaryID())
        m_summary.reset();
    else if (id == connectionID())
        m_outageShown = false;
    else
        dropShown(id);
}

void Notifications::remind(const Order &order)
{
    Notification reminder = orderNotification(order, placeTitle(), m_sound);
    reminder.title += OrderTexts::reminderSuffix();
    if (showOrder(reminder))
        showSummary(true, false);
}

void Notifications::expired(const Order &order)
{
    if (dropShown(order.id))
        m_services.notifier.close(order.id);
    if (m_watch.known.contains(order.id))
        m_expired.insert(order.id);
    updateSummary();
}

void Notifications::tellOutage()
{
    m_outageShown = true;
    m_services.notifier.show({.id = connectionID(),
                              .title = placeTitle(),
                              .body = OrderTexts::connectionLost(),
                              .urgency = Notification::Urgency::critical});
}

void Notifications::tellReconnected()
{
    m_outageShown = false;
    m_services.notifier.show({.id = connectionID(),
                              .title = placeTitle(),
                              .body = OrderTexts::connectionBack(),
                              .closeAfter = reconnectedShownFor});
}

void Notifications::clear()
{
    for (const Notification &shown : std::exchange(m_shown, {}))
        m_services.notifier.close(shown.id);
    if (std::exchange(m_summary, std::nullopt))
        m_services.notifier.close(summaryID());
    m_expired.clear();
    m_watch.reset();
    m_services.badge.clear();
}

void Notifications::showBadge(qsizetype waiting)
{
    if (waiting > 0)
        m_services.badge.setLabel(Fa::number(waiting));
    else
        m_services.badge.clear();
}
