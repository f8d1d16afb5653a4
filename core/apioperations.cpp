// The server's operations: which path, which members, which part of the reply.

#include "apiclient.h"

#include <QJsonArray>
#include <QNetworkCookie>
#include <QNetworkCookieJar>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Keeps only whether the operation succeeded: the value is dropped and an error is passed on as it
// is.
template <typename T> APIResult<void> discard(const APIResult<T> &result)
{
    if (!result)
        return std::unexpected(result.error());
    return {};
}

// The one field of a reply envelope that the caller wants.
template <typename Reply, typename Field>
APIResult<Field> pick(APIResult<Reply> &&result, Field Reply::*field)
{
    // An error has to leave here, because `*result` below is valid only when a value is present.
    if (!result)
        return std::unexpected(std::move(result.error()));
    // Moving the dereferenced result makes the member an rvalue, so a list or record is moved out
    // of the envelope instead of copied.
    return std::move(*result).*field;
}

// Whole seconds toward zero, clamped so that any double gives a number.
QString wholeSeconds(double instant)
{
    // NaN would pass through std::clamp unchanged, and converting it to an integer is undefined.
    if (std::isnan(instant))
        return u"0"_s;
    // Just under the largest qint64 (about 9.223e18), so the conversion cannot overflow; an
    // infinity ends up at the limit too.
    constexpr double limit = 9.2e18;
    // 12.9 gives "12" and -12.9 gives "-12".
    return QString::number(qint64(std::trunc(std::clamp(instant, -limit, limit))));
}

} // namespace

// Parameters are taken by value in these coroutines: the frame keeps its own copies across
// co_await, where a reference could outlive the caller's string.
APITask<void> APIClient::login(QString username, QString password) const
{
    const QJsonObject body{{"username"_L1, username}, {"password"_L1, password}};
    co_return discard(co_await post<Ok>(u"login"_s, body));
}

APITask<void> APIClient::logout() const
{
    // The local sign-in ends before anything is sent, so that signing out
    // works even when the server cannot be reached.
    QNetworkCookieJar *jar = cookieStorage();
    // Copied before the jar is emptied, because the request below still has to carry these
    // cookies. Without a jar the list is empty.
    const QList<QNetworkCookie> cookies =
        jar ? jar->cookiesForUrl(m_apiBase) : QList<QNetworkCookie>();
    for (const QNetworkCookie &cookie : cookies)
        jar->deleteCookie(cookie);

    QNetworkRequest request = postRequest(u"logout"_s);
    // With manual loading Qt adds nothing from the jar, so cookies stored in the meantime cannot
    // get into this request.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    // With manual saving the reply's cookies are not stored, so a late reply cannot undo the local
    // sign-out or overwrite a newer sign-in.
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (!cookies.isEmpty())
        request.setHeader(QNetworkRequest::CookieHeader, QVariant::fromValue(cookies));
    const Exchange exchange = co_await send(Method::post, request, "{}"_ba, m_limits.replyBytes);
    // An error returned here tells only how the request went; the cookies found above have already
    // been deleted from the jar.
    co_return discard(exchange.read<Ok>());
}

APITask<std::optional<Me>> APIClient::me() const
{
    // A successful result may still hold no Me, which callers must tell apart from an error.
    co_return pick(co_await get<MeReply>(u"me"_s, QMap<QString, QString>()), &MeReply::me);
}

APITask<QList<Panel>> APIClient::panels() const
{
    co_return pick(co_await get<PanelsReply>(u"business-panels"_s, QMap<QString, QString>()),
                   &PanelsReply::items);
}

APITask<OrdersReply> APIClient::orders(QString place, bool history,
                                       std::optional<double> before) const
{
    QMap<QString, QString> query{{u"place"_s, place},
                                 {u"scope"_s, history ? u"history"_s : u"active"_s}};
    // Without `before` the member is left out of the query; with it, a fraction is cut off, so
    // 1000.7 is sent as "1000".
    if (before)
        query.insert(u"before"_s, wholeSeconds(*before));
    co_return co_await get<OrdersReply>(u"business-orders"_s, query);
}

// The request states both the new status and the one the caller believes the order has. When it
// fails, the error's `order` may hold the server's copy.
APITask<Order> APIClient::setStatus(QString order, OrderStatus to, OrderStatus expected,
                                    std::optional<QString> reason) const
{
    QJsonObject body{{"id"_L1, order}, {"status"_L1, to.wire()}, {"expected"_L1, expected.wire()}};
    if (reason)
        body.insert("reason"_L1, *reason);
    co_return pick(co_await post<OrderReply>(u"order-status"_s, body), &OrderReply::order);
}

// Sends the whole menu in the order of `items`, not a difference; an empty list goes out as an
// empty array.
APITask<void> APIClient::saveMenu(QString place, QString revision, QList<MenuItem> items) const
{
    QJsonArray menu;
    for (const MenuItem &item : items)
        menu.append(item.toJson());
    const QJsonObject body{{"place"_L1, place}, {"revision"_L1, revision}, {"menu_items"_L1, menu}};
    co_return discard(co_await post<Ok>(u"business-menu-save"_s, body));
}

APITask<void> APIClient::setAvailability(QString place, QString item, bool available) const
{
    const QJsonObject body{{"place"_L1, place}, {"item"_L1, item}, {"available"_L1, available}};
    co_return discard(co_await post<Ok>(u"business-item-availability"_s, body));
}

APITask<Ordering> APIClient::ordering(QString place) const
{
    const QMap<QString, QString> query{{u"place"_s, place}};
    co_return co_await get<Ordering>(u"ordering"_s, query);
}

// An unset option is left out of the body instead of being sent as null, so either setting can be
// sent without naming the other.
APITask<void> APIClient::setOrdering(QString place, std::optional<bool> enabled,
                                     std::optional<qint64> replySeconds) const
{
    QJsonObject body{{"place"_L1, place}};
    if (enabled)
        body.insert("enabled"_L1, *enabled);
    if (replySeconds)
        body.insert("replySeconds"_L1, *replySeconds);
    co_return discard(co_await post<Ok>(u"business-ordering"_s, body));
}

APITask<void> APIClient::setOpenState(QString place, QString revision, OpenState value,
                                      qint64 minutes) const
{
    QJsonObject body{{"place"_L1, place}, {"revision"_L1, revision}, {"value"_L1, value.wire()}};
    // `minutes` is ignored for Schedule and sent with every other value.
    if (value != OpenState::Kind::Schedule)
        body.insert("minutes"_L1, minutes);
    co_return discard(co_await post<Ok>(u"business-open-state"_s, body));
}

APITask<Sales> APIClient::sales(QString place, QString from, QString to) const
{
    const QMap<QString, QString> query{{u"from"_s, from}, {u"place"_s, place}, {u"to"_s, to}};
    co_return co_await get<Sales>(u"business-sales"_s, query);
}

APITask<QList<StaffMember>> APIClient::staff(QString place) const
{
    const QMap<QString, QString> query{{u"place"_s, place}};
    co_return pick(co_await get<StaffReply>(u"business-staff"_s, query), &StaffReply::staff);
}

// The reply has the same envelope as the one staff() reads, so the caller gets a staff list back
// without a second request.
APITask<QList<StaffMember>> APIClient::setStaff(QString place, QString username,
                                                PlaceRole role) const
{
    const QJsonObject body{
        {"place"_L1, place}, {"username"_L1, username}, {"role"_L1, role.wire()}};
    co_return pick(co_await post<StaffReply>(u"business-staff"_s, body), &StaffReply::staff);
}
