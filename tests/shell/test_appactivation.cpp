// One panel per profile and the desktop's activation. The panel under test
// is this process; every peer (a second launch of the real panel, the
// desktop's calls, whatever holds the name) is a process of its own.

#include "appactivation.h"
#include "appid.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int launchMs = 20'000;

QDBusConnectionInterface &bus()
{
    return *QDBusConnection::sessionBus().interface();
}

QString ownerOf(const QString &name)
{
    return bus().serviceOwner(name).value();
}

// Waits for the process to end while this one keeps answering the bus.
bool finishes(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return true;
    QSignalSpy finished(&process, &QProcess::finished);
    return finished.wait(launchMs);
}

// A process that ends with the test, however the test ends.
struct Peer {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();

    Peer() = default;
    Peer(Peer &&) = default;
    ~Peer()
    {
        if (process && process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
};

} // namespace

class AppActivationTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    QString profile(const QString &name) const { return m_home.filePath(name); }

    // The real panel, offscreen, with the profile `profileName` and the
    // environment changes `extra` (an empty value removes the variable).
    Peer launchPanel(const QString &profileName, const QMap<QString, QString> &extra,
                     const QStringList &arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"XDG_CONFIG_HOME"_s, profile(profileName) + u"/config"_s);
        environment.insert(u"XDG_DATA_HOME"_s, profile(profileName) + u"/data"_s);
        environment.remove(u"XDG_ACTIVATION_TOKEN"_s);
        environment.remove(u"DESKTOP_STARTUP_ID"_s);
        for (const auto &[variable, value] : extra.asKeyValueRange()) {
            if (value.isEmpty())
                environment.remove(variable);
            else
                environment.insert(variable, value);
        }
        Peer panel;
        panel.process->setProcessEnvironment(environment);
        panel.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        panel.process->start(QStringLiteral(PANEL), arguments);
        return panel;
    }

    // The desktop's side: one call of org.freedesktop.Application at `destination`.
    // Returns "reply" or the error's name.
    QString callAsDesktop(const QString &destination, const QString &method,
                          const QStringList &options)
    {
        Peer desktop;
        desktop.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        desktop.process->start(QStringLiteral(BUS_PEER),
                               QStringList{u"call"_s, destination, method} + options);
        if (!finishes(*desktop.process))
            return u"no answer"_s;
        return QString::fromUtf8(desktop.process->readAllStandardOutput()).trimmed();
    }

    // A process holding `name`: "squat" answers nothing as the panel would;
    // "vanish" gives the name up at the first call and ends unanswered.
    static std::optional<Peer> holdName(const QString &how, const QString &name)
    {
        Peer holder;
        holder.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.process->start(QStringLiteral(BUS_PEER), {how, name});
        QSignalSpy output(holder.process.get(), &QProcess::readyReadStandardOutput);
        if (!output.wait(launchMs) || !holder.process->readAllStandardOutput().contains("ready"))
            return std::nullopt;
        return holder;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (scripts/test runs the tests under dbus-run-session)");
        QVERIFY(m_home.isValid());
        // This process is the panel of the profile "first".
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(profile(u"first"_s) + u"/config"_s));
    }

    void aSecondLaunchHandsItsTokenToTheFirst_data()
    {
        QTest::addColumn<QString>("activationToken");
        QTest::addColumn<QString>("startupId");
        QTest::addColumn<QByteArray>("shownWith");

        QTest::newRow("Wayland token") << u"token-42"_s << QString() << QByteArray("token-42");
        QTest::newRow("startup id only")
            << QString() << u"launcher-7_TIME1234"_s << QByteArray("launcher-7_TIME1234");
        QTest::newRow("both: the token")
            << u"token-9"_s << u"launcher-9"_s << QByteArray("token-9");
        QTest::newRow("neither") << QString() << QString() << QByteArray();
    }

    void aSecondLaunchHandsItsTokenToTheFirst()
    {
        QFETCH(QString, activationToken);
        QFETCH(QString, startupId);
        QFETCH(QByteArray, shownWith);

        AppActivation first;
        QVERIFY(first.claim());
        QSignalSpy shown(&first, &AppActivation::activationRequested);

        Peer second = launchPanel(u"first"_s, {{u"XDG_ACTIVATION_TOKEN"_s, activationToken},
                                               {u"DESKTOP_STARTUP_ID"_s, startupId}});
        QVERIFY2(finishes(*second.process), "the second launch went on running");
        QCOMPARE(second.process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process->exitCode(), 0);
        QTRY_COMPARE(shown.size(), 1);
        QCOMPARE(shown.first().first().toByteArray(), shownWith);
        QCOMPARE(ownerOf(AppActivation::profileBusName()),
                 QDBusConnection::sessionBus().baseService());
    }

    void theDesktopActivatesByTheAppId_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("shows");
        QTest::addColumn<QByteArray>("shownWith");

        QTest::newRow("Activate, Wayland token")
            << u"Activate"_s << QStringList{u"--token=tok-1"_s} << true << QByteArray("tok-1");
        QTest::newRow("Activate, startup id")
            << u"Activate"_s << QStringList{u"--startup-id=sid-1"_s} << true << QByteArray("sid-1");
        QTest::newRow("Activate, no platform data")
            << u"Activate"_s << QStringList{} << true << QByteArray();
        QTest::newRow("the show action")
            << u"ActivateAction"_s << QStringList{u"--action=show"_s, u"--token=tok-2"_s} << true
            << QByteArray("tok-2");
        QTest::newRow("an unknown action")
            << u"ActivateAction"_s << QStringList{u"--action=delete-menu"_s, u"--token=tok-3"_s}
            << false << QByteArray();
        QTest::newRow("Open") << u"Open"_s << QStringList{u"--token=tok-4"_s} << true
                              << QByteArray("tok-4");
    }

    void theDesktopActivatesByTheAppId()
    {
        QFETCH(QString, method);
        QFETCH(QStringList, options);
        QFETCH(bool, shows);
        QFETCH(QByteArray, shownWith);

        AppActivation panel;
        QVERIFY(panel.claim());
        QCOMPARE(ownerOf(appId), QDBusConnection::sessionBus().baseService());
        QSignalSpy shown(&panel, &AppActivation::activationRequested);

        // The reply comes after the call was handled: what it did is done.
        QCOMPARE(callAsDesktop(appId, method, options), u"reply"_s);
        QCOMPARE(shown.size(), shows ? 1 : 0);
        if (shows)
            QCOMPARE(shown.first().first().toByteArray(), shownWith);
    }

    void aPanelThatEndedLeavesBothNames()
    {
        {
            AppActivation panel;
            QVERIFY(panel.claim());
        }
        QVERIFY(!bus().isServiceRegistered(appId).value());
        QVERIFY(!bus().isServiceRegistered(AppActivation::profileBusName()).value());
        // A call by the application id now reaches nobody, and the test's
        // bus knows no service file that would start a panel for it.
        QCOMPARE(callAsDesktop(appId, u"Activate"_s, {}),
                 u"org.freedesktop.DBus.Error.ServiceUnknown"_s);
    }

    void aLaunchOfAnotherProfileRunsBeside()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(profile(u"demo"_s) + u"/config"_s));
        const QString demoName = AppActivation::profileBusName();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(profile(u"first"_s) + u"/config"_s));
        QVERIFY(demoName != AppActivation::profileBusName());

        auto first = std::make_unique<AppActivation>();
        QVERIFY(first->claim());
        QSignalSpy shown(first.get(), &AppActivation::activationRequested);

        Peer demo = launchPanel(u"demo"_s, {});
        QTRY_VERIFY_WITH_TIMEOUT(bus().isServiceRegistered(demoName).value(), launchMs);
        QCOMPARE(demo.process->state(), QProcess::Running);
        QVERIFY(shown.isEmpty());
        // The desktop still reaches the first; the other waits in line for
        // the application id and takes it when the first ends.
        QCOMPARE(ownerOf(appId), QDBusConnection::sessionBus().baseService());
        first.reset();
        QTRY_COMPARE(ownerOf(appId), ownerOf(demoName));
    }

    void whatHoldsTheName_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("holdsAfter");

        // Not a panel: this one runs all the same, beside it.
        QTest::newRow("a program that is not the panel") << u"squat"_s << true;
        // The first panel ended while asked: this one takes its place.
        QTest::newRow("a panel that ends unanswered") << u"vanish"_s << false;
    }

    void whatHoldsTheName()
    {
        QFETCH(QString, holder);
        QFETCH(bool, holdsAfter);

        const QString name = AppActivation::profileBusName();
        std::optional<Peer> other = holdName(holder, name);
        QVERIFY(other);

        AppActivation launch;
        QVERIFY(launch.claim(AppActivation::launchPlatformData("token-5", {})));
        QCOMPARE(ownerOf(name) != QDBusConnection::sessionBus().baseService(), holdsAfter);
        QVERIFY(bus().isServiceRegistered(name).value());
    }

    void withoutASessionBusThePanelRuns()
    {
        QTemporaryDir runtime;
        Peer panel = launchPanel(u"busless"_s,
                                 {{u"DBUS_SESSION_BUS_ADDRESS"_s, QString()},
                                  {u"DISPLAY"_s, QString()},
                                  {u"XDG_RUNTIME_DIR"_s, runtime.path()}},
                                 {u"--report-first-frame"_s});
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT(
            (output += panel.process->readAllStandardOutput()).contains("first frame:") ||
                panel.process->state() == QProcess::NotRunning,
            launchMs);
        QVERIFY2(output.contains("first frame:"), output.constData());
    }
};

QTEST_GUILESS_MAIN(AppActivationTest)
#include "test_appactivation.moc"
