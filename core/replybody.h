#pragma once

// Reading the body of a success reply into its record. Pure functions of the
// bytes, kept apart from the network client so they can be exercised alone.

#include "records.h"

#include <QByteArray>
#include <QJsonDocument>

#include <optional>

// The reply of operations that return nothing: any well-formed JSON text.
struct Ok {
    bool operator==(const Ok &) const = default;
};

// A success body read as the reply record R; nothing when it is not one.
template <typename R> std::optional<R> readReplyBody(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return R::fromJson(document.object());
}

template <> std::optional<Ok> readReplyBody<Ok>(const QByteArray &body);
