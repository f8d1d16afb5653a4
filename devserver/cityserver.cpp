#include "cityserver.h"

#include "api.h"
#include "clock.h"
#include "places.h"
#include "publicmenu.h"
#include "qrcode.h"
#include "texts.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QTcpSocket>
#include <QUrl>
#include <QtGlobal>

#include <exception>

using namespace Qt::StringLiterals;

namespace DevServer {

namespace {

const QString apiPrefix = u"/velmo/api/"_s;

Request requestFrom(const QHttpServerRequest &source)
{
    Request request;
    switch (source.method()) {
    case QHttpServerRequest::Method::Get:
        request.method = Request::Method::get;
        break;
    case QHttpServerRequest::Method::Post:
        request.method = Request::Method::post;
        break;
    default:
        request.method = Request::Method::other;
        break;
    }
    request.path = source.url().path();
    request.query = source.query();
    request.body = source.body();
    for (const auto &[name, value] : source.headers()) {
        if (name.compare("origin", Qt::CaseInsensitive) == 0)
            request.origin = value;
        else if (name.compare("cookie", Qt::CaseInsensitive) == 0)
            request.cookies += (request.cookies.isEmpty() ? "" : "; ") + value;
    }
    return request;
}

void send(const Reply &reply, QHttpServerResponder &&responder)
{
    QHttpServerResponse response(reply.contentType, reply.body,
                                 static_cast<QHttpServerResponder::StatusCode>(reply.status));
    for (const auto &[name, value] : reply.headers)
        response.addHeader(name, value);
    response.write(std::move(responder));
}

} // namespace

bool CityServer::listenLocally(quint16 port)
{
    m_port = listen(QHostAddress::LocalHost, port);
    return m_port != 0;
}

QString CityServer::origin() const
{
    return u"http://127.0.0.1:%1"_s.arg(m_port);
}

QString CityServer::apiBase() const
{
    return origin() + u"/velmo/api"_s;
}

QString CityServer::menuAddress(const QString &placeId) const
{
    return origin() + u"/velmo/menu?id="_s + QString::fromLatin1(QUrl::toPercentEncoding(placeId));
}

bool CityServer::handleRequest(const QHttpServerRequest &source, QTcpSocket *socket)
{
    Reply reply;
    try {
        reply = route(requestFrom(source));
    } catch (const std::exception &error) {
        qWarning("request failed: %s", error.what());
        reply = Reply::error(500, Text::internalError());
    }
    send(reply, makeResponder(source, socket));
    return true;
}

void CityServer::missingHandler(const QHttpServerRequest &source, QTcpSocket *socket)
{
    send(Reply::error(404, Text::unknownPath()), makeResponder(source, socket));
}

bool CityServer::isOwnOrigin(const QByteArray &origin) const
{
    const QByteArray port = QByteArray::number(m_port);
    return origin == "http://127.0.0.1:" + port || origin == "http://localhost:" + port;
}

Reply CityServer::route(const Request &request) const
{
    if (request.body.size() > maxBodyBytes)
        return Reply::error(413, Text::tooLarge());
    // A page of another site may make the browser post here; the session
    // cookie would go along, so such requests are refused outright.
    if (request.method == Request::Method::post && request.origin && !isOwnOrigin(*request.origin))
        return Reply::error(403, Text::foreignOrigin());

    if (request.path.startsWith(apiPrefix)) {
        Reply reply = Api::handle(request.path.sliced(apiPrefix.size()), request);
        reply.addHeader("Cache-Control", "no-store");
        return reply;
    }
    if (request.path == u"/velmo/menu")
        return publicMenu(request);
    if (request.path == u"/velmo/menu/qr")
        return menuQrCode(request);
    return Reply::error(404, Text::unknownPath());
}

Reply CityServer::publicMenu(const Request &request) const
{
    if (request.method != Request::Method::get)
        return Reply::error(405, Text::wrongMethod());
    const auto page = publicMenuPage(request.queryValue(u"id"_s).value_or(QString()), now());
    return Reply{
        page ? 200 : 404, "text/html; charset=utf-8", page.value_or(missingMenuPage()), {}};
}

Reply CityServer::menuQrCode(const Request &request) const
{
    if (request.method != Request::Method::get)
        return Reply::error(405, Text::wrongMethod());
    const QString placeId = request.queryValue(u"id"_s).value_or(QString());
    if (!Places::find(placeId))
        return Reply::error(404, Text::menuNotFound());
    const QByteArray png = qrCodePng(menuAddress(placeId).toUtf8());
    if (png.isEmpty())
        return Reply::error(500, Text::internalError());
    return Reply{200, "image/png", png, {}};
}

} // namespace DevServer
