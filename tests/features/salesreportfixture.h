#pragma once

#include "storefixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The owner's workspace in `f` showing the report of 19 to 20 March 2024
// (the file name "sales-cafe-1402-12-29-1403-01-01.csv") with `orders`, each
// as orderJson() writes one.
inline void showSalesReport(StoreFixture &f, const QList<QByteArray> &orders = {})
{
    using namespace Qt::StringLiterals;
    QJsonArray list;
    for (const QByteArray &one : orders)
        list.append(QJsonDocument::fromJson(one).object());
    const QJsonObject body{
        {u"from"_s, u"2024-03-19"_s},
        {u"to"_s, u"2024-03-20"_s},
        {u"completed"_s, QJsonObject{{u"count"_s, 1}, {u"value"_s, 950}, {u"average"_s, 950}}},
        {u"statusTotals"_s, QJsonObject()},
        {u"days"_s,
         QJsonArray{QJsonObject{{u"date"_s, u"2024-03-20"_s}, {u"count"_s, 1}, {u"value"_s, 950}}}},
        {u"topItems"_s, QJsonArray()},
        {u"orders"_s, list},
        {u"notRecorded"_s, QJsonArray()}};
    f.answer("business-sales", QJsonDocument(body).toJson(QJsonDocument::Compact));
    f.enterWorkspace();
    f.store->sales()->load(u"2024-03-19"_s, u"2024-03-20"_s);
    QTRY_VERIFY(f.store->sales()->sales());
}
