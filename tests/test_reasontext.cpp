// Whether a reason says anything: the one rule the panel's reason dialog and
// the city server both apply.

#include "reasontext.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The length of 1 is given, so U+0000 becomes a text of one character instead of ending it at
// once. Code points above U+FFFF become a surrogate pair.
QString codePoint(char32_t character)
{
    return QString::fromUcs4(&character, 1);
}

} // namespace

// Checks ReasonText::isBlank against a table: first characters and mixtures that leave a reason
// blank, then reasons where a single visible character is enough.
class ReasonTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void blank_data();
    void blank();
};

void ReasonTextTest::blank_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("blank");

    // Characters that show nothing of their own, each alone and amid spaces.
    const QList<std::pair<const char *, char32_t>> showNothing{
        {"Hangul filler", 0x3164},
        {"halfwidth Hangul filler", 0xFFA0},
        {"Hangul choseong filler", 0x115F},
        {"Hangul jungseong filler", 0x1160},
        {"braille pattern blank", 0x2800},
        {"null", 0x0000},
        {"start of heading", 0x0001},
        {"delete", 0x007F},
        {"C1 control", 0x0080},
        {"tag space", 0xE0020},
        {"variation selector 16", 0xFE0F},
        {"Mongolian free variation selector", 0x180B},
        {"Khmer inherent vowel", 0x17B4},
        {"inhibit symmetric swapping", 0x206A},
        {"interlinear annotation anchor", 0xFFF9},
        {"object replacement character", 0xFFFC},
        {"combining acute accent", 0x0301},
        {"Arabic fatha", 0x064E},
        {"zero-width space", 0x200B},
        {"zero-width non-joiner", 0x200C},
        {"right-to-left isolate", 0x2067},
        {"byte order mark", 0xFEFF},
        {"soft hyphen", 0x00AD},
        {"private use", 0xE000},
        {"supplementary private use", 0xF0000},
        {"unassigned", 0x0378},
        {"noncharacter", 0xFFFF},
        {"ideographic space", 0x3000},
    };
    // Each entry gives two rows. The second doubles the character and puts white space around it,
    // so trimming the ends cannot be the whole rule.
    for (const auto &[name, character] : showNothing) {
        QTest::addRow("%s alone", name) << codePoint(character) << true;
        QTest::addRow("%s among spaces", name)
            << u" "_s + codePoint(character) + codePoint(character) + u"\n\t"_s << true;
    }
    QTest::newRow("empty") << QString() << true;
    // The literal knows its length, so the U+0000 inside does not cut it short.
    QTest::newRow("all of them at once")
        << u"\u3164\uFFA0\u115F\u2800\u0000\u0001\u007F\u0080"_s + codePoint(0xE0020) +
               u"\uFE0F\u180B\u17B4\u206A\uFFF9\uFFFC\u0301"_s
        << true;
    // Half of a surrogate pair is no character by itself. These two halves together are the emoji
    // U+1F622, which counts as visible below.
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) << true;
    QTest::newRow("lone low surrogate") << QString(QChar(0xDE22)) << true;

    QTest::newRow("Persian reason") << u"مواد اولیه تمام شده است"_s << false;
    // Holds U+200C, which is blank when alone; here the letters around it decide.
    QTest::newRow("Persian with non-joiner")
        << u"آشپزخانه بسته می‌شود"_s << false;
    QTest::newRow("Latin reason") << u"Out of stock"_s << false;
    QTest::newRow("Persian digit") << u"۵"_s << false;
    QTest::newRow("punctuation") << u"؟"_s << false;
    QTest::newRow("currency symbol") << u"\uFDFC"_s << false;
    QTest::newRow("emoji") << codePoint(0x1F622) << false;
    // The selector alone is blank, but the heart before it is not. The next two rows do the same
    // with marks on a letter.
    QTest::newRow("emoji with variation selector") << u"\u2764\uFE0F"_s << false;
    QTest::newRow("letter with combining mark") << u"e\u0301"_s << false;
    QTest::newRow("Persian letter with fatha") << u"ب\u064E"_s << false;
    // Lies above U+FFFF, so it takes two code units, which have to be judged as one character.
    QTest::newRow("supplementary letter") << codePoint(0x20000) << false;
    // Blank characters stand on both sides of the word, so the whole text has to be looked at, not
    // just its start.
    QTest::newRow("a word behind fillers") << u"\u3164\u2800\u200Fتمام\uFFFC"_s << false;
}

void ReasonTextTest::blank()
{
    QFETCH(QString, reason);
    QFETCH(bool, blank);
    QCOMPARE(ReasonText::isBlank(reason), blank);
}

// The rule works on plain strings, so the tests run without an application object.
QTEST_APPLESS_MAIN(ReasonTextTest)
#include "test_reasontext.moc"
