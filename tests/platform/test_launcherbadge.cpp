// The launcher count as a dock on the session bus receives it.

#include "platform/launcherbadge.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Listens to the launcher entry signals on a connection of its own, as a dock
// would.
class Dock : public QObject {
    Q_OBJECT

public:
    struct Update {
        QString app;
        QVariantMap properties;
    };
    // In order of arrival: the test reads the count at index 0 and its removal at index 1.
    QList<Update> updates;

    // The name "dock" gives a connection apart from sessionBus(), so the updates really travel
    // over the bus. The empty service and path match any sender and any object.
    bool listen()
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"dock"_s);
        return bus.connect(QString(), QString(), u"com.canonical.Unity.LauncherEntry"_s,
                           u"Update"_s, this, SLOT(onUpdate(QString, QVariantMap)));
    }
    // Qt keeps a named connection open after the local handle in listen() is gone, until it is
    // disconnected by name.
    ~Dock() override { QDBusConnection::disconnectFromBus(u"dock"_s); }

private Q_SLOTS:
    void onUpdate(const QString &app, const QVariantMap &properties)
    {
        updates.append({app, properties});
    }
};

// Parsing a label needs no bus, so the skip sits in the one test that does and the countOfLabel
// rows run without it.
class TestLauncherBadge : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void countOfLabel_data()
    {
        QTest::addColumn<QString>("label");
        // -1 stands for no count, as value_or(-1) gives it when countOf() returns an empty
        // optional.
        QTest::addColumn<qint64>("count");

        QTest::newRow("Persian digits") << u"۱۲"_s << qint64(12);
        QTest::newRow("grouped by threes") << u"۱٬۲۳۴"_s << qint64(1234);
        QTest::newRow("ASCII digits") << u"7"_s << qint64(7);
        QTest::newRow("Arabic-Indic digits") << u"٣"_s << qint64(3);
        QTest::newRow("no digits") << u"بسیار"_s << qint64(-1);
        QTest::newRow("empty") << QString() << qint64(-1);
        // Twenty nines are more than a qint64 can hold (its largest value has 19 digits), so no
        // count is expected rather than a wrapped one.
        QTest::newRow("too large") << u"99999999999999999999"_s << qint64(-1);
    }

    void countOfLabel()
    {
        QFETCH(QString, label);
        QFETCH(qint64, count);

        QCOMPARE(LauncherBadge::countOf(label).value_or(-1), count);
    }

    void dockReceivesCountAndItsRemoval()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (scripts/test runs the tests under dbus-run-session)");
        Dock dock;
        QVERIFY(dock.listen());
        LauncherBadge badge;
        QSignalSpy labels(&badge, &LauncherBadge::labelChanged);

        badge.setLabel(u"۳"_s);
        // The signal comes back through the event loop, so the list is still empty right after
        // setLabel() and has to be waited for.
        QTRY_COMPARE(dock.updates.size(), 1);
        const Dock::Update shown = dock.updates.at(0);
        QCOMPARE(shown.app, u"application://ir.tavrin.panel.desktop"_s);
        // The type is checked by itself because toLongLong() would also convert a 32-bit integer
        // and hide the difference.
        QCOMPARE(shown.properties.value(u"count"_s).typeId(), QMetaType::LongLong);
        QCOMPARE(shown.properties.value(u"count"_s).toLongLong(), 3);
        QCOMPARE(shown.properties.value(u"count-visible"_s), QVariant(true));

        badge.clear();
        QTRY_COMPARE(dock.updates.size(), 2);
        QCOMPARE(dock.updates.at(1).properties.value(u"count-visible"_s), QVariant(false));

        // One change for setLabel() and one for clear(). The signal carries the label as it was
        // given, "۳", not the number sent to the dock.
        QCOMPARE(labels.size(), 2);
        QCOMPARE(labels.at(0).at(0).toString(), u"۳"_s);
        QCOMPARE(labels.at(1).at(0).toString(), QString());
        QCOMPARE(badge.label(), QString());
    }
};

QTEST_GUILESS_MAIN(TestLauncherBadge)
#include "test_launcherbadge.moc"
