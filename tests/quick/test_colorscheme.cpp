#include "platform/colorscheme.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString service = u"org.freedesktop.portal.Desktop"_s;
const QString path = u"/org/freedesktop/portal/desktop"_s;

} // namespace

// The settings part of the desktop portal, on a connection of its own.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    FakePortal()
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        m_registered = bus.registerObject(path, this, QDBusConnection::ExportAllSlots) &&
                       bus.registerService(service);
    }
    ~FakePortal() override
    {
        QDBusConnection(name).unregisterService(service);
        QDBusConnection::disconnectFromBus(name);
    }

    bool registered() const { return m_registered; }

    void change(const QString &group, const QString &key, const QVariant &value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, u"org.freedesktop.portal.Settings"_s,
                                                         u"SettingChanged"_s);
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        QDBusConnection(name).send(signal);
    }

    // Absent: the portal knows no such setting.
    std::optional<uint> colorScheme = 1;

public Q_SLOTS:
    QDBusVariant Read(const QString &group, const QString &key)
    {
        if (!colorScheme || group != "org.freedesktop.appearance"_L1 || key != "color-scheme"_L1) {
            sendErrorReply(u"org.freedesktop.portal.Error.NotFound"_s, u"not found"_s);
            return {};
        }
        // The portal wraps the value in one variant more than its signal does.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(*colorScheme)));
    }

private:
    const QString name = u"fake-portal"_s;
    bool m_registered = false;
};

class ColorSchemeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void portalValues_data();
    void portalValues();
    void followsThePortal();
    void withoutAnAnswerThePaletteDecides_data();
    void withoutAnAnswerThePaletteDecides();
};

void ColorSchemeTest::init()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no session bus");
}

void ColorSchemeTest::portalValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << QVariant(1u) << true;
    QTest::newRow("no preference") << QVariant(0u) << false;
    QTest::newRow("light") << QVariant(2u) << false;
    QTest::newRow("wrapped dark") << QVariant::fromValue(QDBusVariant(1u)) << true;
    QTest::newRow("twice wrapped")
        << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(1u)))) << true;
    QTest::newRow("not a number") << QVariant(u"dark"_s) << false;
    QTest::newRow("nothing") << QVariant() << false;
}

void ColorSchemeTest::portalValues()
{
    QFETCH(QVariant, value);
    QFETCH(bool, dark);
    QCOMPARE(ColorScheme::isDark(value), dark);
}

void ColorSchemeTest::followsThePortal()
{
    FakePortal portal;
    if (!portal.registered())
        QSKIP("a desktop portal already runs on this bus");

    ColorScheme scheme;
    QSignalSpy changes(&scheme, &ColorScheme::darkChanged);
    QTRY_VERIFY(scheme.fromPortal());
    QVERIFY(scheme.dark());
    QCOMPARE(changes.size(), 1);

    portal.change(u"org.freedesktop.appearance"_s, u"accent-color"_s, 2u);
    portal.change(u"org.freedesktop.appearance"_s, u"color-scheme"_s, 2u);
    QTRY_VERIFY(!scheme.dark());
    portal.change(u"org.freedesktop.appearance"_s, u"color-scheme"_s, 1u);
    QTRY_VERIFY(scheme.dark());
    QCOMPARE(changes.size(), 3);
}

void ColorSchemeTest::withoutAnAnswerThePaletteDecides_data()
{
    QTest::addColumn<bool>("portalRuns");
    QTest::newRow("no portal") << false;
    QTest::newRow("setting unknown to the portal") << true;
}

void ColorSchemeTest::withoutAnAnswerThePaletteDecides()
{
    QFETCH(bool, portalRuns);
    std::optional<FakePortal> portal;
    if (portalRuns) {
        portal.emplace();
        if (!portal->registered())
            QSKIP("a desktop portal already runs on this bus");
        portal->colorScheme.reset();
    }

    ColorScheme scheme;
    QTest::qWait(200);
    QVERIFY(!scheme.fromPortal());
    QCOMPARE(scheme.dark(), ColorScheme::paletteIsDark());

    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    QGuiApplication::setPalette(dark);
    QTRY_VERIFY(scheme.dark());
    QGuiApplication::setPalette(QPalette());
    QTRY_VERIFY(!scheme.dark());
}

QTEST_MAIN(ColorSchemeTest)
#include "test_colorscheme.moc"
