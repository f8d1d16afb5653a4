// The Qt Quick tests of the screens: one tst_*.qml file per screen in this
// folder, each run by ctest as quick_<file name> (tst_quick -input FILE).
//
// What a test file gets:
// - `import Tavrin` and `import Tavrin.Core`: the screens and the real store
//   (`Store`), as in the panel, in the Basic style, with the fonts installed
//   and right-to-left layout. Set LayoutMirroring on the TestCase (enabled
//   and childrenInherit) as Main.qml does, and create the screen under it
//   with createTemporaryObject().
// - `import Tavrin.Test`: the singleton `Harness` (screenharness.h), which
//   drives the store. Every file starts with a store of its own in the
//   loading phase; within a file the store is shared, so a test brings it
//   where it needs it first, usually in init():
//     Harness.showServer(), showSignIn(), showNoPlaces(),
//     showUnreachable(message): the entry phases (each returns false if the
//       store never got there, so wrap them in verify());
//     Harness.enterWorkspace(orders, staff): signed in, place "cafe"
//       ("کافه", owner; with staff = true a staff place) chosen and
//       `orders` loaded, e.g.
//       Harness.orders([Harness.order("o1", "submitted", "7", 0)], 100);
//     Harness.editMenu(): an unsaved menu edit, so that leaving asks first.
//   Each of them first ends the previous state and forgets every answer set.
//   Answers of the loopback server are set per last path segment:
//     Harness.answer("login", '{"error":"no"}', 401, delayMs),
//     Harness.hold(path); and read back with Harness.requestCount(path) and
//     Harness.lastRequest(path) (the JSON body).
//   The store's clock is fake: Harness.advance(ms) moves it (a toast goes
//   after 4 s, the poll ticks every 5 s); each show*/enterWorkspace moves it
//   on by 5 s to clear a toast.
//   Harness.accessibleName(item) and accessibleRole(item) tell what
//   assistive technology is told.
//   Harness.allowNotifications(allowed) sets what the fake desktop answers;
//   Harness.openedLinks() lists the web addresses given to the desktop to
//   open (no browser is started); Harness.printedTickets() the text of each
//   ticket sent to the printer (nothing is printed).
// - also from `import Tavrin.Test`: the singleton `Accessibility`
//   (accessibilityprobe.h), which asks the screens what a screen reader
//   asks: describe(item) (name, role, state, actions), tree(item), and
//   press(item), toggle(item), increase(item) as a screen reader does them;
//   and `NetworkWatch` (networkwatch.h): requests() counts what the screens
//   fetched over the network, which should be nothing.
// - helpers.js (`import "helpers.js" as H`): finding visible items by text,
//   buttons (Pill) by their text, and popups' contents through the overlay.

#include "accessibilityprobe.h"
#include "networkwatch.h"
#include "screenharness.h"
#include "screens/theme.h"

#include <QGuiApplication>
#include <QObject>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest/quicktest.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Tavrin_CorePlugin)
Q_IMPORT_QML_PLUGIN(TavrinPlugin)

using namespace Qt::StringLiterals;

class Setup : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable()
    {
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        QQuickStyle::setStyle(u"Basic"_s);
        Theme::installFonts();
        qmlRegisterSingletonType<AccessibilityProbe>(
            "Tavrin.Test", 1, 0, "Accessibility",
            [](QQmlEngine *, QJSEngine *) { return new AccessibilityProbe; });
        m_harness = std::make_unique<ScreenHarness>();
        qmlRegisterSingletonInstance("Tavrin.Test", 1, 0, "Harness", m_harness.get());
        qmlRegisterSingletonInstance("Tavrin.Test", 1, 0, "NetworkWatch", &m_networkWatch);
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(u"qrc:/qt/qml"_s);
        engine->setNetworkAccessManagerFactory(&m_networkWatch);
        m_harness->renew();
    }

    void cleanupTestCase() { m_harness.reset(); }

private:
    std::unique_ptr<ScreenHarness> m_harness;
    NetworkWatch m_networkWatch;
};

QUICK_TEST_MAIN_WITH_SETUP(tavrin_screens, Setup)

#include "setup.moc"
