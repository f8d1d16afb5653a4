#pragma once

// The plain values that pass between the HTTP front and the handlers, so that
// the handlers know nothing of the HTTP library underneath.

#include "refusal.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrlQuery>

#include <optional>
#include <utility>

namespace DevServer {

struct Request {
    enum class Method { get, post, other };

    Method method = Method::other;
    QString path; // decoded, without the query
    QUrlQuery query;
    QByteArray body;
    std::optional<QByteArray> origin; // the "Origin" header when sent
    QByteArray cookies;               // the "Cookie" header, possibly empty
    QString client;                   // the address the request came from

    // The value of one query item, fully decoded; the last one wins when an
    // item is repeated.
    std::optional<QString> queryValue(const QString &name) const;
};

struct Reply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;

    static Reply json(const QJsonObject &object, int status = 200);
    // {"ok": true}: the reply of operations that hand nothing back.
    static Reply ok();
    // {"error": message} and, after a conflict over an order, "order".
    static Reply refusal(const Refusal &refusal);
    static Reply error(int status, const QString &message);

    void addHeader(const QByteArray &name, const QByteArray &value)
    {
        headers.append({name, value});
    }
};

} // namespace DevServer
