// The place's orders, answers to them, and orders placed as a customer.

#include "apihandlers.h"
#include "clock.h"
#include "customerorder.h"
#include "orders.h"
#include "texts.h"

#include <QJsonArray>

#include <cmath>

using namespace Qt::StringLiterals;

namespace DevServer::Api {

namespace {

constexpr int maxReasonLength = 500;
constexpr int maxNoteLength = 500;
constexpr int maxCustomerLength = 100;

QJsonArray ordersJson(const QList<OrderRecord> &orders)
{
    QJsonArray items;
    for (const OrderRecord &order : orders)
        items.append(order.toJson());
    return items;
}

// "before" as the decimal text of an instant.
Outcome<std::optional<double>> beforeOf(const std::optional<QString> &text)
{
    // An absent "before" is a success holding an empty optional, which keeps "no limit given"
    // apart from a refusal.
    if (!text)
        return std::optional<double>();
    bool isNumber = false;
    const double before = text->toDouble(&isNumber);
    // Qt reads "nan" and "inf" as numbers, so a successful conversion is not enough to give a
    // usable instant.
    if (!isNumber || !std::isfinite(before))
        return refuse(400, Text::notNumber(u"before"_s));
    return std::optional<double>(before);
}

// Reads the lines in order, and the first bad one refuses the whole order. Only the shape is
// checked here: an empty list passes, and so does any integer quantity.
Outcome<QList<WantedLine>> wantedLines(const QJsonArray &items)
{
    QList<WantedLine> lines;
    for (const QJsonValue &item : items) {
        if (!item.isObject())
            return refuse(400, Text::orderLineNotObject());
        // Wrapping the line in Fields gives its members the same checks as those of a request
        // body.
        Fields line(item.toObject());
        const QString id = line.text(u"id"_s);
        const qint64 qty = line.integer(u"qty"_s);
        if (line.problem())
            return std::unexpected(*line.problem());
        lines.append({id, qty});
    }
    return lines;
}

} // namespace

// Lists either the active orders of a place or its history, the latter optionally limited by
// "before".
Reply orders(const Request &request)
{
    auto call = placeCall(request, Need::member);
    if (!call)
        return Reply::refusal(call.error());
    const QString scope = call->fields.text(u"scope"_s);
    // Read whatever the scope is, so a malformed "before" is refused even with "active", which
    // does not use it.
    const auto before = beforeOf(call->fields.optionalText(u"before"_s));
    if (call->fields.problem())
        return Reply::refusal(*call->fields.problem());
    // Past this check the outcome holds a value, which the history branch dereferences. That value
    // may still be an empty optional.
    if (!before)
        return Reply::refusal(before.error());

    QList<OrderRecord> found;
    if (scope == u"active")
        found = Orders::active(call->access.place.id);
    else if (scope == u"history")
        found = Orders::history(call->access.place.id, *before);
    else
        return Reply::error(400, Text::unknownScope());
    return Reply::json({{u"items"_s, ordersJson(found)}, {u"serverTime"_s, now()}});
}

// Answers an order on behalf of the place. The request names an order and no place, so placeCall()
// does not fit: the session and the members are checked here, and the place comes from the order
// found.
Reply orderStatus(const Request &request)
{
    const auto account = signedIn(request);
    if (!account)
        return Reply::refusal(account.error());
    auto fields = Fields::fromBody(request.body);
    if (!fields)
        return Reply::refusal(fields.error());
    const QString id = fields->text(u"id"_s);
    const QString status = fields->text(u"status"_s);
    const QString expected = fields->text(u"expected"_s);
    // A missing reason becomes an empty text. One that is refused does too, but its problem is
    // caught by the check that follows.
    const QString reason = fields->optionalText(u"reason"_s, maxReasonLength).value_or(QString());
    if (fields->problem())
        return Reply::refusal(*fields->problem());

    const auto order = Orders::find(id);
    if (!order)
        return Reply::error(404, Text::unknownOrder());
    // Access can be judged only now that the order's place is known, and it must be judged before
    // anything is changed. An unknown order is therefore answered 404 whatever the caller's role.
    if (const auto placeAccess = access(*account, order->place, Need::member); !placeAccess)
        return Reply::refusal(placeAccess.error());
    // The expected status goes along with the new one, and the username and the time record who
    // answers and when. A refusal from answer() is passed on as it is.
    const auto answered =
        Orders::answer(*order, status, expected, reason, account->username, now());
    if (!answered)
        return Reply::refusal(answered.error());
    return Reply::json({{u"order"_s, answered->toJson()}});
}

// Places an order as a customer, so no session is asked for. The place goes on as the text it came
// as, and placeCustomerOrder() answers for it.
Reply customerOrder(const Request &request)
{
    auto fields = Fields::fromBody(request.body);
    if (!fields)
        return Reply::refusal(fields.error());
    const QString place = fields->text(u"place"_s);
    const QJsonArray items = fields->list(u"items"_s);
    const QString note = fields->optionalText(u"note"_s, maxNoteLength).value_or(QString());
    const QString customer =
        fields->optionalText(u"customer"_s, maxCustomerLength).value_or(QString());
    if (fields->problem())
        return Reply::refusal(*fields->problem());
    // The lines are read only after the request's own members have passed, so a missing or wrong
    // "items" is reported as such and not as an empty order.
    const auto lines = wantedLines(items);
    if (!lines)
        return Reply::refusal(lines.error());

    const auto order = placeCustomerOrder(place, *lines, note, customer, now());
    if (!order)
        return Reply::refusal(order.error());
    return Reply::json({{u"order"_s, order->toJson()}});
}

} // namespace DevServer::Api
