/*
 * Turns the bytes of an orders reply into records in one forward pass of a JsonCursor: readReply()
 * takes the outer object, readOrders() its list and readOrder() each order. A recall callback is
 * asked before each order is read: read() passes one that finds nothing, while OrdersReplyMemory
 * passes one that looks among the orders of the last reply this pass could read. One unreadable
 * order refuses the whole reply, and OrdersReplyMemory then turns to readDocumentBody().
 */
#include "ordersreplyreader.h"

#include "jsonmembers.h"
#include "replybody.h"

#include <QMutexLocker>

// Each record below is read by the rules of its reader in records.cpp: the
// same fields required, the same fallbacks, the same lists that are all or
// nothing.

namespace OrdersReplyReader {

namespace {

using namespace JsonMembers;

// The field number is the position in names, so fields 2 to 4 land in numbers 0 to 2. Reordering
// names means changing this mapping and the binding below.
std::optional<OrderItem> readItem(JsonCursor &json)
{
    static constexpr Names<5> names{"id", "name", "qty", "price", "lineTotal"};
    std::optional<QString> id;
    std::optional<QString> name;
    std::array<std::optional<qint64>, 3> numbers;
    const bool read = readObject(json, names, [&](int field) {
        if (field < 2)
            (field == 0 ? id : name) = json.text();
        else
            numbers[field - 2] = json.integer();
    });
    const auto &[qty, price, lineTotal] = numbers;
    // Tests whether a value was read, not what it is: a price of 0 is accepted.
    if (!read || !id || !name || !qty || !price || !lineTotal)
        return std::nullopt;
    return OrderItem{std::move(*id), std::move(*name), *qty, *price, *lineTotal};
}

std::optional<OrderEvent> readEvent(JsonCursor &json)
{
    static constexpr Names<4> names{"status", "at", "by", "reason"};
    std::optional<QString> status;
    OrderEvent event;
    const bool read = readObject(json, names, [&](int field) {
        switch (field) {
        case 0:
            status = json.text();
            break;
        case 1:
            event.at = json.decimal().value_or(0);
            break;
        case 2:
            event.by = json.text().value_or(QString());
            break;
        case 3:
            event.reason = json.text().value_or(QString());
            break;
        }
    });
    // Only the status is required; the other fields have fallbacks.
    if (!read || !status)
        return std::nullopt;
    event.status = std::move(*status);
    return event;
}

// A list that gives its fallback, an empty one, when any element is refused.
template <typename Read> auto tolerantList(JsonCursor &json, Read read)
{
    // The element type comes from what read() returns: an optional OrderItem makes the fallback a
    // QList of OrderItem.
    return listOf(json, read).value_or(QList<typename decltype(read())::value_type>());
}

std::optional<Order> readOrder(JsonCursor &json)
{
    static constexpr Names<12> names{"id",   "number",   "place",   "status",  "items",   "total",
                                     "note", "customer", "created", "updated", "replyBy", "events"};
    // Kept outside the order so that a missing id or status can be told from an empty text.
    std::optional<QString> id;
    std::optional<QString> status;
    Order order;
    const bool read = readObject(json, names, [&](int field) {
        switch (field) {
        case 0:
            id = json.uniqueText();
            break;
        case 1:
            order.number = textOrInteger(json).value_or(QString());
            break;
        case 2:
            order.place = json.text().value_or(QString());
            break;
        case 3:
            status = json.text();
            break;
        case 4:
            order.items = tolerantList(json, [&] { return readItem(json); });
            break;
        case 5:
            order.total = json.integer().value_or(0);
            break;
        case 6:
            order.note = json.text().value_or(QString());
            break;
        case 7:
            order.customer = json.text().value_or(QString());
            break;
        case 8:
            order.created = json.decimal().value_or(0);
            break;
        case 9:
            order.updated = json.decimal().value_or(0);
            break;
        case 10:
            order.replyBy = json.decimal().value_or(0);
            break;
        case 11:
            order.events = tolerantList(json, [&] { return readEvent(json); });
            break;
        }
    });
    if (!read || !id || !status)
        return std::nullopt;
    order.id = std::move(*id);
    // The assignment matches the word to its kind; an unknown word becomes Kind::Other and does
    // not refuse the order.
    order.status = std::move(*status);
    return order;
}

// Reads the list of orders. `recall` may take the next order from an earlier
// reply, skipping its object; `objects`, when given, gets the text of each
// order's object.
template <typename Recall>
std::optional<QList<Order>> readOrders(JsonCursor &json, QByteArrayView body, Recall recall,
                                       QList<QByteArrayView> *objects)
{
    if (json.peek() != Kind::array) {
        // Steps over the value so that the members after it can still be read; the empty result
        // makes readReply() refuse the reply.
        json.skip();
        return std::nullopt;
    }
    json.enterArray();
    QList<Order> orders;
    while (json.nextElement()) {
        // Marks where the object begins, before recall or readOrder() moves the cursor past it.
        const qsizetype start = json.offset();
        std::optional<Order> order = recall(json);
        // Reads from where recall left the cursor, so a recall that finds nothing must not have
        // moved it.
        if (!order)
            order = readOrder(json);
        if (!order) {
            json.fail();
            return std::nullopt;
        }
        orders.append(std::move(*order));
        if (objects)
            objects->append(body.sliced(start, json.offset() - start));
    }
    if (json.failed())
        return std::nullopt;
    return orders;
}

template <typename Recall>
std::optional<OrdersReply> readReply(QByteArrayView body, Recall recall,
                                     QList<QByteArrayView> *objects)
{
    static constexpr Names<2> names{"items", "serverTime"};
    JsonCursor json(body);
    std::optional<QList<Order>> items;
    // Missing or null is no time; a value of another kind is unreadable.
    std::optional<std::optional<double>> serverTime{std::in_place};
    const bool read = readMembers(json, names, [&](int field) {
        if (field == 0) {
            items = readOrders(json, body, recall, objects);
        } else if (!json.null()) {
            // emplace fills the inner optional, while reset empties the outer one, which the check
            // below takes as a refusal.
            if (const std::optional<double> time = json.decimal())
                serverTime.emplace(*time);
            else
                serverTime.reset();
        }
    });
    // Text after the outer object refuses the reply, as does a missing list; an empty list is
    // accepted.
    if (!read || !json.atEnd() || !items || !serverTime)
        return std::nullopt;
    return OrdersReply{std::move(*items), *serverTime};
}

} // namespace

std::optional<OrdersReply> read(QByteArrayView body)
{
    return readReply(
        body, [](JsonCursor &) { return std::optional<Order>(); }, nullptr);
}

} // namespace OrdersReplyReader

std::optional<OrdersReply> OrdersReplyMemory::read(const QByteArray &body)
{
    // Held for the whole call, because recall uses the remembered lists while the new reply is
    // being read.
    const QMutexLocker locker(&m_lock);
    const auto recall = [this, &body](JsonCursor &json) -> std::optional<Order> {
        // The end of the coming object is not known yet, so the view runs to the end of the body
        // and the key is cut from its start.
        const QByteArrayView next = QByteArrayView(body).sliced(json.offset());
        const auto known = m_byStart.constFind(next.first(std::min(next.size(), startLength)));
        // Equal first bytes only suggest a candidate; the order is reused only if skipRepeated()
        // accepts the remembered text.
        if (known == m_byStart.cend() || !json.skipRepeated(m_objects[*known]))
            return std::nullopt;
        return m_orders[*known];
    };
    QList<QByteArrayView> objects;
    std::optional<OrdersReply> reply = OrdersReplyReader::readReply(body, recall, &objects);
    // The memory is left as it was, so the next reply is still compared with the last one read
    // here.
    if (!reply)
        return readDocumentBody<OrdersReply>(body);

    // The copy shares the buffer of body, so the views gathered during reading stay valid once the
    // caller lets go of its own.
    m_body = body;
    m_objects = std::move(objects);
    // readOrders() appends one object for each order, so the same index fits both lists.
    m_orders = reply->items;
    m_byStart.clear();
    for (qsizetype index = 0; index < m_objects.size(); ++index) {
        const QByteArrayView object = m_objects[index];
        // Of objects that begin with the same 64 bytes, the last one keeps the entry; the others
        // are read anew next time.
        m_byStart.insert(object.first(std::min(object.size(), startLength)), index);
    }
    return reply;
}
