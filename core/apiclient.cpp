#include "apiclient.h"

#include "boundedbody.h"
#include "cookiestore.h"
#include "logging.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <QCoroNetworkReply>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Network-level failures (no connection, time-out, cancellation, a refused
// redirect, a connection closed mid-reply) mean no usable HTTP reply arrived,
// whatever status line may have come before. Qt files the status 407 among
// them as a proxy error, but no proxy is in the way: it is the server's answer.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::ProxyAuthenticationRequiredError)
        return false;
    return error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

// The status of a reply for the log, or why there is none.
QByteArray outcome(const QVariant &status, QNetworkReply::NetworkError error)
{
    if (status.isValid() && !isTransportFailure(error))
        return QByteArray::number(status.toInt());
    const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return "none error="_ba + (name ? name : "unknown");
}

} // namespace

APIError APIClient::Exchange::failure() const
{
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
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
    QUrl origin;
    origin.setScheme(apiBase.scheme());
    origin.setHost(apiBase.host());
    if (apiBase.port() != -1)
        origin.setPort(apiBase.port());
    m_origin = origin.isValid() && !origin.host().isEmpty() ? origin.toString(QUrl::FullyEncoded)
                                                            : QString();

    // Redirects are followed by send(), which knows where they may lead.
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    if (persistentCookies)
        CookieStore::persistent()->attach(m_manager.get());
    else
        m_manager->setCookieJar(new CookieStore());
}

APIClient::~APIClient() = default;

QNetworkCookieJar *APIClient::cookieStorage() const
{
    return m_manager->cookieJar();
}

QUrl APIClient::endpoint(const QString &path) const
{
    QUrl url = m_apiBase;
    url.setPath(url.path(QUrl::FullyEncoded) + u'/' +
                    QString::fromLatin1(QUrl::toPercentEncoding(path)),
                QUrl::TolerantMode);
    return url;
}

static QNetworkRequest freshRequest(const QUrl &url, std::chrono::milliseconds idle)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(int(idle.count()));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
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
            text += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value());
        }
        url.setQuery(QString::fromLatin1(text), QUrl::StrictMode);
    }
    return freshRequest(url, m_limits.idle);
}

QNetworkRequest APIClient::postRequest(const QString &path) const
{
    QNetworkRequest request = freshRequest(endpoint(path), m_limits.idle);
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
    const QUrl requested = request.url();
    const QDeadlineTimer deadline(m_limits.whole);
    for (int redirects = 0;; ++redirects) {
        Hop hop = co_await sendOnce(method, request, body, replyBytes, deadline);
        if (method != Method::get || !hop.redirect || redirects == mostRedirects ||
            !ApiAddress::mayRedirect(requested, *hop.redirect))
            co_return std::move(hop.exchange);
        request.setUrl(*hop.redirect);
    }
}

QCoro::Task<APIClient::Hop> APIClient::sendOnce(Method method, const QNetworkRequest &request,
                                                const QByteArray &body, qint64 replyBytes,
                                                QDeadlineTimer deadline) const
{
    // The reply is still emitting its finished signal when this coroutine
    // resumes, so it may only be deleted later.
    const auto deleteLater = [](QNetworkReply *reply) { reply->deleteLater(); };
    QElapsedTimer sent;
    sent.start();
    std::unique_ptr<QNetworkReply, decltype(deleteLater)> reply(
        method == Method::post ? m_manager->post(request, body) : m_manager->get(request),
        deleteLater);
    BoundedBody replyBody(reply.get(), replyBytes);
    const std::chrono::milliseconds left(std::max<qint64>(deadline.remainingTime(), 0));
    QTimer::singleShot(left, reply.get(), &QNetworkReply::abort);
    co_await reply.get();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The path only: no query, no body, no header (the cookie rides in one).
    qCDebug(lcNet, "%s %s status=%s ms=%lld", method == Method::post ? "POST" : "GET",
            request.url().path(QUrl::FullyEncoded).toLatin1().constData(),
            outcome(status, reply->error()).constData(), sent.elapsed());
    if (replyBody.exceeded() && status.isValid())
        co_return Hop{Exchange{status.toInt(), {}, true}, std::nullopt};
    if (isTransportFailure(reply->error()) || !status.isValid())
        co_return Hop{Exchange{std::nullopt, {}}, std::nullopt};

    std::optional<QUrl> redirect;
    const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (target.isValid())
        redirect = request.url().resolved(target.toUrl());
    co_return Hop{Exchange{status.toInt(), replyBody.take()}, redirect};
}
