/*
 * Keeps a place's notifications in step with its waiting orders: one for each fresh order up to
 * shownAtMost, and a summary with a count when some go untold. A poll enters through observe(),
 * which updates m_watch, withdraws what no longer waits and then announces the news. m_shown lists
 * the order notifications, oldest first, and m_summary describes the summary while there is one.
 * Orders in m_expired may still be known to m_watch but are left out of the count.
 */
#include "features/orders/placealerts.h"

#include "applogging.h"
#include "fa.h"
#include "features/orders/ordertexts.h"
#include "models/shorttext.h"

#include <algorithm>

namespace {

QString orderBody(const Order &order)
{
    QStringList lines;
    for (const OrderItem &item : ShortText::shownLines(order.items))
        lines.append(Fa::number(item.qty) + OrderTexts::itemTimes() + ShortText::name(item.name));
    // An ellipsis stands for the items beyond the limit, so that the body does not pass for the
    // whole order.
    if (order.items.size() > ShortText::lineLimit)
        lines.append(QString(QChar(0x2026)));
    return lines.join(OrderTexts::lineSeparator()) + OrderTexts::totalSeparator() +
           Fa::number(order.total) + OrderTexts::tomanSuffix();
}

// Of the orders in `waiting` named in `fresh`, the newest few, oldest first:
// those created last, and of orders created together the later in the list.
QList<Order> newestAmong(const QList<Order> &waiting, const QStringList &fresh, qsizetype few)
{
    QList<Order> found;
    QSet<QString> seen;
    // Walking backwards puts the later of two orders first, and the stable sort keeps it so when
    // their times are equal. For A created at 10 and B and C at 20, with `few` 2, the sort gives
    // C, B, A; the cut leaves C, B; reversed, the result is B, C.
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

PlaceAlerts::PlaceAlerts(Notifier &notifier, QString placeID, QString summaryID)
    : m_notifier(notifier)
    , m_placeID(std::move(placeID))
    , m_summaryID(std::move(summaryID))
{
}

void PlaceAlerts::setSummaryID(const QString &id)
{
    if (id == m_summaryID)
        return;
    // The old id is kept for a moment because the summary on screen was shown under it and has to
    // be closed by it. The summary then returns under the new id, without a sound.
    const QString former = std::exchange(m_summaryID, id);
    if (m_summary) {
        m_notifier.close(former);
        showSummary(m_summary->standing, false);
    }
}

// An order to answer stays on screen while it waits.
Notification PlaceAlerts::orderNotification(const Order &order, bool sound) const
{
    // The order's own id is the notification's id, which lets withdrawAnswered() compare the
    // notifications with the known orders.
    return {
        .id = order.id,
        .title = m_title + OrderTexts::freshOrderTitle() + order.number,
        .body = orderBody(order),
        .sound = sound,
        .urgency = Notification::Urgency::critical,
        .resident = true,
    };
}

void PlaceAlerts::observe(const QList<Order> &waiting, bool sound)
{
    QStringList ids;
    for (const Order &order : waiting)
        ids.append(order.id);
    // The watch takes the new ids first, as the steps below read its known set: expired marks of
    // departed orders go, then their notifications, and the count is right by the time the summary
    // is shown.
    const OrderWatch::Notice notice = m_watch.observe(ids);
    m_waiting = waiting.size();
    m_expired.intersect(m_watch.known);
    withdrawAnswered();
    announce(notice, waiting, sound);
}

void PlaceAlerts::announce(const OrderWatch::Notice &notice, const QList<Order> &waiting,
                           bool sound)
{
    // One sound for the poll, however many orders it brings.
    if (std::holds_alternative<OrderWatch::Waiting>(notice)) {
        qCInfo(lcNotify, "waiting orders summed up place=%s waiting=%lld",
               qUtf8Printable(m_placeID), qlonglong(waiting.size()));
        showSummary(false, sound);
        return;
    }
    const auto *fresh = std::get_if<OrderWatch::Fresh>(&notice);
    // Nothing new came, but orders may have left, so an existing summary can need a new count.
    if (!fresh) {
        updateSummary();
        return;
    }
    const QList<Order> shown = newestAmong(waiting, fresh->ids, shownAtMost);
    // Fresh orders beyond the limit get no notification of their own, and the summary has to speak
    // for them.
    bool untold = shown.size() < fresh->ids.size();
    for (const Order &order : shown) {
        qCInfo(lcNotify, "order announced place=%s order=%s number=%s", qUtf8Printable(m_placeID),
               qUtf8Printable(order.id), qUtf8Printable(order.number));
        // The exchange hands the sound to the first order and false to those after it. `|=` does
        // not short-circuit, so showOrder() runs for each order even once `untold` is true.
        untold |= showOrder(orderNotification(order, std::exchange(sound, false)));
    }
    if (untold) {
        qCInfo(lcNotify, "new orders summed up place=%s new=%lld", qUtf8Printable(m_placeID),
               qlonglong(fresh->ids.size()));
        showSummary(true, false);
    } else {
        updateSummary();
    }
}

bool PlaceAlerts::showOrder(const Notification &notification)
{
    bool pushedOut = false;
    // An earlier notification of the same order is dropped first and frees its own place, so a
    // reminder pushes nothing out. Otherwise a full list gives up its oldest entry, and the return
    // value tells the caller that this order now needs the summary.
    if (!dropShown(notification.id) && m_shown.size() >= shownAtMost) {
        m_notifier.close(m_shown.takeFirst().id);
        pushedOut = true;
    }
    m_shown.append(notification);
    m_notifier.show(notification);
    return pushedOut;
}

bool PlaceAlerts::dropShown(const QString &id)
{
    return m_shown.removeIf([&id](const Notification &shown) { return shown.id == id; }) > 0;
}

void PlaceAlerts::withdrawAnswered()
{
    for (auto shown = m_shown.begin(); shown != m_shown.end();) {
        // Erasing returns the next entry, so the loop steps forward by itself only when it keeps
        // one.
        if (m_watch.known.contains(shown->id)) {
            ++shown;
        } else {
            qCInfo(lcNotify, "order withdrawn place=%s order=%s", qUtf8Printable(m_placeID),
                   qUtf8Printable(shown->id));
            m_notifier.close(shown->id);
            shown = m_shown.erase(shown);
        }
    }
}

qsizetype PlaceAlerts::stillWaiting() const
{
    // Five known orders of which two have expired count as three.
    return std::count_if(m_watch.known.cbegin(), m_watch.known.cend(),
                         [this](const QString &id) { return !m_expired.contains(id); });
}

void PlaceAlerts::showSummary(bool standing, bool sound)
{
    // With a count of zero nothing is shown, and a summary already there is left alone; removing
    // it is up to updateSummary() and showAgain().
    const qsizetype count = stillWaiting();
    if (count == 0)
        return;
    // Once standing, a summary stays so through later updates until m_summary is reset; a plain
    // one does not lower its urgency.
    m_summary = Summary{count, standing || (m_summary && m_summary->standing)};
    const auto urgency =
        m_summary->standing ? Notification::Urgency::critical : Notification::Urgency::normal;
    m_notifier.show({.id = m_summaryID,
                     .title = m_title,
                     .body = Fa::number(count) + OrderTexts::waitingSuffix(),
                     .sound = sound,
                     .urgency = urgency,
                     .resident = m_summary->standing});
}

void PlaceAlerts::updateSummary()
{
    if (!m_summary)
        return;
    // The summary is shown again only for a changed count, so a quiet poll does not raise it anew.
    if (stillWaiting() == 0) {
        m_summary.reset();
        m_notifier.close(m_summaryID);
    } else if (stillWaiting() != m_summary->count) {
        showSummary(m_summary->standing, false);
    }
}

bool PlaceAlerts::owns(const QString &id) const
{
    return id == m_summaryID ||
           std::any_of(m_shown.cbegin(), m_shown.cend(),
                       [&id](const Notification &shown) { return shown.id == id; });
}

void PlaceAlerts::forget(const QString &id)
{
    // Only the record is dropped and the notifier is not called. A forgotten summary is not
    // brought back by updateSummary(), which needs an existing one.
    if (id == m_summaryID)
        m_summary.reset();
    else
        dropShown(id);
}

void PlaceAlerts::showAgain()
{
    // The loop works on copies, so silencing them leaves the stored notifications unchanged.
    for (Notification notification : std::as_const(m_shown)) {
        notification.sound = false;
        m_notifier.show(notification);
    }
    if (m_summary && stillWaiting() > 0)
        showSummary(m_summary->standing, false);
    else
        m_summary.reset();
}

void PlaceAlerts::remind(const Order &order, bool sound)
{
    qCInfo(lcNotify, "order reminded place=%s order=%s number=%s", qUtf8Printable(m_placeID),
           qUtf8Printable(order.id), qUtf8Printable(order.number));
    Notification reminder = orderNotification(order, sound);
    reminder.title += OrderTexts::reminderSuffix();
    // A reminder for an order no longer in the list can push another one out, and the summary then
    // covers it. The sound stays with the reminder.
    if (showOrder(reminder))
        showSummary(true, false);
}

void PlaceAlerts::expired(const Order &order)
{
    qCInfo(lcNotify, "order expired place=%s order=%s number=%s", qUtf8Printable(m_placeID),
           qUtf8Printable(order.id), qUtf8Printable(order.number));
    if (dropShown(order.id))
        m_notifier.close(order.id);
    // Marking known orders alone keeps m_expired within the watch's set. The order then leaves the
    // count although the server may still list it as waiting.
    if (m_watch.known.contains(order.id))
        m_expired.insert(order.id);
    updateSummary();
}

void PlaceAlerts::withdraw()
{
    if (!m_shown.isEmpty() || m_summary)
        qCInfo(lcNotify, "alerts withdrawn place=%s", qUtf8Printable(m_placeID));
    // The list is emptied before the first close, so anything that asks owns() meanwhile no longer
    // finds these entries.
    for (const Notification &shown : std::exchange(m_shown, {}))
        m_notifier.close(shown.id);
    if (std::exchange(m_summary, std::nullopt))
        m_notifier.close(m_summaryID);
    m_expired.clear();
    m_watch.reset();
    m_waiting = 0;
}
