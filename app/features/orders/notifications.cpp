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

// An order to answer stays on screen until the user acts on it.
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

} // namespace

Notifications::Notifications(PlaceContext &context, Services services, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_services(services)
    , m_sound(services.preferences.sound().value_or(false))
    , m_startAtLogin(services.autostart.enabled())
{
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
        if (self)
            self->setAllowed(allowed);
    }(this, m_services.notifier);
}

void Notifications::observe(const QList<Order> &waiting)
{
    QStringList ids;
    for (const Order &order : waiting)
        ids.append(order.id);
    announce(m_watch.observe(ids), waiting);
    showBadge(waiting.size());
}

QString Notifications::placeTitle() const
{
    const std::optional<Panel> &chosen = m_context.place();
    return chosen ? ShortText::name(chosen->title) : SessionTexts::panelTitle();
}

void Notifications::announce(const OrderWatch::Notice &notice, const QList<Order> &waiting)
{
    const QString title = placeTitle();
    if (const auto *summary = std::get_if<OrderWatch::Waiting>(&notice)) {
        m_services.notifier.post(u"waiting"_s, title,
                                 Fa::number(summary->count) + OrderTexts::waitingSuffix(), m_sound);
        return;
    }
    const auto *fresh = std::get_if<OrderWatch::Fresh>(&notice);
    if (!fresh)
        return;
    for (const Order &order : waiting) {
        if (fresh->ids.contains(order.id))
            m_services.notifier.show(orderNotification(order, title, m_sound));
    }
}

void Notifications::remind(const Order &order)
{
    Notification reminder = orderNotification(order, placeTitle(), m_sound);
    reminder.title += OrderTexts::reminderSuffix();
    m_services.notifier.show(reminder);
}

void Notifications::tellOutage()
{
    m_services.notifier.show({.id = connectionID(),
                              .title = placeTitle(),
                              .body = OrderTexts::connectionLost(),
                              .urgency = Notification::Urgency::critical});
}

void Notifications::tellReconnected()
{
    m_services.notifier.show({.id = connectionID(),
                              .title = placeTitle(),
                              .body = OrderTexts::connectionBack(),
                              .closeAfter = reconnectedShownFor});
}

void Notifications::clear()
{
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
