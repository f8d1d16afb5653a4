// The desktop's light or dark preference, read from a desktop portal that
// runs in a process of its own, as the panel meets it on a desktop.

#include "platform/colorscheme.h"
#include "platform/portalprocess.h"
#include "screens/theme.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString portalName = u"org.freedesktop.portal.Desktop"_s;

// Whether a desktop portal of the user's own answers on this bus, or would
// be started by it on demand.
bool portalOnTheBus()
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    return bus->isServiceRegistered(portalName).value() ||
           bus->activatableServiceNames().value().contains(portalName);
}

} // namespace

class ColorSchemeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup() { Theme::followColorScheme(nullptr); }
    // First: the panel's own code must make the portal's value types known
    // to Qt before any other code in this process has done so.
    void theThemeFollowsThePortal();
    void withoutAnAnswerThePaletteDecides_data();
    void withoutAnAnswerThePaletteDecides();
    void portalValues_data();
    void portalValues();

private:
    // Why the portal's stand-in cannot run on this bus; empty when it can.
    QString m_busUnfit;
};

void ColorSchemeTest::initTestCase()
{
    if (!QDBusConnection::sessionBus().isConnected())
        m_busUnfit = u"no session bus (scripts/test runs the tests under dbus-run-session)"_s;
    else if (portalOnTheBus())
        m_busUnfit = u"a desktop portal already answers on this bus"_s;
}

void ColorSchemeTest::init()
{
    if (!m_busUnfit.isEmpty() && qstrcmp(QTest::currentTestFunction(), "portalValues") != 0)
        QSKIP(qPrintable(m_busUnfit));
}

void ColorSchemeTest::theThemeFollowsThePortal()
{
    PortalProcess portal(1);
    QVERIFY(portal.start());

    ColorScheme scheme;
    Theme::followColorScheme(&scheme);
    Theme theme;
    QList<bool> seen;
    connect(&theme, &Theme::darkChanged, this, [&] { seen.append(theme.dark()); });
    QTRY_VERIFY(scheme.fromPortal());
    QVERIFY(theme.dark());

    portal.changeColorScheme(2);
    QTRY_VERIFY(!theme.dark());
    // Another setting of the same group, which would turn it dark were it
    // taken for the colour scheme; then no preference, which is light.
    portal.change(u"org.freedesktop.appearance"_s, u"accent-color"_s, 1);
    portal.changeColorScheme(0);
    portal.changeColorScheme(1);
    // The portal sent each change before it answered: by now they have all
    // reached this process.
    QCoreApplication::processEvents();
    QTRY_COMPARE(seen, (QList<bool>{true, false, true}));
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

    PortalProcess portal(std::nullopt);
    if (portalRuns)
        QVERIFY(portal.start());

    ColorScheme scheme;
    Theme::followColorScheme(&scheme);
    Theme theme;
    QTest::qWait(200);
    QVERIFY(!scheme.fromPortal());
    QCOMPARE(theme.dark(), ColorScheme::paletteIsDark());

    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    QGuiApplication::setPalette(dark);
    QTRY_VERIFY(theme.dark());
    QGuiApplication::setPalette(QPalette());
    QTRY_VERIFY(!theme.dark());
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

QTEST_MAIN(ColorSchemeTest)
#include "test_colorscheme.moc"
