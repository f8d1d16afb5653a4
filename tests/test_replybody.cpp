/*
 * Checks that a reply read straight from its bytes gives the same record as Qt's own JSON parser
 * followed by fromJson. Small helpers assemble JSON texts, and tables of rows pass them to
 * readReplyBody for OrdersReply, Sales and Ok. A row of the main table carries its check function
 * beside the body, so one slot serves two record types. Other tests pin the refusals, the
 * replacement of cut characters, the agreement of SalesOrder with Order and the sharing of
 * repeated texts. Some rows edit a helper's text by byte replacement, so rewording a helper can
 * turn such a row into another case.
 */
#include "jsonread.h"
#include "records.h"
#include "replybody.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A reply of open orders whose list holds `orders`, as written, then `members`.
QByteArray ordersReply(const QByteArray &orders,
                       const QByteArray &members = R"("serverTime":1700000100.5)")
{
    // The comma is added only when there are members: ordersReply("", "") gives {"items":[]}, with
    // no trailing comma to spoil the JSON.
    return R"({"items":[)" + orders + "]" + (members.isEmpty() ? "" : ',' + members) + '}';
}

// A report of two days whose orders list holds `orders`, as written.
QByteArray report(const QByteArray &orders)
{
    // Rows below edit this text with replace(), which changes each match and does nothing when
    // there is none. The edited pieces therefore stand here once: "count":1, is found in the first
    // day, but not in the totals with 3 or the second day with 2.
    return R"({"from":"2024-03-16","to":"2024-03-22",)"
           R"("completed":{"count":3,"value":270000,"average":90000},)"
           R"("statusTotals":{"completed":3,"rejected":1},)"
           R"("days":[{"date":"2024-03-16","count":1,"value":90000},)"
           R"({"date":"2024-03-17","count":2,"value":180000}],)"
           R"("topItems":[{"id":"m1","name":"چای","qty":6,"value":270000}],)"
           R"("orders":[)" +
           orders + R"(],"notRecorded":["o-9"]})";
}

// An order with an id and a status, then `members` as written.
QByteArray order(const QByteArray &members = {})
{
    // An id and a status are enough for a readable order, so a row adds just the members it is
    // about.
    return R"({"id":"o-1","status":"submitted")" + (members.isEmpty() ? "" : ',' + members) + '}';
}

// An order with every field the panel reads.
const QByteArray fullOrder = R"({
    "id": "6f1c2a9e-0001", "number": 1042, "place": "cafe", "status": "preparing",
    "items": [{"id": "l-1", "name": "چای ماسالا", "qty": 2, "price": 45000, "lineTotal": 90000},
              {"id": "l-2", "name": "کیک", "qty": 1, "price": 60000, "lineTotal": 60000}],
    "total": 150000, "note": "بدون شکر", "customer": "مریم احمدی",
    "created": 1700000000.25, "updated": 1700000060, "replyBy": 1700000180,
    "events": [{"status": "submitted", "at": 1700000000.25, "by": "مریم", "reason": "زود"},
               {"status": "preparing", "at": 1700000060, "by": "علی", "reason": "شلوغ است"}],
    "unknown": {"ignored": [1, 2.5e3, true, null, {"deep": "yes"}]}
})";

// The bytes 0001 stand in the id and also inside 1700000180, so the copy differs in its id and in
// replyBy, which becomes 1700000280. Its texts stay the same, which the sharing tests rely on.
const QByteArray secondOrder = QByteArray(fullOrder).replace("0001", "0002");

// Reads `body` as the reply R, and, when it is readable, checks that it is the
// record read from what Qt's own parser makes of the same text.
template <typename R> void readsAsQtParses(const QByteArray &body, bool readable)
{
    const std::optional<R> read = readReplyBody<R>(body);
    QCOMPARE(read.has_value(), readable);
    if (!read)
        return;
    // Reached only when the body was read, so a row marked unreadable says nothing about what Qt's
    // parser makes of it.
    const QJsonDocument parsed = QJsonDocument::fromJson(body);
    QVERIFY(parsed.isObject());
    // read holds a value here, so fromJson has to accept the object too and give an equal record.
    QVERIFY(R::fromJson(parsed.object()) == read);
}

using Check = void (*)(const QByteArray &, bool);

void addOrders(const char *name, const QByteArray &body, bool readable = true)
{
    // The cast turns the template instance into the type the first column is declared with; the
    // values follow the order check, body, readable.
    QTest::newRow(name) << Check(readsAsQtParses<OrdersReply>) << body << readable;
}

void addReport(const char *name, const QByteArray &body, bool readable = true)
{
    QTest::newRow(name) << Check(readsAsQtParses<Sales>) << body << readable;
}

// The note of the only order of a report, or nothing when the report is
// unreadable.
std::optional<QString> noteOf(const QByteArray &body)
{
    // transform passes an unreadable reply on as nothing, and value(0) gives a default order when
    // the list is empty.
    return readReplyBody<Sales>(body).transform(
        [](const Sales &sales) { return sales.orders.value(0).note; });
}

} // namespace

// QtTest holds column values by meta-type, so the pointer type is declared here, at global scope
// and before addColumn uses it.
Q_DECLARE_METATYPE(Check)

class TestReplyBody : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs the private slots as tests. A slot ending in _data fills the rows for the slot
    // named without that ending, so the two names must change together.
    void readsEveryFieldOfAnOrder();
    void keepsWhatTheSalesCardShows();
    void readsAsQtParses_data();
    // Inside the class this name hides the function template of the same name, which is reached
    // through the pointers stored in the rows.
    void readsAsQtParses();
    void readsASalesOrderAsTheOrderItShows_data();
    void readsASalesOrderAsTheOrderItShows();
    void refusesWhatIsNotJson_data();
    void refusesWhatIsNotJson();
    void readsCutCharactersAsReplacements_data();
    void readsCutCharactersAsReplacements();
    void okIsAnyJsonText_data();
    void okIsAnyJsonText();
    void sharesRepeatedTexts();
};

void TestReplyBody::readsEveryFieldOfAnOrder()
{
    const std::optional<OrdersReply> read = readReplyBody<OrdersReply>(ordersReply(fullOrder));
    QVERIFY(read);
    QCOMPARE(read->serverTime, 1700000100.5);
    QCOMPARE(read->items.size(), 1);
    const Order &order = read->items.first();
    QCOMPARE(order.id, u"6f1c2a9e-0001"_s);
    // The reply writes 1042 without quotes; the record holds it as text.
    QCOMPARE(order.number, u"1042"_s);
    QCOMPARE(order.place, u"cafe"_s);
    QCOMPARE(order.status, u"preparing"_s);
    QCOMPARE(order.items, (QList<OrderItem>{{u"l-1"_s, u"چای ماسالا"_s, 2, 45000, 90000},
                                            {u"l-2"_s, u"کیک"_s, 1, 60000, 60000}}));
    QCOMPARE(order.total, 150000);
    QCOMPARE(order.note, u"بدون شکر"_s);
    QCOMPARE(order.customer, u"مریم احمدی"_s);
    // QCOMPARE takes doubles as equal within about one part in 10^12, which is under 2 ms for an
    // instant near 1.7e9 seconds.
    QCOMPARE(order.created, 1700000000.25);
    QCOMPARE(order.updated, 1700000060.0);
    QCOMPARE(order.replyBy, 1700000180.0);
    QCOMPARE(order.events,
             (QList<OrderEvent>{{u"submitted"_s, 1700000000.25, u"مریم"_s, u"زود"_s},
                                {u"preparing"_s, 1700000060, u"علی"_s, u"شلوغ است"_s}}));
}

void TestReplyBody::keepsWhatTheSalesCardShows()
{
    const std::optional<Sales> sales = readReplyBody<Sales>(report(fullOrder));
    QVERIFY(sales);
    QCOMPARE(sales->orders.size(), 1);
    const SalesOrder &read = sales->orders.first();
    QCOMPARE(read.id, u"6f1c2a9e-0001"_s);
    QCOMPARE(read.number, u"1042"_s);
    QCOMPARE(read.status, u"preparing"_s);
    QCOMPARE(read.customer, u"مریم احمدی"_s);
    QCOMPARE(read.note, u"بدون شکر"_s);
    // The two events carry different reasons, so this tells the last one from the first.
    QCOMPARE(read.lastReason, u"شلوغ است"_s);
    QCOMPARE(read.total, 150000);
    QCOMPARE(read.created, 1700000000.25);
    QCOMPARE(read.replyBy, 1700000180.0);
    QCOMPARE(read.items,
             (QList<SalesOrder::Line>{{u"چای ماسالا"_s, 2, 90000}, {u"کیک"_s, 1, 60000}}));
}

// A reply read from its bytes is the one read from Qt's parse of the same
// text: the same fields, fallbacks and refusals, the same texts and numbers
// in every form the grammar allows, and of two members of one name the last.
void TestReplyBody::readsAsQtParses_data()
{
    // The reader travels in the row as a pointer, which lets replies of orders and reports share
    // one table.
    QTest::addColumn<Check>("check");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("readable");

    addOrders("a full order", ordersReply(fullOrder));
    addOrders("orders sharing texts", ordersReply(fullOrder + ',' + secondOrder));
    addOrders("no orders", ordersReply(""));
    // serverTime may be missing or null, but a text in its place makes the reply unreadable, as a
    // row further down expects.
    addOrders("no server time", ordersReply(order(), ""));
    addOrders("a null server time", ordersReply(order(), R"("serverTime":null)"));
    addOrders("a whole server time", ordersReply(order(), R"("serverTime":1700000100)"));
    // Unknown members on both sides of the list show that items need not come first and that the
    // rest is skipped.
    addOrders("members around the list",
              R"({"next":null,"items":[)" + order() + R"(],"serverTime":5,"more":[1]})");
    addReport("a full report", report(fullOrder));
    addReport("a report of no orders", report(""));
    addReport("a report sharing texts", report(fullOrder + ',' + secondOrder));
    // This is an ordinary string literal, so its tabs and line breaks reach the body as real
    // characters between tokens, where JSON allows them.
    addReport("spaces, tabs and line breaks",
              " \r\n\t" + report(order("\"note\" :\t\"n\" ,\r\n \"items\" : [ ]")) + "\n ");
    addReport("a byte-order mark", "\xEF\xBB\xBF" + report(fullOrder));

    // The fallbacks of the order's fields.
    addOrders("nulls in every field that may be missing",
              ordersReply(order(R"("number":null,"place":null,"items":null,"total":null,)"
                                R"("note":null,"customer":null,"created":null,"updated":null,)"
                                R"("replyBy":null,"events":null)")));
    // The order stays readable: of its fields, just id and status make it unreadable when they are
    // of another kind.
    addOrders("fields of other kinds",
              ordersReply(order(R"("number":true,"place":1,"items":{},"total":"5","note":5,)"
                                R"("customer":[],"created":"now","updated":{},"replyBy":false,)"
                                R"("events":"none")")));
    // The first item is complete, so keeping the good items would give a different list from
    // giving up the whole of it.
    addOrders("an item without a price empties the items",
              ordersReply(order(R"("items":[{"id":"a","name":"n","qty":1,"price":1,)"
                                R"("lineTotal":1},{"id":"b","name":"n","qty":1,"lineTotal":1}])")));
    addOrders("an item with a fractional quantity empties the items",
              ordersReply(order(R"("items":[{"id":"a","name":"n","qty":1.5,"price":1,)"
                                R"("lineTotal":1}])")));
    addOrders("an item that is not an object empties the items",
              ordersReply(order(R"("items":[{"id":"a","name":"n","qty":1,"price":1,)"
                                R"("lineTotal":1},5])")));
    addReport("an item id of another kind empties the items",
              report(order(R"("items":[{"id":1,"name":"n","qty":1,"price":1,"lineTotal":1}])")));
    addOrders("an event without a status empties the events",
              ordersReply(order(R"("events":[{"status":"a","reason":"r"},{"reason":"s"}])")));
    addOrders("the other fields of an event fall back",
              ordersReply(order(R"("events":[{"status":"a","at":"x","by":2,"reason":null}])")));
    // The last event has no reason, so "old" from the event before it must not be carried over.
    addReport("the reason of the last event only",
              report(order(R"("events":[{"status":"a","reason":"old"},{"status":"b"}])")));
    addReport("a reason of another kind", report(order(R"("events":[{"status":"a","reason":7}])")));

    // Numbers in every form.
    addReport("number as a whole number", report(order(R"("number":1042)")));
    addReport("number as a whole decimal", report(order(R"("number":1042.0)")));
    // 1.042E3 is 1042, so this row, the two before it and the full order write one value in
    // different forms.
    addReport("number with an exponent", report(order(R"("number":1.042E3)")));
    addReport("fractional number", report(order(R"("number":10.5)")));
    addOrders("number as a text", ordersReply(order(R"("number":"A-7")")));
    addReport("negative numbers", report(order(R"("total":-5,"created":-1.5e-3)")));
    // A double cannot hold 9223372036854775807 and would round it to 2^63, past the range of
    // qint64, so whole numbers must not pass through one.
    addReport("integers at the ends of qint64",
              report(order(R"("total":-9223372036854775808,"items":[{"id":"l","name":"n",)"
                           R"("qty":9223372036854775807,"price":0,"lineTotal":-0}])")));
    // This is 2^53 + 1; the nearest doubles are 9007199254740992 and 9007199254740994, so a detour
    // through double would change the amount.
    addReport("above 2^53", report(order(R"("total":9007199254740993)")));
    // 1e3, 2.0, 5e0 and 10.000 are the whole numbers 1000, 2, 5 and 10, whatever their notation.
    addReport("whole amounts written as decimals",
              report(order(R"("total":1e3,"items":[{"id":"l","name":"n","qty":2.0,"price":5e0,)"
                           R"("lineTotal":10.000}])")));
    addReport("a fraction where a whole number belongs",
              report(order(R"("total":1.5,"items":[{"id":"l","name":"n","qty":1.5,"price":1,)"
                           R"("lineTotal":1}])")));
    addReport("a whole number past qint64", report(order(R"("total":9223372036854775808)")));
    // 2^64 - 1 stands both in a whole-number field and in an instant. One more, 2^64, makes the
    // report unreadable in refusesWhatIsNotJson.
    addReport("the largest unsigned 64-bit number",
              report(order(R"("total":18446744073709551615,"created":18446744073709551615)")));
    addReport("a whole number past qint64 as a decimal", report(order(R"("total":1e19)")));
    addReport("instants as whole numbers", report(order(R"("created":1700000000,"replyBy":0)")));
    addReport("a negative zero", report(order(R"("created":-0.0)")));
    addReport("a number with many digits",
              report(order(R"("created":1700000000.1234567890123456789012345678901)")));

    // Texts and names in every form.
    addReport("escapes",
              report(order(R"("customer":"\"Ali\" \\ \/ \b\f\n\r\t \u0645\u0631\u064A\u0645")")));
    addReport("an escaped surrogate pair", report(order(R"("note":"\ud83d\ude00")")));
    // These four bytes are U+1F600, which takes two UTF-16 units in a QString, as the escaped pair
    // above does.
    addReport("four-byte UTF-8", report(order("\"note\":\"\xF0\x9F\x98\x80\"")));
    addReport("a noncharacter", report(order("\"note\":\"\xEF\xBF\xBE\"")));
    addReport("empty texts", report(order(R"("customer":"","note":"","number":"")")));
    addReport("a field name written with escapes",
              report(R"({"\u0069d":"o-1","st\u0061tus":"completed","x\"":1})"));
    addReport("names outside the record in any script",
              report(order("\"\xD9\x86\xD8\xA7\xD9\x85\":1,\"\":{},\"x\\u0041\":[]")));
    // Each pass wraps the text in one more pair of brackets, giving 70 nested arrays inside a
    // member the record does not know.
    QByteArray deep;
    for (int i = 0; i < 70; ++i)
        deep = "[" + deep + "]";
    addReport("deep nesting", report(order("\"unknown\":" + deep)));

    // Of two members of one name, the last.
    addOrders("an order field given twice",
              ordersReply(order(R"("place":"first","place":"second")")));
    addOrders("a server time given twice",
              ordersReply(order(), R"("serverTime":1,"serverTime":2)"));
    addOrders("an event field given twice",
              ordersReply(order(R"("events":[{"status":"a","by":"x","by":"y"}])")));
    addReport("a field given twice, once written with an escape",
              report(R"({"id":"o-1","\u0069d":"o-2","status":"completed"})"));
    // mid(1) drops the opening brace of the report, so the added "from" comes first and the
    // report's own is the last.
    addReport("a report field given twice", R"({"from":"2000-01-01",)" + report("").mid(1));
    addReport("a status total given twice",
              QByteArray(report("")).replace(R"("rejected":1)", R"("rejected":1,"rejected":2)"));
    // The first id is good, but the last one counts, and 7 is not a text, so the order and with it
    // the report is refused.
    addReport("a required field given twice, the last of another kind",
              report(R"({"id":"o-1","status":"completed","id":7})"), false);

    // Replies that are not readable.
    addOrders("an order without an id", ordersReply(R"({"status":"submitted"})"), false);
    addOrders("an order whose status is a number", ordersReply(R"({"id":"o","status":3})"), false);
    // The first order is good; one entry of the wrong kind still refuses the whole reply, unlike a
    // bad item inside an order.
    addOrders("an order that is not an object", ordersReply(order() + ",[]"), false);
    addOrders("no list of orders", R"({"serverTime":5})", false);
    addOrders("orders that are not a list", R"({"items":{}})", false);
    addOrders("a server time that is a text", ordersReply(order(), R"("serverTime":"now")"), false);
    addReport("a fractional day count",
              QByteArray(report("")).replace(R"("count":1,)", R"("count":1.5,)"), false);
    addReport("a status total of another kind",
              QByteArray(report("")).replace(R"("rejected":1)", R"("rejected":"1")"), false);
    addReport("a top item without a name", QByteArray(report("")).replace(R"("name":"چای",)", ""),
              false);
    addReport("no list of unrecorded orders",
              QByteArray(report("")).replace(R"(,"notRecorded":["o-9"])", ""), false);
    // The orders list must be empty here, or the text "orders":[] would not be found and the
    // report would stay readable.
    addReport("orders that are not a list",
              QByteArray(report("")).replace(R"("orders":[])", R"("orders":{})"), false);
    addOrders("an array at the top", '[' + ordersReply(order()) + ']', false);
}

void TestReplyBody::readsAsQtParses()
{
    QFETCH(Check, check);
    QFETCH(QByteArray, body);
    QFETCH(bool, readable);
    // A failed QCOMPARE in the check returns from the check alone, not from this slot, so nothing
    // should follow the call.
    check(body, readable);
}

// A sales report reads only what it keeps of each order, by the rules of the
// whole order: it accepts and refuses exactly what the open orders do.
void TestReplyBody::readsASalesOrderAsTheOrderItShows_data()
{
    QTest::addColumn<QByteArray>("order");

    QTest::newRow("a full order") << fullOrder;
    QTest::newRow("only an id and a status") << order();
    QTest::newRow("fields of other kinds")
        << order(R"("number":true,"items":{},"total":"5","note":5,"customer":[],)"
                 R"("created":"now","replyBy":false,"events":"none")");
    QTest::newRow("an item without a price")
        << order(R"("items":[{"id":"a","name":"n","qty":1,"price":1,"lineTotal":1},)"
                 R"({"id":"b","name":"n","qty":1,"lineTotal":1}])");
    QTest::newRow("an item id of another kind")
        << order(R"("items":[{"id":1,"name":"n","qty":1,"price":1,"lineTotal":1}])");
    // The price is not among the line values compared for a SalesOrder, but a bad one must still
    // count, as it does for Order.
    QTest::newRow("an item price with a fraction")
        << order(R"("items":[{"id":"a","name":"n","qty":1,"price":1.5,"lineTotal":1}])");
    QTest::newRow("an item that is not an object")
        << order(R"("items":[{"id":"a","name":"n","qty":1,"price":1,"lineTotal":1},5])");
    QTest::newRow("an event without a status")
        << order(R"("events":[{"status":"a","reason":"r"},{"reason":"s"}])");
    QTest::newRow("an event status of another kind")
        << order(R"("events":[{"status":"a","reason":"r"},{"status":1}])");
    QTest::newRow("the reason of the last event only")
        << order(R"("events":[{"status":"a","reason":"old"},{"status":"b","at":"x"}])");
    QTest::newRow("an order without an id") << QByteArray(R"({"status":"completed"})");
    QTest::newRow("an order whose status is a number") << QByteArray(R"({"id":"o","status":3})");
    QTest::newRow("an order that is not an object") << QByteArray("[]");
}

void TestReplyBody::readsASalesOrderAsTheOrderItShows()
{
    QFETCH(QByteArray, order);
    std::optional<Order> whole;
    std::optional<SalesOrder> shown;
    // Both records are read from the same parsed value inside the callback. The return value is
    // verified because a failed parse could leave both empty and so equal.
    QVERIFY(JsonRead::parse(order, [&](const JsonRead::Value &value) {
        whole = Order::read(value);
        shown = SalesOrder::read(value);
    }));
    // A refused Order stays empty through transform, so SalesOrder must refuse the same input;
    // otherwise it must equal the Order converted to it.
    QCOMPARE(shown, whole.transform([](const Order &read) { return SalesOrder(read); }));
}

// Texts that are not JSON make the whole reply unreadable, Qt's parser
// lenient on some of them or not.
void TestReplyBody::refusesWhatIsNotJson_data()
{
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only spaces") << QByteArray(" \n ");
    // The two bytes taken off are the closing bracket of notRecorded and the closing brace of the
    // report.
    QTest::newRow("cut short") << report(fullOrder).chopped(2);
    QTest::newRow("bytes after the report") << report("") + "x";
    QTest::newRow("a second report after the first") << report("") + report("");
    QTest::newRow("a comma before a closing bracket") << report(order() + ',');
    QTest::newRow("a comma before a closing brace") << report(order(R"("note":"n",)"));
    QTest::newRow("invalid UTF-8") << report(order("\"note\":\"\xFF\""));
    // C0 AF spells the slash, U+002F, in two bytes where UTF-8 demands one. The next row's ED A0
    // 80 would be U+D800, a surrogate.
    QTest::newRow("an overlong UTF-8 form") << report(order("\"note\":\"\xC0\xAF\""));
    QTest::newRow("a UTF-8 surrogate") << report(order("\"note\":\"\xED\xA0\x80\""));
    QTest::newRow("a cut UTF-8 sequence") << report(order("\"note\":\"\xD9\""));
    QTest::newRow("a bad escape") << report(order(R"("note":"\u12G4")"));
    QTest::newRow("an escape outside the grammar") << report(order(R"("note":"\a")"));
    // The literal is not raw, so a real tab stands inside the text, where JSON wants it escaped.
    QTest::newRow("a control character in a text") << report(order("\"note\":\"a\tb\""));
    QTest::newRow("a leading zero") << report(order(R"("total":012)"));
    QTest::newRow("a bare minus") << report(order(R"("total":-)"));
    QTest::newRow("a misspelt literal") << report(order(R"("note":nul)"));
    // The largest double is about 1.8e308, so this has no finite value.
    QTest::newRow("a number too large to hold") << report(order(R"("created":1e400)"));
    // This is 2^64 written as an integer. 1e19, also past qint64 but written with an exponent, is
    // readable.
    QTest::newRow("a whole number past 64 bits")
        << report(order(R"("total":18446744073709551616)"));
}

void TestReplyBody::refusesWhatIsNotJson()
{
    QFETCH(QByteArray, body);
    QVERIFY(!readReplyBody<Sales>(body));
}

// An escaped surrogate that is not half of a pair stands for a character cut
// in two; it reads as U+FFFD and the rest of the reply as written.
void TestReplyBody::readsCutCharactersAsReplacements_data()
{
    QTest::addColumn<QByteArray>("note");
    // An empty optional expects the whole report to be refused, which differs from a note that is
    // an empty text.
    QTest::addColumn<std::optional<QString>>("expected");

    using Text = std::optional<QString>;
    QTest::newRow("a lone low surrogate") << QByteArray(R"(a\udc00b)") << Text(u"a\uFFFDb"_s);
    QTest::newRow("a high surrogate at the end")
        << QByteArray(R"(ab\uD83D)") << Text(u"ab\uFFFD"_s);
    QTest::newRow("a high surrogate before a letter")
        << QByteArray(R"(\ud83dx)") << Text(u"\uFFFDx"_s);
    QTest::newRow("two high surrogates, then a low one")
        << QByteArray(R"(\ud83d\ud83d\ude00)") << Text(u"\uFFFD😀"_s);
    QTest::newRow("a pair, then a lone one")
        << QByteArray(R"(\ud83d\ude00\ude00)") << Text(u"😀\uFFFD"_s);
    QTest::newRow("an escaped backslash before u")
        << QByteArray(R"(\\ud83d\udc00)") << Text(u"\\ud83d\uFFFD"_s);
    // Replacement covers lone surrogates but not other bad escapes: \q still makes the report
    // unreadable.
    QTest::newRow("a lone surrogate and a bad escape") << QByteArray(R"(\ud83d \q)") << Text();
}

void TestReplyBody::readsCutCharactersAsReplacements()
{
    QFETCH(QByteArray, note);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(noteOf(report(order("\"note\":\"" + note + "\""))), expected);
}

void TestReplyBody::okIsAnyJsonText_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("readable");

    QTest::newRow("an object") << QByteArray(R"({"ok":true})") << true;
    QTest::newRow("null") << QByteArray("null") << true;
    QTest::newRow("a number") << QByteArray(" 5 ") << true;
    QTest::newRow("a text") << QByteArray(R"("done")") << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("a bare word") << QByteArray("ok") << false;
    // One value must fill the text; after it, only white space may follow, as in " 5 ".
    QTest::newRow("two values") << QByteArray("1 2") << false;
}

void TestReplyBody::okIsAnyJsonText()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, readable);
    QCOMPARE(readReplyBody<Ok>(body).has_value(), readable);
}

// The texts that orders repeat are held once.
void TestReplyBody::sharesRepeatedTexts()
{
    const std::optional<Sales> sales = readReplyBody<Sales>(report(fullOrder + ',' + secondOrder));
    QVERIFY(sales);
    QCOMPARE(sales->orders.size(), 2);
    const SalesOrder &first = sales->orders[0];
    const SalesOrder &second = sales->orders[1];
    // Different ids show that two separate orders are compared below.
    QVERIFY(first.id != second.id);
    for (const auto &[a, b] : {std::pair{first.status.wire(), second.status.wire()},
                               {first.customer, second.customer},
                               {first.note, second.note},
                               {first.lastReason, second.lastReason},
                               {first.items[0].name, second.items[0].name}}) {
        QCOMPARE(a, b);
        // Copying a QString shares its buffer, so the pairs still point at the records' own data.
        // Equal pointers therefore mean one buffer, where equal contents alone could be two.
        QVERIFY2(a.constData() == b.constData(), qPrintable(a));
    }
}

// The test needs no GUI. The class is declared in a .cpp file, so its moc output is included after
// it.
QTEST_GUILESS_MAIN(TestReplyBody)
#include "test_replybody.moc"
