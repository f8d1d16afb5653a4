/*
 * Stores orders and moves them through their statuses. add() writes a new order with its lines,
 * find(), active(), history() and createdBetween() read rows back through orderFrom(), and
 * answer() and expireOverdue() change the status, append an event and save through update(). Which
 * statuses are final, and which may follow which, comes from OrderFlow, both for the checks and
 * for the SQL. Items and events are kept as JSON text in their columns.
 */
#include "orders.h"

#include "orderflow.h"
#include "places.h"
#include "reasontext.h"
#include "sql.h"
#include "texts.h"

#include <QJsonDocument>
#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace DevServer {

namespace {

// orderFrom() reads these by position, so a change in their order or number has to be made there
// too.
const QString orderColumns = u"seq, place, number, status, items, total, note, customer,"
                             u" created, updated, reply_by, events"_s;

// The final statuses as an SQL list, taken from the order rules.
QString finalStatuses()
{
    QStringList quoted;
    for (const QString &status : OrderFlow::labels().keys()) {
        if (OrderFlow::isFinal(status))
            quoted.append(u"'%1'"_s.arg(status));
    }
    return quoted.join(u", ");
}

QString compact(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// A null text would be bound as SQL NULL.
QString nonNull(const QString &text)
{
    return text.isNull() ? u""_s : text;
}

QJsonArray parsedArray(const QVariant &text)
{
    return QJsonDocument::fromJson(text.toString().toUtf8()).array();
}

OrderRecord orderFrom(const QSqlQuery &query)
{
    OrderRecord order;
    order.seq = query.value(0).toLongLong();
    order.place = query.value(1).toString();
    order.number = query.value(2).toLongLong();
    order.status = query.value(3).toString();
    order.items = parsedArray(query.value(4));
    order.total = query.value(5).toLongLong();
    order.note = query.value(6).toString();
    order.customer = query.value(7).toString();
    order.created = query.value(8).toDouble();
    order.updated = query.value(9).toDouble();
    order.replyBy = query.value(10).toDouble();
    order.events = parsedArray(query.value(11));
    return order;
}

// Takes the query by value, since stepping through the rows moves its position.
QList<OrderRecord> ordersOf(QSqlQuery query)
{
    QList<OrderRecord> orders;
    while (query.next())
        orders.append(orderFrom(query));
    return orders;
}

bool allowed(const QString &from, const QString &to)
{
    const auto actions = OrderFlow::next(from);
    return std::ranges::any_of(
        actions, [&](const OrderFlow::Action &action) { return action.status == to; });
}

} // namespace

QString OrderRecord::id() const
{
    return u"o"_s + QString::number(seq);
}

QJsonObject OrderRecord::toJson() const
{
    return {
        {u"id"_s, id()},         {u"number"_s, number},     {u"place"_s, place},
        {u"status"_s, status},   {u"items"_s, items},       {u"total"_s, total},
        {u"note"_s, note},       {u"customer"_s, customer}, {u"created"_s, created},
        {u"updated"_s, updated}, {u"replyBy"_s, replyBy},   {u"events"_s, events},
    };
}

QJsonObject orderEvent(const QString &status, double at, const QString &by, const QString &reason)
{
    return {{u"status"_s, status}, {u"at"_s, at}, {u"by"_s, by}, {u"reason"_s, reason}};
}

namespace Orders {

// Takes the next number of the place and works out the total itself, overwriting both in the
// draft: 2 at 50000 and 1 at 30000 make 130000. Gives nothing if either statement fails.
std::optional<OrderRecord> add(OrderRecord draft, const QList<OrderLine> &lines)
{
    draft.number = Places::takeNumber(draft.place);
    draft.total = 0;
    for (const OrderLine &line : lines)
        draft.total += line.qty * line.price;
    // The items go in as an empty list at first, because the line ids contain the order's seq,
    // which the database assigns with this insert.
    QSqlQuery insert = Sql::run(u"INSERT INTO orders (place, number, status, items, total, note, "
                                u"customer, created, updated,"
                                u" reply_by, events) VALUES (?, ?, ?, '[]', ?, ?, ?, ?, ?, ?, ?)"_s,
                                {draft.place, draft.number, draft.status, draft.total,
                                 nonNull(draft.note), nonNull(draft.customer), draft.created,
                                 draft.updated, draft.replyBy, compact(draft.events)});
    if (!insert.isActive())
        return std::nullopt;
    draft.seq = insert.lastInsertId().toLongLong();

    // Line ids name the order, so that they are unique across orders too.
    draft.items = {};
    // Lines count from 1, so an order with seq 42 and two lines gets o42-1 and o42-2.
    for (const OrderLine &line : lines) {
        draft.items.append(QJsonObject{
            {u"id"_s, u"%1-%2"_s.arg(draft.id()).arg(draft.items.size() + 1)},
            {u"item"_s, line.item},
            {u"name"_s, line.name},
            {u"qty"_s, line.qty},
            {u"price"_s, line.price},
            {u"lineTotal"_s, line.qty * line.price},
        });
    }
    if (!Sql::run(u"UPDATE orders SET items = ? WHERE seq = ?"_s, {compact(draft.items), draft.seq})
             .isActive())
        return std::nullopt;
    return draft;
}

// Saves the status, the time of the update and the events only; changes to other fields of the
// record are not written.
bool update(const OrderRecord &order)
{
    return Sql::run(u"UPDATE orders SET status = ?, updated = ?, events = ? WHERE seq = ?"_s,
                    {order.status, order.updated, compact(order.events), order.seq})
        .isActive();
}

std::optional<OrderRecord> find(const QString &id)
{
    if (!id.startsWith(u'o'))
        return std::nullopt;
    bool isNumber = false;
    const qint64 seq = QStringView(id).sliced(1).toLongLong(&isNumber);
    // Comparing with the number written out again leaves each order a single valid id: o7 is
    // found, but o07 and o+7 are not, though both parse as 7.
    if (!isNumber || seq <= 0 || QString::number(seq) != QStringView(id).sliced(1))
        return std::nullopt;
    QSqlQuery query = Sql::run(u"SELECT %1 FROM orders WHERE seq = ?"_s.arg(orderColumns), {seq});
    if (!query.next())
        return std::nullopt;
    return orderFrom(query);
}

QList<OrderRecord> active(const QString &place)
{
    return ordersOf(Sql::run(u"SELECT %1 FROM orders WHERE place = ? AND status NOT IN (%2)"
                             u" ORDER BY created, seq"_s.arg(orderColumns, finalStatuses()),
                             {place}));
}

// Returns finished orders, newest first, and only those updated strictly before `before` when it
// is given. A page may hold more than pageSize orders, as it runs on to the end of the second in
// which it would have been cut.
QList<OrderRecord> history(const QString &place, std::optional<double> before)
{
    const QString select = u"SELECT %1 FROM orders WHERE place = ? AND status IN (%2)"_s.arg(
        orderColumns, finalStatuses());
    const QString older = before ? u" AND updated < ?"_s : QString();
    const QString newestFirst = u" ORDER BY updated DESC, seq DESC"_s;
    QVariantList values{place};
    if (before)
        values.append(*before);

    QList<OrderRecord> page =
        ordersOf(Sql::run(select + older + newestFirst + u" LIMIT %1"_s.arg(pageSize), values));
    if (page.size() < pageSize)
        return page;
    // If the last order of a full page was updated at 1000.7, everything from 1000 on is read
    // again without a limit. Otherwise orders sharing that time could be split between pages, and
    // the strict comparison with `before` would skip the rest of them.
    values.append(std::floor(page.last().updated));
    return ordersOf(Sql::run(select + older + u" AND updated >= ?"_s + newestFirst, values));
}

// The range includes `from` but not `to`, so an order created exactly on the border of two
// adjoining ranges is counted in one of them only.
QList<OrderRecord> createdBetween(const QString &place, double from, double to)
{
    return ordersOf(
        Sql::run(u"SELECT %1 FROM orders WHERE place = ? AND created >= ? AND created < ?"
                 u" ORDER BY created DESC, seq DESC"_s.arg(orderColumns),
                 {place, from, to}));
}

// Closes submitted orders whose time to reply has run out; a deadline equal to `now` counts as
// passed.
void expireOverdue(double now)
{
    const QList<OrderRecord> overdue = ordersOf(Sql::run(
        u"SELECT %1 FROM orders WHERE status = 'submitted' AND reply_by <= ?"_s.arg(orderColumns),
        {now}));
    // Spares the database an empty transaction when nothing is due.
    if (overdue.isEmpty())
        return;
    Sql::Transaction transaction;
    for (OrderRecord order : overdue) {
        order.status = u"expired"_s;
        // The deadline is recorded and not the present time, so the history reads the same however
        // late this runs.
        order.updated = order.replyBy;
        order.events.append(orderEvent(order.status, order.replyBy, u"system"_s));
        update(order);
    }
    transaction.commit();
}

// Moves an order to a new status on behalf of `by`. `expected` is the status the caller believes
// the order has. The order is a copy, so a refusal leaves the caller's record unchanged.
Outcome<OrderRecord> answer(OrderRecord order, const QString &status, const QString &expected,
                            const QString &reason, const QString &by, double now)
{
    // If a client answers an order as submitted after it has expired, the statuses differ and it
    // gets a 409 with the order as it now stands. This comes before the transition check, so that
    // a stale view is reported as such and not as a forbidden step.
    if (order.status != expected)
        return std::unexpected(Refusal{409, Text::orderChanged(), order.toJson()});
    if (!allowed(order.status, status))
        return refuse(
            400, Text::transitionRefused(OrderFlow::label(order.status), OrderFlow::label(status)));
    const bool needsReason = OrderFlow::needsReason(status);
    if (needsReason && ReasonText::isBlank(reason))
        return refuse(400, Text::reasonNeeded());

    order.status = status;
    // Keeps the time from going backwards when the clock has been set back: with a last update at
    // 500 and `now` at 480, it stays 500.
    order.updated = std::max(now, order.updated);
    // A reason sent with a status that needs none is dropped and not stored.
    order.events.append(
        orderEvent(status, order.updated, by, needsReason ? reason.trimmed() : QString()));
    if (!update(order))
        return refuse(500, Text::internalError());
    return order;
}

} // namespace Orders

} // namespace DevServer
