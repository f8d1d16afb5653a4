/*
 * Turns each raw request from the listener into a Request, finds the code that answers it and
 * hands back a Reply. serve() parses, times and logs, while route() turns away posts from foreign
 * pages and then chooses by path between the interface, the menu page and its QR code. The port
 * stored by listenLocally() feeds both the addresses given out and the origin check, so these hold
 * only after listening has succeeded.
 */
#include "cityserver.h"

#include "api.h"
#include "clock.h"
#include "places.h"
#include "publicmenu.h"
#include "qrcode.h"
#include "serverlogging.h"
#include "texts.h"

#include <QElapsedTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QtGlobal>

#include <exception>

using namespace Qt::StringLiterals;

namespace DevServer {

namespace {

// The closing slash is part of the match: "/velmo/api/login" leaves the operation "login", while a
// bare "/velmo/api" falls through to the 404.
const QString apiPrefix = u"/velmo/api/"_s;

std::optional<Request> requestFrom(const RawRequest &source)
{
    const QUrl url = QUrl::fromEncoded(source.target);
    if (!url.isValid() || !url.isRelative())
        return std::nullopt;
    Request request;
    request.method = source.method == "GET"    ? Request::Method::get
                     : source.method == "POST" ? Request::Method::post
                                               : Request::Method::other;
    request.path = url.path();
    request.query = QUrlQuery(url);
    request.body = source.body;
    request.client = source.client;
    for (const auto &[name, value] : source.headers) {
        // Header names are matched in any case. Repeated cookie headers are joined, so "a=1" and
        // "b=2" become "a=1; b=2", while a repeated origin keeps the last value.
        if (name.compare("origin", Qt::CaseInsensitive) == 0)
            request.origin = value;
        else if (name.compare("cookie", Qt::CaseInsensitive) == 0)
            request.cookies += (request.cookies.isEmpty() ? "" : "; ") + value;
    }
    return request;
}

const char *methodName(Request::Method method)
{
    switch (method) {
    case Request::Method::get:
        return "GET";
    case Request::Method::post:
        return "POST";
    case Request::Method::other:
        break;
    }
    return "OTHER";
}

} // namespace

// The callback holds this, so the object must stay at its address for as long as the listener can
// call it.
CityServer::CityServer(const HttpLimits &limits)
    : m_listener(limits, [this](RawRequest request) { return serve(std::move(request)); })
{
}

bool CityServer::listenLocally(quint16 port)
{
    // Keeps the port really taken, which differs from the argument when that is 0; a stored 0
    // means that listening failed.
    m_port = m_listener.listen(QHostAddress::LocalHost, port);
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
    // Encoding keeps the id within one query value: "a&b" becomes "a%26b" instead of starting a
    // second item.
    return origin() + u"/velmo/menu?id="_s + QString::fromLatin1(QUrl::toPercentEncoding(placeId));
}

// The request is taken by value because a coroutine outlives its caller's arguments when it
// suspends. The parsed copy stays in this frame, so route() can borrow it by reference across its
// own waits.
QCoro::Task<Reply> CityServer::serve(RawRequest source) const
{
    QElapsedTimer timer;
    timer.start();
    const auto request = requestFrom(source);
    if (!request) {
        qCDebug(lcServer, "unreadable request target status=400");
        co_return Reply::error(400, Text::badHttp());
    }
    // Prepared before the try block so that an exception from any handler still leaves a reply to
    // send.
    Reply reply = Reply::error(500, Text::internalError());
    try {
        reply = co_await route(*request);
    } catch (const std::exception &error) {
        qCWarning(lcServer, "request failed: %s", error.what());
    }
    // The path only, percent-encoded: no query, body or header, and nothing
    // a client sent can break the line.
    qCDebug(lcServer, "%s %s status=%d ms=%lld", methodName(request->method),
            QUrl::toPercentEncoding(request->path, "/").constData(), reply.status, timer.elapsed());
    co_return reply;
}

bool CityServer::isOwnOrigin(const QByteArray &origin) const
{
    const QByteArray port = QByteArray::number(m_port);
    return origin == "http://127.0.0.1:" + port || origin == "http://localhost:" + port;
}

QCoro::Task<Reply> CityServer::route(const Request &request) const
{
    // A page of another site may make the browser post here; the session
    // cookie would go along, so such requests are refused outright.
    if (request.method == Request::Method::post && request.origin && !isOwnOrigin(*request.origin))
        co_return Reply::error(403, Text::foreignOrigin());

    if (request.path.startsWith(apiPrefix)) {
        const QString operation = request.path.sliced(apiPrefix.size());
        Reply reply = co_await Api::handle(operation, request);
        // Added after the handler has run, so refusals carry it as well as successes.
        reply.addHeader("Cache-Control", "no-store");
        co_return reply;
    }
    if (request.path == u"/velmo/menu")
        co_return publicMenu(request);
    if (request.path == u"/velmo/menu/qr")
        co_return menuQrCode(request);
    co_return Reply::error(404, Text::unknownPath());
}

Reply CityServer::publicMenu(const Request &request) const
{
    if (request.method != Request::Method::get)
        return Reply::error(405, Text::wrongMethod());
    // A missing id is looked up as an empty one, and no page for it means a 404 that still carries
    // HTML, as a person's browser shows it.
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
