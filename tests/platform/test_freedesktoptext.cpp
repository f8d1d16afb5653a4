// Texts with control characters as a desktop's notification service gets
// them: the service runs in a process of its own and is asked what it shows.

#include "fakes/fakeplatform.h"
#include "notificationserviceprocess.h"
#include "platform/freedesktopnotifier.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Each data row starts a service process with the row's capabilities, sends one notification
// through a real FreedesktopNotifier and compares the title and body the process reports with the
// row's expected texts. The calls depend on their order: the service must run before the notifier
// makes its request, and the flush must finish before the shown list is read. With no session bus,
// or one that can start a notification service itself, all rows are skipped.
class TestFreedesktopText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (scripts/test runs the tests under dbus-run-session)");
        // On such a bus a call to the name could bring up another service, which might then hold
        // the name in place of the test's own process.
        if (QDBusConnection::sessionBus().interface()->activatableServiceNames().value().contains(
                u"org.freedesktop.Notifications"_s))
            QSKIP("this bus starts a notification service on demand");
    }

    // A D-Bus string ends at its first NUL: a name holding one cut the
    // notification there, the total with it. Every control character but
    // the line break is replaced before the text leaves, whichever service
    // reads it.
    void controlCharactersAreReplaced_data()
    {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("shownBody");

        // QString keeps its length apart from its characters, so a NUL joined with + stays in the
        // middle and the text after it is kept.
        const QString nul(QChar(0));
        const QString title = u"کافه · سفارش تازه ۱۲"_s;
        const QString total = u" — جمع ۱۲۰٬۰۰۰ تومان"_s;
        const QList<std::pair<const char *, QStringList>> services{
            {"markup", {u"body"_s, u"body-markup"_s}}, {"plain bodies", {u"body"_s}}};
        // Four rows for each of two services. No text here holds a character that markup would
        // escape, so one expected body fits both.
        for (const auto &[service, capabilities] : services) {
            QTest::addRow("%s: NUL in an item's name", service)
                << capabilities << title << u"۱ × کیک"_s + nul + u"شکلاتی، ۲ × چای"_s + total
                << title << u"۱ × کیک\uFFFDشکلاتی، ۲ × چای"_s + total;
            QTest::addRow("%s: NUL in the place's title", service)
                << capabilities << u"کافه"_s + nul + u"باران · سفارش تازه ۱۲"_s
                << u"۲ × چای"_s + total << u"کافه\uFFFDباران · سفارش تازه ۱۲"_s
                << u"۲ × چای"_s + total;
            // Only the escape character itself turns into U+FFFD; the "[2J" after it stays as
            // plain text. The tab and U+0085 each become a space, and since the total begins with
            // a space too, two stand before its dash.
            QTest::addRow("%s: escape, tab and C1 control", service)
                << capabilities << u"کافه\u001B[2J"_s << u"۱ × چای\tداغ\u0085"_s + total
                << u"کافه\uFFFD[2J"_s << u"۱ × چای داغ "_s + total;
            QTest::addRow("%s: line breaks stay", service)
                << capabilities << title << u"۱ × کیک\n۲ × چای"_s + total << title
                << u"۱ × کیک\n۲ × چای"_s + total;
        }
    }

    void controlCharactersAreReplaced()
    {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QString, shownTitle);
        QFETCH(QString, shownBody);

        NotificationServiceProcess service(capabilities);
        QVERIFY(service.start());
        FakeSoundPlayer sound;
        FreedesktopNotifier notifier(sound, [] { return false; });
        QVERIFY(QCoro::waitFor(notifier.request()));

        notifier.show({.id = u"o-1"_s, .title = title, .body = body});
        QCoro::waitFor(notifier.flush(5s));
        const QList<NotificationServiceProcess::Shown> shown = service.shown();
        // Checked before first() is called, which must not be used on an empty list.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().summary, shownTitle);
        QCOMPARE(shown.first().body, shownBody);
    }
};

QTEST_GUILESS_MAIN(TestFreedesktopText)
#include "test_freedesktoptext.moc"
