#pragma once

// A sales report read straight from the bytes of its reply, in one pass and
// without a QJsonDocument: the reply of a year's range holds tens of thousands
// of orders, and a document of them costs several times what the report does.
//
// It gives exactly the report that Sales::fromJson reads from the parsed
// reply, or nothing when it cannot be sure to (see JsonCursor) or the report
// is not readable; the caller then reads the reply the ordinary way, which
// decides. Texts that repeat (statuses, dish names, customers, notes) are held
// once.

#include "records.h"

#include <QByteArrayView>

#include <optional>

namespace SalesReplyReader {

std::optional<Sales> read(QByteArrayView body);

} // namespace SalesReplyReader
