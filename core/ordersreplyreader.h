#pragma once

// A reply of orders read straight from its bytes, in one pass and without a
// QJsonDocument: the poll brings every open order every five seconds, and a
// new order's notification waits for it to be read.
//
// It gives exactly the reply that OrdersReply::fromJson reads from the parsed
// body, or nothing when it cannot be sure to (see JsonCursor) or the reply is
// not readable; the caller then reads the body the ordinary way, which
// decides.

#include "records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QMutex>

#include <optional>

namespace OrdersReplyReader {

std::optional<OrdersReply> read(QByteArrayView body);

} // namespace OrdersReplyReader

// Reads replies of open orders as readReplyBody does, remembering the orders
// of the last one by the text of their objects: an order that comes again
// unchanged, as most do from one poll to the next, is taken as it was read
// then instead of being read again. Safe to use from any thread.
class OrdersReplyMemory {
public:
    std::optional<OrdersReply> read(const QByteArray &body);

private:
    // An object is looked up by its first bytes, then compared whole.
    static constexpr qsizetype startLength = 64;

    QMutex m_lock;
    QByteArray m_body; // holds the text that m_objects point into
    QList<QByteArrayView> m_objects;
    QList<Order> m_orders;
    QHash<QByteArrayView, qsizetype> m_byStart;
};
