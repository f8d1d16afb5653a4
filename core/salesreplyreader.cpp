#include "salesreplyreader.h"

#include "jsoncursor.h"

#include <array>

// Each record below is read by the rules of its reader in records.cpp: the
// same fields required, the same fallbacks, the same lists that are all or
// nothing. Fields that the report does not hold are checked only as far as
// those rules look at them.

namespace SalesReplyReader {

namespace {

using Kind = JsonCursor::Kind;
using Line = SalesOrder::Line;

template <size_t count> using Names = std::array<QByteArrayView, count>;

// The index in `names` of the member's name, or -1. A name written with
// escapes is compared as the text it stands for.
template <size_t count> int fieldOf(const JsonCursor &json, const Names<count> &names)
{
    const QByteArray decoded = json.keyIsPlain() ? QByteArray() : json.keyText().toUtf8();
    const QByteArrayView name = json.keyIsPlain() ? json.key() : QByteArrayView(decoded);
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : int(found - names.begin());
}

// Reads an object member by member, `read(field)` taking the value of each
// member named in `names` (field is its index there) and the rest skipped.
// The document reader keeps the last of two members of one name: the cursor
// gives up on a name given twice.
template <size_t count, typename Read>
bool readMembers(JsonCursor &json, const Names<count> &names, Read read)
{
    static_assert(count <= 32);
    if (!json.enterObject())
        return false;
    quint32 seen = 0;
    while (json.nextKey()) {
        const int field = fieldOf(json, names);
        if (field < 0) {
            json.skip();
            continue;
        }
        const quint32 bit = 1u << field;
        if (seen & bit)
            return json.fail();
        seen |= bit;
        read(field);
    }
    return !json.failed();
}

// A list whose every element `read` accepts, or nothing; the elements after
// a refused one are skipped.
template <typename Read>
auto listOf(JsonCursor &json, Read read)
    -> std::optional<QList<typename decltype(read())::value_type>>
{
    using Element = typename decltype(read())::value_type;
    if (json.peek() != Kind::array) {
        json.skip();
        return std::nullopt;
    }
    json.enterArray();
    QList<Element> list;
    bool whole = true;
    while (json.nextElement()) {
        if (!whole) {
            json.skip();
            continue;
        }
        if (std::optional<Element> element = read())
            list.append(std::move(*element));
        else
            whole = false;
    }
    if (!whole || json.failed())
        return std::nullopt;
    return list;
}

// The next value when it is an object, read by `read`; otherwise skipped.
template <size_t count, typename Read>
bool readObject(JsonCursor &json, const Names<count> &names, Read read)
{
    if (json.peek() != Kind::object) {
        json.skip();
        return false;
    }
    return readMembers(json, names, read);
}

// An order number: a text or a whole number, as the device holds it.
std::optional<QString> textOrInteger(JsonCursor &json)
{
    if (json.peek() == Kind::string)
        return json.uniqueText();
    return json.integer().transform([](qint64 number) { return QString::number(number); });
}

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
            id = json.skipText();
            break;
        case 1:
            name = json.text();
            break;
        case 2:
            qty = json.integer();
            break;
        case 3:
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
        if (field == 0)
            status = json.skipText();
        else
            reason = json.text().value_or(QString());
    });
    if (!read || !status)
        return std::nullopt;
    return reason;
}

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
        m_lines.clear();
        if (m_json.peek() != Kind::array) {
            m_json.skip();
            return {};
        }
        m_json.enterArray();
        bool whole = true;
        while (m_json.nextElement()) {
            if (!whole) {
                m_json.skip();
            } else if (std::optional<Line> line = readLine(m_json)) {
                m_lines.append(std::move(*line));
            } else {
                whole = false;
            }
        }
        if (!whole)
            return {};
        return QList<Line>(m_lines.cbegin(), m_lines.cend());
    }

    QString lastReason()
    {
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
    if (!readObject(json, names, [&](int field) { numbers[field] = json.integer(); }))
        return std::nullopt;
    if (!numbers[0] || !numbers[1] || !numbers[2])
        return std::nullopt;
    return Sales::Completed{*numbers[0], *numbers[1], *numbers[2]};
}

std::optional<QMap<QString, qint64>> readStatusTotals(JsonCursor &json)
{
    if (json.peek() != Kind::object) {
        json.skip();
        return std::nullopt;
    }
    json.enterObject();
    QMap<QString, qint64> totals;
    bool whole = true;
    while (json.nextKey()) {
        QString status = json.keyText();
        if (totals.contains(status)) {
            json.fail();
            return std::nullopt;
        }
        const std::optional<qint64> total = json.integer();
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
    sales.orders.squeeze();
    sales.notRecorded = std::move(*notRecorded);
    return sales;
}

} // namespace SalesReplyReader
