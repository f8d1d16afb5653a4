/*
 * Holds three readings of a sales report against each other: SalesReplyReader, which works
 * directly on the bytes, readDocumentBody, which is the yardstick, and readReplyBody, which must
 * agree with the yardstick on each row. SalesReplyReader may return nothing for a body that is
 * still readable, and then leaves it to the document reader. The table therefore states for each
 * body both whether it is readable and whether the direct reader takes it. Two further tests look
 * at the direct reader alone, for the fields it keeps and the texts it shares.
 */
#include "directreadercases.h"
#include "records.h"
#include "replybody.h"
#include "salesreplyreader.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A report of two days whose orders list holds `orders`, as written.
QByteArray report(const QByteArray &orders)
{
    // Some rows below change this text with replace(), which does nothing when its pattern is
    // missing. The patterns must stay in step with this wording, or the row tests an unchanged
    // report.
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
    // The comma depends on members, so order() alone is valid JSON holding just the two fields an
    // order cannot do without.
    return R"({"id":"o-1","status":"completed")" + (members.isEmpty() ? "" : ',' + members) + '}';
}

// An order with every field the card and the CSV file show.
const QByteArray fullOrder = R"({
    "id": "6f1c2a9e-0001", "number": "1042", "place": "cafe", "status": "preparing",
    "items": [{"id": "l-1", "name": "چای ماسالا", "qty": 2, "price": 45000, "lineTotal": 90000},
              {"id": "l-2", "name": "کیک", "qty": 1, "price": 60000, "lineTotal": 60000}],
    "total": 150000, "note": "بدون شکر", "customer": "مریم احمدی",
    "created": 1700000000.25, "updated": 1700000060, "replyBy": 1700000180,
    "events": [{"status": "submitted", "at": 1700000000.25, "by": "مریم", "reason": "زود"},
               {"status": "preparing", "at": 1700000060, "by": "علی", "reason": "شلوغ است"}],
    "unknown": {"ignored": [1, 2.5e3, true, null, {"deep": "yes"}]}
})";

} // namespace

// QtTest pairs readsAsTheDocumentDoes with its _data slot by name; the other two tests run once
// each.
class TestSalesReplyReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keepsWhatTheCardShows();
    void readsAsTheDocumentDoes_data();
    void readsAsTheDocumentDoes();
    void sharesRepeatedTexts();
};

void TestSalesReplyReader::keepsWhatTheCardShows()
{
    // Calling the direct reader itself matters: it returns nothing when it leaves a body to the
    // document, so the check below also proves that it took this one.
    const std::optional<Sales> sales = SalesReplyReader::read(report(fullOrder));
    QVERIFY(sales);
    QCOMPARE(sales->orders.size(), 1);
    const SalesOrder &read = sales->orders.first();
    QCOMPARE(read.id, u"6f1c2a9e-0001"_s);
    QCOMPARE(read.number, u"1042"_s);
    QCOMPARE(read.status, u"preparing"_s);
    QCOMPARE(read.customer, u"مریم احمدی"_s);
    QCOMPARE(read.note, u"بدون شکر"_s);
    // Both events have a reason; the one of the later event, preparing, is kept.
    QCOMPARE(read.lastReason, u"شلوغ است"_s);
    QCOMPARE(read.total, 150000);
    QCOMPARE(read.created, 1700000000.25);
    QCOMPARE(read.replyBy, 1700000180.0);
    // A line is compared by name, quantity and line total, here 2 and 90000 for the first.
    QCOMPARE(read.items,
             (QList<SalesOrder::Line>{{u"چای ماسالا"_s, 2, 90000}, {u"کیک"_s, 1, 60000}}));
}

// Every reply is read as the document reader reads it. `direct` tells
// whether SalesReplyReader reads it itself or leaves it to the document.
void TestSalesReplyReader::readsAsTheDocumentDoes_data()
{
    using namespace DirectReaderCases;
    // The columns must exist before a row is added. The test fetches body, readable and direct
    // from them.
    addColumns();

    both("a full order", report(fullOrder));
    both("no orders", report(""));
    // Replacing 0001 changes the id and also replyBy, from 1700000180 to 1700000280; the texts to
    // be shared stay equal.
    both("several orders sharing texts",
         report(fullOrder + ',' + QByteArray(fullOrder).replace("0001", "0002")));
    both("spaces, tabs and line breaks",
         " \r\n\t" + report(order("\"note\" :\t\"n\" ,\r\n \"items\" : [ ]")) + "\n ");

    // Numbers and texts in every form the grammar allows.
    both("number as a whole number", report(order(R"("number":1042)")));
    both("number as a whole decimal", report(order(R"("number":1042.0)")));
    both("number with an exponent", report(order(R"("number":1.042E3)")));
    both("fractional number", report(order(R"("number":10.5)")));
    both("negative numbers", report(order(R"("total":-5,"created":-1.5e-3)")));
    // The ends are -2^63 and 2^63 - 1. The upper one has no exact double, so a reader that went
    // through double would lose it.
    both("integers at the ends of qint64",
         report(order(R"("total":-9223372036854775808,"items":[{"id":"l","name":"n",)"
                      R"("qty":9223372036854775807,"price":0,"lineTotal":-0}])")));
    // 2^53 + 1 is the first whole number a double cannot hold.
    both("above 2^53", report(order(R"("total":9007199254740993)")));
    both("whole amounts written as decimals",
         report(order(R"("total":1e3,"items":[{"id":"l","name":"n","qty":2.0,"price":5e0,)"
                      R"("lineTotal":10.000}])")));
    both("a fraction where a whole number belongs",
         report(order(R"("total":1.5,"items":[{"id":"l","name":"n","qty":1.5,"price":1,)"
                      R"("lineTotal":1}])")));
    // Written with an exponent, 1e19 is still read directly, while 2^63 written as plain digits is
    // left to the document further down.
    both("a whole number past qint64 as a decimal", report(order(R"("total":1e19)")));
    both("instants as whole numbers", report(order(R"("created":1700000000,"replyBy":0)")));
    both("escapes",
         report(order(R"("customer":"\"Ali\" \\ \/ \b\f\n\r\t \u0645\u0631\u064A\u0645")")));
    both("an escaped surrogate pair", report(order(R"("note":"\ud83d\ude00")")));
    // Half a pair is no reason to leave the body to the document; both readers must give the same
    // text for it.
    both("a lone escaped surrogate", report(order(R"("note":"a\udc00b")")));
    both("four-byte UTF-8", report(order("\"note\":\"\xF0\x9F\x98\x80\"")));
    both("empty texts", report(order(R"("customer":"","note":"","number":"")")));
    both("a field name written with escapes",
         report(R"({"\u0069d":"o-1","st\u0061tus":"completed","x\"":1})"));
    both("names outside the record in any script",
         report(order("\"\xD9\x86\xD8\xA7\xD9\x85\":1,\"\":{},\"x\\u0041\":[]")));

    // The fallbacks of the order's fields.
    both("nulls in every field that may be missing",
         report(order(R"("number":null,"items":null,"total":null,"note":null,)"
                      R"("customer":null,"created":null,"replyBy":null,"events":null)")));
    both("fields of other kinds",
         report(order(R"("number":true,"items":{},"total":"5","note":5,"customer":[],)"
                      R"("created":"now","replyBy":false,"events":"none")")));
    both("an item without a price empties the items",
         report(order(R"("items":[{"id":"a","name":"n","qty":1,"price":1,"lineTotal":1},)"
                      R"({"id":"b","name":"n","qty":1,"lineTotal":1}])")));
    // Item ids are not among the line values compared above, but their kind still has to be
    // checked for the two readings to agree.
    both("an item id of another kind empties the items",
         report(order(R"("items":[{"id":1,"name":"n","qty":1,"price":1,"lineTotal":1}])")));
    both("an item that is not an object empties the items",
         report(order(R"("items":[{"id":"a","name":"n","qty":1,"price":1,"lineTotal":1},5])")));
    both("the reason of the last event only",
         report(order(R"("events":[{"status":"a","reason":"old"},{"status":"b"}])")));
    both("a reason of another kind", report(order(R"("events":[{"status":"a","reason":7}])")));
    // The first event is complete and has a reason, but the broken second one costs the order that
    // reason too.
    both("an event without a status drops the reason",
         report(order(R"("events":[{"status":"a","reason":"r"},{"reason":"s"}])")));

    // Reports that are not readable, whoever reads them.
    unreadable("an order without an id", report(R"({"status":"completed"})"));
    unreadable("an order whose status is a number", report(R"({"id":"o","status":3})"));
    unreadable("an order that is not an object", report(order() + ",[]"));
    // "count":1, occurs in the first day alone, so one day is changed and the rest of the report
    // stays good.
    unreadable("a fractional day count",
               QByteArray(report("")).replace(R"("count":1,)", R"("count":1.5,)"));
    unreadable("a status total of another kind",
               QByteArray(report("")).replace(R"("rejected":1)", R"("rejected":"1")"));
    unreadable("a top item without a name", QByteArray(report("")).replace(R"("name":"چای",)", ""));
    unreadable("no list of unrecorded orders",
               QByteArray(report("")).replace(R"(,"notRecorded":["o-9"])", ""));
    // Works on a report without orders, since the text "orders":[] is there only when the list is
    // empty.
    unreadable("orders that are not a list",
               QByteArray(report("")).replace(R"("orders":[])", R"("orders":{})"));
    unreadable("an array at the top", '[' + report("") + ']');
    // Takes off the last bracket and brace, so the body ends inside the notRecorded list.
    unreadable("cut short", report(fullOrder).chopped(2));
    unreadable("bytes after the report", report("") + "x");
    unreadable("a second report after the first", report("") + report(""));
    unreadable("a comma before a closing bracket", report(order() + ','));
    unreadable("a comma before a closing brace", report(order(R"("note":"n",)")));
    unreadable("invalid UTF-8", report(order("\"note\":\"\xFF\"")));
    // C0 AF is a two-byte spelling of the slash, which UTF-8 requires in one byte; the next row
    // spells the surrogate U+D800.
    unreadable("an overlong UTF-8 form", report(order("\"note\":\"\xC0\xAF\"")));
    unreadable("a UTF-8 surrogate", report(order("\"note\":\"\xED\xA0\x80\"")));
    unreadable("a cut UTF-8 sequence", report(order("\"note\":\"\xD9\"")));
    unreadable("a bad escape", report(order(R"("note":"\u12G4")")));
    unreadable("a leading zero", report(order(R"("total":012)")));
    unreadable("a bare minus", report(order(R"("total":-)")));
    unreadable("a misspelt literal", report(order(R"("note":nul)")));
    // The smallest positive double is about 4.9e-324, so this value would collapse to zero; the
    // report is refused instead.
    unreadable("a number too small to hold", report(order(R"("created":1e-400)")));
    unreadable("a number too large to hold", report(order(R"("created":1e400)")));
    unreadable("empty", "");

    // What the document reader reads in a way of its own.
    leftToTheDocument("a byte-order mark", "\xEF\xBB\xBF" + report(fullOrder));
    // Of two members of one name the document keeps the last; the direct reader gives up on the
    // body when it meets the second.
    leftToTheDocument("an order field given twice",
                      report(order(R"("customer":"first","customer":"second")")));
    leftToTheDocument("a field given twice, once written with an escape",
                      report(R"({"id":"o-1","\u0069d":"o-2","status":"completed"})"));
    // mid(1) removes the report's opening brace, which puts the added "from" in front of the
    // report's own.
    leftToTheDocument("a report field given twice", R"({"from":"2000-01-01",)" + report("").mid(1));
    leftToTheDocument(
        "a status total given twice",
        QByteArray(report("")).replace(R"("rejected":1)", R"("rejected":1,"rejected":2)"));
    leftToTheDocument("an escape outside the grammar", report(order(R"("note":"\a")")));
    leftToTheDocument("a control character in a text", report(order("\"note\":\"a\tb\"")));
    leftToTheDocument("a noncharacter", report(order("\"note\":\"\xEF\xBF\xBE\"")));
    // This is 2^63, one more than the largest qint64.
    leftToTheDocument("a whole number past qint64",
                      report(order(R"("total":9223372036854775808)")));
    leftToTheDocument("a negative zero", report(order(R"("created":-0.0)")));
    leftToTheDocument("a number with many digits",
                      report(order(R"("created":1700000000.1234567890123456789012345678901)")));
    // Builds 70 arrays, one inside the other. The order that holds them, its list and the report
    // add three more levels.
    QByteArray deep;
    for (int i = 0; i < 70; ++i)
        deep = "[" + deep + "]";
    leftToTheDocument("deep nesting", report(order("\"unknown\":" + deep)));
}

void TestSalesReplyReader::readsAsTheDocumentDoes()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, readable);
    QFETCH(bool, direct);

    const std::optional<Sales> expected = readDocumentBody<Sales>(body);
    // Checks the row itself first: the document reader has to agree with the table before it
    // serves as the yardstick.
    QCOMPARE(expected.has_value(), readable);
    const std::optional<Sales> read = SalesReplyReader::read(body);
    // Checked in both directions: the direct reader must take what the row gives it and must
    // return nothing for the rest, so a body that moves from one group to the other fails here.
    QCOMPARE(read.has_value(), direct);
    if (read)
        QVERIFY(*read == *expected);
    // Runs on each row, whoever reads it. For an unreadable body both sides are empty and compare
    // equal.
    QVERIFY(readReplyBody<Sales>(body) == expected);
}

// The texts that orders repeat are held once.
void TestSalesReplyReader::sharesRepeatedTexts()
{
    // Goes to the direct reader, so the sharing shown here is its own and not that of the document
    // reader.
    const std::optional<Sales> sales = SalesReplyReader::read(
        report(fullOrder + ',' + QByteArray(fullOrder).replace("0001", "0002")));
    QVERIFY(sales);
    QCOMPARE(sales->orders.size(), 2);
    const SalesOrder &first = sales->orders[0];
    const SalesOrder &second = sales->orders[1];
    QVERIFY(first.id != second.id);
    // The first element names std::pair, which gives the list its type and lets the others be bare
    // braces.
    for (const auto &[a, b] : {std::pair{first.status, second.status},
                               {first.customer, second.customer},
                               {first.note, second.note},
                               {first.lastReason, second.lastReason},
                               {first.items[0].name, second.items[0].name}}) {
        QCOMPARE(a, b);
        // The pairs hold copies, but copying a QString keeps its buffer, so the pointers are those
        // of the records. None of these texts is empty, so equal pointers mean that one text is
        // really shared.
        QVERIFY2(a.constData() == b.constData(), qPrintable(a));
    }
}

QTEST_GUILESS_MAIN(TestSalesReplyReader)
#include "test_salesreplyreader.moc"
