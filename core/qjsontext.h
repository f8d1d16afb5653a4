#pragma once

#include <QByteArray>
#include <QJsonValue>

namespace JsonRead {

// The JSON text of a value that Qt's parser has made, in a form that simdjson
// reads back as the same value. Qt's own writer will not do: it writes a
// double of 2^64 or more as a whole number of twenty digits or more, which
// simdjson refuses.
QByteArray textOf(const QJsonValue &value);

} // namespace JsonRead
