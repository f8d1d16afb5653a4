// What keeps an order from going unseen: the notification when the server has
// been out of reach for a minute and when it is back, the reminder a minute
// before an order's reply deadline, and per-order notifications that stay on
// screen while the order waits. (What a desktop then shows is tested against
// a notification service of its own in tests/platform.)

#include "features/orders/ordertexts.h"
#include "storefixture.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Reply = HttpTestServer::Reply;

namespace {

// A waiting order whose reply deadline is `replyIn` seconds after `now`, on
// a server whose clock reads `now`.
QByteArray waitingOrders(double now, double replyIn)
{
    QJsonObject order = QJsonDocument::fromJson(orderJson("o1", "submitted", "57")).object();
    order.insert(u"replyBy"_s, now + replyIn);
    return ordersJson({QJsonDocument(order).toJson(QJsonDocument::Compact)}, now);
}

struct Told {
    QString body;
    Notification::Urgency urgency;
    bool closes;
    bool operator==(const Told &) const = default;
};

} // namespace

Q_DECLARE_METATYPE(Told)

class OrderAlertsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { f = std::make_unique<StoreFixture>(); }
    void cleanup()
    {
        StoreFixture::settle();
        f.reset();
    }

    void outageIsToldAfterAMinute_data();
    void outageIsToldAfterAMinute();
    void reminderAMinuteBeforeTheDeadline_data();
    void reminderAMinuteBeforeTheDeadline();
    void orderNotificationsStay();

private:
    // Moves the clock on by five seconds, one poll, and lets it land.
    void poll()
    {
        f->clock.advance(5s);
        QVERIFY(f->repliesArrived("business-orders"));
    }
    std::unique_ptr<StoreFixture> f;
};

void OrderAlertsTest::outageIsToldAfterAMinute_data()
{
    QTest::addColumn<int>("outage");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QList<Told>>("told");

    const Told lost{OrderTexts::connectionLost(), Notification::Urgency::critical, false};
    const Told back{OrderTexts::connectionBack(), Notification::Urgency::normal, true};
    QTest::newRow("10 s") << 10 << true << QList<Told>{};
    QTest::newRow("59 s") << 59 << true << QList<Told>{};
    QTest::newRow("61 s") << 61 << false << QList<Told>{lost};
    QTest::newRow("61 s, then back") << 61 << true << QList<Told>{lost, back};
}

void OrderAlertsTest::outageIsToldAfterAMinute()
{
    QFETCH(int, outage);
    QFETCH(bool, back);
    QFETCH(QList<Told>, told);

    const QByteArray orders = ordersJson({orderJson("o1", "accepted")});
    f->enterWorkspace(orders);
    QVERIFY(f->store->orders()->lastUpdate().startsWith(OrderTexts::lastUpdatePrefix()));
    const double start = f->clock.now();
    f->answer("business-orders", R"({"error":"down"})", 503);
    while (f->clock.now() + 5 <= start + outage)
        poll();
    QVERIFY(f->store->orders()->offline());
    if (back) {
        f->answer("business-orders", orders);
        poll();
        QVERIFY(!f->store->orders()->offline());
    }

    QList<Told> shown;
    for (const Notification &notification : f->notifier.shownAs(u"connection"_s)) {
        QCOMPARE(notification.title, u"کافه"_s);
        shown.append({notification.body, notification.urgency, notification.closeAfter > 0ms});
    }
    QCOMPARE(shown, told);
    QCOMPARE(f->notifier.orderPosts().size(), 0); // no order waits
}

void OrderAlertsTest::reminderAMinuteBeforeTheDeadline_data()
{
    using Meanwhile = std::function<void(StoreFixture &)>;
    QTest::addColumn<double>("replyIn");
    QTest::addColumn<Meanwhile>("at61");
    QTest::addColumn<int>("reminders");

    const Meanwhile nothing = [](StoreFixture &) {};
    const Meanwhile answered = [](StoreFixture &fixture) {
        fixture.answer("order-status", "{\"order\":" + orderJson("o1", "accepted", "57") + "}");
        fixture.answer("business-orders", ordersJson({orderJson("o1", "accepted", "57")}));
        fixture.store->orders()->act(u"o1"_s, u"accepted"_s);
        QTRY_VERIFY(fixture.store->orders()->waiting() == 0);
    };
    const Meanwhile gone = [](StoreFixture &fixture) {
        fixture.answer("business-orders", ordersJson({}));
        fixture.store->orders()->poll();
        QVERIFY(fixture.repliesArrived("business-orders"));
        QTRY_COMPARE(fixture.store->orders()->waiting(), 0);
    };
    QTest::newRow("left waiting") << 75.0 << nothing << 1;
    QTest::newRow("answered at 61 s left") << 75.0 << answered << 0;
    QTest::newRow("gone from the list at 61 s left") << 75.0 << gone << 0;
    QTest::newRow("first seen with under a minute left") << 40.0 << nothing << 0;
}

void OrderAlertsTest::reminderAMinuteBeforeTheDeadline()
{
    using Meanwhile = std::function<void(StoreFixture &)>;
    QFETCH(double, replyIn);
    QFETCH(Meanwhile, at61);
    QFETCH(int, reminders);

    f->notifier.allowed = true;
    f->store->notifications()->setSound(true);
    const double start = f->clock.now();
    f->enterWorkspace(waitingOrders(start, replyIn));
    f->answer("business-orders", [this, start, replyIn](const HttpTestServer::Request &) {
        return Reply::json(200, waitingOrders(f->clock.now(), start + replyIn - f->clock.now()));
    });
    f->clock.advance(std::chrono::milliseconds(qint64((replyIn - 61) * 1000)));
    QVERIFY(f->repliesArrived("business-orders"));
    at61(*f);
    // Past the deadline and well beyond.
    for (int second = 0; second < 80; ++second) {
        f->clock.advance(1s);
        QVERIFY(f->repliesArrived("business-orders"));
    }
    // The server may list it as waiting still: nothing of it stays on screen.
    QCOMPARE(f->notifier.onScreen, QStringList());

    const QList<Notification> shown = f->notifier.shownAs(u"o1"_s);
    QList<Notification> reminded;
    std::copy_if(
        shown.cbegin(), shown.cend(), std::back_inserter(reminded),
        [](const Notification &n) { return n.title.endsWith(OrderTexts::reminderSuffix()); });
    QCOMPARE(reminded.size(), reminders);
    if (reminders == 0)
        return;
    const Notification &reminder = reminded.first();
    QCOMPARE(reminder.title,
             u"کافه"_s + OrderTexts::freshOrderTitle() + u"57"_s + OrderTexts::reminderSuffix());
    QCOMPARE(reminder.body, u"۲ × a — ۹۵۰ تومان"_s);
    QVERIFY(reminder.sound);
    QCOMPARE(reminder.urgency, Notification::Urgency::critical);
    QVERIFY(reminder.resident);
}

void OrderAlertsTest::orderNotificationsStay()
{
    f->enterWorkspace(ordersJson({orderJson("a", "submitted")}));
    QTRY_COMPARE(f->notifier.shown.size(), 1);
    // The summary after sign-in goes by the service's own timing.
    QCOMPARE(f->notifier.shown.last().id, u"waiting"_s);
    QCOMPARE(f->notifier.shown.last().urgency, Notification::Urgency::normal);
    QVERIFY(!f->notifier.shown.last().resident);

    f->answer("business-orders",
              ordersJson({orderJson("a", "submitted"), orderJson("b", "submitted")}));
    poll();
    QCOMPARE(f->notifier.shownAs(u"b"_s).size(), 1);
    const Notification order = f->notifier.shownAs(u"b"_s).first();
    QCOMPARE(order.urgency, Notification::Urgency::critical);
    QVERIFY(order.resident);
    QCOMPARE(order.closeAfter, 0ms);
    // The summary keeps its count current, and its own timing.
    QCOMPARE(f->notifier.shown.last().id, u"waiting"_s);
    QCOMPARE(f->notifier.shown.last().body, u"۲"_s + OrderTexts::waitingSuffix());
    QCOMPARE(f->notifier.shown.last().urgency, Notification::Urgency::normal);
    QCOMPARE(f->notifier.onScreen, (QStringList{u"b"_s, u"waiting"_s}));
}

QTEST_GUILESS_MAIN(OrderAlertsTest)
#include "test_orderalerts.moc"
