/*
 * Reads a sales report straight from the bytes of a reply through a JsonCursor. read() goes
 * through the members of the report and hands nested values to a reader for each kind of record.
 * All of them move the same cursor, so each must use up the value it is called for. Members are
 * told apart by their place in a table of names, which the field numbers in the callbacks must
 * follow. When the result is nothing, readReplyBody() tries the body again with the document
 * reader.
 */
#include "salesreplyreader.h"

#include "jsonmembers.h"

// Each record below is read by the rules of its reader in records.cpp: the
// same fields required, the same fallbacks, the same lists that are all or
// nothing. Fields that the report does not hold are checked only as far as
// those rules look at them.

namespace SalesReplyReader {

namespace {

using namespace JsonMembers;
using Line = SalesOrder::Line;

std::optional<Line> readLine(JsonCursor &json)
{
    static constexpr Names<5> names{"id", "name", "qty", "price", "lineTotal"};
    bool id = false;
    bool price = false;
    std::optional<QString> name;
    std::optional<qint64> qty;
    std::optional<qint64> lineTotal;
    const bool read = readObject(json, names, [&](int field) {
        switch (field) {
        case 0:
            // Checked for being a text and passed over, since Line has no field for it.
            id = json.skipText();
            break;
        case 1:
            name = json.text();
            break;
        case 2:
            qty = json.integer();
            break;
        case 3:
            // Only whether there is an integer matters, so a price of 0 counts as present.
            price = json.integer().has_value();
            break;
        case 4:
            lineTotal = json.integer();
            break;
        }
    });
    if (!read || !id || !price || !name || !qty || !lineTotal)
        return std::nullopt;
    return Line{std::move(*name), *qty, *lineTotal};
}

// The reason of an event, which is all of it that the report keeps.
std::optional<QString> readEventReason(JsonCursor &json)
{
    static constexpr Names<2> names{"status", "reason"};
    bool status = false;
    QString reason;
    const bool read = readObject(json, names, [&](int field) {
        // A reason that is not a text becomes empty and leaves the event valid; a status that is
        // not a text refuses the event.
        if (field == 0)
            status = json.skipText();
        else
            reason = json.text().value_or(QString());
    });
    if (!read || !status)
        return std::nullopt;
    return reason;
}

// A class, unlike the readers around it, so that its working list of lines can outlive a single
// order. It keeps a reference to the cursor, which must live longer than the reader.
class OrderReader {
public:
    explicit OrderReader(JsonCursor &json)
        : m_json(json)
    {
    }

    std::optional<SalesOrder> read()
    {
        static constexpr Names<10> names{"id",   "number",   "status",  "items",   "total",
                                         "note", "customer", "created", "replyBy", "events"};
        SalesOrder order;
        bool id = false;
        bool status = false;
        // Members may come in any order: each is stored as it is met, and the two required ones
        // leave a flag. The flags are judged only after the object has been gone through, so that
        // a bad id does not leave the cursor in the middle of an order.
        const bool read = readObject(m_json, names, [&](int field) {
            switch (field) {
            case 0:
                id = assign(order.id, m_json.uniqueText());
                break;
            case 1:
                order.number = textOrInteger(m_json).value_or(QString());
                break;
            case 2:
                status = assign(order.status, m_json.text());
                break;
            case 3:
                order.items = lines();
                break;
            case 4:
                order.total = m_json.integer().value_or(0);
                break;
            case 5:
                order.note = m_json.text().value_or(QString());
                break;
            case 6:
                order.customer = m_json.text().value_or(QString());
                break;
            case 7:
                order.created = m_json.decimal().value_or(0);
                break;
            case 8:
                order.replyBy = m_json.decimal().value_or(0);
                break;
            case 9:
                order.lastReason = lastReason();
                break;
            }
        });
        if (!read || !id || !status)
            return std::nullopt;
        return order;
    }

private:
    // Leaves the field as it was when there is no value, and reports which of the two happened, so
    // that the caller can set its flag in the same step.
    static bool assign(QString &field, std::optional<QString> &&value)
    {
        if (value)
            field = std::move(*value);
        return value.has_value();
    }

    // Gathered in a list that keeps its room from order to order, then
    // copied into one of the exact size.
    QList<Line> lines()
    {
        // A list with a bad line gives no items but does not refuse the order; whatever m_lines
        // holds by then is not used.
        if (!readListInto(m_json, m_lines, [this] { return readLine(m_json); }))
            return {};
        return QList<Line>(m_lines.cbegin(), m_lines.cend());
    }

    QString lastReason()
    {
        // Every event is read before the last reason is taken, because one bad event must make the
        // list fail and leave the reason empty.
        const auto reasons = listOf(m_json, [this] { return readEventReason(m_json); });
        return reasons && !reasons->isEmpty() ? reasons->last() : QString();
    }

    JsonCursor &m_json;
    QList<Line> m_lines;
};

std::optional<Sales::Completed> readCompleted(JsonCursor &json)
{
    static constexpr Names<3> names{"count", "value", "average"};
    std::array<std::optional<qint64>, 3> numbers;
    // The field number is also the index in the array, so the names must stay in the order in
    // which Completed takes its values.
    if (!readObject(json, names, [&](int field) { numbers[field] = json.integer(); }))
        return std::nullopt;
    if (!numbers[0] || !numbers[1] || !numbers[2])
        return std::nullopt;
    return Sales::Completed{*numbers[0], *numbers[1], *numbers[2]};
}

// The keys are statuses and not a fixed set of names, so the members are walked by hand here and
// not through a table.
std::optional<QMap<QString, qint64>> readStatusTotals(JsonCursor &json)
{
    if (json.peek() != Kind::object) {
        // A value of another kind must still be passed over, or the cursor would stand before it
        // when the next member is due.
        json.skip();
        return std::nullopt;
    }
    json.enterObject();
    QMap<QString, qint64> totals;
    bool whole = true;
    while (json.nextKey()) {
        QString status = json.keyText();
        // A status that comes twice fails the cursor, and with it the whole reading, not just this
        // map.
        if (totals.contains(status)) {
            json.fail();
            return std::nullopt;
        }
        const std::optional<qint64> total = json.integer();
        // A bad total does not end the loop, since the rest of the object must still be read. Its
        // status goes in with 0 only so that a repetition is noticed; the map is thrown away
        // afterwards.
        whole = whole && total;
        totals.insert(std::move(status), total.value_or(0));
    }
    if (!whole || json.failed())
        return std::nullopt;
    return totals;
}

std::optional<Sales::Day> readDay(JsonCursor &json)
{
    static constexpr Names<3> names{"date", "count", "value"};
    std::optional<QString> date;
    std::optional<qint64> count;
    std::optional<qint64> value;
    const bool read = readObject(json, names, [&](int field) {
        if (field == 0)
            date = json.text();
        else
            (field == 1 ? count : value) = json.integer();
    });
    if (!read || !date || !count || !value)
        return std::nullopt;
    return Sales::Day{std::move(*date), *count, *value};
}

std::optional<Sales::TopItem> readTopItem(JsonCursor &json)
{
    static constexpr Names<4> names{"id", "name", "qty", "value"};
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<qint64> qty;
    std::optional<qint64> value;
    const bool read = readObject(json, names, [&](int field) {
        // Fields 0 and 1 are texts, 2 and 3 integers; a new name in the table would shift these
        // numbers.
        if (field < 2)
            (field == 0 ? id : name) = json.text();
        else
            (field == 2 ? qty : value) = json.integer();
    });
    if (!read || !id || !name || !qty || !value)
        return std::nullopt;
    return Sales::TopItem{std::move(*id), std::move(*name), *qty, *value};
}

} // namespace

std::optional<Sales> read(QByteArrayView body)
{
    static constexpr Names<8> names{"from", "to",       "completed", "statusTotals",
                                    "days", "topItems", "orders",    "notRecorded"};
    JsonCursor json(body);
    // One reader serves all the orders, so the room gained for the lines of one is used again for
    // the next.
    OrderReader orderReader(json);
    std::optional<QString> from;
    std::optional<QString> to;
    std::optional<Sales::Completed> completed;
    std::optional<QMap<QString, qint64>> statusTotals;
    std::optional<QList<Sales::Day>> days;
    std::optional<QList<Sales::TopItem>> topItems;
    std::optional<QList<SalesOrder>> orders;
    std::optional<QStringList> notRecorded;
    const bool read = readMembers(json, names, [&](int field) {
        switch (field) {
        case 0:
            from = json.text();
            break;
        case 1:
            to = json.text();
            break;
        case 2:
            completed = readCompleted(json);
            break;
        case 3:
            statusTotals = readStatusTotals(json);
            break;
        case 4:
            days = listOf(json, [&] { return readDay(json); });
            break;
        case 5:
            topItems = listOf(json, [&] { return readTopItem(json); });
            break;
        case 6:
            orders = listOf(json, [&] { return orderReader.read(); });
            break;
        case 7:
            notRecorded = listOf(json, [&] { return json.text(); });
            break;
        }
    });
    // A report followed by further text is refused as well, even when every field was read.
    if (!read || !json.atEnd() || !from || !to || !completed || !statusTotals || !days ||
        !topItems || !orders || !notRecorded)
        return std::nullopt;

    Sales sales;
    sales.from = std::move(*from);
    sales.to = std::move(*to);
    sales.completed = *completed;
    sales.statusTotals = std::move(*statusTotals);
    sales.days = std::move(*days);
    sales.topItems = std::move(*topItems);
    sales.orders = std::move(*orders);
    // Gives back the room the list holds beyond its orders, which can be a good deal in a long
    // report.
    sales.orders.squeeze();
    sales.notRecorded = std::move(*notRecorded);
    return sales;
}

} // namespace SalesReplyReader
