#pragma once

#include "apiaddress.h"
#include "apierror.h"
#include "openstate.h"
#include "records.h"
#include "replybody.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <type_traits>

class HttpConnections;
class QNetworkAccessManager;
class QNetworkCookieJar;

template <typename T> using APIResult = std::expected<T, APIError>;
template <typename T> using APITask = QCoro::Task<APIResult<T>>;

// The only component that talks to the city server. Immutable after
// construction; several requests may be in flight at once. Callers keep the
// client alive (it is shared by std::shared_ptr) until their awaits resume.
class APIClient {
public:
    struct Limits {
        std::chrono::milliseconds idle{15'000};  // without any data arriving
        std::chrono::milliseconds whole{60'000}; // for the whole exchange
        qint64 replyBytes = 8 << 20;             // the body of any reply
        qint64 salesReplyBytes = 64 << 20;       // a sales report, a year's with room
    };

    APIClient(const QUrl &apiBase, bool persistentCookies);
    APIClient(const QUrl &apiBase, bool persistentCookies, Limits limits);
    ~APIClient();
    APIClient(const APIClient &) = delete;
    APIClient &operator=(const APIClient &) = delete;

    // The base of the server interface for an address as the user typed it,
    // or nothing when the address is not acceptable.
    static std::optional<QUrl> apiBaseFrom(const QString &typed)
    {
        return ApiAddress::baseFrom(typed);
    }

    const QUrl &apiBase() const { return m_apiBase; }
    const QString &origin() const { return m_origin; }
    QNetworkCookieJar *cookieStorage() const;

    // The server's operations.
    APITask<void> login(QString username, QString password) const;
    APITask<void> logout() const;
    APITask<std::optional<Me>> me() const;
    APITask<QList<Panel>> panels() const;
    APITask<OrdersReply> orders(QString place, bool history,
                                std::optional<double> before = std::nullopt) const;
    APITask<Order> setStatus(QString order, OrderStatus to, OrderStatus expected,
                             std::optional<QString> reason = std::nullopt) const;
    APITask<void> saveMenu(QString place, QString revision, QList<MenuItem> items) const;
    APITask<void> setAvailability(QString place, QString item, bool available) const;
    APITask<Ordering> ordering(QString place) const;
    APITask<void> setOrdering(QString place, std::optional<bool> enabled,
                              std::optional<qint64> replySeconds) const;
    APITask<void> setOpenState(QString place, QString revision, OpenState value,
                               qint64 minutes) const;
    APITask<Sales> sales(QString place, QString from, QString to) const;
    APITask<QList<StaffMember>> staff(QString place) const;
    APITask<QList<StaffMember>> setStaff(QString place, QString username, PlaceRole role) const;

    // The generic exchanges under the operations.
    template <typename R> APITask<R> get(QString path, QMap<QString, QString> query) const
    {
        const Exchange exchange =
            co_await send(Method::get, getRequest(path, query), {}, replyBytesFor<R>());
        APIResult<R> result = co_await readAside<R>(exchange);
        co_return result;
    }

    template <typename R> APITask<R> post(QString path, QJsonObject body) const
    {
        const Exchange exchange =
            co_await send(Method::post, postRequest(path), compact(body), replyBytesFor<R>());
        APIResult<R> result = co_await readAside<R>(exchange);
        co_return result;
    }

    // What came back from one exchange, before it is read as a record.
    struct Exchange {
        std::optional<int> status; // absent when no HTTP reply arrived
        QByteArray body;
        bool tooLarge = false; // the body passed its bound and was dropped

        template <typename R> APIResult<R> read() const;
        APIError failure() const;
    };

    // Bodies from this size on are read on a worker thread, so that a large
    // report (thousands of orders) never holds up the window.
    static constexpr qsizetype largeBody = 256 * 1024;

    // The caller keeps `exchange` alive until the task ends. (Taking it by
    // value into the coroutine frame freed its body twice with g++ 12.)
    template <typename R> static APITask<R> readAside(const Exchange &exchange)
    {
        if (exchange.body.size() < largeBody)
            co_return exchange.template read<R>();
        QFuture<APIResult<R>> reading =
            QtConcurrent::run([copy = exchange] { return copy.template read<R>(); });
        APIResult<R> result = co_await reading;
        co_return result;
    }

private:
    enum class Method { get, post };

    QUrl endpoint(const QString &path) const;
    QNetworkRequest getRequest(const QString &path, const QMap<QString, QString> &query) const;
    QNetworkRequest postRequest(const QString &path) const;
    static QByteArray compact(const QJsonObject &body);
    // One request and its reply, with where the reply redirects to, if anywhere.
    struct Hop {
        Exchange exchange;
        std::optional<QUrl> redirect;
    };

    QCoro::Task<Exchange> send(Method method, QNetworkRequest request, QByteArray body,
                               qint64 replyBytes) const;
    QCoro::Task<Hop> sendOnce(Method method, const QNetworkRequest &request, const QByteArray &body,
                              qint64 replyBytes, QDeadlineTimer deadline) const;

    template <typename R> qint64 replyBytesFor() const
    {
        if constexpr (std::is_same_v<R, Sales>)
            return m_limits.salesReplyBytes;
        else
            return m_limits.replyBytes;
    }

    QUrl m_apiBase;
    QString m_origin;
    Limits m_limits;
    // Declared before the manager, whose exchanges in flight may hand their
    // connections back to it until they end.
    std::unique_ptr<HttpConnections> m_connections;
    // Sends nothing itself: it owns the cookie jar and is the parent of the
    // exchanges in flight, as with Qt's own network replies.
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

template <typename R> APIResult<R> APIClient::Exchange::read() const
{
    if (!status || tooLarge || *status < 200 || *status > 299)
        return std::unexpected(failure());
    if (std::optional<R> record = readReplyBody<R>(body))
        return std::move(*record);
    return std::unexpected(APIError{*status, APIError::unreadableMessage(), std::nullopt});
}
