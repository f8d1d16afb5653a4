/*
 * Checks the Persian texts made for numbers, prices, countdowns and dates, mostly through tables
 * of input and expected text. Instants are seconds since 1970 as doubles, which utc() builds from
 * ISO texts. initTestCase() runs before all tests and moves the process to a foreign time zone, so
 * the date tests also show that Iran time is used.
 */
#include "fa.h"

#include <QDateTime>
#include <QTest>

#include <cmath>
#include <ctime>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

double utc(const QString &iso)
{
    return double(QDateTime::fromString(iso, Qt::ISODate).toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

class TestFa : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void number_data();
    void number();
    void money_data();
    void money();
    void countdown_data();
    void countdown();
    void clock_data();
    void clock();
    void day_data();
    void day();
    void dayWithoutLeadingZeros();
    void format_data();
    void format();
};

void TestFa::initTestCase()
{
    // A zone far from Iran's, with daylight saving: any use of the machine's
    // own zone instead of Iran time shows up as a wrong hour or day.
    qputenv("TZ", "America/New_York");
    // Makes the C library take up the changed TZ value.
    tzset();
}

void TestFa::number_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << qint64(0) << u"۰"_s;
    QTest::newRow("three digits, no separator") << qint64(999) << u"۹۹۹"_s;
    QTest::newRow("four digits") << qint64(1000) << u"۱٬۰۰۰"_s;
    QTest::newRow("seven digits") << qint64(1234567) << u"۱٬۲۳۴٬۵۶۷"_s;
    QTest::newRow("largest") << std::numeric_limits<qint64>::max()
                             << u"۹٬۲۲۳٬۳۷۲٬۰۳۶٬۸۵۴٬۷۷۵٬۸۰۷"_s;
    // The locale's minus sign: a left-to-right mark and U+2212.
    QTest::newRow("negative") << qint64(-1234) << u"\u200E\u2212۱٬۲۳۴"_s;
}

void TestFa::number()
{
    QFETCH(qint64, value);
    QFETCH(QString, expected);
    QCOMPARE(Fa::number(value), expected);
}

void TestFa::money_data()
{
    QTest::addColumn<qint64>("toman");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << qint64(0) << u"۰ تومان"_s;
    QTest::newRow("grouped") << qint64(125000) << u"۱۲۵٬۰۰۰ تومان"_s;
}

void TestFa::money()
{
    QFETCH(qint64, toman);
    QFETCH(QString, expected);
    QCOMPARE(Fa::money(toman), expected);
}

void TestFa::countdown_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one second") << qint64(1) << u"۰:۰۱"_s;
    QTest::newRow("59 s") << qint64(59) << u"۰:۵۹"_s;
    QTest::newRow("one minute") << qint64(60) << u"۱:۰۰"_s;
    QTest::newRow("65 s") << qint64(65) << u"۱:۰۵"_s;
    QTest::newRow("seconds 10 are not padded") << qint64(70) << u"۱:۱۰"_s;
    // Minutes are the whole total and never roll over into hours: 1800 s gives 30:00 and 3600 s
    // gives 60:00. Seconds always have two digits, minutes only as many as they need.
    QTest::newRow("minutes not capped at 59") << qint64(1800) << u"۳۰:۰۰"_s;
    QTest::newRow("an hour") << qint64(3600) << u"۶۰:۰۰"_s;
    QTest::newRow("negative shows zero") << qint64(-65) << u"۰:۰۰"_s;
}

void TestFa::countdown()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, expected);
    QCOMPARE(Fa::countdown(seconds), expected);
}

void TestFa::clock_data()
{
    QTest::addColumn<double>("instant");
    QTest::addColumn<QString>("expected");

    // 20:45 UTC plus 3:30 is 00:15 on 20 March, the first day of the Persian year.
    QTest::newRow("after 20:30 UTC is the next Persian day")
        << utc(u"2024-03-19T20:45:00Z"_s) << u"۱ فروردین، ۰۰:۱۵"_s;
    // Iran time is 23:59:59.9996 here. Rounding to the nearest millisecond would give midnight and
    // move the text to the next day, so the fraction has to be rounded down.
    QTest::newRow("a fraction before midnight stays on its day")
        << utc(u"2024-03-19T20:29:59Z"_s) + 0.9996 << u"۲۹ اسفند، ۲۳:۵۹"_s;
    QTest::newRow("summer is still UTC+03:30")
        << utc(u"2024-07-01T12:00:00Z"_s) << u"۱۱ تیر، ۱۵:۳۰"_s;
    // Half a millisecond before 1970 must become -1 ms, which is 03:29:59.999 in Iran. Cutting
    // toward zero would give 03:30.
    QTest::newRow("before 1970, sub-millisecond, rounds down") << -0.0005 << u"۱۱ دی، ۰۳:۲۹"_s;
    QTest::newRow("not a number") << std::nan("") << QString();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QString();
    // The value is finite, so a check for NaN and infinity alone would let it through, yet it is
    // far too large for a 64-bit count of milliseconds.
    QTest::newRow("beyond any date") << 1e300 << QString();
}

void TestFa::clock()
{
    QFETCH(double, instant);
    QFETCH(QString, expected);
    QCOMPARE(Fa::clock(instant), expected);
}

void TestFa::day_data()
{
    QTest::addColumn<QString>("dayText");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Nowruz") << u"2024-03-20"_s << u"چهارشنبه ۱ فروردین"_s;
    QTest::newRow("30 Esfand of a leap year") << u"2025-03-20"_s << u"پنجشنبه ۳۰ اسفند"_s;

    // Texts that are not days come back unchanged.
    for (const QString &text :
         {u""_s, u"2024-03"_s, u"2024-03-05-01"_s, u"2024-02-30"_s, u"yesterday"_s})
        QTest::newRow(qPrintable(u"unchanged: \""_s + text + u'"')) << text << text;
}

void TestFa::day()
{
    QFETCH(QString, dayText);
    QFETCH(QString, expected);
    QCOMPARE(Fa::day(dayText), expected);
}

void TestFa::dayWithoutLeadingZeros()
{
    // Missing zeros are accepted, unlike the malformed texts above, which come back as they are.
    QCOMPARE(Fa::day(u"2024-3-5"_s), Fa::day(u"2024-03-05"_s));
    QVERIFY(Fa::day(u"2024-3-5"_s) != u"2024-3-5"_s);
}

void TestFa::format_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    QTest::newRow("numeric date") << u"yyyy/MM/dd"_s << u"۱۴۰۳/۰۱/۰۱"_s;
    QTest::newRow("full weekday") << u"EEEE"_s << u"چهارشنبه"_s;
    QTest::newRow("quoted letters are text") << u"'d' d"_s << u"d ۱"_s;
    // H gives the hour 0 without padding. The next quote opens a text, the doubled quote inside
    // stands for one quote, h is plain text and the last quote closes it.
    QTest::newRow("doubled quote") << u"H'''h'"_s << u"۰'h"_s;
    QTest::newRow("letters without a Qt field are text") << u"HH:mm z"_s << u"۰۰:۱۵ z"_s;
}

void TestFa::format()
{
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    // The same instant as in the first clock row: 00:15 in Iran on 1 Farvardin 1403, a Wednesday.
    QCOMPARE(Fa::format(utc(u"2024-03-19T20:45:00Z"_s), pattern), expected);
}

QTEST_GUILESS_MAIN(TestFa)
#include "test_fa.moc"
