// Control characters in texts handed to the desktop.

#include "desktoptext.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Each row pairs a text with what is sent on. Characters are replaced one for one, so the length
// stays the same in all rows.
class DesktopTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void withoutControls_data();
    void withoutControls();
};

void DesktopTextTest::withoutControls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sent");

    const QString cake = u"کیک"_s;
    QTest::newRow("null") << cake + QChar(0) + u" شکلاتی"_s << cake + u"\uFFFD شکلاتی"_s;
    QTest::newRow("escape sequence") << u"\u001B[31mTea"_s << u"\uFFFD[31mTea"_s;
    QTest::newRow("bell, backspace, delete")
        << u"a\u0007b\u0008c\u007F"_s << u"a\uFFFDb\uFFFDc\uFFFD"_s;
    // These are the two ends of the C1 range, U+0080 to U+009F. U+0085 lies within it but counts
    // as white space, so a row below expects a plain space for it.
    QTest::newRow("C1 controls") << u"\u0080x\u009F"_s << u"\uFFFDx\uFFFD"_s;
    // The line feed stays and the carriage return before it becomes a space, so "\r\n" ends up as
    // " \n".
    QTest::newRow("tab and carriage return") << u"Tea\tx\r\n2"_s << u"Tea x \n2"_s;
    QTest::newRow("vertical tab, form feed, next line")
        << u"a\u000Bb\u000Cc\u0085d"_s << u"a b c d"_s;
    QTest::newRow("line breaks stay") << u"۲ × چای\n۱ × کیک"_s << u"۲ × چای\n۱ × کیک"_s;
    // Format characters shape the text and are no controls.
    QTest::newRow("non-joiner and direction marks")
        << u"سفارش‌ها \u200F\u2067x\u2069"_s << u"سفارش‌ها \u200F\u2067x\u2069"_s;
    QTest::newRow("emoji and markup") << u"\U0001F370 <b>&</b>"_s << u"\U0001F370 <b>&</b>"_s;
    QTest::newRow("empty") << QString() << QString();
}

void DesktopTextTest::withoutControls()
{
    QFETCH(QString, text);
    QFETCH(QString, sent);
    QCOMPARE(DesktopText::withoutControls(text), sent);
}

QTEST_APPLESS_MAIN(DesktopTextTest)
#include "test_desktoptext.moc"
