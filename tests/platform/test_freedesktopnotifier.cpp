// The notifier against a notification service of our own on the session bus.

#include "fakenotificationserver.h"
#include "fakes/fakeplatform.h"
#include "platform/freedesktopnotifier.h"
#include "session/sessiontexts.h"

#include <QCoroTask>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// For QTest::ignoreMessage, which swallows one matching message and fails the test if none comes.
// It is therefore set just before the request that is expected to fail, once per outage.
const QRegularExpression failureLine(u"^notification authorization failed: .+"_s);

} // namespace

// Here the service lives in the test's own process, on a separate bus connection, so tests can
// read its records directly. Both ends share one event loop: a post reaches the service only while
// that loop runs, which is why the checks wait with QTRY macros or roundTrip(). A typical test
// starts the server, adjusts it, authorizes a panel, posts, and then looks at what the server
// recorded.
class TestFreedesktopNotifier : public QObject {
    Q_OBJECT

    struct Panel {
        FakeSoundPlayer sound;
        bool active = false;
        // Comes after the members it uses, as members are built in order. The callback holds the
        // Panel's address, so a Panel must stay where it was made; m_panel keeps it on the heap.
        FreedesktopNotifier notifier{sound, [this] { return active; }};
    };

    std::unique_ptr<FakeNotificationServer> m_server;
    std::unique_ptr<Panel> m_panel;

    // Called again within a test, this acts as a restart: the records are empty and the
    // capabilities are back at their defaults.
    bool startServer()
    {
        // Without this, make_unique would build the new server while the old one still held the
        // name.
        m_server.reset(); // one at a time: a restart gives up the name first
        m_server = std::make_unique<FakeNotificationServer>();
        return m_server->registered();
    }
    // A panel whose notifier has asked the running service.
    bool startAuthorizedPanel()
    {
        // The notifier asks the service here, so tests change the server's capabilities before
        // calling this.
        m_panel = std::make_unique<Panel>();
        return QCoro::waitFor(m_panel->notifier.request());
    }
    FreedesktopNotifier &notifier() { return m_panel->notifier; }
    // Every Notify sent before this returns has reached the service: the bus
    // keeps the order of one connection's calls.
    void roundTrip() { QCoro::waitFor(m_panel->notifier.refresh()); }

private Q_SLOTS:
    // A skip in initTestCase() skips all the tests of the class, so none of them has to check for
    // the bus.
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (scripts/test runs the tests under dbus-run-session)");
    }

    // The notifier goes first, so it does not live to see its service disappear.
    void cleanup()
    {
        m_panel.reset();
        m_server.reset();
    }

    void postSendsOneNotification()
    {
        QVERIFY(startServer());
        QVERIFY(startAuthorizedPanel());
        notifier().post(u"o-1"_s, u"Cafe · 57"_s, u"2 × tea"_s, false);

        QTRY_COMPARE(m_server->notifications.size(), 1);
        const FakeNotificationServer::Notification &shown = m_server->notifications.first();
        QCOMPARE(shown.appName, SessionTexts::panelTitle());
        QCOMPARE(shown.replacesID, 0u);
        QCOMPARE(shown.appIcon, u"ir.tavrin.panel"_s);
        QCOMPARE(shown.summary, u"Cafe · 57"_s);
        QCOMPARE(shown.body, u"2 × tea"_s);
        // Actions travel as a flat list of key and label pairs, so two entries are one action:
        // "default", the click on the notification itself, and its label.
        QCOMPARE(shown.actions.value(0), u"default"_s);
        QCOMPARE(shown.actions.size(), 2);
        QCOMPARE(shown.hints.value(u"desktop-entry"_s), QVariant(u"ir.tavrin.panel"_s));
        // In the notification protocol -1 leaves the time to the service, while 0 means that it
        // does not expire.
        QCOMPARE(shown.expireTimeout, -1);
    }

    // An order to answer stays until someone acts; the service keeps it
    // where it can. News of the connection coming back closes by itself.
    void urgencyAndKeeping_data()
    {
        QTest::addColumn<Notification>("posted");
        QTest::addColumn<bool>("serverKeeps");
        QTest::addColumn<uchar>("urgency");
        QTest::addColumn<bool>("resident");
        QTest::addColumn<int>("expireTimeout");

        // The only one that asks to be resident. The hint is expected just where the service lists
        // "persistence"; without that, critical urgency and a timeout of 0 still keep the order on
        // screen.
        const Notification order{.id = u"o-1"_s,
                                 .title = u"Cafe"_s,
                                 .body = u"tea"_s,
                                 .urgency = Notification::Urgency::critical,
                                 .resident = true};
        // Critical but not resident: it gets a timeout of 0, yet no hint even from a service that
        // could keep it.
        const Notification lost{.id = u"connection"_s,
                                .title = u"Cafe"_s,
                                .body = u"away"_s,
                                .urgency = Notification::Urgency::critical};
        // Its 300 ms go out as the timeout, and the panel also closes it itself, so it disappears
        // even if the service ignores the timeout.
        const Notification back{
            .id = u"connection"_s, .title = u"Cafe"_s, .body = u"back"_s, .closeAfter = 300ms};
        const Notification summary{.id = u"waiting"_s, .title = u"Cafe"_s, .body = u"2"_s};
        QTest::newRow("order, kept by the service") << order << true << uchar(2) << true << 0;
        QTest::newRow("order, service keeps nothing") << order << false << uchar(2) << false << 0;
        QTest::newRow("connection lost") << lost << true << uchar(2) << false << 0;
        QTest::newRow("connection back") << back << true << uchar(1) << false << 300;
        // Neither urgent nor timed, so it falls back to urgency 1 and the service's own timeout of
        // -1.
        QTest::newRow("summary") << summary << true << uchar(1) << false << -1;
    }

    void urgencyAndKeeping()
    {
        QFETCH(Notification, posted);
        QFETCH(bool, serverKeeps);
        QFETCH(uchar, urgency);
        QFETCH(bool, resident);
        QFETCH(int, expireTimeout);

        QVERIFY(startServer());
        // The server's default list lacks "persistence", so the other rows run without it.
        if (serverKeeps)
            m_server->capabilities.append(u"persistence"_s);
        QVERIFY(startAuthorizedPanel());
        notifier().show(posted);
        QTRY_COMPARE(m_server->notifications.size(), 1);
        const FakeNotificationServer::Notification &shown = m_server->notifications.first();
        QCOMPARE(shown.hints.value(u"urgency"_s).value<uchar>(), urgency);
        // The hint has to be absent, not merely false, when it does not apply.
        QCOMPARE(shown.hints.contains(u"resident"_s), resident);
        if (resident)
            QCOMPARE(shown.hints.value(u"resident"_s), QVariant(true));
        QCOMPARE(shown.expireTimeout, expireTimeout);
        // The service must be told to close exactly the number it handed out. Posts without
        // closeAfter are checked at once, without waiting for a late close.
        if (posted.closeAfter > 0ms)
            QTRY_COMPARE(m_server->closed, QList<uint>{shown.id});
        else
            QCOMPARE(m_server->closed, QList<uint>{});
    }

    // A newer post under the same id is not closed by the older one's timer.
    void replacedNotificationIsNotClosed()
    {
        QVERIFY(startServer());
        QVERIFY(startAuthorizedPanel());
        notifier().show(
            {.id = u"connection"_s, .title = u"Cafe"_s, .body = u"back"_s, .closeAfter = 200ms});
        QTRY_COMPARE(m_server->notifications.size(), 1);
        notifier().show({.id = u"connection"_s,
                         .title = u"Cafe"_s,
                         .body = u"away"_s,
                         .urgency = Notification::Urgency::critical});
        // The replacement has arrived; the first post's 200 ms timer may still be pending, and
        // that is the one which must do no harm.
        QTRY_COMPARE(m_server->notifications.size(), 2);
        // A later timer of another id: once it has closed its own, the
        // earlier timer has run too.
        notifier().show(
            {.id = u"other"_s, .title = u"Cafe"_s, .body = u"x"_s, .closeAfter = 200ms});
        QTRY_COMPARE(m_server->notifications.size(), 3);
        QTRY_VERIFY(!m_server->closed.isEmpty());
        // The third notification is the only one closed. Had the older timer closed "connection",
        // its number would stand in the list ahead of this one.
        QCOMPARE(m_server->closed, QList<uint>{m_server->notifications.at(2).id});
    }

    // The order posted in between shows that the notifier remembers a service number for each of
    // its own ids, and not just the latest: the third post must name the first one's number.
    void sameIdReplacesOlderNotification()
    {
        QVERIFY(startServer());
        QVERIFY(startAuthorizedPanel());
        notifier().post(u"waiting"_s, u"Cafe"_s, u"one"_s, false);
        QTRY_COMPARE(m_server->notifications.size(), 1);
        const uint first = m_server->notifications.at(0).id;

        notifier().post(u"order-9"_s, u"Cafe"_s, u"an order"_s, false);
        notifier().post(u"waiting"_s, u"Cafe"_s, u"two"_s, false);
        QTRY_COMPARE(m_server->notifications.size(), 3);
        QCOMPARE(m_server->notifications.at(1).replacesID, 0u);
        QCOMPARE(m_server->notifications.at(2).replacesID, first);
        QCOMPARE(m_server->notifications.at(2).body, u"two"_s);
    }

    // No event loop runs between the three posts, so the answer to the first can't have been seen
    // when the others are made. They have no number to replace yet and must wait; of those waiting
    // only the latest counts. The service thus gets "one" and then "three", and "two" is dropped.
    void postsBeforeTheServiceAnswersStillReplace()
    {
        QVERIFY(startServer());
        QVERIFY(startAuthorizedPanel());
        notifier().post(u"waiting"_s, u"Cafe"_s, u"one"_s, false);
        notifier().post(u"waiting"_s, u"Cafe"_s, u"two"_s, false);
        notifier().post(u"waiting"_s, u"Cafe"_s, u"three"_s, false);

        QTRY_COMPARE(m_server->notifications.size(), 2);
        // A surplus third Notify could still be on its way; after the round trip the count is
        // final.
        roundTrip();
        QCOMPARE(m_server->notifications.size(), 2);
        QCOMPARE(m_server->notifications.at(1).replacesID, m_server->notifications.at(0).id);
        QCOMPARE(m_server->notifications.at(1).body, u"three"_s);
    }

    void closedNotificationIsNotReplaced()
    {
        QVERIFY(startServer());
        QVERIFY(startAuthorizedPanel());
        notifier().post(u"waiting"_s, u"Cafe"_s, u"one"_s, false);
        QTRY_COMPARE(m_server->notifications.size(), 1);
        // Emitted straight from the server, as when the user dismisses it; the panel has not asked
        // for any close.
        Q_EMIT m_server->NotificationClosed(m_server->notifications.at(0).id, 2);
        // The signal left the server before its answer to this refresh, so the notifier hears of
        // the close before the next post.
        roundTrip();

        notifier().post(u"waiting"_s, u"Cafe"_s, u"two"_s, false);
        QTRY_COMPARE(m_server->notifications.size(), 2);
        QCOMPARE(m_server->notifications.at(1).replacesID, 0u);
    }

    // A number from the old service means nothing to the new one and might belong to another
    // notification there, so the post after a restart must go out as a new one, with replacesID 0.
    void restartedServiceNumbersAfresh()
    {
        QVERIFY(startServer());
        QVERIFY(startAuthorizedPanel());
        notifier().post(u"waiting"_s, u"Cafe"_s, u"one"_s, false);
        QTRY_COMPARE(m_server->notifications.size(), 1);

        QVERIFY(startServer());
        // Runs the event loop until the notifier has dealt with the new service.
        roundTrip();
        notifier().post(u"waiting"_s, u"Cafe"_s, u"two"_s, false);
        // The count is 1 and not 2, because the restarted server has no record of the first post.
        QTRY_COMPARE(m_server->notifications.size(), 1);
        QCOMPARE(m_server->notifications.at(0).replacesID, 0u);
    }

    // With sound on, exactly one side plays. The panel plays "Glass" itself when it is active or
    // when the service can't play sounds, and tells the service to stay silent; otherwise the
    // service plays. With sound off, neither does.
    void soundRule_data()
    {
        QTest::addColumn<bool>("sound");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("servicePlaysSound");
        QTest::addColumn<bool>("glass");
        QTest::addColumn<QString>("hint");

        QTest::newRow("sound off") << false << false << true << false << u"suppress-sound"_s;
        QTest::newRow("active") << true << true << true << true << u"suppress-sound"_s;
        QTest::newRow("background") << true << false << true << false << u"sound-name"_s;
        QTest::newRow("background, service without sound")
            << true << false << false << true << u"suppress-sound"_s;
    }

    void soundRule()
    {
        QFETCH(bool, sound);
        QFETCH(bool, active);
        QFETCH(bool, servicePlaysSound);
        QFETCH(bool, glass);
        QFETCH(QString, hint);

        QVERIFY(startServer());
        if (!servicePlaysSound)
            m_server->capabilities.removeAll(u"sound"_s);
        QVERIFY(startAuthorizedPanel());
        // Set after request() on purpose: the notifier learns it through the Panel's callback, so
        // the value at the time of the post is what counts.
        m_panel->active = active;
        notifier().post(u"o-1"_s, u"Cafe"_s, u"tea"_s, sound);

        // No waiting here: the panel's own sound must have been played by the time post() returns.
        QCOMPARE(m_panel->sound.played, glass ? QStringList{u"Glass"_s} : QStringList());
        QTRY_COMPARE(m_server->notifications.size(), 1);
        const QVariantMap hints = m_server->notifications.first().hints;
        // The two hints exclude each other, so each branch also checks that the opposite one is
        // absent.
        if (hint == u"sound-name"_s) {
            QCOMPARE(hints.value(u"sound-name"_s), QVariant(u"message-new-instant"_s));
            QVERIFY(!hints.contains(u"suppress-sound"_s));
        } else {
            QCOMPARE(hints.value(u"suppress-sound"_s), QVariant(true));
            QVERIFY(!hints.contains(u"sound-name"_s));
        }
    }

    // With no service to play it, the panel plays the sound in the background too, unlike the
    // "background" row of soundRule. Only switching sound off keeps it silent.
    void withoutServiceOnlyTheSoundPlays_data()
    {
        QTest::addColumn<bool>("sound");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QStringList>("played");

        QTest::newRow("background") << true << false << QStringList{u"Glass"_s};
        QTest::newRow("active") << true << true << QStringList{u"Glass"_s};
        QTest::newRow("sound off") << false << false << QStringList();
    }

    void withoutServiceOnlyTheSoundPlays()
    {
        QFETCH(bool, sound);
        QFETCH(bool, active);
        QFETCH(QStringList, played);

        // Built by hand and not through startAuthorizedPanel(), since the request is meant to
        // fail: no server is running yet.
        m_panel = std::make_unique<Panel>();
        m_panel->active = active;
        QTest::ignoreMessage(QtWarningMsg, failureLine);
        QVERIFY(!QCoro::waitFor(m_panel->notifier.request()));

        // The service appears only now: the notifier goes by what it was told.
        QVERIFY(startServer());
        m_panel->notifier.post(u"o-1"_s, u"Cafe"_s, u"tea"_s, sound);
        QCOMPARE(m_panel->sound.played, played);
        // A Notify sent by the post would have arrived before this returns, so the empty list
        // below means that none was sent.
        roundTrip();
        QVERIFY(m_server->notifications.isEmpty());
    }

    // Item names and customers' notes reach the title and the body. A
    // service that reads markup in bodies, or might, gets them escaped; the
    // summary is plain text to every service and goes as it is.
    void outsideTextStaysText_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("escaped");

        // Covers tags with and without attributes, a ready-made entity, and plain text that merely
        // contains an ampersand and angle brackets.
        const QStringList hostile{u"<img src=\"http://x/b.png\">"_s, u"<b>bold</b>"_s, u"&amp;"_s,
                                  u"<a href=\"http://x/pay\">pay here</a>"_s,
                                  u"Fish & Chips <large>"_s};
        // Bodies go unescaped only to a service that has answered and does not list "body-markup".
        // Not knowing counts as reading markup: a service that failed to answer, or one that has
        // just replaced the service that was asked.
        const QList<std::pair<QString, bool>> services{{u"reads markup"_s, true},
                                                       {u"plain bodies"_s, false},
                                                       {u"capabilities unanswered"_s, true},
                                                       {u"another service took over"_s, true}};
        // Four services with five texts each make twenty rows, named after both so that a failure
        // tells which pair broke.
        for (const auto &[service, escaped] : services) {
            for (const QString &text : hostile)
                QTest::addRow("%s: %s", qPrintable(service), qPrintable(text))
                    << service << text << escaped;
        }
    }

    void outsideTextStaysText()
    {
        QFETCH(QString, service);
        QFETCH(QString, text);
        QFETCH(bool, escaped);

        QVERIFY(startServer());
        // For the takeover, the first service is the plain one. A notifier that still went by its
        // answer would leave the text unescaped, and the row would fail.
        if (service == u"plain bodies"_s || service == u"another service took over"_s)
            m_server->capabilities.removeAll(u"body-markup"_s);
        m_server->listsCapabilities = service != u"capabilities unanswered"_s;
        QVERIFY(startAuthorizedPanel());
        if (service == u"another service took over"_s) {
            // One that reads markup, before the panel has asked it anything.
            QDBusServiceWatcher watcher(u"org.freedesktop.Notifications"_s,
                                        QDBusConnection::sessionBus(),
                                        QDBusServiceWatcher::WatchForRegistration);
            // In place before the restart, so the news of the new owner can't be missed.
            QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
            // The new server has the default capabilities again, "body-markup" among them.
            QVERIFY(startServer());
            QVERIFY(registered.wait());
            QCoreApplication::processEvents(); // the notifier's copy of that news
        }

        notifier().post(u"o-1"_s, text, u"1 × "_s + text, false);
        QTRY_COMPARE(m_server->notifications.size(), 1);
        const FakeNotificationServer::Notification &shown = m_server->notifications.first();
        QCOMPARE(shown.summary, text);
        // Only the outside text is escaped, so the "1 × " in front stays the same in both cases.
        // The ready-made entity gets its ampersand escaped once more, and so appears as it was
        // typed.
        QCOMPARE(shown.body, u"1 × "_s + (escaped ? text.toHtmlEscaped() : text));
    }

    // A service need not send an activation token. The click must open the order either way.
    void clickRaisesWindowThenOpens_data()
    {
        QTest::addColumn<QString>("token");

        QTest::newRow("Wayland, with activation token") << u"token-1"_s;
        QTest::newRow("no token") << QString();
    }

    void clickRaisesWindowThenOpens()
    {
        QFETCH(QString, token);

        QVERIFY(startServer());
        QVERIFY(startAuthorizedPanel());
        QStringList events;
        // Both callbacks write to one list, so the final comparison checks their order as well as
        // their number.
        notifier().raiseWindow = [&events](const QString &received) {
            events.append(u"raise "_s + received);
        };
        notifier().onOpen = [&events](const QString &) { events.append(u"open"_s); };
        notifier().post(u"o-1"_s, u"Cafe"_s, u"tea"_s, false);
        QTRY_COMPARE(m_server->notifications.size(), 1);

        m_server->click(m_server->notifications.first().id, token);
        // Without a token raiseWindow is still called, with an empty string, so the first event is
        // then "raise " with nothing after it.
        QTRY_COMPARE(events, (QStringList{u"raise "_s + token, u"open"_s}));
    }

    // Signals go to every listener on the bus, so clicks on other programs' notifications arrive
    // here too. Two cases must be ignored: a number the panel was never given, and its own number
    // with an action key other than "default".
    void clickOnSomeoneElsesNotificationIsIgnored()
    {
        QVERIFY(startServer());
        QVERIFY(startAuthorizedPanel());
        int opened = 0;
        notifier().onOpen = [&opened](const QString &) { ++opened; };
        notifier().post(u"o-1"_s, u"Cafe"_s, u"tea"_s, false);
        QTRY_COMPARE(m_server->notifications.size(), 1);

        m_server->click(m_server->notifications.first().id + 100, u"token"_s);
        Q_EMIT m_server->ActionInvoked(m_server->notifications.first().id, u"other"_s);
        // Nothing happening can't be waited for directly; both signals left the server before its
        // answer to this refresh, so a wrong reaction would have been counted by now.
        roundTrip();
        QCOMPARE(opened, 0);
    }

    void serviceMissing_data()
    {
        QTest::addColumn<bool>("sessionBus");

        QTest::newRow("no notification service") << true;
        QTest::newRow("no session bus") << false;
    }

    void serviceMissing()
    {
        QFETCH(bool, sessionBus);

        // A QDBusConnection made from a name that was never connected is a disconnected one, which
        // stands for a desktop without a session bus.
        QDBusConnection bus =
            sessionBus ? QDBusConnection::sessionBus() : QDBusConnection(u"never-connected"_s);
        // On such a bus the request itself would start a service, so a missing one can't be
        // tested. sessionBus is checked first because interface() is null on a disconnected
        // connection.
        if (sessionBus && bus.interface()->activatableServiceNames().value().contains(
                              u"org.freedesktop.Notifications"_s))
            QSKIP("this bus starts a notification service on demand");

        FakeSoundPlayer sound;
        // Made directly and not as a Panel, whose notifier is given no connection to use.
        FreedesktopNotifier notifier(
            sound, [] { return false; }, bus);
        QTest::ignoreMessage(QtWarningMsg, failureLine);
        // The one announced line is let through; any further warning fails the test, including one
        // from the refresh below.
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        QVERIFY(!QCoro::waitFor(notifier.request()));
        QVERIFY(!notifier.authorized());
        // The outage goes on: refreshing says so again without a new line.
        QVERIFY(!QCoro::waitFor(notifier.refresh()));
    }

    // A failure is logged once per outage, not once per panel: after the service has been back,
    // losing it again has to write the line a second time.
    void serviceComingAndGoing()
    {
        m_panel = std::make_unique<Panel>();
        QTest::ignoreMessage(QtWarningMsg, failureLine);
        QVERIFY(!QCoro::waitFor(notifier().request()));

        QVERIFY(startServer());
        // Unlike a post, a refresh asks the service anew, so the panel recovers without being
        // restarted.
        QVERIFY(QCoro::waitFor(notifier().refresh()));
        QVERIFY(notifier().authorized());

        // Destroying the server takes it off the bus, and the next refresh has to withdraw the
        // authorization.
        m_server.reset();
        QTest::ignoreMessage(QtWarningMsg, failureLine);
        QVERIFY(!QCoro::waitFor(notifier().refresh()));
        QVERIFY(!notifier().authorized());
    }
};

// No display is needed, but D-Bus delivery and the waiting macros rely on the event loop of the
// QCoreApplication this creates.
QTEST_GUILESS_MAIN(TestFreedesktopNotifier)
#include "test_freedesktopnotifier.moc"
