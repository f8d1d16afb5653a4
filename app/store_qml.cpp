// The store's fields in the shapes QML reads.

#include "store.h"

#include "fa.h"
#include "salesrange.h"
#include "trimspaces.h"

#include <QMetaEnum>

using namespace Qt::StringLiterals;

namespace {

QVariantMap orderMap(const Order &order)
{
    return {
        {u"id"_s, order.id},
        {u"number"_s, order.number},
        {u"status"_s, order.status},
        {u"total"_s, Fa::money(order.total)},
    };
}

} // namespace

bool Store::blank(const QString &text)
{
    return trimSpaces(text).isEmpty();
}

QString Store::phaseName() const
{
    return QString::fromLatin1(QMetaEnum::fromType<Phase>().valueToKey(int(m_phase)));
}

QVariantMap Store::meMap() const
{
    if (!m_me)
        return {};
    return {{u"id"_s, m_me->id}, {u"username"_s, m_me->username}};
}

QVariantMap Store::placeMap() const
{
    const std::optional<Panel> chosen = place();
    if (!chosen)
        return {};
    return {
        {u"id"_s, chosen->id},
        {u"title"_s, chosen->title},
        {u"role"_s, chosen->role},
        {u"isOwner"_s, chosen->isOwner()},
    };
}

QVariantList Store::tabList() const
{
    QVariantList list;
    for (const Tab tab : tabs())
        list.append(QVariantMap{{u"tab"_s, int(tab)}, {u"title"_s, tabTitle(tab)}});
    return list;
}

QVariantMap Store::confirmMap() const
{
    if (!m_confirm)
        return {};
    return {{u"id"_s, m_confirm->id.toString(QUuid::WithoutBraces)},
            {u"message"_s, m_confirm->message}};
}

QVariantMap Store::reasonRequestMap() const
{
    if (!m_reasonRequest)
        return {};
    return {
        {u"id"_s, m_reasonRequest->id.toString(QUuid::WithoutBraces)},
        {u"order"_s, orderMap(m_reasonRequest->order)},
        {u"status"_s, m_reasonRequest->action.status},
        {u"label"_s, m_reasonRequest->action.label},
    };
}

QVariantMap Store::salesMap() const
{
    if (!m_sales)
        return {};
    const Sales &sales = *m_sales;
    return {
        {u"from"_s, sales.from},
        {u"to"_s, sales.to},
        {u"completedCount"_s, Fa::number(sales.completed.count)},
        {u"completedValue"_s, Fa::money(sales.completed.value)},
        {u"completedAverage"_s, Fa::money(sales.completed.average)},
        {u"rejected"_s, Fa::number(sales.statusTotals.value(u"rejected"_s))},
        {u"cancelled"_s, Fa::number(sales.statusTotals.value(u"cancelled"_s))},
        {u"expired"_s, Fa::number(sales.statusTotals.value(u"expired"_s))},
        // Each count held to its own word by a no-break space, and commas
        // between them: "۳ · ۰ · ۱" in heavy type read as one number, the
        // middle dot passing for the Persian zero.
        {u"notDelivered"_s,
         QStringList{Fa::number(sales.statusTotals.value(u"rejected"_s)) + u"\u00A0رد شده"_s,
                     Fa::number(sales.statusTotals.value(u"cancelled"_s)) + u"\u00A0لغو شده"_s,
                     Fa::number(sales.statusTotals.value(u"expired"_s)) + u"\u00A0بی‌پاسخ"_s}
             .join(u"، "_s)},
        {u"rangeLine"_s, sales.from == sales.to
                             ? u"بازه: "_s + Fa::day(sales.from)
                             : u"بازه: "_s + Fa::day(sales.from) + u" تا "_s + Fa::day(sales.to)},
    };
}

QDateTime Store::salesFromTime() const
{
    return SalesRange::tehranTime(m_salesFrom);
}

QDateTime Store::salesToTime() const
{
    return SalesRange::tehranTime(m_salesTo);
}

void Store::setSalesFromTime(const QDateTime &time)
{
    if (time.isValid())
        setSalesFrom(double(time.toMSecsSinceEpoch()) / 1000.0);
}

void Store::setSalesToTime(const QDateTime &time)
{
    if (time.isValid())
        setSalesTo(double(time.toMSecsSinceEpoch()) / 1000.0);
}

QVariantMap Store::orderingMap() const
{
    if (!m_ordering)
        return {};
    return {
        {u"enabled"_s, m_ordering->enabled},
        {u"open"_s, m_ordering->open},
        {u"replySeconds"_s, m_ordering->replySeconds},
    };
}
