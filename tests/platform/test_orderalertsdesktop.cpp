// The orders' notifications as a desktop shows them: the store with the real
// notifier, against a notification service in a process of its own and the
// loopback test server. Each order's notification lasts as long as the order
// waits; at most three are on screen, and a summary counts the rest. A
// service that comes up after the panel, or anew, is shown them at once.

#include "features/orders/ordertexts.h"
#include "notificationserviceprocess.h"
#include "platform/freedesktopnotifier.h"
#include "storefixture.h"

#include <QCoroTask>
#include <QDBusConnectionInterface>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Reply = HttpTestServer::Reply;
using Shown = NotificationServiceProcess::Shown;

namespace {

const QString placeTitle = u"کافه"_s;

QString orderTitle(const QString &number)
{
    return placeTitle + OrderTexts::freshOrderTitle() + number;
}

// An open order as the server lists it: order `id` has the number `number`,
// was created at `created` and waits for an answer until `replyBy`.
struct Listed {
    QString id;
    QString number;
    QString status = u"submitted"_s;
    double created = 0;
    double replyBy = 0;
};

} // namespace

// The store wired to the real notifier on the session bus, the other desktop
// services faked, and the loopback server whose open orders each test sets.
class DesktopStore {
public:
    DesktopStore()
    {
        preferences.serverURLValue = server.apiBase().toString();
        server.fallback = [this](const HttpTestServer::Request &request) {
            const QByteArray name = request.path.mid(request.path.lastIndexOf('/') + 1);
            if (name == "business-orders")
                return Reply::json(200,
                                   ordersNow(request.query.contains("diner") ? elsewhere : listed));
            const auto route = routes.constFind(name);
            return route == routes.cend() ? Reply::json(404, R"({"error":"nope"})")
                                          : Reply::json(200, *route);
        };
        routes.insert("me", R"({"me":{"id":"u1","username":"owner"}})");
        routes.insert("business-panels", R"({"items":[
            {"id":"cafe","role":"owner","revision":"r1","data":{"title":"کافه","menu_items":[]}},
            {"id":"diner","role":"owner","revision":"r2","data":{"title":"رستوران","menu_items":[]}}]})");
        store = std::make_unique<Store>(StoreServices{
            preferences, notifier, badge, sound, clock, autostart, ticketPrinter,
            [](const QUrl &base) { return std::make_shared<APIClient>(base, false); }});
    }

    // The workspace of the first place, with notifications allowed (or, when
    // no service runs, refused) and the orders of `listed` polled since.
    [[nodiscard]] bool enterWorkspace(bool allowed = true)
    {
        store->start();
        store->connect();
        Notifications *notifications = store->notifications();
        return QTest::qWaitFor([this, notifications, allowed] {
                   return store->phase() == Store::Phase::workspace && store->orders()->loaded() &&
                          notifications->allowed() == allowed;
               }) &&
               poll();
    }

    // Five seconds on, one poll applied, and every notification call it
    // brought answered by the service.
    [[nodiscard]] bool poll()
    {
        QSignalSpy applied(store->orders(), &OpenOrders::lastUpdateChanged);
        clock.advance(5s);
        if (!applied.wait())
            return false;
        QCoro::waitFor(notifier.flush(5s));
        return true;
    }

    void setStatus(const QString &id, const QString &status)
    {
        for (Listed &order : listed) {
            if (order.id == id)
                order.status = status;
        }
    }

    HttpTestServer server;
    QHash<QByteArray, QByteArray> routes;
    // The place's open orders, as the next poll finds them.
    QList<Listed> listed;
    // The second place's, watched in the background.
    QList<Listed> elsewhere;
    MemoryPreferences preferences;
    FakeBadge badge;
    FakeSoundPlayer sound;
    ManualClock clock;
    MemoryAutostart autostart;
    FakeTicketPrinter ticketPrinter;
    bool active = false;
    FreedesktopNotifier notifier{sound, [this] { return active; }};
    std::unique_ptr<Store> store;

private:
    QByteArray ordersNow(const QList<Listed> &open) const
    {
        QList<QByteArray> orders;
        for (const Listed &order : open) {
            QJsonObject json =
                QJsonDocument::fromJson(orderJson(qPrintable(order.id), qPrintable(order.status),
                                                  qPrintable(order.number)))
                    .object();
            json.insert(u"created"_s, order.created);
            json.insert(u"replyBy"_s, order.replyBy);
            orders.append(QJsonDocument(json).toJson(QJsonDocument::Compact));
        }
        return ordersJson(orders, clock.now());
    }
};

class OrderAlertsDesktopTest : public QObject {
    Q_OBJECT

    std::unique_ptr<NotificationServiceProcess> m_service;
    std::unique_ptr<DesktopStore> f;

    // What is on screen, and what should be, in one order.
    QStringList shownSorted() const { return sorted(m_service->shownSummaries()); }
    static QStringList sorted(QStringList summaries)
    {
        summaries.sort();
        return summaries;
    }
    std::optional<Shown> summary() const
    {
        for (const Shown &shown : m_service->shown()) {
            if (shown.summary == placeTitle)
                return shown;
        }
        return std::nullopt;
    }
    // Stops the service and waits until the bus has let go of its name.
    [[nodiscard]] bool stopService()
    {
        m_service.reset();
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        return QTest::qWaitFor([bus] {
            return !bus->isServiceRegistered(u"org.freedesktop.Notifications"_s).value();
        });
    }
    // New orders o1…oN, numbered 101…, each created a second after the other.
    void order(int count, double replyIn = 300)
    {
        const double now = f->clock.now();
        for (int n = 1; n <= count; ++n) {
            f->listed.append({u"o%1"_s.arg(n), QString::number(100 + n), u"submitted"_s, now + n,
                              now + replyIn});
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (scripts/test runs the tests under dbus-run-session)");
    }

    void init()
    {
        m_service = std::make_unique<NotificationServiceProcess>();
        QVERIFY(m_service->start());
        f = std::make_unique<DesktopStore>();
    }

    void cleanup()
    {
        StoreFixture::settle();
        f.reset();
        m_service.reset();
    }

    void orderNotificationGoesWhenTheOrderStopsWaiting_data();
    void orderNotificationGoesWhenTheOrderStopsWaiting();
    void aBurstShowsTheNewestThreeAndTheCount_data();
    void aBurstShowsTheNewestThreeAndTheCount();
    void summaryGoesWhenNothingWaits_data();
    void summaryGoesWhenNothingWaits();
    void aServiceThatComesUpIsShownWhatWaits_data();
    void aServiceThatComesUpIsShownWhatWaits();
    void anOrderElsewhereIsShownUnderItsPlace();
};

void OrderAlertsDesktopTest::orderNotificationGoesWhenTheOrderStopsWaiting_data()
{
    using Meanwhile = std::function<void(DesktopStore &)>;
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::addColumn<QStringList>("stays");

    const QStringList second{orderTitle(u"102"_s)};
    QTest::newRow("answered on another device") << Meanwhile([](DesktopStore &f) {
        f.setStatus(u"o1"_s, u"accepted"_s);
        QVERIFY(f.poll());
    }) << second;
    QTest::newRow("gone from the list") << Meanwhile([](DesktopStore &f) {
        f.listed.removeFirst();
        QVERIFY(f.poll());
    }) << second;
    // The server still lists it as waiting: its deadline alone takes it away,
    // its reminder a minute before with it.
    QTest::newRow("expired") << Meanwhile([](DesktopStore &f) {
        for (int second = 0; second < 100; ++second)
            f.clock.advance(1s);
        QVERIFY(f.poll());
    }) << second;
    // Watched in the background, a place left keeps what it told.
    QTest::newRow("place left") << Meanwhile([](DesktopStore &f) {
        f.store->requestPlace(u"diner"_s);
        QTRY_VERIFY(f.store->orders()->loaded());
        QVERIFY(f.poll());
    }) << QStringList{orderTitle(u"101"_s), orderTitle(u"102"_s)};
    QTest::newRow("place left, its orders not announced elsewhere")
        << Meanwhile([](DesktopStore &f) {
               f.store->watches()->setAnnounces(u"cafe"_s, false);
               f.store->requestPlace(u"diner"_s);
               QTRY_VERIFY(f.store->orders()->loaded());
               QVERIFY(f.poll());
           })
        << QStringList();
    QTest::newRow("signed out") << Meanwhile([](DesktopStore &f) {
        f.store->signOut();
        QCoro::waitFor(f.notifier.flush(5s));
    }) << QStringList();
}

void OrderAlertsDesktopTest::orderNotificationGoesWhenTheOrderStopsWaiting()
{
    using Meanwhile = std::function<void(DesktopStore &)>;
    QFETCH(Meanwhile, meanwhile);
    QFETCH(QStringList, stays);

    QVERIFY(f->enterWorkspace());
    order(2, 90);
    f->listed[1].replyBy += 600;
    QVERIFY(f->poll());
    QCOMPARE(shownSorted(), sorted({orderTitle(u"101"_s), orderTitle(u"102"_s)}));

    meanwhile(*f);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(shownSorted(), sorted(stays));
}

void OrderAlertsDesktopTest::aBurstShowsTheNewestThreeAndTheCount_data()
{
    QTest::addColumn<bool>("active");

    QTest::newRow("panel in the background") << false;
    QTest::newRow("panel in front") << true;
}

void OrderAlertsDesktopTest::aBurstShowsTheNewestThreeAndTheCount()
{
    QFETCH(bool, active);

    f->active = active;
    f->store->notifications()->setSound(true);
    QVERIFY(f->enterWorkspace());
    order(8);
    std::reverse(f->listed.begin(), f->listed.end()); // the list's order is not the age
    QVERIFY(f->poll());

    QCOMPARE(shownSorted(), sorted({orderTitle(u"106"_s), orderTitle(u"107"_s),
                                    orderTitle(u"108"_s), placeTitle}));
    QCOMPARE(summary()->body, u"۸"_s + OrderTexts::waitingSuffix());
    QCOMPARE(summary()->urgency, 2);
    const QList<NotificationServiceProcess::Call> calls = m_service->calls();
    const auto sounding =
        std::count_if(calls.cbegin(), calls.cend(), [](const auto &call) { return call.sound; });
    QCOMPARE(sounding + f->sound.played.size(), 1);
    QCOMPARE(f->sound.played.size(), active ? 1 : 0);

    // Two without a notification of their own are answered elsewhere.
    f->setStatus(u"o1"_s, u"accepted"_s);
    f->setStatus(u"o2"_s, u"rejected"_s);
    QVERIFY(f->poll());
    QCOMPARE(summary()->body, u"۶"_s + OrderTexts::waitingSuffix());
    QCOMPARE(m_service->shown().size(), 4);

    // A newer order takes the place of the oldest shown.
    f->listed.prepend({u"o9"_s, u"109"_s, u"submitted"_s, f->clock.now(), f->clock.now() + 300});
    QVERIFY(f->poll());
    QCOMPARE(shownSorted(), sorted({orderTitle(u"107"_s), orderTitle(u"108"_s),
                                    orderTitle(u"109"_s), placeTitle}));
    QCOMPARE(summary()->body, u"۷"_s + OrderTexts::waitingSuffix());

    // One with a notification is answered: none comes back in its place.
    f->setStatus(u"o8"_s, u"accepted"_s);
    QVERIFY(f->poll());
    QCOMPARE(shownSorted(), sorted({orderTitle(u"107"_s), orderTitle(u"109"_s), placeTitle}));
    QCOMPARE(summary()->body, u"۶"_s + OrderTexts::waitingSuffix());

    for (Listed &order : f->listed)
        order.status = u"accepted"_s;
    QVERIFY(f->poll());
    QCOMPARE(m_service->shownSummaries(), QStringList());
}

void OrderAlertsDesktopTest::summaryGoesWhenNothingWaits_data()
{
    QTest::addColumn<bool>("dismissed");

    QTest::newRow("left on screen") << false;
    QTest::newRow("dismissed by the user") << true;
}

void OrderAlertsDesktopTest::summaryGoesWhenNothingWaits()
{
    QFETCH(bool, dismissed);

    // Waiting already at the start: the summary tells how many.
    order(2);
    QVERIFY(f->enterWorkspace());
    QCOMPARE(m_service->shownSummaries(), QStringList{placeTitle});
    QCOMPARE(summary()->body, u"۲"_s + OrderTexts::waitingSuffix());
    if (dismissed) {
        m_service->dismiss(summary()->id);
        QVERIFY(m_service->shown().isEmpty());
        // The service told of it before it answered this.
        QCoro::waitFor(f->notifier.refresh());
    }
    const auto posted = m_service->calls().size();

    f->setStatus(u"o1"_s, u"accepted"_s);
    QVERIFY(f->poll());
    // The count is kept current while it is shown; one the user closed
    // stays closed.
    if (dismissed) {
        QCOMPARE(m_service->calls().size(), posted);
        QVERIFY(m_service->shown().isEmpty());
    } else {
        QCOMPARE(summary()->body, u"۱"_s + OrderTexts::waitingSuffix());
    }

    f->setStatus(u"o2"_s, u"accepted"_s);
    QVERIFY(f->poll());
    QCOMPARE(m_service->shownSummaries(), QStringList());
}

void OrderAlertsDesktopTest::aServiceThatComesUpIsShownWhatWaits_data()
{
    QTest::addColumn<bool>("serviceAtStart");
    QTest::addColumn<int>("waitingAtStart");
    QTest::addColumn<int>("arriving");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("summaryBody");

    const QString none;
    QTest::newRow("came up after the panel, orders waiting since the start")
        << false << 2 << 0 << QStringList{placeTitle} << u"۲"_s + OrderTexts::waitingSuffix();
    QTest::newRow("came up after the panel, an order came meanwhile")
        << false << 0 << 1 << QStringList{orderTitle(u"101"_s)} << none;
    QTest::newRow("came up after the panel, a burst came meanwhile")
        << false << 0 << 5
        << sorted({orderTitle(u"103"_s), orderTitle(u"104"_s), orderTitle(u"105"_s), placeTitle})
        << u"۵"_s + OrderTexts::waitingSuffix();
    QTest::newRow("started anew") << true << 0 << 1 << QStringList{orderTitle(u"101"_s)} << none;
}

void OrderAlertsDesktopTest::aServiceThatComesUpIsShownWhatWaits()
{
    QFETCH(bool, serviceAtStart);
    QFETCH(int, waitingAtStart);
    QFETCH(int, arriving);
    QFETCH(QStringList, shown);
    QFETCH(QString, summaryBody);

    if (!serviceAtStart) {
        QVERIFY(stopService());
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^notification authorization failed"_s));
    }
    f->store->notifications()->setSound(true);
    order(waitingAtStart);
    QVERIFY(f->enterWorkspace(serviceAtStart));
    order(arriving);
    QVERIFY(f->poll());
    if (serviceAtStart) {
        QCOMPARE(shownSorted(), shown);
        QVERIFY(stopService());
    }

    // No poll in between: it is shown as soon as it is there.
    m_service = std::make_unique<NotificationServiceProcess>();
    QVERIFY(m_service->start());
    QTRY_COMPARE(shownSorted(), shown);
    QVERIFY(f->store->notifications()->allowed());
    if (!summaryBody.isEmpty())
        QCOMPARE(summary()->body, summaryBody);
    // The sound came with the news, from the panel while no service was
    // there to play it.
    for (const Shown &notification : m_service->shown())
        QVERIFY(!notification.sound);
    QCOMPARE(f->sound.played.size(), serviceAtStart ? 0 : 1);

    // Told once: the next poll shows nothing again.
    QCoro::waitFor(f->notifier.flush(5s));
    const auto posted = m_service->calls().size();
    QVERIFY(f->poll());
    QCOMPARE(m_service->calls().size(), posted);
}

void OrderAlertsDesktopTest::anOrderElsewhereIsShownUnderItsPlace()
{
    QVERIFY(f->enterWorkspace());
    // The restaurant's first poll, with nothing waiting there, is in.
    QTRY_VERIFY(f->server.repliesOwed("business-orders") == 0);
    StoreFixture::settle();

    const double now = f->clock.now();
    f->elsewhere.append({u"d1"_s, u"201"_s, u"submitted"_s, now, now + 300});
    QVERIFY(f->poll());
    const QString title = u"رستوران"_s + OrderTexts::freshOrderTitle() + u"201"_s;
    QTRY_COMPARE(m_service->shownSummaries(), QStringList{title});
    const Shown shown = m_service->shown().first();
    QCOMPARE(shown.body, u"۲ × a — ۹۵۰ تومان"_s);
    QCOMPARE(shown.urgency, 2);
    QVERIFY(shown.resident);

    f->store->signOut();
    QCoro::waitFor(f->notifier.flush(5s));
    QTRY_COMPARE(m_service->shownSummaries(), QStringList());
}

QTEST_GUILESS_MAIN(OrderAlertsDesktopTest)
#include "test_orderalertsdesktop.moc"
