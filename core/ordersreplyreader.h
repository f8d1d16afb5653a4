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

#include <QByteArrayView>

#include <optional>

namespace OrdersReplyReader {

std::optional<OrdersReply> read(QByteArrayView body);

} // namespace OrdersReplyReader
