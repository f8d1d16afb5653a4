#include "apierror.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

QString APIError::noConnectionMessage()
{
    return u"ارتباط با سرور برقرار نشد."_s;
}
QString APIError::unreadableMessage()
{
    return u"پاسخ سرور خوانده نشد."_s;
}
QString APIError::genericErrorMessage()
{
    return u"خطا در ارتباط با سرور"_s;
}

namespace {

// The body of an error reply. Only a JSON object with a text (or no) "error"
// and a valid (or no) "order" counts as readable.
struct Failure {
    std::optional<QString> error;
    std::optional<Order> order;

    static std::optional<Failure> fromBody(const QByteArray &body)
    {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isObject())
            return std::nullopt;
        const QJsonObject object = document.object();
        Failure failure;
        const QJsonValue error = object.value("error"_L1);
        if (error.isString())
            failure.error = error.toString();
        else if (!error.isUndefined() && !error.isNull())
            return std::nullopt;
        const QJsonValue order = object.value("order"_L1);
        if (!order.isUndefined() && !order.isNull()) {
            failure.order = Order::fromJson(order);
            if (!failure.order)
                return std::nullopt;
        }
        return failure;
    }
};

} // namespace

APIError APIError::fromReply(int status, const QByteArray &body)
{
    const std::optional<Failure> failure = Failure::fromBody(body);
    if (!failure)
        return {status, genericErrorMessage(), std::nullopt};
    return {status, failure->error.value_or(genericErrorMessage()), failure->order};
}
