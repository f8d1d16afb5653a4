#include "features/orders/ordertexts.h"
#include "storefixture.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Reply = HttpTestServer::Reply;
using Request = HttpTestServer::Request;

Q_DECLARE_METATYPE(HttpTestServer::Reply)
using Post = FakeNotifier::Post;

class StoreOrdersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { f = std::make_unique<StoreFixture>(); }
    void cleanup()
    {
        StoreFixture::settle();
        f.reset();
    }

    void ticksOutsideTheWorkspaceSendNothing();
    void overlappingTicksSendOneRequest();
    void appliesAReply();
    void emptyReplyClearsTheBadge();
    void serverTroubleOnlySetsTheBanner_data();
    void serverTroubleOnlySetsTheBanner();
    void clientErrorsAreShown();
    void pollingSurvivesLeavingTheServer();
    void staleRepliesAreDropped();
    void announcesEachNewOrderOnce();
    void summarisesAfterTheServerWasAway_data();
    void summarisesAfterTheServerWasAway();
    void clickingANotificationShowsTheOrders();
    void theSoundButtonPlaysWhenTurnedOn();

    void acceptingSendsTheSeenStatus();
    void rejectingAsksForAReasonFirst();
    void finishedOrderLeavesAtOnce();
    void conflictsShowTheServersCopy_data();
    void conflictsShowTheServersCopy();
    void refusedAnswerKeepsTheOrder();

    void historyPages();
    void historyFailureKeepsWhatIsShown();
    void historyForAFormerPlaceIsDropped();

    void reasonNeedsSomethingVisible_data();
    void reasonNeedsSomethingVisible();

private:
    std::unique_ptr<StoreFixture> f;
};

void StoreOrdersTest::ticksOutsideTheWorkspaceSendNothing()
{
    f->answer("me", R"({"me":null})");
    f->store->start();
    f->store->connect();
    QTRY_COMPARE(f->store->phase(), Store::Phase::signIn);
    f->clock.advance(11s);
    StoreFixture::settle();
    QVERIFY(f->requestsTo("business-orders").isEmpty());
}

void StoreOrdersTest::overlappingTicksSendOneRequest()
{
    f->enterWorkspace();
    f->answer("business-orders", [](const HttpTestServer::Request &) {
        return Reply::json(200, R"({"items":[]})").after(300);
    });
    f->server.forgetRequests();
    f->clock.advance(5s);
    f->clock.advance(5s);
    f->clock.advance(5s);
    QVERIFY(f->repliesArrived("business-orders"));
    QCOMPARE(f->requestsTo("business-orders").size(), 1);

    f->clock.advance(5s); // the poll is over: the next tick asks again
    QTRY_COMPARE(f->requestsTo("business-orders").size(), 2);
}

void StoreOrdersTest::appliesAReply()
{
    const double serverTime = f->clock.instant + 100;
    f->enterWorkspace(ordersJson({orderJson("w", "accepted"), orderJson("x", "submitted"),
                                  orderJson("y", "ready"), orderJson("z", "submitted")},
                                 serverTime));
    QStringList ids;
    for (const Order &order : f->store->orders()->active())
        ids.append(order.id);
    QCOMPARE(ids, (QStringList{u"x"_s, u"z"_s, u"w"_s, u"y"_s}));
    QCOMPARE(f->store->orders()->waiting(), 2);
    QCOMPARE(f->badge.label, u"۲"_s);
    QCOMPARE(f->store->orders()->skew(), 100.0);
    QVERIFY(!f->store->orders()->offline());

    // Without a server time the skew stays.
    f->answer("business-orders", R"({"items":[]})");
    f->clock.advance(5s);
    QTRY_VERIFY(f->store->orders()->active().isEmpty());
    QCOMPARE(f->store->orders()->skew(), 100.0);
}

void StoreOrdersTest::emptyReplyClearsTheBadge()
{
    f->enterWorkspace(ordersJson({orderJson("x", "submitted")}));
    QCOMPARE(f->badge.label, u"۱"_s);
    f->answer("business-orders", ordersJson({}));
    f->clock.advance(5s);
    QTRY_VERIFY(f->store->orders()->active().isEmpty());
    QVERIFY(f->store->orders()->loaded());
    QVERIFY(!f->badge.label);
}

void StoreOrdersTest::serverTroubleOnlySetsTheBanner_data()
{
    QTest::addColumn<Reply>("trouble");
    QTest::newRow("502") << Reply::json(502, R"({"error":"x"})");
    QTest::newRow("500 with an HTML page") << Reply::json(500, "<html><body>oops</body></html>");
    QTest::newRow("no answer") << Reply::closeMidway();
}

void StoreOrdersTest::serverTroubleOnlySetsTheBanner()
{
    QFETCH(Reply, trouble);
    f->enterWorkspace(ordersJson({orderJson("x", "submitted")}));
    f->answer("business-orders", [trouble](const HttpTestServer::Request &) { return trouble; });
    f->clock.advance(5s);
    QTRY_VERIFY(f->store->orders()->offline());
    QVERIFY(!f->store->messages()->toast());
    QCOMPARE(f->store->orders()->active().size(), 1); // what was shown stays
    QCOMPARE(f->badge.label, u"۱"_s);

    f->answer("business-orders", ordersJson({orderJson("x", "submitted")}));
    f->clock.advance(5s);
    QTRY_VERIFY(!f->store->orders()->offline());
}

void StoreOrdersTest::clientErrorsAreShown()
{
    f->enterWorkspace();
    f->answer("business-orders", R"({"error":"مکان پیدا نشد"})", 404);
    f->clock.advance(5s);
    QTRY_COMPARE(f->store->messages()->toast(), u"مکان پیدا نشد"_s);
    QVERIFY(!f->store->orders()->offline());
}

void StoreOrdersTest::pollingSurvivesLeavingTheServer()
{
    f->enterWorkspace();
    f->answer("business-orders", [](const HttpTestServer::Request &) {
        return Reply::json(200, ordersJson({orderJson("x", "submitted")})).after(200);
    });
    f->clock.advance(5s);     // a poll is out ...
    f->store->changeServer(); // ... when the user goes back to the address screen
    QVERIFY(f->repliesArrived("business-orders"));

    f->answer("business-orders", ordersJson({orderJson("y", "submitted")}));
    f->store->connect();
    QTRY_COMPARE(f->store->phase(), Store::Phase::workspace);
    QTRY_COMPARE(f->store->orders()->active().size(), 1);
    f->answer("business-orders", ordersJson({orderJson("z", "submitted")}));
    f->clock.advance(5s); // the tick polls again: polling did not stop
    QTRY_COMPARE(f->store->orders()->active().first().id, u"z"_s);
}

void StoreOrdersTest::staleRepliesAreDropped()
{
    f->enterWorkspace();
    // A poll for the cafe is still out when the user switches places.
    f->answer("business-orders", [](const HttpTestServer::Request &request) {
        if (request.query.contains("cafe"))
            return Reply::json(200, ordersJson({orderJson("old", "submitted")})).after(200);
        return Reply::json(200, ordersJson({}));
    });
    f->clock.advance(5s);
    QTRY_COMPARE(f->requestsTo("business-orders").size(), 2);
    f->store->requestPlace(u"diner"_s);
    QVERIFY(f->repliesArrived("business-orders"));
    QVERIFY(f->store->orders()->active().isEmpty());
    QVERIFY(f->notifier.posts.isEmpty());

    // A poll that was out before an answer was applied brings the old status.
    f->store->requestPlace(u"cafe"_s);
    f->answer("business-orders", ordersJson({orderJson("o1", "submitted")}));
    QTRY_COMPARE(f->store->orders()->active().size(), 1);
    f->answer("business-orders", [](const HttpTestServer::Request &) {
        return Reply::json(200, ordersJson({orderJson("o1", "submitted")})).after(200);
    });
    f->answer("order-status", "{\"order\":" + orderJson("o1", "accepted") + "}");
    f->clock.advance(5s);                            // this poll is out ...
    f->store->orders()->act(u"o1"_s, u"accepted"_s); // ... while the answer lands
    QTRY_VERIFY(f->store->orders()->busy().isEmpty());
    QVERIFY(f->repliesArrived("business-orders"));
    QCOMPARE(f->store->orders()->active().first().status, u"accepted"_s);
}

void StoreOrdersTest::announcesEachNewOrderOnce()
{
    f->notifier.allowed = true;
    f->store->notifications()->setSound(true);
    f->enterWorkspace(ordersJson({orderJson("a", "submitted"), orderJson("b", "submitted")}));
    QTRY_VERIFY(f->store->notifications()->allowed());
    QCOMPARE(f->notifier.posts,
             (QList<Post>{{u"waiting"_s, u"کافه"_s, u"۲"_s + OrderTexts::waitingSuffix(), true}}));
    f->notifier.posts.clear();

    f->answer("business-orders",
              ordersJson({orderJson("a", "submitted"), orderJson("b", "submitted"),
                          orderJson("c", "submitted", "57")}));
    f->clock.advance(5s);
    // The summary, still on screen, counts the new order too, without a
    // second sound.
    QTRY_COMPARE(f->notifier.posts.size(), 2);
    QCOMPARE(f->notifier.posts,
             (QList<Post>{{u"c"_s, u"کافه · سفارش تازه 57"_s, u"۲ × a — ۹۵۰ تومان"_s, true},
                          {u"waiting"_s, u"کافه"_s, u"۳"_s + OrderTexts::waitingSuffix(), false}}));

    f->store->notifications()->setSound(false);
    QCOMPARE(f->preferences.soundValue, false);
    f->clock.advance(5s);
    StoreFixture::settle();
    QCOMPARE(f->notifier.posts.size(), 2); // nothing new, nothing announced
}

void StoreOrdersTest::summarisesAfterTheServerWasAway_data()
{
    QTest::addColumn<Reply>("away");
    QTest::addColumn<int>("ticks");
    QTest::newRow("server error, two polls") << Reply::json(503, R"({"error":"x"})") << 2;
    QTest::newRow("connection lost for a minute") << Reply::closeMidway() << 12;
}

void StoreOrdersTest::summarisesAfterTheServerWasAway()
{
    QFETCH(Reply, away);
    QFETCH(int, ticks);
    f->enterWorkspace(ordersJson({orderJson("a", "submitted")}));
    QTRY_COMPARE(f->notifier.posts.size(), 1);
    f->store->requestTab(Store::Tab::menu);
    QTRY_COMPARE(f->store->menu()->menu().size(), 2);
    const QString edited = f->store->menu()->menu().first().key.toString();
    f->store->menu()->setField(edited, MenuEditor::Field::name, u"چای دارچین"_s);

    f->answer("business-orders", [away](const Request &) { return away; });
    f->clock.advance(5s);
    QTRY_VERIFY(f->store->orders()->offline());
    for (int tick = 1; tick < ticks; ++tick) {
        f->clock.advance(5s);
        StoreFixture::settle();
    }
    QVERIFY(f->store->orders()->offline());
    QCOMPARE(f->notifier.orderPosts().size(), 1);

    // Back with the order that was already waiting and two new ones.
    f->answer("business-orders",
              ordersJson({orderJson("a", "submitted"), orderJson("b", "submitted"),
                          orderJson("c", "submitted")}));
    f->clock.advance(5s);
    QTRY_COMPARE(f->notifier.orderPosts().size(), 2);
    QVERIFY(!f->store->orders()->offline());
    QCOMPARE(f->notifier.orderPosts().last().id, u"waiting"_s);
    QCOMPARE(f->notifier.orderPosts().last().body, u"۳"_s + OrderTexts::waitingSuffix());
    QCOMPARE(f->store->orders()->active().size(), 3);

    f->clock.advance(5s);
    StoreFixture::settle();
    QCOMPARE(f->notifier.orderPosts().size(), 2);
    QCOMPARE(f->store->menu()->field(edited, MenuEditor::Field::name), u"چای دارچین"_s);
    QVERIFY(f->store->menu()->dirty());
}

void StoreOrdersTest::clickingANotificationShowsTheOrders()
{
    f->enterWorkspace();
    int opened = 0;
    f->store->openWindow = [&] { ++opened; };
    f->answer("ordering", R"({"enabled":true,"open":true,"replySeconds":300})");
    f->answer("business-staff", R"({"staff":[]})");
    f->store->requestTab(Store::Tab::settings);
    f->notifier.onOpen(u"o1"_s);
    QCOMPARE(opened, 1);
    QCOMPARE(f->store->tab(), Store::Tab::orders);
}

void StoreOrdersTest::theSoundButtonPlaysWhenTurnedOn()
{
    f->store->notifications()->toggleSound();
    QVERIFY(f->store->notifications()->sound());
    QCOMPARE(f->preferences.soundValue, true);
    QCOMPARE(f->sound.played, QStringList{u"Glass"_s});
    f->store->notifications()->toggleSound();
    QVERIFY(!f->store->notifications()->sound());
    QCOMPARE(f->sound.played.size(), 1);
}

void StoreOrdersTest::acceptingSendsTheSeenStatus()
{
    f->enterWorkspace(ordersJson({orderJson("o1", "submitted")}));
    f->answer("order-status", "{\"order\":" + orderJson("o1", "accepted") + "}");
    f->answer("business-orders", [](const HttpTestServer::Request &) {
        return Reply::json(200, ordersJson({orderJson("o1", "accepted")})).after(200);
    });
    f->store->orders()->act(u"o1"_s, u"accepted"_s);
    QVERIFY(f->store->orders()->busy().contains(u"o1"_s));

    QTRY_COMPARE(f->requestsTo("order-status").size(), 1);
    QCOMPARE(f->requestsTo("order-status").first().json(),
             (QJsonObject{{u"id"_s, u"o1"_s},
                          {u"status"_s, u"accepted"_s},
                          {u"expected"_s, u"submitted"_s}}));
    QTRY_COMPARE(f->store->orders()->active().first().status, u"accepted"_s);
    QVERIFY(f->store->orders()->busy().contains(u"o1"_s)); // until the follow-up poll is over
    QTRY_VERIFY(f->store->orders()->busy().isEmpty());
}

void StoreOrdersTest::rejectingAsksForAReasonFirst()
{
    f->enterWorkspace(ordersJson({orderJson("o1", "submitted", "12")}));
    f->store->orders()->act(u"o1"_s, u"rejected"_s);
    QVERIFY(f->store->orders()->reasonRequest());
    QCOMPARE(f->store->orders()->reasonRequest()->order.id, u"o1"_s);
    QCOMPARE(f->store->orders()->reasonRequest()->action.status, u"rejected"_s);
    QVERIFY(f->store->orders()->busy().isEmpty());

    f->store->orders()->sendReason(u" \n "_s); // blank: nothing happens
    QVERIFY(f->store->orders()->reasonRequest());
    f->store->orders()->dismissReason();
    QVERIFY(!f->store->orders()->reasonRequest());

    f->store->orders()->act(u"o1"_s, u"rejected"_s);
    f->answer("order-status", "{\"order\":" + orderJson("o1", "rejected") + "}");
    f->store->orders()->sendReason(u"  تمام شد  "_s);
    QVERIFY(!f->store->orders()->reasonRequest());
    QTRY_COMPARE(f->requestsTo("order-status").size(), 1);
    QCOMPARE(f->requestsTo("order-status").first().json().value(u"reason"_s).toString(),
             u"تمام شد"_s);
    StoreFixture::settle();
    QCOMPARE(f->requestsTo("order-status").size(), 1);
}

void StoreOrdersTest::finishedOrderLeavesAtOnce()
{
    f->enterWorkspace(ordersJson({orderJson("o1", "ready")}));
    f->answer("order-status", "{\"order\":" + orderJson("o1", "completed") + "}");
    f->answer("business-orders", [](const HttpTestServer::Request &) { return Reply::never(); });
    f->store->orders()->act(u"o1"_s, u"completed"_s);
    QTRY_VERIFY(f->store->orders()->active().isEmpty()); // before the follow-up poll answers
}

void StoreOrdersTest::conflictsShowTheServersCopy_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QString>("toast");

    QTest::newRow("cancelled elsewhere")
        << "{\"error\":\"x\",\"order\":" + orderJson("o1", "cancelled") + "}" << QStringList()
        << OrderTexts::orderChangedElsewhere();
    QTest::newRow("accepted elsewhere")
        << "{\"error\":\"x\",\"order\":" + orderJson("o1", "accepted") + "}"
        << QStringList{u"accepted"_s} << OrderTexts::orderChangedElsewhere();
    QTest::newRow("without the order") << QByteArray(R"({"error":"وضعیت عوض شده"})")
                                       << QStringList{u"submitted"_s} << u"وضعیت عوض شده"_s;
}

void StoreOrdersTest::conflictsShowTheServersCopy()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, statuses);
    QFETCH(QString, toast);

    f->enterWorkspace(ordersJson({orderJson("o1", "submitted")}));
    f->answer("business-orders", [](const HttpTestServer::Request &) { return Reply::never(); });
    f->answer("order-status", body, 409);
    f->store->orders()->act(u"o1"_s, u"accepted"_s);
    QTRY_COMPARE(f->store->messages()->toast(), toast);
    QStringList shown;
    for (const Order &order : f->store->orders()->active())
        shown.append(order.status.wire());
    QCOMPARE(shown, statuses);
}

void StoreOrdersTest::refusedAnswerKeepsTheOrder()
{
    f->enterWorkspace(ordersJson({orderJson("o1", "submitted")}));
    f->answer("order-status", R"({"error":"اجازه ندارید"})", 403);
    f->store->orders()->act(u"o1"_s, u"accepted"_s);
    QTRY_COMPARE(f->store->messages()->toast(), u"اجازه ندارید"_s);
    QVERIFY(f->store->orders()->busy().isEmpty());
    QCOMPARE(f->store->orders()->active().first().status, u"submitted"_s);
}

void StoreOrdersTest::historyPages()
{
    f->enterWorkspace();
    QList<QByteArray> full;
    for (int i = 0; i < 50; ++i)
        full.append(orderJson(QByteArray("h" + QByteArray::number(i)).constData(), "completed", "1",
                              1000 - i));
    f->answer("business-orders", [&full](const HttpTestServer::Request &request) {
        if (!request.query.contains("scope=history"))
            return Reply::json(200, ordersJson({}));
        if (request.query.contains("before=951"))
            return Reply::json(200, ordersJson({orderJson("older", "rejected")}));
        return Reply::json(200, ordersJson(full));
    });

    f->store->history()->toggle();
    QVERIFY(!f->store->history()->orders()); // still hidden until the page arrives
    QTRY_VERIFY(f->store->history()->orders());
    QCOMPARE(f->store->history()->orders()->size(), 50);
    QVERIFY(f->store->history()->more());

    f->store->history()->loadMore();
    QTRY_COMPARE(f->store->history()->orders()->size(), 51);
    QCOMPARE(f->store->history()->orders()->last().id, u"older"_s);
    QCOMPARE(f->store->history()->orders()->first().id, u"h0"_s);
    QVERIFY(!f->store->history()->more());
    QCOMPARE(f->requestsTo("business-orders").last().query, "before=951&place=cafe&scope=history");

    f->store->history()->toggle();
    QVERIFY(!f->store->history()->orders());
}

void StoreOrdersTest::historyFailureKeepsWhatIsShown()
{
    f->enterWorkspace();
    f->answer("business-orders", ordersJson({orderJson("h1", "completed", "1", 500)}));
    f->store->history()->toggle();
    QTRY_VERIFY(f->store->history()->orders());
    f->answer("business-orders", R"({"error":"بعدا تلاش کن"})", 500);
    f->store->history()->loadMore();
    QTRY_COMPARE(f->store->messages()->toast(), u"بعدا تلاش کن"_s);
    QCOMPARE(f->store->history()->orders()->size(), 1);
}

void StoreOrdersTest::historyForAFormerPlaceIsDropped()
{
    f->enterWorkspace();
    f->answer("business-orders", [](const HttpTestServer::Request &request) {
        if (request.query.contains("scope=history"))
            return Reply::json(200, ordersJson({orderJson("h1", "completed")})).after(200);
        return Reply::json(200, ordersJson({}));
    });
    f->store->history()->toggle();
    f->store->requestPlace(u"diner"_s);
    QVERIFY(f->repliesArrived("business-orders"));
    QVERIFY(!f->store->history()->orders());
}

void StoreOrdersTest::reasonNeedsSomethingVisible_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("sendable");

    QTest::newRow("empty") << QString() << false;
    QTest::newRow("spaces and line breaks") << u" \n\t\r\u00a0\u3000 "_s << false;
    QTest::newRow("zero-width space") << u"\u200b"_s << false;
    QTest::newRow("zero-width non-joiner and joiner") << u"\u200c\u200d"_s << false;
    QTest::newRow("word joiner and byte order mark") << u"\u2060\ufeff"_s << false;
    QTest::newRow("direction marks") << u"\u200e\u200f\u061c"_s << false;
    QTest::newRow("embeddings and overrides") << u"\u202a\u202b\u202c\u202d\u202e"_s << false;
    QTest::newRow("isolates") << u"\u2066\u2067\u2068\u2069"_s << false;
    QTest::newRow("invisible among spaces") << u" \u200b \u200f\n"_s << false;
    QTest::newRow("a word") << u"تمام شد"_s << true;
    QTest::newRow("a word between marks") << u"\u200f\u200bتمام\u200c\u200b"_s << true;
    QTest::newRow("one digit") << u"\u200b۰"_s << true;
    QTest::newRow("an emoji") << u"\U0001F622"_s << true;
}

void StoreOrdersTest::reasonNeedsSomethingVisible()
{
    QFETCH(QString, reason);
    QFETCH(bool, sendable);
    QCOMPARE(OpenOrders::canSendReason(reason), sendable);

    f->enterWorkspace(ordersJson({orderJson("o1", "submitted", "12")}));
    f->answer("order-status", "{\"order\":" + orderJson("o1", "rejected") + "}");
    f->store->orders()->act(u"o1"_s, u"rejected"_s);
    QVERIFY(f->store->orders()->reasonRequest());
    f->store->orders()->sendReason(reason);
    QCOMPARE(!f->store->orders()->reasonRequest(), sendable);
    StoreFixture::settle();
    QCOMPARE(f->requestsTo("order-status").size(), sendable ? 1 : 0);
}

QTEST_GUILESS_MAIN(StoreOrdersTest)
#include "test_orders.moc"
