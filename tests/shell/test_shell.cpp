/*
 * Checks what the user meets around the panel's main window: the question before quitting, the
 * tray icon and its tooltip, the name in the desktop entry and the city that titles the window.
 * The quit tests drive QuitCheck with a callback in place of the message box, and one test opens
 * the real box. The tooltip tests read the text back through QTextDocument, since a tray host may
 * render it as markup.
 */
#include "cityedition.h"
#include "features/orders/ordertexts.h"
#include "quitcheck.h"
#include "session/sessiontexts.h"
#include "storefixture.h"
#include "trayicon.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>

#include <optional>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(QJsonObject)

class ShellTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void quitsAtOnceWithoutUnsavedEdits();
    void asksBeforeThrowingEditsAway_data();
    void asksBeforeThrowingEditsAway();
    void quitQuestionAsTheUserReadsIt();
    void desktopEntryName();
    void trayToolTipShowsTextAsWritten_data();
    void trayToolTipShowsTextAsWritten();
    void trayShowsTheOutage();
    void trayToolTipCarriesNoControlCharacters_data();
    void trayToolTipCarriesNoControlCharacters();
    void cityEdition_data();
    void cityEdition();
    void titleOfThisBuild();
};

// The signal is counted right after requestQuit(), with no event loop in between, so approval has
// to come within the call itself.
void ShellTest::quitsAtOnceWithoutUnsavedEdits()
{
    StoreFixture f;
    int asked = 0;
    QuitCheck check(*f.store, [&](auto) { ++asked; });
    QSignalSpy approved(&check, &QuitCheck::quitApproved);
    check.requestQuit();
    QCOMPARE(approved.size(), 1);
    QCOMPARE(asked, 0);
}

void ShellTest::asksBeforeThrowingEditsAway_data()
{
    QTest::addColumn<bool>("leave");
    QTest::newRow("stay") << false;
    QTest::newRow("quit without saving") << true;
}

void ShellTest::asksBeforeThrowingEditsAway()
{
    QFETCH(bool, leave);
    StoreFixture f;
    f.enterWorkspace();
    f.store->requestTab(Store::Tab::menu);
    // The edit waits until the store has a menu, so that add() changes loaded content.
    QTRY_VERIFY(!f.store->menu()->menu().isEmpty());
    QVERIFY(f.store->menu()->add(u"new"_s, QString(), QString()));

    // Keeping the reply instead of calling it leaves the question open, which lets the second
    // requestQuit() arrive before any answer.
    std::function<void(bool)> answer;
    int asked = 0;
    QuitCheck check(*f.store, [&](std::function<void(bool)> reply) {
        ++asked;
        answer = std::move(reply);
    });
    QSignalSpy approved(&check, &QuitCheck::quitApproved);
    check.requestQuit();
    check.requestQuit(); // Ctrl+Q again while the question is open
    QCOMPARE(asked, 1);
    QCOMPARE(approved.size(), 0);
    answer(leave);
    QCOMPARE(approved.size(), leave ? 1 : 0);
    QVERIFY(f.store->menu()->dirty()); // the edits stay until the process ends
    StoreFixture::settle();
}

void ShellTest::quitQuestionAsTheUserReadsIt()
{
    // Empty until the box answers, so the last check tells "answered no" from "never answered".
    std::optional<bool> quit;
    QuitCheck::askWithMessageBox([&quit](bool answer) { quit = answer; });
    QMessageBox *box = nullptr;
    // The box is found among the open windows, so askWithMessageBox() has to return while it is
    // still showing; a blocking exec() would never get here. The first match is kept.
    for (QWidget *window : QApplication::topLevelWidgets())
        box = box ? box : qobject_cast<QMessageBox *>(window);
    QVERIFY(box);

    QCOMPARE(box->windowTitle(), u"پنل کسب‌وکار"_s);
    QCOMPARE(
        box->text(),
        u"تغییرهای منو ذخیره نشده‌اند. بدون ذخیره خارج می‌شوی؟"_s);
    QStringList buttons;
    for (QAbstractButton *button : box->buttons())
        buttons.append(button->text());
    // QMessageBox orders its buttons by platform style, so they are sorted and only the set of
    // texts is compared.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{u"خروج بدون ذخیره"_s, u"ماندن"_s}));
    QCOMPARE(box->defaultButton()->text(), u"ماندن"_s);

    // The default button is the one Enter presses, so it has to be the answer that keeps the
    // edits.
    box->defaultButton()->click();
    QCOMPARE(quit, std::optional(false));
}

void ShellTest::desktopEntryName()
{
    QFile entry(QStringLiteral(DESKTOP_ENTRY));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(u'\n');
    // The list is searched for a whole line, so a longer line that merely contains this text, such
    // as a GenericName entry, does not pass.
    QVERIFY(lines.contains(u"Name=پنل کسب‌وکار"_s));
}

void ShellTest::trayToolTipShowsTextAsWritten_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("count");

    // Tags, an entity, a bare ampersand, an unknown tag and double spaces: each would change or
    // vanish if the title reached a markup renderer unescaped.
    const QStringList hostile{
        u"<img src=\"http://x/b.png\">"_s,          u"<b>bold</b>"_s,          u"&amp;"_s,
        u"<a href=\"http://x/pay\">pay here</a>"_s, u"Fish & Chips <large>"_s, u"کافه  &  نارنج"_s};
    for (const QString &title : hostile) {
        QTest::addRow("%s", qPrintable(title)) << title << QString();
        QTest::addRow("%s with a count", qPrintable(title)) << title << u"۳"_s;
    }
}

// Passes when the rendered tooltip reads exactly like the title. An unescaped "<b>bold</b>" would
// be taken for rich text and read back as "bold", while escaping a title that the host shows as
// plain text would leave the entities visible.
void ShellTest::trayToolTipShowsTextAsWritten()
{
    QFETCH(QString, title);
    QFETCH(QString, count);

    TrayIcon tray(title);
    tray.setCount(count);
    // What a tray host that renders markup shows: rich text where the text
    // looks like it, as Qt and Plasma decide.
    const QString toolTip = tray.toolTip();
    QTextDocument shown;
    if (Qt::mightBeRichText(toolTip))
        shown.setHtml(toolTip);
    else
        shown.setPlainText(toolTip);
    QCOMPARE(shown.toPlainText(),
             count.isEmpty() ? title : title + u"\n"_s + count + OrderTexts::waitingSuffix());
}

// The tooltip goes to the tray host as a D-Bus string, which ends at a NUL.
void ShellTest::trayToolTipCarriesNoControlCharacters_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");

    // NUL and escape turn into U+FFFD and a tab into a space. Only the control character itself is
    // replaced, so "[2J" stays after the escape. The last row needs replacement and markup
    // escaping together.
    QTest::newRow("NUL") << u"کافه"_s + QChar(0) + u"باران"_s << u"کافه\uFFFDباران"_s;
    QTest::newRow("escape") << u"کافه\u001B[2J"_s << u"کافه\uFFFD[2J"_s;
    QTest::newRow("tab") << u"کافه\tباران"_s << u"کافه باران"_s;
    QTest::newRow("markup and NUL") << u"<b>"_s + QChar(0) << u"<b>\uFFFD"_s;
}

void ShellTest::trayToolTipCarriesNoControlCharacters()
{
    QFETCH(QString, title);
    QFETCH(QString, shown);

    TrayIcon tray(title);
    tray.setCount(u"۳"_s);
    const QString toolTip = tray.toolTip();
    QVERIFY2(
        std::ranges::none_of(
            toolTip, [](QChar c) { return c.category() == QChar::Other_Control && c != u'\n'; }),
        qPrintable(toolTip));
    QTextDocument read;
    if (Qt::mightBeRichText(toolTip))
        read.setHtml(toolTip);
    else
        read.setPlainText(toolTip);
    QCOMPARE(read.toPlainText(), shown + u"\n۳"_s + OrderTexts::waitingSuffix());
}

void ShellTest::trayShowsTheOutage()
{
    TrayIcon tray(u"کافه"_s);
    tray.setCount(u"۲"_s);
    // One pixel near the top centre stands for the icon's look: it has to differ while offline and
    // return to exactly this colour afterwards.
    const QColor online = tray.icon().pixmap(32).toImage().pixelColor(16, 4);
    tray.setOffline(true);
    // The outage line goes between the title and the count, and the count set earlier survives
    // both changes of state.
    QCOMPARE(tray.toolTip(),
             u"کافه\n"_s + OrderTexts::offline() + u"\n۲"_s + OrderTexts::waitingSuffix());
    QVERIFY(tray.icon().pixmap(32).toImage().pixelColor(16, 4) != online);
    tray.setOffline(false);
    QCOMPARE(tray.toolTip(), u"کافه\n۲"_s + OrderTexts::waitingSuffix());
    QCOMPARE(tray.icon().pixmap(32).toImage().pixelColor(16, 4), online);
}

void ShellTest::cityEdition_data()
{
    QTest::addColumn<QJsonObject>("info");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("named");

    // A missing key and a value that is no string, here the number 7, both fall back to the
    // default city. A string is taken as it is, even when no city has that key: "Atlantis" stays
    // "Atlantis" but has no name.
    QTest::newRow("no key") << QJsonObject() << CityEdition::defaultKey() << true;
    QTest::newRow("not a text") << QJsonObject{{u"TavrinCity"_s, 7}} << CityEdition::defaultKey()
                                << true;
    QTest::newRow("a city of the table")
        << QJsonObject{{u"TavrinCity"_s, u"shiraz"_s}} << u"shiraz"_s << true;
    QTest::newRow("an unknown city")
        << QJsonObject{{u"TavrinCity"_s, u"Atlantis"_s}} << u"Atlantis"_s << false;
}

void ShellTest::cityEdition()
{
    QFETCH(QJsonObject, info);
    QFETCH(QString, key);
    QFETCH(bool, named);

    QCOMPARE(CityEdition::keyFromInfo(info), key);
    QCOMPARE(!CityEdition::nameOf(key).isEmpty(), named);
    // An unknown city still gets colours to draw with, those of the default.
    if (!named)
        QCOMPARE(CityEdition::paletteOf(key), CityEdition::paletteOf(CityEdition::defaultKey()));
    // Adding a city to the table or removing one means changing this number too.
    QCOMPARE(CityEdition::cities().size(), 3);
}

void ShellTest::titleOfThisBuild()
{
    // This build leaves TAVRIN_CITY unset: the default city names the window.
    QCOMPARE(CityEdition::key(), CityEdition::defaultKey());
    QCOMPARE(CityEdition::windowTitle(), SessionTexts::panelTitle() + u" · "_s +
                                             CityEdition::nameOf(CityEdition::defaultKey()));
}

// The message box and the tray pixmaps need a QApplication, which the guiless main of the other
// tests does not create.
QTEST_MAIN(ShellTest)
#include "test_shell.moc"
