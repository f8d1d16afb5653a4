/*
 * Checks that a reply of orders read straight from its bytes gives the same records as one read
 * through a JSON document. The helpers build replies as raw text, so that null, repeated or
 * wrongly typed members go in exactly as written. One test pins the values of a full order. A
 * table then compares OrdersReplyReader, readReplyBody and OrdersReplyMemory with
 * readDocumentBody, which serves as the reference. The last test looks at which orders a memory
 * carries over from one reply to the next.
 */
#include "directreadercases.h"
#include "ordersreplyreader.h"
#include "records.h"
#include "replybody.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A reply whose list of orders holds `orders`, as written, then `members`.
QByteArray reply(const QByteArray &orders,
                 const QByteArray &members = R"("serverTime":1700000100.5)")
{
    // Empty `members` take their comma with them, so reply(order(), "") ends right after the list
    // and has no server time.
    return R"({"items":[)" + orders + "]" + (members.isEmpty() ? "" : ',' + members) + '}';
}

// An order with an id and a status, then `members` as written.
QByteArray order(const QByteArray &members = {})
{
    // Id and status are fixed here because an order without an id, or with a status that is not a
    // text, makes the whole reply unreadable; those cases write their object by hand.
    return R"({"id":"o-1","status":"submitted")" + (members.isEmpty() ? "" : ',' + members) + '}';
}

// An order with every field the panel reads.
const QByteArray fullOrder = R"({
    "id": "6f1c2a9e-0001", "number": 1042, "place": "cafe", "status": "preparing",
    "items": [{"id": "l-1", "name": "چای ماسالا", "qty": 2, "price": 45000, "lineTotal": 90000},
              {"id": "l-2", "name": "کیک", "qty": 1, "price": 60000, "lineTotal": 60000}],
    "total": 150000, "note": "بدون شکر", "customer": "مریم احمدی",
    "created": 1700000000.25, "updated": 1700000060, "replyBy": 1700000180,
    "events": [{"status": "submitted", "at": 1700000000.25, "by": "مریم"},
               {"status": "preparing", "at": 1700000060, "by": "علی", "reason": "شلوغ است"}],
    "unknown": {"ignored": [1, 2.5e3, true, null, {"deep": "yes"}]}
})";

} // namespace

// Qt Test calls readsAsTheDocumentDoes once for each row that readsAsTheDocumentDoes_data adds.
class TestOrdersReplyReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsEveryField();
    void readsAsTheDocumentDoes_data();
    void readsAsTheDocumentDoes();
    void remembersUnchangedOrders();
};

// Pins the values themselves, since the table below only compares two readers and would miss a
// mistake they share.
void TestOrdersReplyReader::readsEveryField()
{
    const std::optional<OrdersReply> read = OrdersReplyReader::read(reply(fullOrder));
    QVERIFY(read);
    QCOMPARE(read->serverTime, 1700000100.5);
    QCOMPARE(read->items.size(), 1);
    const Order &order = read->items.first();
    QCOMPARE(order.id, u"6f1c2a9e-0001"_s);
    // Written as a number in the JSON, but held as a text.
    QCOMPARE(order.number, u"1042"_s);
    QCOMPARE(order.place, u"cafe"_s);
    QCOMPARE(order.status, u"preparing"_s);
    QCOMPARE(order.items, (QList<OrderItem>{{u"l-1"_s, u"چای ماسالا"_s, 2, 45000, 90000},
                                            {u"l-2"_s, u"کیک"_s, 1, 60000, 60000}}));
    QCOMPARE(order.total, 150000);
    QCOMPARE(order.note, u"بدون شکر"_s);
    QCOMPARE(order.customer, u"مریم احمدی"_s);
    // QCOMPARE allows doubles a relative error of about 1e-12, which is under 0.002 at this size,
    // so a lost quarter would still fail.
    QCOMPARE(order.created, 1700000000.25);
    QCOMPARE(order.updated, 1700000060.0);
    QCOMPARE(order.replyBy, 1700000180.0);
    // The first event has no reason in the JSON, which reads as an empty text.
    QCOMPARE(order.events,
             (QList<OrderEvent>{{u"submitted"_s, 1700000000.25, u"مریم"_s, QString()},
                                {u"preparing"_s, 1700000060, u"علی"_s, u"شلوغ است"_s}}));
}

// Every reply is read as the document reader reads it. `direct` tells whether
// OrdersReplyReader reads it itself or leaves it to the document. How texts
// and numbers are written is the cursor's, checked with the sales report; here
// are the rules of the records.
void TestOrdersReplyReader::readsAsTheDocumentDoes_data()
{
    using namespace DirectReaderCases;
    // The columns have to exist before the first row; readsAsTheDocumentDoes fetches them as body,
    // readable and direct.
    addColumns();

    both("a full order", reply(fullOrder));
    // The replacement changes the id and also replyBy, which holds the same digits: 1700000180
    // becomes 1700000280. The names and the notes stay the same in both orders.
    both("several orders sharing texts",
         reply(fullOrder + ',' + QByteArray(fullOrder).replace("0001", "0002")));
    both("no orders", reply(""));
    both("no server time", reply(order(), ""));
    both("a null server time", reply(order(), R"("serverTime":null)"));
    both("a whole server time", reply(order(), R"("serverTime":1700000100)"));
    // reply() puts the list first, so this one is written out to have members on both sides of it.
    both("members around the list",
         R"({"next":null,"items":[)" + order() + R"(],"serverTime":5,"more":[1]})");

    // The fallbacks of the order's fields.
    both("nulls in every field that may be missing",
         reply(order(R"("number":null,"place":null,"items":null,"total":null,"note":null,)"
                     R"("customer":null,"created":null,"updated":null,"replyBy":null,)"
                     R"("events":null)")));
    // Each value is of another kind than in fullOrder. The order must survive, with the same
    // fallbacks from both readers.
    both("fields of other kinds",
         reply(order(R"("number":true,"place":1,"items":{},"total":"5","note":5,"customer":[],)"
                     R"("created":"now","updated":{},"replyBy":false,"events":"none")")));
    both("a number as a text and as a whole decimal",
         reply(order(R"("number":"A-7")") + ',' + order(R"("number":7.0)")));
    // The first item is whole and only the second lacks its price, so a reader that dropped just
    // the bad item would differ from one that drops the list.
    both("an item without a price empties the items",
         reply(order(R"("items":[{"id":"a","name":"n","qty":1,"price":1,"lineTotal":1},)"
                     R"({"id":"b","name":"n","qty":1,"lineTotal":1}])")));
    both("an item with a fractional quantity empties the items",
         reply(order(R"("items":[{"id":"a","name":"n","qty":1.5,"price":1,"lineTotal":1}])")));
    both("an item that is not an object empties the items",
         reply(order(R"("items":[{"id":"a","name":"n","qty":1,"price":1,"lineTotal":1},5])")));
    both("an event without a status empties the events",
         reply(order(R"("events":[{"status":"a","reason":"r"},{"reason":"s"}])")));
    both("the other fields of an event fall back",
         reply(order(R"("events":[{"status":"a","at":"x","by":2,"reason":null}])")));

    // Replies that are not readable, whoever reads them.
    unreadable("an order without an id", reply(R"({"status":"submitted"})"));
    // Unlike a place or a note of the wrong kind, a wrong status has no fallback and costs the
    // whole reply.
    unreadable("an order whose status is a number", reply(R"({"id":"o","status":3})"));
    // The good order in front does not save the reply.
    unreadable("an order that is not an object", reply(order() + ",[]"));
    unreadable("no list of orders", R"({"serverTime":5})");
    unreadable("orders that are not a list", R"({"items":{}})");
    // A missing or null server time is accepted above; one of the wrong kind is not.
    unreadable("a server time that is a text", reply(order(), R"("serverTime":"now")"));
    unreadable("an array at the top", '[' + reply(order()) + ']');
    // Takes off the closing brace and the last digit, so the bytes end in "1700000100." with the
    // object still open.
    unreadable("cut short", reply(fullOrder).chopped(2));
    unreadable("bytes after the reply", reply(order()) + "x");
    unreadable("empty", "");

    // What the document reader reads in a way of its own.
    leftToTheDocument("an order field given twice",
                      reply(order(R"("place":"first","place":"second")")));
    // The direct reader has to return nothing here rather than choose between the two values; the
    // document's choice stands.
    leftToTheDocument("a server time given twice",
                      reply(order(), R"("serverTime":1,"serverTime":2)"));
    leftToTheDocument("an event field given twice",
                      reply(order(R"("events":[{"status":"a","by":"x","by":"y"}])")));
    // The raw string keeps the backslash, and \a is not among the escapes JSON allows.
    leftToTheDocument("an escape outside the grammar", reply(order(R"("note":"\a")")));
}

void TestOrdersReplyReader::readsAsTheDocumentDoes()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, readable);
    QFETCH(bool, direct);

    const std::optional<OrdersReply> expected = readDocumentBody<OrdersReply>(body);
    // Checks the row itself first: one marked readable that the document cannot read fails here,
    // before the direct reader is tried.
    QCOMPARE(expected.has_value(), readable);
    const std::optional<OrdersReply> read = OrdersReplyReader::read(body);
    // Compared with `direct`, not `readable`: having no value here can also mean that the document
    // has to be used.
    QCOMPARE(read.has_value(), direct);
    if (read)
        QVERIFY(*read == *expected);
    // This must hold in each row, also where the direct reader gave nothing. Two empty optionals
    // are equal, so unreadable replies pass as well.
    QVERIFY(readReplyBody<OrdersReply>(body) == expected);

    // A second reading of the same reply takes its orders from the first.
    OrdersReplyMemory memory;
    QVERIFY(memory.read(body) == expected);
    QVERIFY(memory.read(body) == expected);
}

// An order whose object comes again unchanged is the one read before; any
// other is read anew, and a reply that cannot be read changes nothing.
void TestOrdersReplyReader::remembersUnchangedOrders()
{
    const QByteArray first = order(R"("customer":"مریم","note":"زود")");
    const QByteArray second = QByteArray(fullOrder).replace("0001", "0002");
    const QByteArray third = QByteArray(fullOrder).replace("0001", "0003");
    OrdersReplyMemory memory;
    const std::optional<OrdersReply> before = memory.read(reply(first + ',' + second));
    QVERIFY(before);
    // QString shares its buffer between copies, so equal texts at one address show that the order
    // was copied from the earlier reading and not read anew.
    const auto sameText = [](const QString &a, const QString &b) {
        return a == b && a.constData() == b.constData();
    };

    // The list breaks off after a good order. Had this failed reading emptied the memory, the
    // sharing check on `second` below would fail.
    QVERIFY(!memory.read(reply(second + ",{")));
    // Only the note changes. The id is still o-1, so a memory that matched orders by id alone
    // would hand back the old one.
    const QByteArray changed = QByteArray(first).replace("زود", "دیر");
    // `second` now starts at another offset, behind a new order and white space, and still has to
    // be recognised.
    const QByteArray body = reply(third + ",\n " + second + ',' + changed);
    const std::optional<OrdersReply> after = memory.read(body);
    QVERIFY(after);
    QVERIFY(*after == *readDocumentBody<OrdersReply>(body));
    QVERIFY(sameText(after->items[1].customer, before->items[1].customer));
    // The customer's name is the same in both, so only the address can show that the changed order
    // was read anew.
    QVERIFY(!sameText(after->items[2].customer, before->items[0].customer));
    QCOMPARE(after->items[2].note, u"دیر"_s);
}

// The class with Q_OBJECT is declared in a source file, so the moc output has to be included after
// it; without that the program does not link.
QTEST_GUILESS_MAIN(TestOrdersReplyReader)
#include "test_ordersreplyreader.moc"
