#include "replybody.h"

#include "ordersreplyreader.h"
#include "salesreplyreader.h"

#include <QJsonArray>

template <> std::optional<Ok> readReplyBody<Ok>(const QByteArray &body)
{
    // Any JSON text will do, scalars included: wrap it so the document
    // parser, which wants an array or object at the top, can judge it.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + body + ']', &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    return Ok{};
}

template <> std::optional<Sales> readReplyBody<Sales>(const QByteArray &body)
{
    if (std::optional<Sales> report = SalesReplyReader::read(body))
        return report;
    return readDocumentBody<Sales>(body);
}

template <> std::optional<OrdersReply> readReplyBody<OrdersReply>(const QByteArray &body)
{
    if (std::optional<OrdersReply> orders = OrdersReplyReader::read(body))
        return orders;
    return readDocumentBody<OrdersReply>(body);
}
