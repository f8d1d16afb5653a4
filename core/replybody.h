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

// A success body parsed as a JSON document and read as the reply record R;
// nothing when it is not one.
template <typename R> std::optional<R> readDocumentBody(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return R::fromJson(document.object());
}

// A success body read as the reply record R; nothing when it is not one.
template <typename R> std::optional<R> readReplyBody(const QByteArray &body)
{
    return readDocumentBody<R>(body);
}

template <> std::optional<Ok> readReplyBody<Ok>(const QByteArray &body);

// Straight from the bytes when SalesReplyReader or OrdersReplyReader can be
// sure of the reply, otherwise through the document.
template <> std::optional<Sales> readReplyBody<Sales>(const QByteArray &body);
template <> std::optional<OrdersReply> readReplyBody<OrdersReply>(const QByteArray &body);
