// Reading a large open-orders reply: JSON parsing alone against parsing plus
// reading the records. The poll reads this reply on the main thread every five
// seconds, so reading should cost no more than the parse itself (ratio <= 2).

#include "platform/allocatortuning.h"
#include "records.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int orderCount = 500;
constexpr int itemsPerOrder = 5;
constexpr int eventsPerOrder = 3;
constexpr int runs = 21;

const QString dishes[] = {
    u"چای ماسالا"_s,           u"قهوه ترک"_s,
    u"کیک شکلاتی"_s,           u"ساندویچ مرغ و قارچ"_s,
    u"سالاد فصل با سس ماست"_s, u"آبمیوه طبیعی پرتقال"_s,
    u"پیتزا مخصوص"_s,          u"بستنی سنتی زعفرانی"_s,
};
const QString customers[] = {u"مریم احمدی"_s, u"علی رضایی"_s, u"زهرا محمدی"_s, u"حسین کریمی"_s};
const QString notes[] = {u"لطفا بدون شکر باشد و کمی زودتر آماده شود"_s, QString(),
                         u"زنگ واحد دوم را بزنید"_s};

QByteArray ordersReplyJson()
{
    const double now = 1'700'000'000.5;
    QJsonArray orders;
    for (int o = 0; o < orderCount; ++o) {
        QJsonArray items;
        qint64 total = 0;
        for (int i = 0; i < itemsPerOrder; ++i) {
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
            events.append(QJsonObject{
                {u"status"_s, steps[e]},
                {u"at"_s, now - 600 + 60 * e + o},
                {u"by"_s, e == 0 ? customers[o % std::size(customers)] : u"کارمند شیفت صبح"_s},
                {u"reason"_s, e == 2 ? u"سفارش زیاد است، کمی دیرتر آماده می شود"_s : QString()},
            });
        }
        orders.append(QJsonObject{
            {u"id"_s, u"6f1c2a9e-%1-4b7d-9c1e-2f3a4b5c6d7e"_s.arg(o, 4, 10, QChar(u'0'))},
            {u"number"_s, 1000 + o},
            {u"place"_s, u"cafe-ferdowsi-12"_s},
            {u"status"_s, steps[o % eventsPerOrder]},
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

template <typename Work> double medianMilliseconds(Work work)
{
    std::vector<double> times;
    times.reserve(runs);
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::ranges::nth_element(times, times.begin() + runs / 2);
    return times[runs / 2];
}

} // namespace

int main()
{
    // Measured under the same allocator settings as the panel itself.
    keepFreedMemoryForReuse();

    const QByteArray body = ordersReplyJson();
    std::printf("orders reply: %d orders, %lld bytes\n", orderCount,
                static_cast<long long>(body.size()));

    qsizetype parsed = 0;
    const double parseOnly =
        medianMilliseconds([&] { parsed += QJsonDocument::fromJson(body).object().size(); });

    qsizetype read = 0;
    const double parseAndRead = medianMilliseconds([&] {
        const std::optional<OrdersReply> reply =
            OrdersReply::fromJson(QJsonDocument::fromJson(body).object());
        read += reply ? reply->items.size() : 0;
    });

    if (parsed != runs * 2 || read != runs * orderCount) {
        std::fprintf(stderr, "the sample reply did not read back\n");
        return EXIT_FAILURE;
    }

    const double ratio = parseAndRead / parseOnly;
    std::printf("parse only (median of %d):     %8.3f ms\n", runs, parseOnly);
    std::printf("parse and read (median of %d): %8.3f ms\n", runs, parseAndRead);
    std::printf("ratio: %.2f (target at most 2.00)\n", ratio);
    return ratio <= 2.0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
