// Orders on the local city server: answers and their conflicts, expiry of
// unanswered orders, history pages, and orders placed as a customer.

#include "devserverharness.h"
#include "records.h"

#include <QJsonArray>
#include <QSet>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One character from the Arabic block, U+0600 to U+06FF, is enough, so a message may mix in digits
// or Latin words. Empty text gives false, so the callers also learn that there was a message at
// all.
bool isPersian(const QString &text)
{
    return std::ranges::any_of(
        text, [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

// Builds one line of an order. The quantity is an int, so bodies with a fraction or a wrong type
// are written out as raw JSON elsewhere.
QJsonObject line(const QString &item, int qty)
{
    return {{u"id"_s, item}, {u"qty"_s, qty}};
}

} // namespace

// Places orders through a client that is not signed in, answers them as the owner or staff, and
// checks status codes, events and history lists. An order starts as submitted, and each answer
// names the status its sender believes the order has, so a late answer is caught as a conflict.
// All tests share one server but mostly use fresh orders or a place of their own, so they do not
// upset each other's counts. initTestCase adds orders to the seed before the server starts, since
// the history tests need more than a page of them.
class TestDevServerOrders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void staleAnswerGetsCurrentOrder();
    void answers_data();
    void answers();
    void invisibleReasonIsNoReason_data();
    void invisibleReasonIsNoReason();
    void unansweredOrdersExpire();
    void historyPages();
    void historyPageKeepsItsLastSecond();
    void customerOrderRefusals_data();
    void customerOrderRefusals();
    void closedPlaceTakesNoOrders();

private:
    QString placeOrder(const QString &place = u"cafe"_s);
    Response answer(ApiClient &client, const QString &id, const QString &status,
                    const QString &expected, const std::optional<QString> &reason = std::nullopt);
    QList<Order> orders(const QString &place, const QString &scope,
                        std::optional<double> before = {});

    DevServerProcess m_server;
    std::unique_ptr<ApiClient> m_owner;
    std::unique_ptr<ApiClient> m_customer;
};

void TestDevServerOrders::initTestCase()
{
    QJsonObject seed = testSeed();
    // Fifty-one answered orders that all changed in the same second.
    QJsonArray orders = seed.value(u"orders").toArray();
    // They belong to a place of their own, so the histories of the other places keep the counts
    // their tests expect.
    for (int i = 0; i < 51; ++i) {
        orders.append(QJsonObject{{u"place"_s, u"tied"_s},
                                  {u"status"_s, u"rejected"_s},
                                  {u"reason"_s, u"بسته بودیم"_s},
                                  {u"created"_s, 1700000000},
                                  {u"items"_s, QJsonArray{line(u"soup"_s, 1)}}});
    }
    // toArray() gave a copy, so the longer list has to be put back into the seed.
    seed.insert(u"orders"_s, orders);
    QVERIFY2(m_server.start(seed), qPrintable(m_server.failure()));
    m_owner = std::make_unique<ApiClient>(m_server);
    m_customer = std::make_unique<ApiClient>(m_server);
    QVERIFY(m_owner->signIn(u"owner"_s, u"owner-secret"_s));
}

// Orders two teas and returns the new order's id. An empty string stands for a refusal or an
// unreadable reply, which lets callers test for either outcome with isEmpty().
QString TestDevServerOrders::placeOrder(const QString &place)
{
    const Response placed = m_customer->post(
        u"customer-order"_s, {{u"place"_s, place}, {u"items"_s, QJsonArray{line(u"tea"_s, 2)}}});
    const auto reply = OrderReply::fromJson(placed.json);
    return placed.status == 200 && reply ? reply->order.id : QString();
}

// The expected status is what the sender last saw; the server answers 409 when the order has moved
// on since. The reason field is left out altogether when none is given, so a missing reason and a
// blank one are different requests.
Response TestDevServerOrders::answer(ApiClient &client, const QString &id, const QString &status,
                                     const QString &expected, const std::optional<QString> &reason)
{
    QJsonObject body{{u"id"_s, id}, {u"status"_s, status}, {u"expected"_s, expected}};
    if (reason)
        body.insert(u"reason"_s, *reason);
    return client.post(u"order-status"_s, body);
}

// Returns one page of a place's orders. A failed or unreadable reply, or one without the server's
// time, gives an empty list, the same as a place with no orders.
QList<Order> TestDevServerOrders::orders(const QString &place, const QString &scope,
                                         std::optional<double> before)
{
    QList<std::pair<QString, QString>> query{{u"place"_s, place}, {u"scope"_s, scope}};
    // The time goes out in whole seconds, so 1700000000.7 is sent as 1700000000. Converting to an
    // integer also avoids the exponent form QString::number would give a double this large.
    if (before)
        query.append({u"before"_s, QString::number(qint64(*before))});
    const Response response = m_owner->get(u"business-orders"_s, query);
    const auto reply = OrdersReply::fromJson(response.json);
    if (response.status != 200 || !reply || !reply->serverTime)
        return {};
    return reply->items;
}

void TestDevServerOrders::staleAnswerGetsCurrentOrder()
{
    const QString id = placeOrder();
    QVERIFY(!id.isEmpty());

    // A second client with its own session, so that two people answer the same order.
    ApiClient staff(m_server);
    QVERIFY(staff.signIn(u"staff"_s, u"staff-secret"_s));
    QCOMPARE(answer(staff, id, u"accepted"_s, u"submitted"_s).status, 200);

    // The owner still sees the order as new and rejects it.
    const Response stale = answer(*m_owner, id, u"rejected"_s, u"submitted"_s, u"دیر شد"_s);
    // The conflict reply carries the order as it now stands, so the owner's device can show it
    // without asking again.
    QCOMPARE(stale.status, 409);
    QVERIFY(isPersian(stale.error()));
    const auto current = Order::fromJson(stale.json[u"order"]);
    QVERIFY(current);
    QCOMPARE(current->id, id);
    QCOMPARE(current->status, u"accepted"_s);
    // The last event is still the staff's, so the refused rejection added nothing to the order.
    QCOMPARE(current->events.last().by, u"staff"_s);
}

void TestDevServerOrders::answers_data()
{
    // Statuses the order is taken through before the answer under test; an empty list tests a new
    // order.
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("status");
    // Kept apart from the text because a request with no reason and one with a blank reason are
    // both tested, and a QString column alone would not tell them apart clearly.
    QTest::addColumn<bool>("withReason");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("httpStatus");

    const QStringList fresh;
    const QStringList accepted{u"accepted"_s};
    QTest::newRow("accept") << fresh << u"accepted"_s << false << QString() << 200;
    // The spaces around the words are there on purpose: the stored reason must come back trimmed.
    QTest::newRow("reject with a reason")
        << fresh << u"rejected"_s << true << u"  تمام شد "_s << 200;
    QTest::newRow("reject without a reason") << fresh << u"rejected"_s << false << QString() << 400;
    QTest::newRow("reject with a blank reason")
        << fresh << u"rejected"_s << true << u" \t"_s << 400;
    QTest::newRow("deliver a new order") << fresh << u"completed"_s << false << QString() << 400;
    // The preparing step may be skipped, so an accepted order can go straight to ready.
    QTest::newRow("ready without preparing") << accepted << u"ready"_s << false << QString() << 200;
    QTest::newRow("back to new") << accepted << u"submitted"_s << false << QString() << 400;
    QTest::newRow("cancel while preparing") << QStringList{u"accepted"_s, u"preparing"_s}
                                            << u"cancelled"_s << true << u"خراب شد"_s << 200;
    QTest::newRow("deliver") << QStringList{u"accepted"_s, u"ready"_s} << u"completed"_s << false
                             << QString() << 200;
    // A delivered order is final: even with a proper reason it cannot be cancelled.
    QTest::newRow("cancel a delivered order")
        << QStringList{u"accepted"_s, u"ready"_s, u"completed"_s} << u"cancelled"_s << true
        << u"دیر"_s << 400;
    QTest::newRow("unknown status") << fresh << u"on-hold"_s << false << QString() << 400;
}

void TestDevServerOrders::answers()
{
    QFETCH(QStringList, path);
    QFETCH(QString, status);
    QFETCH(bool, withReason);
    QFETCH(QString, reason);
    QFETCH(int, httpStatus);

    const QString id = placeOrder();
    QVERIFY(!id.isEmpty());
    QString current = u"submitted"_s;
    // Each answer names the status the one before it left. With the path accepted, ready, the
    // steps expect submitted and then accepted, and the answer under test expects ready.
    for (const QString &step : std::as_const(path)) {
        QCOMPARE(answer(*m_owner, id, step, current).status, 200);
        current = step;
    }

    // The expected status is right here, so a refusal comes from the rules for the step or the
    // reason (400) and not from a conflict (409).
    const Response response =
        answer(*m_owner, id, status, current, withReason ? std::optional(reason) : std::nullopt);
    QCOMPARE(response.status, httpStatus);
    if (httpStatus != 200) {
        QVERIFY(isPersian(response.error()));
        return;
    }
    const auto reply = OrderReply::fromJson(response.json);
    QVERIFY(reply);
    QCOMPARE(reply->order.status, status);
    const OrderEvent &event = reply->order.events.last();
    QCOMPARE(event.status, status);
    QCOMPARE(event.by, u"owner"_s);
    QCOMPARE(event.reason, reason.trimmed());
    // An order's update time is the time of its latest event, and the history is sorted by it.
    QCOMPARE(reply->order.updated, event.at);
}

void TestDevServerOrders::invisibleReasonIsNoReason_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("refused");

    // Each text is made only of characters that show nothing, such as direction marks, joiners and
    // spaces. trimmed() removes white space but not the zero-width marks, so a plain check for a
    // blank reason would let these through.
    const QList<std::pair<const char *, QString>> invisible = {
        {"zero-width space", u"\u200B"_s},
        {"joiners", u"\u200C\u200D"_s},
        {"word joiner and byte-order mark", u"\u2060\uFEFF"_s},
        {"direction marks", u"\u200E\u200F"_s},
        {"embeddings and overrides", u"\u202A\u202B\u202C\u202D\u202E"_s},
        {"isolates", u"\u2066\u2067\u2068\u2069"_s},
        {"white space with them", u" \t\n\u200B\u00A0\u2066 "_s},
    };
    // Rejecting and cancelling both need a reason, so each text is tried with both.
    for (const auto &[name, reason] : invisible) {
        QTest::addRow("reject: %s", name) << u"rejected"_s << reason << true;
        QTest::addRow("cancel: %s", name) << u"cancelled"_s << reason << true;
    }
    // Invisible marks are fine next to real words; one visible word is enough to make a reason.
    QTest::newRow("reject: words behind a mark") << u"rejected"_s << u"\u200Fتمام شد"_s << false;
    QTest::newRow("cancel: words between isolates")
        << u"cancelled"_s << u"\u2067خراب شد\u2069"_s << false;
}

// A reason that shows nothing tells the customer nothing.
void TestDevServerOrders::invisibleReasonIsNoReason()
{
    QFETCH(QString, status);
    QFETCH(QString, reason);
    QFETCH(bool, refused);

    const QString id = placeOrder();
    QVERIFY(!id.isEmpty());
    QString current = u"submitted"_s;
    // Rejecting answers a new order, but a cancellation here starts from an order already taken
    // on, so it is accepted first.
    if (status == u"cancelled") {
        QCOMPARE(answer(*m_owner, id, u"accepted"_s, current).status, 200);
        current = u"accepted"_s;
    }
    const Response response = answer(*m_owner, id, status, current, reason);
    QCOMPARE(response.status, refused ? 400 : 200);
    if (refused)
        QCOMPARE(response.error(), u"برای رد یا لغو سفارش، دلیلش را برای مشتری بنویس."_s);
}

void TestDevServerOrders::unansweredOrdersExpire()
{
    // The seed holds a new order of half an hour ago; the place gives ten minutes.
    const QList<Order> history = orders(u"cafe"_s, u"history"_s);
    // Found by its customer's name, since the server gives out the order's id.
    const auto late = std::ranges::find(history, u"دیرکرده"_s, &Order::customer);
    QVERIFY(late != history.end());
    QCOMPARE(late->status, u"expired"_s);
    QCOMPARE(late->events.last().by, u"system"_s);
    // The expiry is dated to the moment the time ran out, not to when the server noticed. Placed
    // thirty minutes ago with ten minutes to answer, the order expired twenty minutes ago.
    QCOMPARE(late->events.last().at, late->replyBy);
    QCOMPARE(late->updated, late->replyBy);
    QVERIFY(!orders(u"cafe"_s, u"active"_s).contains(*late));

    // The owner's device may still show the order as new. Accepting it then is a conflict, and the
    // reply shows that it has expired.
    const Response tooLate = answer(*m_owner, late->id, u"accepted"_s, u"submitted"_s);
    QCOMPARE(tooLate.status, 409);
    QCOMPARE(tooLate.json[u"order"][u"status"].toString(), u"expired"_s);

    // A place that gives one second: its new order runs out while nobody answers.
    const QString quick = placeOrder(u"quick"_s);
    QVERIFY(!quick.isEmpty());
    // Asks the server again until the order has left the active list, for at most five seconds;
    // the order itself has only one.
    QTRY_VERIFY_WITH_TIMEOUT(orders(u"quick"_s, u"active"_s).isEmpty(), 5000);
    const QList<Order> expired = orders(u"quick"_s, u"history"_s);
    QCOMPARE(expired.size(), 1);
    QCOMPARE(expired.first().id, quick);
    // The deadline is counted from the order's creation plus the seconds the place allows.
    QCOMPARE(expired.first().replyBy, expired.first().created + 1);
}

void TestDevServerOrders::historyPages()
{
    // Seventy delivered orders: five a day for two weeks.
    const QList<Order> first = orders(u"bistro"_s, u"history"_s);
    // A page holds at least fifty orders, latest change first, so the last one marks where the
    // next page starts.
    QVERIFY(first.size() >= 50);
    QVERIFY(std::ranges::is_sorted(first, std::ranges::greater(), &Order::updated));

    // Cut down to a whole second and used as a strict limit: if the last order changed at
    // 1700000000.7, the next page holds orders from before 1700000000.
    const double before = std::trunc(first.last().updated);
    const QList<Order> second = orders(u"bistro"_s, u"history"_s, before);
    QVERIFY(!second.isEmpty());
    QVERIFY(
        std::ranges::all_of(second, [&](const Order &order) { return order.updated < before; }));

    // Seventy different ids among seventy orders in total means that no order is repeated and none
    // is lost between the two pages.
    QSet<QString> ids;
    for (const Order &order : first + second)
        ids.insert(order.id);
    QCOMPARE(ids.size(), 70);
    QCOMPARE(first.size() + second.size(), 70);
    // Asking again from the end of the last page gives an empty list, which is how a reader knows
    // to stop.
    QVERIFY(orders(u"bistro"_s, u"history"_s, std::trunc(second.last().updated)).isEmpty());
    QVERIFY(orders(u"bistro"_s, u"active"_s).isEmpty());
}

void TestDevServerOrders::historyPageKeepsItsLastSecond()
{
    const QList<Order> first = orders(u"tied"_s, u"history"_s);
    // A page does not stop in the middle of a second. If it were cut at fifty, the next page would
    // ask for orders before that same second, and the fifty-first would never be shown.
    QCOMPARE(first.size(), 51);
    QVERIFY(orders(u"tied"_s, u"history"_s, std::trunc(first.last().updated)).isEmpty());
}

void TestDevServerOrders::customerOrderRefusals_data()
{
    // Whole bodies as raw JSON, since several rows hold types the helpers cannot build. 409 marks
    // a well-formed order that cannot be taken as things stand, 400 a bad request, and 404 an
    // unknown place.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("httpStatus");

    QTest::newRow("online ordering off")
        << R"({"place":"bistro","items":[{"id":"soup","qty":1}]})"_ba << 409;
    QTest::newRow("unavailable item")
        << R"({"place":"cafe","items":[{"id":"juice","qty":1}]})"_ba << 409;
    QTest::newRow("item without a price")
        << R"({"place":"cafe","items":[{"id":"special","qty":1}]})"_ba << 409;
    // An id the menu does not have is a bad request, unlike the two rows above, whose items exist
    // but cannot be ordered.
    QTest::newRow("item not on the menu")
        << R"({"place":"cafe","items":[{"id":"nope","qty":1}]})"_ba << 400;
    QTest::newRow("unknown place")
        << R"({"place":"nowhere","items":[{"id":"tea","qty":1}]})"_ba << 404;
    QTest::newRow("no items") << R"({"place":"cafe","items":[]})"_ba << 400;
    QTest::newRow("no quantity") << R"({"place":"cafe","items":[{"id":"tea","qty":0}]})"_ba << 400;
    QTest::newRow("half a tea") << R"({"place":"cafe","items":[{"id":"tea","qty":1.5}]})"_ba << 400;
    QTest::newRow("items not a list") << R"({"place":"cafe","items":"tea"})"_ba << 400;
    QTest::newRow("line not an object") << R"({"place":"cafe","items":["tea"]})"_ba << 400;
    QTest::newRow("note not a text")
        << R"({"place":"cafe","items":[{"id":"tea","qty":1}],"note":7})"_ba << 400;
}

void TestDevServerOrders::customerOrderRefusals()
{
    QFETCH(QByteArray, body);
    QFETCH(int, httpStatus);

    const Response response =
        m_customer->postRaw(u"customer-order"_s, body, m_server.origin().toUtf8());
    QCOMPARE(response.status, httpStatus);
    QVERIFY(isPersian(response.error()));
}

void TestDevServerOrders::closedPlaceTakesNoOrders()
{
    // The panel is read first because opening and closing a place needs its current revision.
    const auto panels = PanelsReply::fromJson(m_owner->get(u"business-panels"_s).json);
    QVERIFY(panels);
    const auto corner = std::ranges::find(panels->items, u"corner"_s, &Panel::id);
    QVERIFY(corner != panels->items.end());

    const QJsonObject closing{{u"place"_s, u"corner"_s},
                              {u"revision"_s, corner->revision},
                              {u"value"_s, u"closed"_s},
                              {u"minutes"_s, 120}};
    // One character more makes a revision that cannot match the current one. It is sent first, and
    // the good request then succeeds with the original revision, so the refused one changed
    // nothing.
    QJsonObject stale = closing;
    stale.insert(u"revision"_s, corner->revision + u"0"_s);
    QCOMPARE(m_owner->post(u"business-open-state"_s, stale).status, 409);
    QCOMPARE(m_owner->post(u"business-open-state"_s, closing).status, 200);

    const auto ordering =
        Ordering::fromJson(m_owner->get(u"ordering"_s, {{u"place"_s, u"corner"_s}}).json);
    QVERIFY(ordering);
    QVERIFY(!ordering->open);
    QVERIFY(placeOrder(u"corner"_s).isEmpty());

    // The revision read at the start is still accepted after the closing, so changing the open
    // state does not move it, unlike a change to the menu.
    QCOMPARE(m_owner
                 ->post(u"business-open-state"_s, {{u"place"_s, u"corner"_s},
                                                   {u"revision"_s, corner->revision},
                                                   {u"value"_s, u"schedule"_s}})
                 .status,
             200);
    // An order goes through again once the place follows its schedule, so the refusal above came
    // from the closing and not from the menu.
    QVERIFY(!placeOrder(u"corner"_s).isEmpty());
}

QTEST_GUILESS_MAIN(TestDevServerOrders)
#include "test_devserver_orders.moc"
