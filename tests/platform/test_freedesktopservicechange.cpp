// The notifier when the desktop's notification service comes up after the
// panel, or stops and another takes its place: each service in a process of
// its own, as at a login where the panel starts first.

#include "fakes/fakeplatform.h"
#include "notificationserviceprocess.h"
#include "platform/freedesktopnotifier.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString serviceName = u"org.freedesktop.Notifications"_s;

bool serviceRegistered()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(serviceName).value();
}

} // namespace

class TestFreedesktopServiceChange : public QObject {
    Q_OBJECT

    std::unique_ptr<NotificationServiceProcess> m_service;
    FakeSoundPlayer m_sound;
    std::unique_ptr<FreedesktopNotifier> m_notifier;
    // What onServiceAppeared was told, in order.
    QList<bool> m_appeared;
    QStringList m_reported;

    [[nodiscard]] bool startService(const QStringList &capabilities)
    {
        m_service = std::make_unique<NotificationServiceProcess>(capabilities);
        return m_service->start();
    }
    [[nodiscard]] bool stopService()
    {
        m_service.reset();
        return QTest::qWaitFor([] { return !serviceRegistered(); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (scripts/test runs the tests under dbus-run-session)");
        if (QDBusConnection::sessionBus().interface()->activatableServiceNames().value().contains(
                serviceName))
            QSKIP("this bus starts a notification service on demand");
    }

    void init()
    {
        m_notifier = std::make_unique<FreedesktopNotifier>(m_sound, [] { return false; });
        m_notifier->onServiceAppeared = [this](bool allowed) { m_appeared.append(allowed); };
        m_notifier->onClosed = [this](const QString &id) { m_reported.append(id); };
    }

    void cleanup()
    {
        m_notifier.reset();
        m_service.reset();
        m_appeared.clear();
        m_reported.clear();
        m_sound.played.clear();
    }

    // The service that comes up is asked what it can do before the panel
    // hears of it: here, whether it reads markup in bodies.
    void aServiceThatComesUpIsAskedAfresh_data()
    {
        QTest::addColumn<bool>("serviceBefore");
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("body");

        const QString text = u"Fish & Chips"_s;
        const QStringList plain{u"body"_s, u"persistence"_s};
        const QStringList markup{u"body"_s, u"body-markup"_s, u"persistence"_s};
        QTest::newRow("after the panel, plain bodies") << false << plain << text;
        QTest::newRow("after the panel, markup") << false << markup << text.toHtmlEscaped();
        QTest::newRow("in place of one that read markup") << true << plain << text;
    }

    void aServiceThatComesUpIsAskedAfresh()
    {
        QFETCH(bool, serviceBefore);
        QFETCH(QStringList, capabilities);
        QFETCH(QString, body);

        if (serviceBefore) {
            QVERIFY(startService({u"body"_s, u"body-markup"_s, u"persistence"_s}));
            QVERIFY(QCoro::waitFor(m_notifier->request()));
            m_notifier->show({.id = u"o-1"_s, .title = u"Cafe"_s, .body = u"tea"_s});
            QCoro::waitFor(m_notifier->flush(5s));
            // The panel heard of that one coming up too.
            QTRY_COMPARE(m_appeared, QList<bool>{true});
            m_appeared.clear();
            QVERIFY(stopService());
        } else {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(u"^notification authorization failed"_s));
            QVERIFY(!QCoro::waitFor(m_notifier->request()));
        }

        QVERIFY(startService(capabilities));
        QTRY_COMPARE(m_appeared, QList<bool>{true});
        QVERIFY(m_notifier->authorized());
        // What went with the old service was not closed by the user.
        QCOMPARE(m_reported, QStringList());

        m_notifier->show({.id = u"o-2"_s, .title = u"Cafe"_s, .body = u"1 × "_s + text()});
        QCoro::waitFor(m_notifier->flush(5s));
        const QList<NotificationServiceProcess::Shown> shown = m_service->shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().body, u"1 × "_s + body);
    }

    // The service was to play the new-order sound with a notification it
    // never got: the panel plays it, once.
    void soundOfANotificationThatNeverArrived()
    {
        QVERIFY(startService({u"body"_s, u"sound"_s}));
        QVERIFY(QCoro::waitFor(m_notifier->request()));
        QTRY_COMPARE(m_appeared, QList<bool>{true});
        QVERIFY(stopService());

        m_notifier->show({.id = u"o-1"_s, .title = u"Cafe"_s, .body = u"tea"_s, .sound = true});
        QCoro::waitFor(m_notifier->flush(5s));
        QCOMPARE(m_sound.played, QStringList{u"Glass"_s});
    }

private:
    static QString text() { return u"Fish & Chips"_s; }
};

QTEST_GUILESS_MAIN(TestFreedesktopServiceChange)
#include "test_freedesktopservicechange.moc"
