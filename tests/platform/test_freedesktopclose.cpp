// Withdrawing notifications, against a notification service in a process of
// its own: what it keeps on screen is what a desktop would show.

#include "fakes/fakeplatform.h"
#include "notificationserviceprocess.h"
#include "platform/freedesktopnotifier.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QProcess>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Each row plays a list of steps through a real notifier, then compares three things: what the
// service still shows, how many CloseNotification calls it received, and which ids the notifier
// reported as closed by someone else. The panel's id doubles as the title, so the service's
// summaries can be matched to it.
class TestFreedesktopClose : public QObject {
    Q_OBJECT

    std::unique_ptr<NotificationServiceProcess> m_service;
    // Declared before the notifier that is built on it, so it is also destroyed after it.
    FakeSoundPlayer m_sound;
    std::unique_ptr<FreedesktopNotifier> m_notifier;
    // The ids the notifier reported gone without being closed by the panel.
    QStringList m_reported;
    // Gives each post a body of its own, so a second "show a" differs from the first.
    int m_posts = 0;

    // Every call the notifier sent has been answered.
    void flush() { QCoro::waitFor(m_notifier->flush(5s)); }

    qsizetype callsOf(const QString &method) const
    {
        const QList<NotificationServiceProcess::Call> calls = m_service->calls();
        return std::count_if(calls.cbegin(), calls.cend(),
                             [&method](const auto &call) { return call.method == method; });
    }

    // One step: "show ID", "close ID", "dismiss ID" (the user closes it),
    // "hold" or "release" (the service's answers to Notify), "flush".
    void run(const QString &step)
    {
        const QStringList words = step.split(u' ');
        const QString id = words.value(1);
        if (words.first() == u"show") {
            m_notifier->show({.id = id,
                              .title = id,
                              .body = QString::number(++m_posts),
                              .urgency = Notification::Urgency::critical,
                              .resident = true});
        } else if (words.first() == u"close") {
            m_notifier->close(id);
        } else if (words.first() == u"dismiss") {
            // The post has to be on screen first, or the loop below would find nothing to dismiss.
            flush();
            for (const NotificationServiceProcess::Shown &shown : m_service->shown()) {
                if (shown.summary == id)
                    m_service->dismiss(shown.id);
            }
            // The service reports the dismissal by a signal, which needs the event loop. Waiting
            // for it here means the next step meets a notifier that already knows.
            QTRY_VERIFY(m_reported.contains(id));
        } else if (words.first() == u"hold" || words.first() == u"release") {
            m_service->holdReplies(words.first() == u"hold");
        } else if (words.first() == u"flush") {
            flush();
        } else {
            // This returns from run() alone; the caller has to look at the test's state to stop.
            QFAIL(qPrintable(u"no such step: "_s + step));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (scripts/test runs the tests under dbus-run-session)");
    }

    // Every row gets a fresh service, so its recorded calls start empty and the counts below need
    // no baseline. The service must be up before request() asks it.
    void init()
    {
        m_service = std::make_unique<NotificationServiceProcess>();
        QVERIFY(m_service->start());
        m_notifier = std::make_unique<FreedesktopNotifier>(m_sound, [] { return false; });
        m_notifier->onClosed = [this](const QString &id) { m_reported.append(id); };
        QVERIFY(QCoro::waitFor(m_notifier->request()));
    }

    // The notifier goes before its service, and the service's destructor waits for the process to
    // end before the next init() starts another one under the same name.
    void cleanup()
    {
        m_notifier.reset();
        m_service.reset();
        m_reported.clear();
        m_posts = 0;
    }

    void closeWithdraws_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("closes");
        QTest::addColumn<QStringList>("reported");

        const QStringList none;
        QTest::newRow("posted, then closed") << QStringList{u"show a"_s, u"show b"_s, u"close a"_s}
                                             << QStringList{u"b"_s} << 1 << none;
        // While held, the service shows "a" but keeps back its number, which a close needs. The
        // close has to be remembered until the release, then sent once.
        QTest::newRow("closed while its Notify is in flight")
            << QStringList{u"hold"_s, u"show a"_s, u"close a"_s, u"release"_s} << none << 1 << none;
        QTest::newRow("closed while a replacement is in flight")
            << QStringList{u"show a"_s, u"flush"_s,   u"hold"_s,
                           u"show a"_s, u"close a"_s, u"release"_s}
            << none << 1 << none;
        // The first post is withdrawn and the second must survive: one close arrives, and "a" is
        // on screen at the end.
        QTest::newRow("closed in flight, then posted again")
            << QStringList{u"hold"_s, u"show a"_s, u"close a"_s, u"show a"_s, u"release"_s}
            << QStringList{u"a"_s} << 1 << none;
        QTest::newRow("replaced by a newer post")
            << QStringList{u"show a"_s, u"flush"_s, u"show a"_s} << QStringList{u"a"_s} << 0
            << none;
        QTest::newRow("an id never shown")
            << QStringList{u"show a"_s, u"close b"_s} << QStringList{u"a"_s} << 0 << none;
        QTest::newRow("closed twice")
            << QStringList{u"show a"_s, u"close a"_s, u"close a"_s} << none << 1 << none;
        // Once the user has dismissed it there is nothing left to withdraw, so the later close
        // sends no call, and the id is reported once.
        QTest::newRow("dismissed by the user, then closed")
            << QStringList{u"show a"_s, u"dismiss a"_s, u"close a"_s} << none << 0
            << QStringList{u"a"_s};
        QTest::newRow("dismissed by the user, then posted again")
            << QStringList{u"show a"_s, u"dismiss a"_s, u"show a"_s} << QStringList{u"a"_s} << 0
            << QStringList{u"a"_s};
    }

    void closeWithdraws()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, shown);
        QFETCH(int, closes);
        QFETCH(QStringList, reported);

        for (const QString &step : steps) {
            run(step);
            if (QTest::currentTestFailed())
                return;
        }
        // Closes may still be waiting for an answer to Notify; reading the screen before they are
        // through would fail at random.
        flush();
        QCOMPARE(m_service->shownSummaries(), shown);
        QCOMPARE(callsOf(u"CloseNotification"_s), closes);
        // The service also signals NotificationClosed for the panel's own closes; those must not
        // show up here.
        QCOMPARE(m_reported, reported);
    }

    // The panel's process ends right after closeAll(): the calls must have
    // left by then, also those that wait for an answer to Notify.
    void quitWithdrawsEverything_data()
    {
        QTest::addColumn<bool>("inFlight");

        QTest::newRow("shown") << false;
        QTest::newRow("Notify in flight at the quit") << true;
    }

    void quitWithdrawsEverything()
    {
        QFETCH(bool, inFlight);

        m_service->holdReplies(inFlight);
        QProcess panel;
        panel.setProcessChannelMode(QProcess::ForwardedChannels);
        panel.start(QStringLiteral(QUITTING_PANEL), {u"a"_s, u"b"_s, u"c"_s});
        if (inFlight) {
            // All three have arrived but none is answered, so the panel process can't know their
            // numbers yet when it comes to withdraw them.
            QTRY_COMPARE(callsOf(u"Notify"_s), 3);
            QCOMPARE(m_service->shownSummaries(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
            m_service->holdReplies(false);
        }
        // Longer than the ten seconds the panel process allows closeAll(), so a slow withdrawal is
        // not taken for a hang.
        QTRY_COMPARE_WITH_TIMEOUT(panel.state(), QProcess::NotRunning, 20'000);
        QCOMPARE(panel.exitStatus(), QProcess::NormalExit);
        // The exit code starts at 1 and becomes 0 only after request() succeeded and closeAll()
        // returned.
        QCOMPARE(panel.exitCode(), 0);
        // This process's own notifier posts nothing here, so the three calls are the panel
        // process's.
        QCOMPARE(callsOf(u"Notify"_s), 3);
        QCOMPARE(m_service->shownSummaries(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestFreedesktopClose)
#include "test_freedesktopclose.moc"
