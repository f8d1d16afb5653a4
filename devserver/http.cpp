/*
 * Looks up query values and builds the JSON replies, with every error passing through refusal() so
 * that all share one shape.
 */
#include "http.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace DevServer {

std::optional<QString> Request::queryValue(const QString &name) const
{
    const QStringList values = query.allQueryItemValues(name, QUrl::FullyDecoded);
    if (values.isEmpty())
        return std::nullopt;
    // An item present without a value gives an empty text, unlike an absent one, which gives
    // nothing.
    return values.last();
}

Reply Reply::json(const QJsonObject &object, int status)
{
    return Reply{
        status, "application/json", QJsonDocument(object).toJson(QJsonDocument::Compact), {}};
}

Reply Reply::ok()
{
    return json(QJsonObject{{u"ok"_s, true}});
}

Reply Reply::refusal(const Refusal &refusal)
{
    QJsonObject body{{u"error"_s, refusal.message}};
    // Lets the client see the order that the refusal concerns without asking again.
    if (refusal.order)
        body.insert(u"order"_s, *refusal.order);
    return json(body, refusal.status);
}

Reply Reply::error(int status, const QString &message)
{
    return refusal(Refusal{status, message, std::nullopt});
}

} // namespace DevServer
