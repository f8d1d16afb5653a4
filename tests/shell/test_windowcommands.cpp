// The window's commands under QApplication, as the panel runs them: its keys
// whatever control has the focus, the word that a closed window keeps
// watching, and Qt's own texts in Persian.

#include "backgroundnotice.h"
#include "fakes/fakeplatform.h"
#include "qttranslations.h"
#include "windowshortcuts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A window with the kinds of control the panel's screens hold.
const QByteArray windowWithControls = R"(
import QtQuick
import QtQuick.Controls.Basic
Window {
    width: 400; height: 300
    Column {
        Button { objectName: "button"; text: "header"; focusPolicy: Qt.StrongFocus }
        TextField { objectName: "field"; width: 200 }
        TextArea { objectName: "area"; width: 200; height: 40 }
        ListView { objectName: "list"; width: 200; height: 80; model: 5; focus: true
                   delegate: Text { text: index } }
    }
}
)";

} // namespace

// QTest calls init() before and cleanup() after each test function, and again for each data row,
// so no window, focus or typed text carries over from one case to the next.
class WindowCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void keysWorkWhereverTheFocusIs_data();
    void keysWorkWhereverTheFocusIs();
    void otherKeysReachTheControls();
    void closedWindowTellsOnceThatItKeepsWatching_data();
    void closedWindowTellsOnceThatItKeepsWatching();
    void qtTextsInPersian();

private:
    QQuickWindow *showWindow();

    std::unique_ptr<QQmlEngine> m_engine;
    // Declared after the engine, so that it is destroyed before the engine that its QML objects
    // belong to.
    std::unique_ptr<QQuickWindow> m_window;
};

void WindowCommandsTest::init()
{
    m_engine = std::make_unique<QQmlEngine>();
}

// The window goes first, because its QML objects still depend on the engine that created them.
void WindowCommandsTest::cleanup()
{
    m_window.reset();
    m_engine.reset();
}

// Returns null if the QML fails to load or the window does not become active, so callers check the
// result before using it. The fixture keeps ownership, and the pointer holds until cleanup().
QQuickWindow *WindowCommandsTest::showWindow()
{
    QQmlComponent component(m_engine.get());
    component.setData(windowWithControls, QUrl(u"window.qml"_s));
    // The cast gives null both when create() fails and when the root object is not a window.
    m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
    if (!m_window) {
        qWarning() << component.errors();
        return nullptr;
    }
    m_window->show();
    // Activation is answered later by the window system, hence the wait below. Without an active
    // window, forceActiveFocus() would not give a control the active focus that the key tests
    // need.
    m_window->requestActivate();
    if (!QTest::qWaitForWindowActive(m_window.get()))
        return nullptr;
    return m_window.get();
}

void WindowCommandsTest::keysWorkWhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("focused");
    // Each row is named after the objectName it looks up, so a failure names the control that had
    // the focus.
    for (const char *control : {"button", "field", "area", "list"})
        QTest::newRow(control) << QString::fromLatin1(control);
}

void WindowCommandsTest::keysWorkWhereverTheFocusIs()
{
    QFETCH(QString, focused);
    QQuickWindow *window = showWindow();
    QVERIFY(window);
    int quits = 0;
    // The shortcuts hold on to the window and the counter. As a local declared after both, they
    // are gone before the counter and before cleanup() destroys the window.
    WindowShortcuts shortcuts(*window, [&quits] { ++quits; });
    auto *control = window->findChild<QQuickItem *>(focused);
    QVERIFY(control);
    control->forceActiveFocus();
    QVERIFY(control->hasActiveFocus());

    // Ctrl+Q comes first because Ctrl+W hides the window. The callback merely counts, so the
    // window must still be visible here.
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(quits, 1);
    QVERIFY(window->isVisible());
    // The text field must not also have received the key as input.
    if (focused == u"field")
        QCOMPARE(control->property("text").toString(), QString());

    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(!window->isVisible());
    // Still 1 from Ctrl+Q: closing the window must not count as quitting.
    QCOMPARE(quits, 1);
}

void WindowCommandsTest::otherKeysReachTheControls()
{
    QQuickWindow *window = showWindow();
    QVERIFY(window);
    int quits = 0;
    WindowShortcuts shortcuts(*window, [&quits] { ++quits; });
    auto *field = window->findChild<QQuickItem *>(u"field"_s);
    field->forceActiveFocus();
    // Without Ctrl the same two letters are plain typing and must trigger neither command.
    QTest::keyClick(window, Qt::Key_Q);
    QTest::keyClick(window, Qt::Key_W);
    QCOMPARE(field->property("text").toString(), u"qw"_s);
    // Other control keys stay the field's: select all, then type over it.
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    // If Ctrl+A had not reached the field, nothing would be selected and the text would become
    // "qwz" instead of "z".
    QTest::keyClick(window, Qt::Key_Z);
    QCOMPARE(field->property("text").toString(), u"z"_s);
    QCOMPARE(quits, 0);
    QVERIFY(window->isVisible());
}

void WindowCommandsTest::closedWindowTellsOnceThatItKeepsWatching_data()
{
    QTest::addColumn<bool>("watching");
    QTest::addColumn<bool>("toldBefore");
    // The expected outcome: whether this run shows the notice.
    QTest::addColumn<bool>("told");

    QTest::newRow("watching, first close") << true << false << true;
    QTest::newRow("watching, told before") << true << true << false;
    QTest::newRow("nothing watched") << false << false << false;
}

// Closes the window twice in each row, so that a notice repeated on the second close shows up as a
// count of 2.
void WindowCommandsTest::closedWindowTellsOnceThatItKeepsWatching()
{
    QFETCH(bool, watching);
    QFETCH(bool, toldBefore);
    QFETCH(bool, told);

    QQuickWindow *window = showWindow();
    QVERIFY(window);
    MemoryPreferences preferences;
    preferences.toldOfBackgroundValue = toldBefore;
    FakeNotifier notifier;
    BackgroundNotice notice(*window, preferences, notifier, [watching] { return watching; });

    for (int close = 0; close < 2; ++close) {
        window->close();
        QVERIFY(!window->isVisible());
        // Runs the event loop for a moment, so that work queued by the close is done before the
        // window is shown again for the next round.
        QTest::qWait(20);
        window->show();
    }
    QCOMPARE(notifier.shownAs(u"background"_s).size(), told ? 1 : 0);
    // The flag ends up set if it was set before or the notice was shown. In the row where nothing
    // is watched it stays false, so that the notice is not used up.
    QCOMPARE(preferences.toldOfBackgroundValue, toldBefore || told);
    if (told) {
        // A copy, since the list returned by shownAs() may be a temporary that ends with this
        // statement.
        const Notification shown = notifier.shownAs(u"background"_s).constFirst();
        QCOMPARE(shown.title, BackgroundNotice::title());
        QVERIFY(shown.body.startsWith(
            u"پنل در پس‌زمینه باز است و سفارش‌های تازه را اعلام می‌کند."_s));
        // The text must also name the menu entry for leaving the panel, as closing the window does
        // not do so.
        QVERIFY(shown.body.contains(u"«خروج از پنل»"_s));
        QVERIFY(!shown.sound);
    }
}

void WindowCommandsTest::qtTextsInPersian()
{
    QVERIFY2(installQtTranslations(*qApp), "qt6-translations-l10n is not installed");
    // Built after the translations are installed, so that its standard buttons take their texts
    // from them.
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), u"انصراف"_s);
    // The print dialog's own buttons and fields.
    for (const auto &[context, text] :
         {std::pair{"QPrintDialog", "&Print"}, std::pair{"QPrintWidget", "P&roperties"},
          std::pair{"QPrintSettingsOutput", "Copies:"}}) {
        // translate() returns the source text when it finds no translation, so any difference
        // shows that one was found. The context serves as the failure message.
        const QString shown = QCoreApplication::translate(context, text);
        QVERIFY2(shown != QLatin1String(text), context);
    }
}

QTEST_MAIN(WindowCommandsTest)
#include "test_windowcommands.moc"
