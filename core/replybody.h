#pragma once

// Reading the body of a success reply into its record. Pure functions of the
// bytes, kept apart from the network client so they can be exercised alone.

#include "jsonparse.h"
#include "records.h"

#include <QByteArray>

#include <optional>

// The reply of operations that return nothing: any JSON text, scalars
// included.
struct Ok {
    static std::optional<Ok> read(const JsonRead::Value &) { return Ok{}; }
    bool operator==(const Ok &) const = default;
};

// A success body read as the reply record R; nothing when it is not JSON or
// not such a record.
template <typename R> std::optional<R> readReplyBody(const QByteArray &body)
{
    std::optional<R> record;
    JsonRead::parse(body, [&record](const JsonRead::Value &value) { record = R::read(value); });
    return record;
}
