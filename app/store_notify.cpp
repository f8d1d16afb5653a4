// Announcing new orders, the sound setting and the notification permission.

#include "store.h"

#include "fa.h"
#include "models/shorttext.h"
#include "platform/notifier.h"
#include "platform/preferences.h"
#include "platform/soundplayer.h"
#include "storetexts.h"

using namespace Qt::StringLiterals;

namespace {

// Turns what the order watch noticed into desktop notifications, and holds the sound and
// permission settings. A summary notice gives one message with a count; a fresh notice gives one
// message for each new order, with its items and total as the body. m_sound is passed along with
// every message.
QString orderBody(const Order &order)
{
    QStringList lines;
    for (const OrderItem &item : ShortText::shownLines(order.items))
        lines.append(Fa::number(item.qty) + StoreTexts::itemTimes() + ShortText::name(item.name));
    if (order.items.size() > ShortText::lineLimit)
        lines.append(QString(QChar(0x2026)));
    return lines.join(StoreTexts::lineSeparator()) + StoreTexts::totalSeparator() +
           Fa::number(order.total) + StoreTexts::tomanSuffix();
}

} // namespace

void Store::announce(const OrderWatch::Notice &notice, const QList<Order> &waiting)
{
    const std::optional<Panel> chosen = place();
    const QString title = chosen ? ShortText::name(chosen->title) : StoreTexts::panelTitle();
    if (const auto *summary = std::get_if<OrderWatch::Waiting>(&notice)) {
        m_services.notifier.post(u"waiting"_s, title,
                                 Fa::number(summary->count) + StoreTexts::waitingSuffix(), m_sound);
        return;
    }
    const auto *fresh = std::get_if<OrderWatch::Fresh>(&notice);
    if (!fresh)
        return;
    // A notification needs the order itself, so a fresh id that is missing from the waiting list
    // is passed over.
    for (const Order &order : waiting) {
        if (fresh->ids.contains(order.id)) {
            m_services.notifier.post(order.id, title + StoreTexts::freshOrderTitle() + order.number,
                                     orderBody(order), m_sound);
        }
    }
}

void Store::setSound(bool on)
{
    const bool changed = m_sound != on;
    m_sound = on;
    if (changed)
        Q_EMIT soundChanged();
    // The preference is written even when the value did not change; only the signal depends on a
    // change.
    m_services.preferences.setSound(on);
    reportUnsavedPreferences();
}

void Store::toggleSound()
{
    setSound(!m_sound);
    // m_sound already has its new value here, so the sample plays on switching on and not on
    // switching off.
    if (m_sound)
        m_services.sound.play(u"Glass"_s);
}

void Store::setNotificationsAllowed(bool allowed)
{
    if (m_notificationsAllowed == allowed)
        return;
    m_notificationsAllowed = allowed;
    Q_EMIT notificationsAllowedChanged();
}

void Store::refreshNotifications()
{
    // The lambda object dies while the coroutine is suspended, so captures would dangle.
    // Parameters are kept in the coroutine's own frame, and the QPointer tells whether the store
    // still exists afterwards.
    [](QPointer<Store> store, Notifier &notifier) -> QCoro::Task<> {
        const bool allowed = co_await notifier.refresh();
        if (store)
            store->setNotificationsAllowed(allowed);
    }(this, m_services.notifier);
}
