#pragma once

// The life of an order as the business sees it: status labels, the answers
// possible from each status, final statuses, the order of the open-orders list,
// merging a fresh copy of an order, and the reply countdown. Statuses are
// compared by kind; unknown statuses fall to the defaults.

#include "records.h"

#include <QList>
#include <QMap>
#include <QString>

namespace OrderFlow {

// One answer the user can give: the button that moves an order to `status`.
struct Action {
    enum class Kind { primary, plain, danger };

    OrderStatus status;
    QString label;
    Kind kind = Kind::plain;

    const QString &id() const { return status.wire(); }

    bool operator==(const Action &) const = default;
};

// The Persian label of each of the eight known statuses, by the server's word.
const QMap<QString, QString> &labels();

// The label of a status; an unknown status is shown as it is.
QString label(const OrderStatus &status);

// The answers possible from a status, in button order; none for a final or
// unknown status.
QList<Action> next(const OrderStatus &status);

// Whether moving an order to this target status needs a reason for the customer.
bool needsReason(const OrderStatus &targetStatus);

bool isFinal(const OrderStatus &status);

// Orders waiting for an answer first; otherwise the server's order is kept.
QList<Order> sortActive(QList<Order> orders);

// Replaces every copy of `order` in the list by it, or drops them when it has
// reached a final status; an order not in the list is not added.
QList<Order> adopt(const Order &order, const QList<Order> &into);

// Whole seconds, rounded half away from zero, left before a waiting order must
// be answered, measured on the server's clock (skew = server minus local).
// Never negative; zero for an order that is not waiting or for times that are
// not finite.
qint64 replySecondsLeft(const Order &order, double now, double skew);

} // namespace OrderFlow
