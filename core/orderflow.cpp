#include "orderflow.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace OrderFlow {

namespace {

bool isWaiting(const Order &order)
{
    return order.status == u"submitted";
}

} // namespace

const QMap<QString, QString> &labels()
{
    static const QMap<QString, QString> map{
        {u"submitted"_s, u"تازه؛ منتظر پاسخ شما"_s},
        {u"accepted"_s, u"پذیرفته شد"_s},
        {u"preparing"_s, u"در حال آماده‌سازی"_s},
        {u"ready"_s, u"آماده تحویل"_s},
        {u"completed"_s, u"تحویل شد"_s},
        {u"rejected"_s, u"رد شد"_s},
        {u"cancelled"_s, u"لغو شد"_s},
        {u"expired"_s, u"بی‌پاسخ ماند"_s},
    };
    return map;
}

QString label(const QString &status)
{
    return labels().value(status, status);
}

QList<Action> next(const QString &status)
{
    using Kind = Action::Kind;
    static const QHash<QString, QList<Action>> table{
        {u"submitted"_s,
         {
             {u"accepted"_s, u"پذیرفتن"_s, Kind::primary},
             {u"rejected"_s, u"رد کردن"_s, Kind::danger},
         }},
        {u"accepted"_s,
         {
             {u"preparing"_s, u"شروع آماده‌سازی"_s, Kind::primary},
             {u"ready"_s, u"آماده است"_s, Kind::plain},
             {u"cancelled"_s, u"لغو"_s, Kind::danger},
         }},
        {u"preparing"_s,
         {
             {u"ready"_s, u"آماده است"_s, Kind::primary},
             {u"cancelled"_s, u"لغو"_s, Kind::danger},
         }},
        {u"ready"_s,
         {
             {u"completed"_s, u"تحویل شد"_s, Kind::primary},
             {u"cancelled"_s, u"لغو"_s, Kind::danger},
         }},
    };
    return table.value(status);
}

bool needsReason(const QString &targetStatus)
{
    return targetStatus == u"rejected" || targetStatus == u"cancelled";
}

bool isFinal(const QString &status)
{
    return status == u"completed" || status == u"rejected" || status == u"cancelled" ||
           status == u"expired";
}

QList<Order> sortActive(QList<Order> orders)
{
    std::stable_partition(orders.begin(), orders.end(), isWaiting);
    return orders;
}

QList<Order> adopt(const Order &order, const QList<Order> &into)
{
    const bool leaves = isFinal(order.status);
    QList<Order> merged;
    merged.reserve(into.size());
    for (const Order &existing : into) {
        if (existing.id != order.id)
            merged.append(existing);
        else if (!leaves)
            merged.append(order);
    }
    return sortActive(std::move(merged));
}

qint64 replySecondsLeft(const Order &order, double now, double skew)
{
    if (!isWaiting(order))
        return 0;
    const double left = std::round(order.replyBy - (now + skew));
    if (!std::isfinite(left) || left <= 0)
        return 0;
    if (left >= 0x1p63)
        return std::numeric_limits<qint64>::max();
    return qint64(left);
}

} // namespace OrderFlow
