/*
 * Checks that JSON from the server turns into typed records, or is refused, by feeding small
 * literal fixtures to the static fromJson readers and comparing the results. Fixtures start as
 * JSON text, pass through json() and are varied one key at a time with with(), so a row differs
 * from a good sample in one place. The tables pin down three outcomes: a record that cannot be
 * read, a field that falls back to a default, and a value that is kept exactly. Later tests cover
 * writing menu items back and the word-to-kind mapping of statuses, roles and open states. Tests
 * share no mutable state and may run in any order.
 */
#include "jsonread.h"
#include "openstate.h"
#include "records.h"

#include <QJsonDocument>
#include <QMetaEnum>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Any JSON text, scalars included.
QJsonValue json(const char *text)
{
    // QJsonDocument holds only an array or an object at its top level, so the text is wrapped in
    // brackets and the first element is taken out again: 42 is parsed as [42] and returned as the
    // number 42.
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray("[") + text + QByteArray("]"), &error);
    // A typing mistake in a fixture stops the whole run here. Otherwise it would come back as an
    // undefined value, and rows that expect a failed read would pass for the wrong reason.
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", text);
    return document.array().at(0);
}

// The object with `key` set to `value`, or removed when `value` is undefined.
QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value)
{
    // The object is taken by value, so the caller's copy keeps its contents and calls can be
    // nested to change several keys. Null is not undefined: a null value is inserted as a real
    // member.
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return object;
}

// Stands for an absent key in the data tables. It differs from json("null"), which leaves the key
// present with a null value; several readers are tested with both.
const QJsonValue missing = QJsonValue(QJsonValue::Undefined);

// A complete order in which each field that the tolerance tests spoil holds something other than
// its default; keep it so, as orderBadValueActsAsMissing relies on it. The total is 2^53 + 1,
// which a double cannot hold, so a reader going through double would change it. It is also not the
// sum of the lines, 90000, and reading does not object.
QJsonObject sampleOrder()
{
    return json(R"({
        "id": "o-1", "number": 1024, "place": "p-1", "status": "accepted",
        "items": [{"id": "l-1", "name": "چای", "qty": 2, "price": 45000, "lineTotal": 90000}],
        "total": 9007199254740993, "note": "بدون شکر", "customer": "مریم",
        "created": 1700000000.25, "updated": 1700000060, "replyBy": 1700000180,
        "events": [{"status": "submitted", "at": 1700000000.25},
                   {"status": "accepted", "at": 1700000060, "by": "ali", "reason": ""}],
        "unknown": {"ignored": true}
    })")
        .toObject();
}

// A complete report whose figures agree: the days give 1 + 2 = 3 orders and 90000 + 180000 =
// 270000, hence an average of 90000. Its top-level keys also drive salesRequiresEveryField_data,
// which expects a failed read when any one of them is removed.
QJsonObject sampleSales()
{
    return json(R"({
        "from": "2024-03-20", "to": "2024-03-21",
        "completed": {"count": 3, "value": 270000, "average": 90000},
        "statusTotals": {"rejected": 1, "cancelled": 0, "expired": 2},
        "days": [{"date": "2024-03-20", "count": 1, "value": 90000},
                 {"date": "2024-03-21", "count": 2, "value": 180000}],
        "topItems": [{"id": "m-1", "name": "چای", "qty": 6, "value": 270000}],
        "orders": [{"id": "o-1", "status": "completed"}],
        "notRecorded": ["o-9"]
    })")
        .toObject();
}

// Gives the readers of different record types one signature by dropping the record and keeping
// only whether there was one. That lets a table row carry the reader as a plain function pointer.
template <typename Record> bool reads(const QJsonValue &value)
{
    return Record::fromJson(value).has_value();
}

using Reader = bool (*)(const QJsonValue &);

} // namespace

// Makes the function pointer usable as a column type of a test table. The macro specialises a
// global template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Reader)

class TestRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds the tests through these slots. For a slot with a twin ending in _data, the
    // twin runs first to fill the table, and the slot then runs once per row, getting its cells
    // through QFETCH by column name. The names and types given to addColumn and QFETCH must
    // therefore match.
    void integerKind_data();
    void integerKind();
    void booleanKind_data();
    void booleanKind();

    void readability_data();
    void readability();

    void orderReadsEveryField();
    void orderBadValueActsAsMissing_data();
    void orderBadValueActsAsMissing();
    void orderLastReason_data();
    void orderLastReason();
    void textOrIntegerFields_data();
    void textOrIntegerFields();
    void ordersReply_data();
    void ordersReply();

    void menuItemAvailable_data();
    void menuItemAvailable();
    void menuItemWritesExactMembers_data();
    void menuItemWritesExactMembers();
    void menuItemCreate();
    void menuItemEqualityIgnoresKey();

    void panel_data();
    void panel();
    void panelsReplyFailsOnOneBadPanel();

    void meReply_data();
    void meReply();

    void salesReadsEveryField();
    void salesRequiresEveryField_data();
    void salesRequiresEveryField();

    void statusWords_data();
    void statusWords();
    void roleWords_data();
    void roleWords();
    void openStateWords_data();
    void openStateWords();
    void everyKindHasItsWord();
};

// Pins the exact 64-bit range. Whole numbers are accepted however they are written, so 12.0 gives
// 12, while 12.5 is refused instead of rounded. No other JSON kind is converted, not even the text
// "12".
void TestRecords::integerKind_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<std::optional<qint64>>("expected");

    using Opt = std::optional<qint64>;
    QTest::newRow("small") << json("42") << Opt(42);
    QTest::newRow("negative") << json("-7") << Opt(-7);
    QTest::newRow("above 2^53") << json("9007199254740993") << Opt(9007199254740993);
    QTest::newRow("largest") << json("9223372036854775807")
                             << Opt(std::numeric_limits<qint64>::max());
    QTest::newRow("smallest") << json("-9223372036854775808")
                              << Opt(std::numeric_limits<qint64>::min());
    QTest::newRow("whole with a point") << json("12.0") << Opt(12);
    QTest::newRow("fractional") << json("12.5") << Opt();
    // This is 2^63, one more than the largest value. As a double the largest qint64 rounds up to
    // this same number, so a range check made in double with "less than or equal" would wrongly
    // let it in.
    QTest::newRow("beyond largest") << json("9223372036854775808") << Opt();
    QTest::newRow("beyond smallest") << json("-1e19") << Opt();
    QTest::newRow("text") << json(R"("12")") << Opt();
    QTest::newRow("boolean") << json("true") << Opt();
    QTest::newRow("null") << json("null") << Opt();
}

// Each value is read twice, once by itself and once as a member of an object. Both ways must give
// the same optional, so a value of the wrong kind in a required field comes out as an empty
// optional.
void TestRecords::integerKind()
{
    QFETCH(QJsonValue, value);
    QFETCH(std::optional<qint64>, expected);
    QCOMPARE(JsonRead::integer(value), expected);
    // A field is read in place inside its object, through the other overload.
    QCOMPARE(JsonRead::required(QJsonObject{{u"n"_s, value}}, "n"_L1, JsonRead::integer), expected);
}

// Only the JSON literals true and false count as booleans. 0, 1 and the text "false" give an empty
// optional, which is a different answer from false.
void TestRecords::booleanKind_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<std::optional<bool>>("expected");

    QTest::newRow("true") << json("true") << std::optional(true);
    QTest::newRow("false") << json("false") << std::optional(false);
    QTest::newRow("zero") << json("0") << std::optional<bool>();
    QTest::newRow("one") << json("1") << std::optional<bool>();
    QTest::newRow("text") << json(R"("false")") << std::optional<bool>();
    QTest::newRow("null") << json("null") << std::optional<bool>();
}

void TestRecords::booleanKind()
{
    QFETCH(QJsonValue, value);
    QFETCH(std::optional<bool>, expected);
    QCOMPARE(JsonRead::boolean(value), expected);
    // Comparing the optionals keeps "read as false" apart from "not readable"; testing the result
    // as a condition would only tell whether a value is there.
    QCOMPARE(JsonRead::required(QJsonObject{{u"b"_s, value}}, "b"_L1, JsonRead::boolean), expected);
}

// Whether a record can be read at all: required fields, and the rule that every
// record is read from an object.
void TestRecords::readability_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("readable");

    // Each of the 14 records gets two rows that must fail, 28 in all. A new record type belongs in
    // this list, so that the object rule is checked for it too.
    const std::pair<const char *, Reader> records[] = {
        {"Me", reads<Me>},
        {"MenuItem", reads<MenuItem>},
        {"Panel", reads<Panel>},
        {"OrderItem", reads<OrderItem>},
        {"OrderEvent", reads<OrderEvent>},
        {"Order", reads<Order>},
        {"Ordering", reads<Ordering>},
        {"StaffMember", reads<StaffMember>},
        {"Sales", reads<Sales>},
        {"MeReply", reads<MeReply>},
        {"PanelsReply", reads<PanelsReply>},
        {"StaffReply", reads<StaffReply>},
        {"OrdersReply", reads<OrdersReply>},
        {"OrderReply", reads<OrderReply>},
    };
    for (const auto &[name, reader] : records) {
        QTest::addRow("%s from an array", name) << reader << json("[]") << false;
        // The value is a JSON text that happens to contain braces, not an object. It must not be
        // parsed a second time.
        QTest::addRow("%s from a text", name) << reader << json(R"("{}")") << false;
    }

    // The cast gives the cell the column's pointer type. Without it the function itself would be
    // deduced as the cell's type, which does not match the column.
    QTest::newRow("Me") << Reader(reads<Me>) << json(R"({"id": "u", "username": "ali"})") << true;
    QTest::newRow("Me without username") << Reader(reads<Me>) << json(R"({"id": "u"})") << false;

    // A menu item has no required field, so an empty object is readable. For this type the array
    // and text rows above are the only ones here that can fail.
    QTest::newRow("MenuItem with no fields") << Reader(reads<MenuItem>) << json("{}") << true;

    // Holds exactly the five required fields of an order line. The loop removes them one at a
    // time, so each failing row can be blamed on a single key.
    const char *line = R"({"id": "l", "name": "چای", "qty": 1, "price": 5, "lineTotal": 5})";
    QTest::newRow("OrderItem") << Reader(reads<OrderItem>) << json(line) << true;
    for (const char *key : {"id", "name", "qty", "price", "lineTotal"}) {
        QTest::addRow("OrderItem without %s", key)
            << Reader(reads<OrderItem>)
            << QJsonValue(with(json(line).toObject(), QString::fromLatin1(key), missing)) << false;
    }
    // A quantity of 1.5 is a number but not a whole one, and in a required field that makes the
    // line unreadable, just as if the key were absent.
    QTest::newRow("OrderItem with fractional qty")
        << Reader(reads<OrderItem>) << QJsonValue(with(json(line).toObject(), u"qty"_s, 1.5))
        << false;

    // Status is the one field an event cannot do without; time, author and reason may all be
    // absent.
    QTest::newRow("OrderEvent with status only")
        << Reader(reads<OrderEvent>) << json(R"({"status": "ready"})") << true;
    QTest::newRow("OrderEvent without status")
        << Reader(reads<OrderEvent>) << json(R"({"at": 1, "reason": "x"})") << false;

    QTest::newRow("Order without id")
        << Reader(reads<Order>) << QJsonValue(with(sampleOrder(), u"id"_s, missing)) << false;
    QTest::newRow("Order without status")
        << Reader(reads<Order>) << QJsonValue(with(sampleOrder(), u"status"_s, missing)) << false;
    // An id must be text. It is not turned into "7", unlike the order's number, where an integer
    // is accepted and kept as text.
    QTest::newRow("Order with numeric id")
        << Reader(reads<Order>) << QJsonValue(with(sampleOrder(), u"id"_s, 7)) << false;

    QTest::newRow("Ordering") << Reader(reads<Ordering>)
                              << json(R"({"enabled": true, "open": false, "replySeconds": 120})")
                              << true;
    // The number 1 does not pass for true, and since the field is required the whole record fails
    // instead of taking a default.
    QTest::newRow("Ordering with 1 for true")
        << Reader(reads<Ordering>) << json(R"({"enabled": 1, "open": false, "replySeconds": 120})")
        << false;
    QTest::newRow("Ordering without replySeconds")
        << Reader(reads<Ordering>) << json(R"({"enabled": true, "open": false})") << false;

    // An empty list is a valid answer, but an absent list is not, so "no staff" stays distinct
    // from a malformed reply.
    QTest::newRow("StaffReply empty")
        << Reader(reads<StaffReply>) << json(R"({"staff": []})") << true;
    QTest::newRow("StaffReply without staff") << Reader(reads<StaffReply>) << json("{}") << false;
    // The list is read all or nothing: the first member is complete, yet the second one, without a
    // role, makes the whole reply unreadable.
    QTest::newRow("StaffReply with a member without role")
        << Reader(reads<StaffReply>)
        << json(R"({"staff": [{"username": "a", "role": "owner"}, {"username": "b"}]})") << false;

    QTest::newRow("OrderReply") << Reader(reads<OrderReply>)
                                << QJsonValue(QJsonObject{{u"order"_s, sampleOrder()}}) << true;
    // Null is refused for an order here, whereas a null "me" in MeReply is a valid answer; see
    // meReply_data.
    QTest::newRow("OrderReply with null order")
        << Reader(reads<OrderReply>) << json(R"({"order": null})") << false;
    QTest::newRow("OrderReply with an unreadable order")
        << Reader(reads<OrderReply>) << json(R"({"order": {"id": "o"}})") << false;
}

void TestRecords::readability()
{
    QFETCH(Reader, reader);
    QFETCH(QJsonValue, value);
    QFETCH(bool, readable);
    QCOMPARE(reader(value), readable);
}

// Reads the full sample once and compares field by field. The QVERIFY comes first because it
// leaves the test on an empty optional, before anything is dereferenced.
void TestRecords::orderReadsEveryField()
{
    const std::optional<Order> order = Order::fromJson(sampleOrder());
    QVERIFY(order);
    QCOMPARE(order->id, u"o-1"_s);
    // The sample holds the JSON number 1024, but the record keeps it as text, the same type as for
    // a number that arrives as text such as "A-17".
    QCOMPARE(order->number, u"1024"_s);
    QCOMPARE(order->place, u"p-1"_s);
    QCOMPARE(order->status, u"accepted"_s);
    QCOMPARE(order->items, QList<OrderItem>({{u"l-1"_s, u"چای"_s, 2, 45000, 90000}}));
    // Compared as integers, so a loss of one unit through double, giving 9007199254740992, would
    // be caught.
    QCOMPARE(order->total, 9007199254740993);
    QCOMPARE(order->note, u"بدون شکر"_s);
    QCOMPARE(order->customer, u"مریم"_s);
    QCOMPARE(order->created, 1700000000.25);
    QCOMPARE(order->updated, 1700000060.0);
    QCOMPARE(order->replyBy, 1700000180.0);
    // The first event has neither author nor reason, and the second has an empty reason. Absent
    // and empty texts compare equal, so {} serves for both.
    QCOMPARE(order->events, QList<OrderEvent>({{u"submitted"_s, 1700000000.25, {}, {}},
                                               {u"accepted"_s, 1700000060, u"ali"_s, {}}}));
}

// A tolerant field holding something unreadable reads exactly as if its key were
// missing; the rest of the order is kept.
void TestRecords::orderBadValueActsAsMissing_data()
{
    // Covers fields whose faults must not cost the whole order. Id and status are left out on
    // purpose: without them the order is unreadable, as the readability table shows.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("bad");

    QTest::newRow("created as text") << u"created"_s << json(R"("1700000000")");
    QTest::newRow("updated null") << u"updated"_s << json("null");
    QTest::newRow("replyBy as boolean") << u"replyBy"_s << json("true");
    QTest::newRow("total fractional") << u"total"_s << json("12.5");
    // Numeric text is not converted for the total, although the order's number accepts both text
    // and integers.
    QTest::newRow("total as text") << u"total"_s << json(R"("5000")");
    QTest::newRow("total beyond 64 bits") << u"total"_s << json("1e19");
    QTest::newRow("note as number") << u"note"_s << json("7");
    QTest::newRow("place null") << u"place"_s << json("null");
    QTest::newRow("customer as object") << u"customer"_s << json("{}");
    QTest::newRow("items as object") << u"items"_s << json("{}");
    // The first line is complete and the second is not. The expected result equals an order
    // without any "items" key, so the good line is dropped too and no partial list is shown.
    QTest::newRow("one line without lineTotal")
        << u"items"_s << json(R"([{"id": "l-1", "name": "a", "qty": 1, "price": 5, "lineTotal": 5},
                    {"id": "l-2", "name": "b", "qty": 1, "price": 5}])");
    QTest::newRow("one line not an object")
        << u"items"_s
        << json(R"([{"id": "l-1", "name": "a", "qty": 1, "price": 5, "lineTotal": 5}, 3])");
    // Events follow the same rule as lines: one event without a status discards the whole history,
    // including the valid "submitted" event.
    QTest::newRow("one event without status")
        << u"events"_s << json(R"([{"status": "submitted"}, {"at": 5, "reason": "x"}])");
}

// Compares two reads instead of naming a default: one with the bad value, one with the key
// removed. This needs a sample whose own value for the key differs from the default, or the third
// check fails.
void TestRecords::orderBadValueActsAsMissing()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, bad);

    const std::optional<Order> withBad = Order::fromJson(with(sampleOrder(), key, bad));
    const std::optional<Order> withoutKey = Order::fromJson(with(sampleOrder(), key, missing));
    QVERIFY(withBad);
    QVERIFY(withoutKey);
    QVERIFY(*withoutKey != *Order::fromJson(sampleOrder())); // the key is really read
    QVERIFY(*withBad == *withoutKey);
}

// The reason comes from the last event alone. In the third case an older rejection has a reason
// but the order was submitted again, so the answer is empty and the old reason is not carried
// forward.
void TestRecords::orderLastReason_data()
{
    QTest::addColumn<QJsonValue>("events");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no events") << json("[]") << QString();
    QTest::newRow("last has a reason")
        << json(R"([{"status": "accepted"}, {"status": "cancelled", "reason": "تمام شد"}])")
        << u"تمام شد"_s;
    QTest::newRow("only an earlier one has a reason")
        << json(R"([{"status": "rejected", "reason": "قدیمی"}, {"status": "submitted"}])")
        << QString();
}

void TestRecords::orderLastReason()
{
    QFETCH(QJsonValue, events);
    QFETCH(QString, expected);
    const std::optional<Order> order = Order::fromJson(with(sampleOrder(), u"events"_s, events));
    QVERIFY(order);
    QCOMPARE(order->lastReason(), expected);
}

// An order's "number" and a menu item's "price" share one rule.
void TestRecords::textOrIntegerFields_data()
{
    // Text is kept character for character, including surrounding spaces, and an integer becomes
    // its decimal digits. Anything else, such as 12.5 or true, gives an empty text, and the record
    // itself stays readable.
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("whole number") << json("1024") << u"1024"_s;
    QTest::newRow("negative number") << json("-950") << u"-950"_s;
    QTest::newRow("number above 2^53") << json("9007199254740993") << u"9007199254740993"_s;
    QTest::newRow("text unchanged") << json(R"(" A-17 ")") << u" A-17 "_s;
    QTest::newRow("fractional") << json("12.5") << QString();
    QTest::newRow("null") << json("null") << QString();
    QTest::newRow("missing") << missing << QString();
    QTest::newRow("boolean") << json("true") << QString();
}

// The same value goes into both records. The order starts from the full sample because it needs an
// id and a status, while the menu item can start from an empty object.
void TestRecords::textOrIntegerFields()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, expected);

    const std::optional<Order> order = Order::fromJson(with(sampleOrder(), u"number"_s, value));
    QVERIFY(order);
    QCOMPARE(order->number, expected);

    const std::optional<MenuItem> item = MenuItem::fromJson(with({}, u"price"_s, value));
    QVERIFY(item);
    QCOMPARE(item->price, expected);
}

// Orders are required and read all or nothing. The server time is optional, yet not tolerant:
// absent or null gives no time, but a value of the wrong kind fails the reply.
void TestRecords::ordersReply_data()
{
    QTest::addColumn<QJsonValue>("reply");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<std::optional<double>>("serverTime");

    const QJsonArray two{sampleOrder(), with(sampleOrder(), u"id"_s, u"o-2"_s)};
    // Built with with(), so passing "missing" for either argument leaves that key out of the reply
    // altogether.
    const auto reply = [&](const QJsonValue &items, const QJsonValue &serverTime) {
        return QJsonValue(with(with({}, u"items"_s, items), u"serverTime"_s, serverTime));
    };
    using Time = std::optional<double>;

    // The casts make each cell exactly the type of its column; a plain 2 would be an int and not
    // match qsizetype.
    QTest::newRow("with server time")
        << reply(two, 1700000000.5) << true << qsizetype(2) << Time(1700000000.5);
    QTest::newRow("without server time") << reply(two, missing) << true << qsizetype(2) << Time();
    QTest::newRow("null server time") << reply(two, json("null")) << true << qsizetype(2) << Time();
    QTest::newRow("no orders") << reply(QJsonArray(), 5) << true << qsizetype(0) << Time(5);
    // Count and time in the unreadable rows only fill the columns. The test returns before it
    // looks at them.
    QTest::newRow("server time as text")
        << reply(two, json(R"("1700000000")")) << false << qsizetype(0) << Time();
    QTest::newRow("without items") << reply(missing, 5) << false << qsizetype(0) << Time();
    QTest::newRow("one order without status")
        << reply(QJsonArray{sampleOrder(), with(sampleOrder(), u"status"_s, missing)}, 5) << false
        << qsizetype(0) << Time();
}

void TestRecords::ordersReply()
{
    QFETCH(QJsonValue, reply);
    QFETCH(bool, readable);
    QFETCH(qsizetype, count);
    QFETCH(std::optional<double>, serverTime);

    const std::optional<OrdersReply> read = OrdersReply::fromJson(reply);
    QCOMPARE(read.has_value(), readable);
    // An unreadable reply has nothing more to compare, and dereferencing the empty optional below
    // would be undefined behaviour.
    if (!read)
        return;
    QCOMPARE(read->items.size(), count);
    QCOMPARE(read->serverTime, serverTime);
}

// Only the literal false makes an item unavailable. An absent key, null, 0 and even the text
// "false" leave it available, so a malformed value cannot take an item off the menu.
void TestRecords::menuItemAvailable_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("expected");

    QTest::newRow("missing") << missing << true;
    QTest::newRow("true") << json("true") << true;
    QTest::newRow("false") << json("false") << false;
    QTest::newRow("zero") << json("0") << true;
    QTest::newRow("one") << json("1") << true;
    QTest::newRow("null") << json("null") << true;
    QTest::newRow("text false") << json(R"("false")") << true;
}

void TestRecords::menuItemAvailable()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, expected);
    const std::optional<MenuItem> item = MenuItem::fromJson(with({}, u"available"_s, value));
    QVERIFY(item);
    QCOMPARE(item->available, expected);
}

// Pairs what is read with what must be written. The price 950 is written as the text "950", the
// unknown member "extra" is dropped, and an absent name, price or category is written as an empty
// text.
void TestRecords::menuItemWritesExactMembers_data()
{
    QTest::addColumn<QJsonValue>("read");
    QTest::addColumn<QJsonValue>("written");

    QTest::newRow("saved item") << json(R"({"id": "m-1", "name": "کیک", "price": 950,
                                            "category": "دسر", "available": false,
                                            "image": "img/m-1.jpg", "extra": 1})")
                                << json(R"({"id": "m-1", "name": "کیک", "price": "950",
                                            "category": "دسر", "available": false,
                                            "image": "img/m-1.jpg"})");
    QTest::newRow("without id and image")
        << json(R"({"name": "کیک", "price": "12,000"})")
        << json(R"({"name": "کیک", "price": "12,000", "category": "", "available": true})");
    // An id or image that is null or not text is left out of the output, not written as null. The
    // price 12.5 is neither text nor whole, so it is written empty.
    QTest::newRow("null id and image")
        << json(R"({"id": null, "image": null, "price": 12.5})")
        << json(R"({"name": "", "price": "", "category": "", "available": true})");
    QTest::newRow("id and image of another kind")
        << json(R"({"id": 5, "image": false})")
        << json(R"({"name": "", "price": "", "category": "", "available": true})");
}

void TestRecords::menuItemWritesExactMembers()
{
    QFETCH(QJsonValue, read);
    QFETCH(QJsonValue, written);

    const std::optional<MenuItem> item = MenuItem::fromJson(read);
    QVERIFY(item);
    // Whole objects are compared, so one member too many fails the test just as one too few does.
    QCOMPARE(item->toJson(), written.toObject());
    QCOMPARE(MenuItem::fromJson(item->toJson()), item); // the saved form reads back
}

// A created item has no server id yet, so "id" must be absent from what is written. Its key is set
// at once, and two items made from the same arguments still get different keys.
void TestRecords::menuItemCreate()
{
    const MenuItem item = MenuItem::create(u"چای"_s, u"45000"_s, u"نوشیدنی"_s);
    QCOMPARE(item.toJson(), json(R"({"name": "چای", "price": "45000", "category": "نوشیدنی",
                                      "available": true})")
                                .toObject());
    QVERIFY(!item.key.isNull());
    QVERIFY(item.key != MenuItem::create(u"چای"_s, u"45000"_s, u"نوشیدنی"_s).key);
}

// The key is made anew on every read, so two reads of the same JSON differ in it. Equality has to
// skip it, or the comparisons of menu items and panels in the other tests would fail.
void TestRecords::menuItemEqualityIgnoresKey()
{
    const QJsonObject saved = json(R"({"id": "m-1", "name": "کیک", "price": "950"})").toObject();
    const MenuItem first = *MenuItem::fromJson(saved);
    const MenuItem second = *MenuItem::fromJson(saved);
    QVERIFY(first.key != second.key);
    QVERIFY(first == second);

    MenuItem unavailable = second;
    unavailable.available = false;
    QVERIFY(first != unavailable);

    MenuItem unsaved = second;
    // The first item holds the id "m-1". It must differ both from an item with no id and from one
    // whose id is present but empty, so the id counts in equality although the key does not.
    unsaved.serverID.reset();
    QVERIFY(first != unsaved);
    unsaved.serverID = QString();
    QVERIFY(first != unsaved);
}

// A panel needs an id and a "data" object; the rest falls back. The expected menu item is read
// from its own JSON and so has another key than the one inside the panel, which works because
// equality ignores keys.
void TestRecords::panel_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<std::optional<Panel>>("expected");

    const MenuItem tea = *MenuItem::fromJson(json(R"({"id": "m-1", "name": "چای"})"));

    QTest::newRow("full") << json(R"({"id": "p-1", "role": "owner", "revision": "r7",
                                      "data": {"title": "کافه", "menu_items": [
                                          {"id": "m-1", "name": "چای"}]}})")
                          << std::optional(Panel{u"p-1"_s, u"owner"_s, u"r7"_s, u"کافه"_s, {tea}});
    // The title and menu stand beside the id instead of inside "data". Without "data" the panel is
    // unreadable, whatever else is there.
    QTest::newRow("without data") << json(R"({"id": "p-1", "title": "کافه", "menu_items": []})")
                                  << std::optional<Panel>();
    QTest::newRow("data not an object")
        << json(R"({"id": "p-1", "data": [{"title": "کافه"}]})") << std::optional<Panel>();
    QTest::newRow("without id") << json(R"({"data": {"title": "کافه"}})") << std::optional<Panel>();
    // With an empty "data" the outer title and menu are ignored. The title then falls back to the
    // id, hence "p-1" twice in the expected panel.
    QTest::newRow("title and menu outside data")
        << json(R"({"id": "p-1", "title": "کافه", "menu_items": [{"name": "چای"}], "data": {}})")
        << std::optional(Panel{u"p-1"_s, {}, {}, u"p-1"_s, {}});
    QTest::newRow("title of another kind")
        << json(R"({"id": "p-1", "role": 1, "data": {"title": null}})")
        << std::optional(Panel{u"p-1"_s, {}, {}, u"p-1"_s, {}});
    // The number 4 spoils the whole menu, so the valid first item goes as well, but the panel
    // itself survives with an empty menu.
    QTest::newRow("menu with one non-object")
        << json(R"({"id": "p-1", "data": {"menu_items": [{"id": "m-1", "name": "چای"}, 4]}})")
        << std::optional(Panel{u"p-1"_s, {}, {}, u"p-1"_s, {}});
}

void TestRecords::panel()
{
    QFETCH(QJsonValue, value);
    QFETCH(std::optional<Panel>, expected);
    QCOMPARE(Panel::fromJson(value), expected);
}

// The second panel lacks "data", which makes it unreadable and the whole reply with it. Reading
// the first panel alone afterwards shows that the failure came from the second.
void TestRecords::panelsReplyFailsOnOneBadPanel()
{
    const char *good = R"({"id": "p-1", "role": "owner", "data": {}})";
    const char *bad = R"({"id": "p-2", "role": "staff"})";
    const QJsonObject reply{{u"items"_s, QJsonArray{json(good), json(bad)}}};
    QVERIFY(!PanelsReply::fromJson(reply));

    const std::optional<PanelsReply> one =
        PanelsReply::fromJson(QJsonObject{{u"items"_s, QJsonArray{json(good)}}});
    QVERIFY(one);
    QCOMPARE(one->items.size(), 1);
    QVERIFY(one->items.first().isOwner());
}

// Two levels of absence are kept apart: a null or absent "me" gives a readable reply without a
// user, while a "me" that is present but incomplete gives no reply at all.
void TestRecords::meReply_data()
{
    QTest::addColumn<QJsonValue>("reply");
    QTest::addColumn<std::optional<MeReply>>("expected");

    QTest::newRow("signed in") << json(R"({"me": {"id": "u-1", "username": "ali"}})")
                               << std::optional(MeReply{Me{u"u-1"_s, u"ali"_s}});
    QTest::newRow("null") << json(R"({"me": null})") << std::optional(MeReply{});
    QTest::newRow("missing") << json("{}") << std::optional(MeReply{});
    QTest::newRow("incomplete me") << json(R"({"me": {"id": "u-1"}})") << std::optional<MeReply>();
    QTest::newRow("me as text") << json(R"({"me": "ali"})") << std::optional<MeReply>();
}

void TestRecords::meReply()
{
    QFETCH(QJsonValue, reply);
    QFETCH(std::optional<MeReply>, expected);
    QCOMPARE(MeReply::fromJson(reply), expected);
}

void TestRecords::salesReadsEveryField()
{
    const std::optional<Sales> sales = Sales::fromJson(sampleSales());
    QVERIFY(sales);
    QCOMPARE(sales->from, u"2024-03-20"_s);
    QCOMPARE(sales->to, u"2024-03-21"_s);
    // The extra parentheses keep the macro from splitting its argument at the commas, since the
    // preprocessor does not treat braces as grouping.
    QCOMPARE(sales->completed, (Sales::Completed{3, 270000, 90000}));
    // A total of zero stays in the map, so "cancelled" is present with 0 and not left out.
    QCOMPARE(sales->statusTotals,
             (QMap<QString, qint64>{{u"rejected"_s, 1}, {u"cancelled"_s, 0}, {u"expired"_s, 2}}));
    QCOMPARE(sales->days,
             (QList<Sales::Day>{{u"2024-03-20"_s, 1, 90000}, {u"2024-03-21"_s, 2, 180000}}));
    QCOMPARE(sales->topItems, (QList<Sales::TopItem>{{u"m-1"_s, u"چای"_s, 6, 270000}}));
    QCOMPARE(sales->orders.size(), 1);
    QCOMPARE(sales->orders.first().status, u"completed"_s);
    QCOMPARE(sales->notRecorded, QStringList{u"o-9"_s});
}

// The report has no tolerant fields at this level: a fault in any nested part tried below fails
// the whole report, in contrast to an order, which drops a bad list and stays readable.
void TestRecords::salesRequiresEveryField_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("readable");

    // Takes the keys from the sample, so a field added there gets its own row without further
    // work, and is then expected to be required.
    for (const QString &key : sampleSales().keys())
        QTest::addRow("without %s", qPrintable(key)) << key << missing << false;

    // The one row here that must succeed. It shows that a list has to be present but may be empty.
    QTest::newRow("empty notRecorded") << u"notRecorded"_s << json("[]") << true;
    QTest::newRow("notRecorded with a number") << u"notRecorded"_s << json(R"(["a", 1])") << false;
    QTest::newRow("fractional status total")
        << u"statusTotals"_s << json(R"({"rejected": 1.5})") << false;
    QTest::newRow("completed without average")
        << u"completed"_s << json(R"({"count": 3, "value": 270000})") << false;
    QTest::newRow("day without date")
        << u"days"_s << json(R"([{"count": 1, "value": 5}])") << false;
    QTest::newRow("top item without qty")
        << u"topItems"_s << json(R"([{"id": "m", "name": "n", "value": 5}])") << false;
    QTest::newRow("order without status") << u"orders"_s << json(R"([{"id": "o-1"}])") << false;
}

void TestRecords::salesRequiresEveryField()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(bool, readable);
    QCOMPARE(Sales::fromJson(with(sampleSales(), key, value)).has_value(), readable);
}

// A status is read alike wherever it stands: on an order, on one of its
// events and on an order of a sales report.
void TestRecords::statusWords_data()
{
    using Kind = OrderStatus::Kind;
    // Words match exactly, with no trimming and no folding of case: "Submitted" and "ready\\n"
    // both become Other. An unknown word does not make the order unreadable.
    QTest::addColumn<QString>("word");
    QTest::addColumn<OrderStatus::Kind>("kind");

    QTest::newRow("submitted") << u"submitted"_s << Kind::Submitted;
    QTest::newRow("accepted") << u"accepted"_s << Kind::Accepted;
    QTest::newRow("preparing") << u"preparing"_s << Kind::Preparing;
    QTest::newRow("ready") << u"ready"_s << Kind::Ready;
    QTest::newRow("completed") << u"completed"_s << Kind::Completed;
    QTest::newRow("rejected") << u"rejected"_s << Kind::Rejected;
    QTest::newRow("cancelled") << u"cancelled"_s << Kind::Cancelled;
    QTest::newRow("expired") << u"expired"_s << Kind::Expired;
    QTest::newRow("unknown") << u"on-hold"_s << Kind::Other;
    QTest::newRow("another spelling") << u"canceled"_s << Kind::Other;
    QTest::newRow("capital") << u"Submitted"_s << Kind::Other;
    QTest::newRow("all capitals") << u"EXPIRED"_s << Kind::Other;
    QTest::newRow("space before") << u" submitted"_s << Kind::Other;
    QTest::newRow("newline after") << u"ready\n"_s << Kind::Other;
    QTest::newRow("empty") << QString() << Kind::Other;
    QTest::newRow("Persian") << u"در راه"_s << Kind::Other;
}

// Puts the word on the order and on its single event, then reads the same object as an Order and
// as a SalesOrder. Besides the kind, the original word must survive, so an unknown " submitted"
// keeps its leading space.
void TestRecords::statusWords()
{
    QFETCH(QString, word);
    QFETCH(OrderStatus::Kind, kind);

    QJsonObject source = sampleOrder();
    source.insert(u"status"_s, word);
    source.insert(u"events"_s, QJsonArray{QJsonObject{{u"status"_s, word}}});

    const std::optional<Order> order = Order::fromJson(source);
    QVERIFY(order);
    QCOMPARE(order->status.kind(), kind);
    QCOMPARE(order->status.wire(), word);
    QCOMPARE(order->events.size(), 1);
    QCOMPARE(order->events.first().status.kind(), kind);
    QCOMPARE(order->events.first().status.wire(), word);

    const std::optional<SalesOrder> sold = SalesOrder::fromJson(source);
    QVERIFY(sold);
    QCOMPARE(sold->status, order->status);
    // Turning a full order into a sales order must carry the status over with its word, not only
    // its kind; two unknown words share the kind Other and would otherwise be lost.
    QCOMPARE(SalesOrder(*order).status.wire(), word);
}

// "none" is a kind of its own and not the same as Other, which takes the unknown words. An empty
// text is also Other, and because the key is present a staff member with it is still readable.
void TestRecords::roleWords_data()
{
    using Kind = PlaceRole::Kind;
    QTest::addColumn<QJsonValue>("role");
    QTest::addColumn<PlaceRole::Kind>("kind");
    QTest::addColumn<QString>("kept");

    QTest::newRow("owner") << QJsonValue(u"owner"_s) << Kind::Owner << u"owner"_s;
    QTest::newRow("staff") << QJsonValue(u"staff"_s) << Kind::Staff << u"staff"_s;
    QTest::newRow("none") << QJsonValue(u"none"_s) << Kind::None << u"none"_s;
    QTest::newRow("unknown") << QJsonValue(u"manager"_s) << Kind::Other << u"manager"_s;
    QTest::newRow("capital") << QJsonValue(u"Owner"_s) << Kind::Other << u"Owner"_s;
    QTest::newRow("space after") << QJsonValue(u"owner "_s) << Kind::Other << u"owner "_s;
    QTest::newRow("empty") << QJsonValue(QString()) << Kind::Other << QString();
}

// A place's role and a staff member's role read the same words; a place may
// come without its role, a staff member may not.
void TestRecords::roleWords()
{
    QFETCH(QJsonValue, role);
    QFETCH(PlaceRole::Kind, kind);
    QFETCH(QString, kept);

    const std::optional<Panel> panel = Panel::fromJson(
        QJsonObject{{u"id"_s, u"p-1"_s}, {u"role"_s, role}, {u"data"_s, QJsonObject()}});
    QVERIFY(panel);
    QCOMPARE(panel->role.kind(), kind);
    QCOMPARE(panel->role.wire(), kept);
    // Only the exact word "owner" grants ownership; "Owner" and "owner " do not.
    QCOMPARE(panel->isOwner(), kind == PlaceRole::Kind::Owner);

    const std::optional<StaffMember> member =
        StaffMember::fromJson(QJsonObject{{u"username"_s, u"sara"_s}, {u"role"_s, role}});
    QVERIFY(member);
    QCOMPARE(member->role, panel->role);

    // The checks from here on do not depend on the row. A panel without a role reads as Other and
    // so is not an owner, while a staff member without one is refused.
    QVERIFY(!StaffMember::fromJson(QJsonObject{{u"username"_s, u"sara"_s}}));
    const std::optional<Panel> roleless =
        Panel::fromJson(QJsonObject{{u"id"_s, u"p-1"_s}, {u"data"_s, QJsonObject()}});
    QVERIFY(roleless);
    QCOMPARE(roleless->role.kind(), PlaceRole::Kind::Other);
    QVERIFY(!roleless->isOwner());
}

void TestRecords::openStateWords_data()
{
    using Kind = OpenState::Kind;
    QTest::addColumn<QString>("word");
    QTest::addColumn<OpenState::Kind>("kind");

    QTest::newRow("open") << u"open"_s << Kind::Open;
    QTest::newRow("closed") << u"closed"_s << Kind::Closed;
    QTest::newRow("schedule") << u"schedule"_s << Kind::Schedule;
    QTest::newRow("unknown") << u"auto"_s << Kind::Other;
    QTest::newRow("capital") << u"Open"_s << Kind::Other;
}

// The state is built straight from the word, without a surrounding record, and gives back both the
// kind and the unchanged word, even for an unknown one such as "auto".
void TestRecords::openStateWords()
{
    QFETCH(QString, word);
    QFETCH(OpenState::Kind, kind);
    const OpenState state(word);
    QCOMPARE(state.kind(), kind);
    QCOMPARE(state.wire(), word);
}

// A kind made in the panel is sent as the word the server reads back into
// the same kind.
void TestRecords::everyKindHasItsWord()
{
    // The argument serves only to pass the type. Kinds are listed through the meta-object system,
    // so the enum must be registered with it, and a kind added later without a word of its own
    // fails here without any change to the test.
    const auto check = [](auto kindType) {
        using Value = decltype(kindType);
        using Kind = typename Value::Kind;
        const QMetaEnum kinds = QMetaEnum::fromType<Kind>();
        for (int i = 0; i < kinds.keyCount(); ++i) {
            const auto kind = Kind(kinds.value(i));
            const Value made(kind);
            // Other stands for many words and so has none to send: made from the kind alone, its
            // word is empty. The round trip below applies to the remaining kinds.
            if (kind == Kind::Other) {
                QVERIFY(made.wire().isEmpty());
                continue;
            }
            QVERIFY2(!made.wire().isEmpty(), kinds.key(i));
            QCOMPARE(Value(made.wire()).kind(), kind);
            // Goes one step beyond the kind: a value made from a kind must also equal the one read
            // from its word, so code comparing the two sees no difference.
            QCOMPARE(Value(made.wire()), made);
        }
    };
    check(OrderStatus());
    check(PlaceRole());
    check(OpenState());
}

// Runs the tests with a core application only, so no display is needed. The include after it
// brings in the generated meta-object code, which is required because the Q_OBJECT class is
// defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
