/*
 * Builds the sales summary of one place in a single pass over its orders. The range is checked
 * first, then each day and each known status gets a zero entry, so quiet days and unused statuses
 * still appear in the result. Every order read counts towards its status and is listed, but only
 * completed ones go on to the money totals, the day totals and the per-item sums that topItems()
 * ranks at the end.
 */
#include "salesreport.h"

#include "orderflow.h"
#include "orders.h"
#include "salesrange.h"
#include "texts.h"

#include <QHash>
#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace DevServer {

namespace {

// In seconds. Days are handled by their noon, so half a day either way reaches the midnights
// around it.
constexpr double halfDay = 12 * 3600;

struct Seller {
    QString id;
    QString name;
    qint64 qty = 0;
    qint64 value = 0;
};

QJsonArray topItems(const QHash<QString, Seller> &sellers)
{
    QList<Seller> ranked = sellers.values();
    // The hash hands its values out in no fixed order, so equal quantities are settled by value
    // and then by name.
    std::ranges::sort(ranked, [](const Seller &a, const Seller &b) {
        if (a.qty != b.qty)
            return a.qty > b.qty;
        if (a.value != b.value)
            return a.value > b.value;
        return a.name < b.name;
    });
    QJsonArray top;
    for (const Seller &seller : ranked.first(std::min<qsizetype>(ranked.size(), topItemCount))) {
        top.append(QJsonObject{{u"id"_s, seller.id},
                               {u"name"_s, seller.name},
                               {u"qty"_s, seller.qty},
                               {u"value"_s, seller.value}});
    }
    return top;
}

} // namespace

Outcome<QJsonObject> salesReport(const QString &placeId, const QString &from, const QString &to)
{
    // Must stay ahead of the two dereferences below, which need dates that could be read.
    if (!SalesRange::isValid(from, to))
        return refuse(400, Text::badRange());
    const double firstNoon = *SalesRange::date(from);
    const double lastNoon = *SalesRange::date(to);

    // Every day of the range, in order, with nothing sold yet. Iran time has
    // no daylight saving, so noon follows noon after exactly one day.
    QList<QString> dayTexts;
    QHash<QString, std::pair<qint64, qint64>> dayTotals; // count, value
    for (double noon = firstNoon; noon <= lastNoon; noon += 2 * halfDay) {
        dayTexts.append(SalesRange::day(noon));
        dayTotals.insert(dayTexts.last(), {0, 0});
    }

    QJsonObject statusTotals;
    for (const QString &status : OrderFlow::labels().keys())
        statusTotals.insert(status, 0);
    qint64 completedCount = 0;
    qint64 completedValue = 0;
    QHash<QString, Seller> sellers;
    QJsonArray orders;

    for (const OrderRecord &order :
         Orders::createdBetween(placeId, firstNoon - halfDay, lastNoon + halfDay)) {
        orders.append(order.toJson());
        // A status without a zero entry still counts: its missing value reads as 0 and becomes 1.
        statusTotals.insert(order.status, statusTotals.value(order.status).toInteger() + 1);
        if (order.status != u"completed")
            continue;
        ++completedCount;
        completedValue += order.total;
        // A reference into the hash, so the additions below change the stored totals.
        auto &[count, value] = dayTotals[SalesRange::day(order.created)];
        ++count;
        value += order.total;
        for (const QJsonValue &lineValue : order.items) {
            const QJsonObject line = lineValue.toObject();
            // A line without an item id is grouped under its name instead.
            const QString id = line.value(u"item").toString(line.value(u"name").toString());
            Seller &seller = sellers[id];
            seller.id = id;
            // The first name that is not empty stays, even if later lines of the same item carry
            // another.
            if (seller.name.isEmpty())
                seller.name = line.value(u"name").toString();
            seller.qty += line.value(u"qty").toInteger();
            seller.value += line.value(u"lineTotal").toInteger();
        }
    }

    QJsonArray days;
    // Goes by dayTexts because the hash has lost the order of the days.
    for (const QString &text : std::as_const(dayTexts)) {
        const auto [count, value] = dayTotals.value(text);
        days.append(QJsonObject{{u"date"_s, text}, {u"count"_s, count}, {u"value"_s, value}});
    }

    // The average is a whole-number division that drops the remainder: 1000 over 3 orders gives
    // 333, and no orders give 0.
    return QJsonObject{
        {u"from"_s, SalesRange::day(firstNoon)},
        {u"to"_s, SalesRange::day(lastNoon)},
        {u"completed"_s,
         QJsonObject{{u"count"_s, completedCount},
                     {u"value"_s, completedValue},
                     {u"average"_s, completedCount ? completedValue / completedCount : 0}}},
        {u"statusTotals"_s, statusTotals},
        {u"days"_s, days},
        {u"topItems"_s, topItems(sellers)},
        {u"orders"_s, orders},
        {u"notRecorded"_s, QJsonArray::fromStringList(Text::notRecorded())},
    };
}

} // namespace DevServer
