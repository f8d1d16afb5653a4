/*
 * Checks how a typed number is read, whichever digits and separators the user's keyboard gives.
 * TypedNumber::plain() turns it into bare ASCII digits or hands the text back unchanged, and
 * TypedNumber::value() gives the integer or nothing. One table drives both, so they must agree on
 * what counts as a number, except where the digits do not fit in 64 bits.
 */
#include "typednumber.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

class TestTypedNumber : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plainAndValue_data();
    void plainAndValue();
    void valueBeyond64BitsIsNone();
};

void TestTypedNumber::plainAndValue_data()
{
    QTest::addColumn<QString>("typed");
    // Empty when `typed` is not a number: it comes back unchanged.
    QTest::addColumn<QString>("ascii");

    QTest::newRow("ASCII") << u"95000"_s << u"95000"_s;
    QTest::newRow("Persian") << u"۹۵۰۰۰"_s << u"95000"_s;
    QTest::newRow("Arabic-Indic") << u"٩٥٠٠٠"_s << u"95000"_s;
    QTest::newRow("all three mixed") << u"1۲٣4۵"_s << u"12345"_s;
    // plain() keeps the zero as typed, while value() gives 95.
    QTest::newRow("leading zero kept") << u"۰۹۵"_s << u"095"_s;
    QTest::newRow("Persian thousands mark") << u"۱٬۲۵۰٬۰۰۰"_s << u"1250000"_s;
    QTest::newRow("Arabic comma") << u"۹۵،۰۰۰"_s << u"95000"_s;
    QTest::newRow("comma") << u"95,000"_s << u"95000"_s;
    QTest::newRow("space") << u"۹۵ ۰۰۰"_s << u"95000"_s;
    QTest::newRow("no-break space") << u"95\u00A0000"_s << u"95000"_s;
    QTest::newRow("zero-width non-joiner") << u"۹۵\u200C۰۰۰"_s << u"95000"_s;
    // Several separators in a row are accepted between digits. At the ends only blanks are
    // dropped; a comma or thousands mark there makes the text no number.
    QTest::newRow("comma and space") << u"95, 000"_s << u"95000"_s;
    QTest::newRow("spaces around") << u"\u2009 ۹۵۰۰۰\t\u200C"_s << u"95000"_s;

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("spaces only") << u" \u00A0 "_s << QString();
    QTest::newRow("mark only") << u"٬"_s << QString();
    QTest::newRow("leading comma") << u",95000"_s << QString();
    QTest::newRow("trailing thousands mark") << u"۹۵٬"_s << QString();
    // Differs from the thousands mark in the rows above. Dropping it as a separator would turn
    // 95.5 into 955.
    QTest::newRow("Persian decimal mark") << u"۹۵٫۵"_s << QString();
    QTest::newRow("point") << u"95.5"_s << QString();
    QTest::newRow("minus") << u"-95000"_s << QString();
    QTest::newRow("word") << u"۹۵ هزار"_s << QString();
    QTest::newRow("letter among digits") << u"9o000"_s << QString();
    QTest::newRow("toman after it") << u"95000 تومان"_s << QString();
}

void TestTypedNumber::plainAndValue()
{
    QFETCH(QString, typed);
    QFETCH(QString, ascii);

    QCOMPARE(TypedNumber::plain(typed), ascii.isEmpty() ? typed : ascii);
    QCOMPARE(TypedNumber::value(typed),
             ascii.isEmpty() ? std::nullopt : std::optional(ascii.toLongLong()));
}

void TestTypedNumber::valueBeyond64BitsIsNone()
{
    // Twenty nines exceed the qint64 maximum of 9223372036854775807. plain() only rewrites digits
    // and has no such limit, while value() must give nothing and not a wrapped number.
    const QString huge = u"۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹"_s;
    QCOMPARE(TypedNumber::plain(huge), u"99999999999999999999"_s);
    QCOMPARE(TypedNumber::value(huge), std::nullopt);
    QCOMPARE(TypedNumber::value(u"9223372036854775807"_s), std::numeric_limits<qint64>::max());
}

QTEST_APPLESS_MAIN(TestTypedNumber)
#include "test_typednumber.moc"
