/*
 * Checks the functions that turn instants and typed dates into Iran calendar days and ranges of
 * days. Instants are seconds since 1970 as doubles, and days are texts such as 2024-03-05. The
 * machine's zone is set to a distant one before the tests run, so a result that leaned on local
 * time would land on the wrong day. Expected values are written as UTC times and converted by
 * utc(): an Iran day starts at 20:30 UTC of the day before, and its noon is 08:30 UTC.
 */
#include "salesrange.h"

#include <QDateTime>
#include <QTest>

#include <cmath>
#include <ctime>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Dividing by 1000.0 gives seconds as the tested functions take them. The Z at the end of the text
// makes Qt read it as UTC, whatever the machine's zone.
double utc(const QString &iso)
{
    return double(QDateTime::fromString(iso, Qt::ISODate).toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

class TestSalesRange : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this slot once, before the first test.
    void initTestCase();
    void tehranIsAFixedOffset();
    void day_data();
    void day();
    void date_data();
    void date();
    void today();
    void thisWeek_data();
    void thisWeek();
    void isValid_data();
    void isValid();
};

void TestSalesRange::initTestCase()
{
    // A zone far from Iran's, with daylight saving: any use of the machine's
    // own zone instead of Iran time shows up as a wrong day.
    qputenv("TZ", "America/New_York");
    // Makes the C library take up the new TZ, so it has to follow qputenv.
    tzset();
}

void TestSalesRange::tehranIsAFixedOffset()
{
    const QTimeZone &zone = SalesRange::tehran();
    // One instant in winter and one in summer: a zone with daylight saving would miss 12600
    // seconds, that is 3.5 hours, at one of them.
    for (const QString &iso : {u"2024-01-15T12:00:00Z"_s, u"2024-07-15T12:00:00Z"_s}) {
        const QDateTime at = QDateTime::fromString(iso, Qt::ISODate);
        QCOMPARE(zone.offsetFromUtc(at), 12600);
        QVERIFY(!zone.isDaylightTime(at));
    }
}

void TestSalesRange::day_data()
{
    QTest::addColumn<double>("instant");
    QTest::addColumn<QString>("expected");

    QTest::newRow("last second of the Iran day")
        << utc(u"2024-03-19T20:29:59Z"_s) << u"2024-03-19"_s;
    // 0.9996 s is 999.6 ms; rounding it to 1000 ms would reach midnight and give 2024-03-20, so
    // the fraction must be rounded down.
    QTest::newRow("last fraction of the Iran day")
        << utc(u"2024-03-19T20:29:59Z"_s) + 0.9996 << u"2024-03-19"_s;
    QTest::newRow("Iran midnight") << utc(u"2024-03-19T20:30:00Z"_s) << u"2024-03-20"_s;
    // With a summer offset of 4.5 hours this would be 00:59:59 on 2 July.
    QTest::newRow("summer, before midnight") << utc(u"2024-07-01T20:29:59Z"_s) << u"2024-07-01"_s;
    QTest::newRow("summer midnight") << utc(u"2024-07-01T20:30:00Z"_s) << u"2024-07-02"_s;
    QTest::newRow("epoch is Iran morning") << 0.0 << u"1970-01-01"_s;
    // The instant is -12600.0005 s. Cutting the fraction towards zero gives -12600, which is Iran
    // midnight on 1970-01-01, so rounding has to go down and not towards zero.
    QTest::newRow("fraction before an Iran midnight before 1970")
        << utc(u"1969-12-31T20:30:00Z"_s) - 0.0005 << u"1969-12-31"_s;
    QTest::newRow("padded year") << utc(u"0099-06-01T12:00:00Z"_s) << u"0099-06-01"_s;
    QTest::newRow("not a number") << std::nan("") << QString();
    QTest::newRow("infinity") << -std::numeric_limits<double>::infinity() << QString();
}

void TestSalesRange::day()
{
    QFETCH(double, instant);
    QFETCH(QString, expected);
    QCOMPARE(SalesRange::day(instant), expected);
}

void TestSalesRange::date_data()
{
    QTest::addColumn<QString>("text");
    // The expected instant is noon of the day in Iran, given in UTC.
    QTest::addColumn<QString>("expectedUtc"); // empty: absent

    const QString noon = u"2024-03-05T08:30:00Z"_s;
    QTest::newRow("day text") << u"2024-03-05"_s << noon;
    QTest::newRow("no leading zeros") << u"2024-3-5"_s << noon;
    QTest::newRow("empty pieces dropped") << u"-2024--03-05-"_s << noon;
    QTest::newRow("unreadable piece skipped") << u"2024-x-03-05"_s << noon;
    QTest::newRow("leading plus") << u"+2024-+03-+05"_s << noon;
    QTest::newRow("lone plus skipped") << u"2024-+-03-05"_s << noon;
    // This piece does not fit in 64 bits and is skipped like a word, leaving three numbers. A
    // number that can be read but is too large for a year or a day makes the date absent instead,
    // as the last two rows show.
    QTest::newRow("piece too large for any number skipped")
        << u"2024-99999999999999999999-03-05"_s << noon;
    QTest::newRow("leap day") << u"2024-02-29"_s << u"2024-02-29T08:30:00Z"_s;

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("two numbers") << u"2024-03"_s << QString();
    QTest::newRow("four numbers") << u"2024-03-05-01"_s << QString();
    // A second plus makes the piece unreadable; skipping it leaves just 2024 and 5, too few for a
    // date.
    QTest::newRow("double plus") << u"2024-++03-05"_s << QString();
    QTest::newRow("space") << u"2024- 03-05"_s << QString();
    QTest::newRow("non-ASCII digits") << u"2024-\u06F0\u06F3-05"_s << QString();
    QTest::newRow("slashes") << u"2024/03/05"_s << QString();
    QTest::newRow("30 February") << u"2024-02-30"_s << QString();
    QTest::newRow("29 February, common year") << u"2023-02-29"_s << QString();
    QTest::newRow("month 13") << u"2024-13-01"_s << QString();
    QTest::newRow("month 0") << u"2024-00-10"_s << QString();
    QTest::newRow("day 0") << u"2024-03-00"_s << QString();
    QTest::newRow("year 0") << u"0-1-1"_s << QString();
    // 4294967297 is 2^32 + 1; cut to 32 bits it would become 1 and pass as a year, or as a day in
    // the next row.
    QTest::newRow("year beyond int") << u"4294967297-01-01"_s << QString();
    QTest::newRow("day beyond int") << u"2024-01-4294967297"_s << QString();
}

void TestSalesRange::date()
{
    QFETCH(QString, text);
    QFETCH(QString, expectedUtc);
    const std::optional<double> noon = SalesRange::date(text);
    if (expectedUtc.isEmpty()) {
        // The message shows the instant that came back where none was expected.
        QVERIFY2(!noon, qPrintable(QString::number(noon.value_or(0), 'f', 3)));
    } else {
        QVERIFY(noon);
        QCOMPARE(*noon, utc(expectedUtc));
    }
}

void TestSalesRange::today()
{
    const SalesRange::Range expected{u"2024-03-20"_s, u"2024-03-20"_s};
    QCOMPARE(SalesRange::today(utc(u"2024-03-19T20:30:00Z"_s)), expected);
    // An instant that is not a number gives an empty range instead of some default day.
    QCOMPARE(SalesRange::today(std::nan("")), SalesRange::Range());
}

void TestSalesRange::thisWeek_data()
{
    QTest::addColumn<double>("now");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    // The week starts on Saturday and ends on the current day, so on a Saturday both ends are the
    // same.
    QTest::newRow("Saturday, first minute")
        << utc(u"2024-03-15T20:30:00Z"_s) << u"2024-03-16"_s << u"2024-03-16"_s;
    QTest::newRow("Saturday, last minute")
        << utc(u"2024-03-16T20:29:00Z"_s) << u"2024-03-16"_s << u"2024-03-16"_s;
    QTest::newRow("Sunday") << utc(u"2024-03-17T10:00:00Z"_s) << u"2024-03-16"_s << u"2024-03-17"_s;
    QTest::newRow("Wednesday") << utc(u"2024-03-20T10:00:00Z"_s) << u"2024-03-16"_s
                               << u"2024-03-20"_s;
    QTest::newRow("Friday") << utc(u"2024-03-22T10:00:00Z"_s) << u"2024-03-16"_s << u"2024-03-22"_s;
    QTest::newRow("Friday in UTC, Saturday in Iran")
        << utc(u"2024-03-22T21:00:00Z"_s) << u"2024-03-23"_s << u"2024-03-23"_s;
    // 1 January 2025 is a Wednesday, so its week began four days earlier, in the old year.
    QTest::newRow("across the year")
        << utc(u"2025-01-01T10:00:00Z"_s) << u"2024-12-28"_s << u"2025-01-01"_s;
    QTest::newRow("not a number") << std::nan("") << QString() << QString();
}

void TestSalesRange::thisWeek()
{
    QFETCH(double, now);
    QFETCH(QString, from);
    QFETCH(QString, to);
    const SalesRange::Range week = SalesRange::thisWeek(now);
    QCOMPARE(week.from, from);
    QCOMPARE(week.to, to);
}

void TestSalesRange::isValid_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("valid");

    QTest::newRow("one day") << u"2024-03-05"_s << u"2024-03-05"_s << true;
    QTest::newRow("365 days apart, leap year") << u"2024-01-01"_s << u"2024-12-31"_s << true;
    // The ends may be at most 365 days apart. 2024 has 366 days, so its first and last day pass,
    // but the next 1 January does not.
    QTest::newRow("366 days apart") << u"2024-01-01"_s << u"2025-01-01"_s << false;
    QTest::newRow("a year across 29 February") << u"2023-03-01"_s << u"2024-03-01"_s << false;
    // Starting one day later than the row above brings the distance from 366 back to 365 days.
    QTest::newRow("365 days across 29 February") << u"2023-03-02"_s << u"2024-03-01"_s << true;
    QTest::newRow("a common year") << u"2023-01-01"_s << u"2024-01-01"_s << true;
    QTest::newRow("reversed") << u"2024-03-06"_s << u"2024-03-05"_s << false;
    QTest::newRow("unreadable end") << u"2024-03-05"_s << u"soon"_s << false;
    QTest::newRow("unreadable start") << u""_s << u"2024-03-05"_s << false;
    QTest::newRow("day that does not exist") << u"2024-02-30"_s << u"2024-03-05"_s << false;
}

void TestSalesRange::isValid()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, valid);
    QCOMPARE(SalesRange::isValid(from, to), valid);
}

QTEST_GUILESS_MAIN(TestSalesRange)
#include "test_salesrange.moc"
