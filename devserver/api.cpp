/*
 * Routes a request to the handler of its operation and holds the checks that calls on a place
 * share. handle() finds the operation in one table, picks its handler by method, lets overdue
 * orders expire and then awaits the handler. Handlers that work on a place call placeCall() first,
 * which returns either everything they need or the first refusal met.
 */
#include "api.h"

#include "apihandlers.h"
#include "clock.h"
#include "orders.h"
#include "texts.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace DevServer::Api {

namespace {

using Handler = QCoro::Task<Reply> (*)(const Request &);

// An operation that answers at once, in the form of those that wait.
template <Reply (*answer)(const Request &)> QCoro::Task<Reply> atOnce(const Request &request)
{
    // The wrapper gives a plain function the same pointer type as login, so that one table holds
    // both kinds.
    co_return answer(request);
}

// A null handler means that the method is not served. Every entry of the table sets at least one
// of the two, which the Allow header in handle() relies on.
struct Operation {
    Handler get = nullptr;
    Handler post = nullptr;
};

const QHash<QString, Operation> &operations()
{
    static const QHash<QString, Operation> table = {
        {u"login"_s, {nullptr, login}},
        {u"logout"_s, {nullptr, atOnce<logout>}},
        {u"me"_s, {atOnce<me>, nullptr}},
        {u"business-panels"_s, {atOnce<panels>, nullptr}},
        {u"business-orders"_s, {atOnce<orders>, nullptr}},
        {u"order-status"_s, {nullptr, atOnce<orderStatus>}},
        {u"business-menu-save"_s, {nullptr, atOnce<saveMenu>}},
        {u"business-item-availability"_s, {nullptr, atOnce<setAvailability>}},
        {u"ordering"_s, {atOnce<ordering>, nullptr}},
        {u"business-ordering"_s, {nullptr, atOnce<setOrdering>}},
        {u"business-open-state"_s, {nullptr, atOnce<setOpenState>}},
        {u"business-sales"_s, {atOnce<sales>, nullptr}},
        {u"business-staff"_s, {atOnce<staff>, atOnce<setStaff>}},
        {u"customer-order"_s, {nullptr, atOnce<customerOrder>}},
    };
    return table;
}

} // namespace

QCoro::Task<Reply> handle(const QString &operation, const Request &request)
{
    const auto found = operations().constFind(operation);
    if (found == operations().cend())
        co_return Reply::error(404, Text::unknownPath());
    // A method that is neither GET nor POST ends as a null handler too, and so gets the same 405.
    const Handler handler = request.method == Request::Method::get    ? found->get
                            : request.method == Request::Method::post ? found->post
                                                                      : nullptr;
    if (!handler) {
        Reply reply = Reply::error(405, Text::wrongMethod());
        // Without a GET handler the operation must have a POST one, so the last case needs no
        // check of its own.
        const QByteArray allowed = found->get && found->post ? "GET, POST"
                                   : found->get              ? "GET"
                                                             : "POST";
        reply.addHeader("Allow", allowed);
        co_return reply;
    }
    // Unanswered orders run out whether or not anyone is looking; doing it
    // before every request makes every reply see them as expired.
    Orders::expireOverdue(now());
    co_return co_await handler(request);
}

Outcome<PlaceCall> placeCall(const Request &request, Need need)
{
    const auto account = signedIn(request);
    if (!account)
        return std::unexpected(account.error());
    // Reading a body can fail while reading the query cannot, so the query's fields are wrapped to
    // give both branches one type.
    auto fields = request.method == Request::Method::post
                      ? Fields::fromBody(request.body)
                      : Outcome<Fields>(Fields::fromQuery(request));
    if (!fields)
        return std::unexpected(fields.error());
    // A failed read leaves its problem in the fields. It is checked before the place is looked up,
    // so a bad "place" member is not answered as an unknown place.
    const QString placeId = fields->text(u"place"_s);
    if (fields->problem())
        return std::unexpected(*fields->problem());
    auto placeAccess = access(*account, placeId, need);
    if (!placeAccess)
        return std::unexpected(placeAccess.error());
    // The fields move on to the handler, which reads its own members from them and must check
    // problem() again afterwards.
    return PlaceCall{*account, std::move(*fields), std::move(*placeAccess)};
}

} // namespace DevServer::Api
