/*
 * Builds an open-orders reply as compact JSON from fixed tables of names, dishes and notes. Every
 * value is computed from the order's index, the item's or event's index and `shift`, with no clock
 * or random source, so equal arguments give equal bytes. Each order is assembled from its items,
 * then its events, then the fields that sum up or refer to them.
 */
#pragma once

// A realistic open-orders reply, shared by the benchmarks.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <iterator>

namespace Sample {

using namespace Qt::StringLiterals;

constexpr int itemsPerOrder = 5;
// The array `steps` below has this size and three initialisers: a larger count would leave empty
// statuses, a smaller one would not compile.
constexpr int eventsPerOrder = 3;

// `orderCount` orders with five lines and three events each; `shift` moves
// the statuses along, so that two replies differ as two polls would.
inline const QString dishes[] = {
    u"چای ماسالا"_s,           u"قهوه ترک"_s,
    u"کیک شکلاتی"_s,           u"ساندویچ مرغ و قارچ"_s,
    u"سالاد فصل با سس ماست"_s, u"آب‌میوه طبیعی پرتقال"_s,
    u"پیتزا مخصوص"_s,          u"بستنی سنتی زعفرانی"_s,
};
inline const QString customers[] = {u"مریم احمدی"_s, u"علی رضایی"_s, u"زهرا محمدی"_s,
                                    u"حسین کریمی"_s};
// The null string becomes an empty JSON string, so every third order has a blank note.
inline const QString notes[] = {u"لطفا بدون شکر باشد و کمی زودتر آماده شود"_s, QString(),
                                u"زنگ واحد دوم را بزنید"_s};

inline QByteArray ordersReplyJson(int orderCount, int shift)
{
    // A fixed time in place of the clock keeps replies repeatable.
    const double now = 1'700'000'000.5;
    QJsonArray orders;
    for (int o = 0; o < orderCount; ++o) {
        QJsonArray items;
        qint64 total = 0;
        for (int i = 0; i < itemsPerOrder; ++i) {
            // Quantities run from 1 to 3 and prices from 45,000 to 140,000. Order 1, item 2 has
            // quantity 1 and price 90,000.
            const qint64 qty = 1 + (o + i) % 3;
            const qint64 price = 45'000 + 5'000 * ((o * 7 + i) % 20);
            total += qty * price;
            items.append(QJsonObject{
                {u"id"_s, u"line-%1-%2"_s.arg(o).arg(i)},
                {u"name"_s, dishes[(o + i) % std::size(dishes)]},
                {u"qty"_s, qty},
                {u"price"_s, price},
                {u"lineTotal"_s, qty * price},
            });
        }
        const QString steps[eventsPerOrder] = {u"submitted"_s, u"accepted"_s, u"preparing"_s};
        QJsonArray events;
        for (int e = 0; e < eventsPerOrder; ++e) {
            // Events are a minute apart, and the last, at now - 480 + o, matches the order's
            // "updated" time.
            events.append(QJsonObject{
                {u"status"_s, steps[e]},
                {u"at"_s, now - 600 + 60 * e + o},
                {u"by"_s, e == 0 ? customers[o % std::size(customers)] : u"کارمند شیفت صبح"_s},
                {u"reason"_s, e == 2 ? u"سفارش زیاد است، کمی دیرتر آماده می شود"_s : QString()},
            });
        }
        // The status depends on o + shift, which must not be negative as it indexes `steps`. Order
        // 1 is "accepted" at shift 0 and "preparing" at shift 1; a sum of 4 gives "submitted" by
        // the first test. The events stay the same whatever the status.
        orders.append(QJsonObject{
            {u"id"_s, u"6f1c2a9e-%1-4b7d-9c1e-2f3a4b5c6d7e"_s.arg(o, 4, 10, QChar(u'0'))},
            {u"number"_s, 1000 + o},
            {u"place"_s, u"cafe-ferdowsi-12"_s},
            {u"status"_s,
             (o + shift) % 4 == 0 ? u"submitted"_s : steps[(o + shift) % eventsPerOrder]},
            {u"items"_s, items},
            {u"total"_s, total},
            {u"note"_s, notes[o % std::size(notes)]},
            {u"customer"_s, customers[o % std::size(customers)]},
            {u"created"_s, now - 600 + o},
            {u"updated"_s, now - 480 + o},
            {u"replyBy"_s, now - 420 + o},
            {u"events"_s, events},
        });
    }
    const QJsonObject reply{{u"items"_s, orders}, {u"serverTime"_s, now}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

} // namespace Sample
