/*
 * Carries requests to the server and turns what comes back into an Exchange for the typed calls to
 * read. A request is built from the base address, then send() runs it hop by hop through
 * sendOnce(), following redirects where allowed under one deadline. Each hop takes its cookies
 * from the manager's jar and stores new ones there, so that jar is the state requests share.
 * Failures travel as values: an Exchange without a status, or one marked too large, becomes an
 * APIError in failure().
 */
#include "apiclient.h"

#include "cookiestore.h"
#include "httpconnections.h"
#include "httpexchange.h"
#include "logging.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkReply>
#include <QTimer>

#include <QCoroNetworkReply>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The status of a reply for the log, or why there is none.
QByteArray outcome(const HttpExchange &exchange)
{
    // A head may have arrived before the exchange failed; such a reply is logged by its error, not
    // by its status.
    if (exchange.head() && exchange.error() == QNetworkReply::NoError)
        return QByteArray::number(exchange.head()->status) +
               (exchange.bodyTooLarge() ? " body=too-large"_ba : QByteArray());
    const char *name =
        QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(exchange.error());
    return "none error="_ba + (name ? name : "unknown");
}

// Where a reply sends the request on to, if anywhere.
std::optional<QUrl> redirectTarget(const QUrl &requested, const HttpHead &head)
{
    // A Location header on another status, such as 201, is not a redirect.
    constexpr int redirects[] = {301, 302, 303, 307, 308};
    const QByteArray location = head.value("Location");
    if (location.isEmpty() || std::ranges::find(redirects, head.status) == std::end(redirects))
        return std::nullopt;
    return requested.resolved(QUrl::fromEncoded(location));
}

// An attribute that was never set counts as automatic, so cookies are handled here unless the
// request says otherwise.
bool isAutomatic(const QNetworkRequest &request, QNetworkRequest::Attribute control)
{
    return request.attribute(control, QNetworkRequest::Automatic).toInt() ==
           QNetworkRequest::Automatic;
}

} // namespace

APIError APIClient::Exchange::failure() const
{
    // The order matters: without a status there is nothing to dereference, and a body that was too
    // large has been dropped, so no server message can be read from it. Status 0 stands for no
    // reply at all.
    if (!status)
        return {0, APIError::noConnectionMessage(), std::nullopt};
    if (tooLarge)
        return {*status, APIError::unreadableMessage(), std::nullopt};
    return APIError::fromReply(*status, body);
}

APIClient::APIClient(const QUrl &apiBase, bool persistentCookies)
    : APIClient(apiBase, persistentCookies, Limits{})
{
}

APIClient::APIClient(const QUrl &apiBase, bool persistentCookies, Limits limits)
    : m_apiBase(apiBase)
    , m_limits(limits)
    , m_connections(std::make_unique<HttpConnections>())
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
    QUrl origin;
    origin.setScheme(apiBase.scheme());
    origin.setHost(apiBase.host());
    if (apiBase.port() != -1)
        origin.setPort(apiBase.port());
    m_origin = origin.isValid() && !origin.host().isEmpty() ? origin.toString(QUrl::FullyEncoded)
                                                            : QString();

    // setCookieJar() gives the manager ownership of the jar, so the new store lasts no longer than
    // this client.
    if (persistentCookies)
        CookieStore::persistent()->attach(m_manager.get());
    else
        m_manager->setCookieJar(new CookieStore());
}

// Defined here because the header only forward-declares the types its unique pointers own, and
// deleting them needs the full types.
APIClient::~APIClient() = default;

QNetworkCookieJar *APIClient::cookieStorage() const
{
    return m_manager->cookieJar();
}

QUrl APIClient::endpoint(const QString &path) const
{
    // A slash inside `path` is escaped too, so it always adds a single segment: "a/b" becomes
    // "a%2Fb". The text is already encoded, and TolerantMode keeps its escapes where DecodedMode
    // would escape the percent signs again.
    QUrl url = m_apiBase;
    url.setPath(url.path(QUrl::FullyEncoded) + u'/' +
                    QString::fromLatin1(QUrl::toPercentEncoding(path)),
                QUrl::TolerantMode);
    return url;
}

QNetworkRequest APIClient::getRequest(const QString &path,
                                      const QMap<QString, QString> &query) const
{
    QUrl url = endpoint(path);
    if (!query.isEmpty()) {
        // QMap iterates its keys in ascending order, which is the wire order.
        QByteArray text;
        for (auto it = query.cbegin(); it != query.cend(); ++it) {
            if (!text.isEmpty())
                text += '&';
            // Encoding both sides keeps a "&" or "=" within a value from splitting it: place "a&b"
            // with history "1" gives "history=1&place=a%26b".
            text += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value());
        }
        url.setQuery(QString::fromLatin1(text), QUrl::StrictMode);
    }
    return QNetworkRequest(url);
}

QNetworkRequest APIClient::postRequest(const QString &path) const
{
    QNetworkRequest request(endpoint(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json"_ba);
    request.setRawHeader("Origin"_ba, m_origin.toUtf8());
    return request;
}

QByteArray APIClient::compact(const QJsonObject &body)
{
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QCoro::Task<APIClient::Exchange> APIClient::send(Method method, QNetworkRequest request,
                                                 QByteArray body, qint64 replyBytes) const
{
    // A GET follows a redirect only within its own origin, so that the cookie
    // goes nowhere else. A POST follows none: it would send its body (at
    // sign-in, the password) again to wherever the redirect points. A redirect
    // not followed reaches the caller as the reply it is.
    constexpr int mostRedirects = 10;
    // Kept apart from `request`, whose address changes with each hop, so every redirect is checked
    // against the address first asked for.
    const QUrl requested = request.url();
    // One deadline covers all hops: with 60 seconds in all, a first hop of 20 leaves 40 for the
    // rest.
    const QDeadlineTimer deadline(m_limits.whole);
    for (int redirects = 0;; ++redirects) {
        Hop hop = co_await sendOnce(method, request, body, replyBytes, deadline);
        // At most eleven requests go out, the first and ten redirects; the eleventh reply is
        // returned even if it redirects again.
        if (method != Method::get || !hop.redirect || redirects == mostRedirects ||
            !ApiAddress::mayRedirect(requested, *hop.redirect))
            co_return std::move(hop.exchange);
        request.setUrl(*hop.redirect);
    }
}

// The references point into the frame of send(), which stays suspended with them until this task
// ends.
QCoro::Task<APIClient::Hop> APIClient::sendOnce(Method method, const QNetworkRequest &request,
                                                const QByteArray &body, qint64 replyBytes,
                                                QDeadlineTimer deadline) const
{
    QNetworkCookieJar *jar = cookieStorage();
    // Cookies go into a copy, since send() reuses `request` for the next hop, which must look up
    // its own, including any this reply sets.
    QNetworkRequest sending = request;
    if (isAutomatic(request, QNetworkRequest::CookieLoadControlAttribute)) {
        const QList<QNetworkCookie> cookies = jar->cookiesForUrl(request.url());
        if (!cookies.isEmpty())
            sending.setHeader(QNetworkRequest::CookieHeader, QVariant::fromValue(cookies));
    }

    // The exchange is still emitting its finished signal when this coroutine
    // resumes, so it may only be deleted later.
    const auto deleteLater = [](HttpExchange *exchange) { exchange->deleteLater(); };
    QElapsedTimer sent;
    sent.start();
    std::unique_ptr<HttpExchange, decltype(deleteLater)> exchange(
        new HttpExchange(method == Method::post ? QNetworkAccessManager::PostOperation
                                                : QNetworkAccessManager::GetOperation,
                         sending, body, {m_limits.idle, replyBytes}, *m_connections,
                         m_manager.get()),
        deleteLater);
    // A hop that starts with no time left gets a zero timer, and is aborted once the event loop
    // runs. The exchange is the timer's context, so the timer does nothing after its deletion.
    const std::chrono::milliseconds left(std::max<qint64>(deadline.remainingTime(), 0));
    QTimer::singleShot(left, exchange.get(), &HttpExchange::abort);
    co_await static_cast<QNetworkReply *>(exchange.get());

    // The path only: no query, no body, no header (the cookie rides in one).
    qCDebug(lcNet, "%s %s status=%s ms=%lld", method == Method::post ? "POST" : "GET",
            request.url().path(QUrl::FullyEncoded).toLatin1().constData(),
            outcome(*exchange).constData(), sent.elapsed());
    const std::optional<HttpHead> &head = exchange->head();
    // Cookies are saved before the outcome is judged, so those of redirects, error statuses and
    // replies cut short after the head are kept as well.
    if (head && isAutomatic(request, QNetworkRequest::CookieSaveControlAttribute)) {
        QList<QNetworkCookie> cookies;
        // Each header is parsed by itself, because a cookie's expiry date may contain a comma and
        // joined values could not be split reliably.
        for (const QByteArray &value : head->values("Set-Cookie"))
            cookies += QNetworkCookie::parseCookies(value);
        if (!cookies.isEmpty())
            jar->setCookiesFromUrl(cookies, request.url());
    }
    // A head followed by an error counts as no reply, so that a body cut short is never read as a
    // record.
    if (!head || exchange->error() != QNetworkReply::NoError)
        co_return Hop{Exchange{std::nullopt, {}}, std::nullopt};
    // No redirect is passed on here, so send() returns this reply at once.
    if (exchange->bodyTooLarge())
        co_return Hop{Exchange{head->status, {}, true}, std::nullopt};
    co_return Hop{Exchange{head->status, exchange->takeBody()},
                  redirectTarget(request.url(), *head)};
}
