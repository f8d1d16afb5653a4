/*
 * Holds the rules that follow from an order's status: what to show, which answers to offer, when
 * the order is over and how long is left to reply. adopt() merges a fresh copy and hands the list
 * to sortActive(), so a changed status can also move the order within it. Nothing is remembered
 * between calls except constant tables.
 */
#include "orderflow.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace OrderFlow {

namespace {

using Status = OrderStatus::Kind;

bool isWaiting(const Order &order)
{
    return order.status == Status::Submitted;
}

// labels() is filled from this list, so a status missing here is missing there too, even if
// knownLabel() has a text for it.
constexpr Status knownStatuses[] = {
    Status::Submitted, Status::Accepted, Status::Preparing, Status::Ready,
    Status::Completed, Status::Rejected, Status::Cancelled, Status::Expired,
};

// The label of a known status; empty for any other.
QString knownLabel(Status status)
{
    switch (status) {
    case Status::Submitted:
        return u"تازه؛ منتظر پاسخ شما"_s;
    case Status::Accepted:
        return u"پذیرفته شد"_s;
    case Status::Preparing:
        return u"در حال آماده‌سازی"_s;
    case Status::Ready:
        return u"آماده تحویل"_s;
    case Status::Completed:
        return u"تحویل شد"_s;
    case Status::Rejected:
        return u"رد شد"_s;
    case Status::Cancelled:
        return u"لغو شد"_s;
    case Status::Expired:
        return u"بی‌پاسخ ماند"_s;
    case Status::Other:
        break;
    }
    return {};
}

} // namespace

const QMap<QString, QString> &labels()
{
    // Built on the first call and shared afterwards, which is why a reference can be returned.
    static const QMap<QString, QString> map = [] {
        QMap<QString, QString> map;
        for (const Status status : knownStatuses)
            map.insert(OrderStatus(status).wire(), knownLabel(status));
        return map;
    }();
    return map;
}

QString label(const OrderStatus &status)
{
    // An unknown word such as "paused" is returned as it stands, since knownLabel() would give an
    // empty text.
    return status == Status::Other ? status.wire() : knownLabel(status.kind());
}

QList<Action> next(const OrderStatus &status)
{
    using Kind = Action::Kind;
    static const QList<Action> fromSubmitted{
        {Status::Accepted, u"پذیرفتن"_s, Kind::primary},
        {Status::Rejected, u"رد کردن"_s, Kind::danger},
    };
    static const QList<Action> fromAccepted{
        {Status::Preparing, u"شروع آماده‌سازی"_s, Kind::primary},
        {Status::Ready, u"آماده است"_s, Kind::plain},
        {Status::Cancelled, u"لغو"_s, Kind::danger},
    };
    static const QList<Action> fromPreparing{
        {Status::Ready, u"آماده است"_s, Kind::primary},
        {Status::Cancelled, u"لغو"_s, Kind::danger},
    };
    static const QList<Action> fromReady{
        {Status::Completed, u"تحویل شد"_s, Kind::primary},
        {Status::Cancelled, u"لغو"_s, Kind::danger},
    };
    switch (status.kind()) {
    case Status::Submitted:
        return fromSubmitted;
    case Status::Accepted:
        return fromAccepted;
    case Status::Preparing:
        return fromPreparing;
    case Status::Ready:
        return fromReady;
    default:
        return {};
    }
}

bool needsReason(const OrderStatus &targetStatus)
{
    return targetStatus == Status::Rejected || targetStatus == Status::Cancelled;
}

bool isFinal(const OrderStatus &status)
{
    return status == Status::Completed || status == Status::Rejected ||
           status == Status::Cancelled || status == Status::Expired;
}

QList<Order> sortActive(QList<Order> orders)
{
    // Must be stable: ready A, submitted B, accepted C, submitted D becomes B, D, A, C.
    std::stable_partition(orders.begin(), orders.end(), isWaiting);
    return orders;
}

QList<Order> adopt(const Order &order, const QList<Order> &into)
{
    // Taken from the fresh copy, not from the one in the list.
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
    // With replyBy 100, now 97 and skew 0.5, 2.5 seconds are left and 3 is returned.
    const double left = std::round(order.replyBy - (now + skew));
    if (!std::isfinite(left) || left <= 0)
        return 0;
    // 2^63 is the first double above the qint64 range; converting it would be undefined.
    if (left >= 0x1p63)
        return std::numeric_limits<qint64>::max();
    return qint64(left);
}

} // namespace OrderFlow
