#include "apierror.h"

#include "jsonread.h"
#include "replybody.h"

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

    static std::optional<Failure> read(const JsonRead::Value &value)
    {
        const std::optional<JsonRead::Object> object = value.object();
        if (!object)
            return std::nullopt;
        auto error = JsonRead::absentOrValid(*object, "error"_L1, JsonRead::text);
        auto order = JsonRead::absentOrValid(*object, "order"_L1, Order::read);
        if (!error || !order)
            return std::nullopt;
        return Failure{std::move(*error), std::move(*order)};
    }
};

} // namespace

APIError APIError::fromReply(int status, const QByteArray &body)
{
    const std::optional<Failure> failure = readReplyBody<Failure>(body);
    if (!failure)
        return {status, genericErrorMessage(), std::nullopt};
    return {status, failure->error.value_or(genericErrorMessage()), failure->order};
}
