// Sales reports of the local city server: days in Iran time and the range rule.

#include "devserverharness.h"
#include "records.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Asks the server for sales reports over a range of days and compares them with orders whose times
// and prices are fixed in the seed. The requests only read, so the tests leave nothing behind and
// do not depend on their order. Dates go out as plain text, which lets the same helper send ranges
// the server has to refuse.
class TestDevServerSales : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void daysFollowIranTime();
    void everyDayIsListed();
    void rangeRule_data();
    void rangeRule();

private:
    Response sales(const QString &from, const QString &to);

    DevServerProcess m_server;
    std::unique_ptr<ApiClient> m_owner;
};

void TestDevServerSales::initTestCase()
{
    QVERIFY2(m_server.start(testSeed()), qPrintable(m_server.failure()));
    m_owner = std::make_unique<ApiClient>(m_server);
    QVERIFY(m_owner->signIn(u"owner"_s, u"owner-secret"_s));
}

// Both ends are passed on unchecked and the whole reply is returned, so callers can look at the
// status code as well as the report.
Response TestDevServerSales::sales(const QString &from, const QString &to)
{
    return m_owner->get(u"business-sales"_s,
                        {{u"place"_s, u"cafe"_s}, {u"from"_s, from}, {u"to"_s, to}});
}

void TestDevServerSales::daysFollowIranTime()
{
    // The seed delivers one tea at 2024-03-19 20:29:59 UTC (23:59:59 in Iran)
    // and two cakes a second later, already 2024-03-20 in Iran; a rejected
    // order follows.
    const auto report = Sales::fromJson(sales(u"2024-3-19"_s, u"2024-03-20"_s).json);
    QVERIFY(report);
    // The request wrote the month as "3"; the report gives the day back in its full form.
    QCOMPARE(report->from, u"2024-03-19"_s);
    QCOMPARE(report->to, u"2024-03-20"_s);
    // A day counts orders, not items: the two cakes are one order worth 240000.
    QCOMPARE(report->days,
             (QList<Sales::Day>{{u"2024-03-19"_s, 1, 50000}, {u"2024-03-20"_s, 1, 240000}}));
    // Two orders, 50000 + 240000 = 290000 in total, and 145000 on average. The rejected order adds
    // nothing to the sum.
    QCOMPARE(report->completed, (Sales::Completed{2, 290000, 145000}));
    QCOMPARE(report->statusTotals.value(u"completed"_s), 2);
    QCOMPARE(report->statusTotals.value(u"rejected"_s), 1);
    QCOMPARE(report->topItems, (QList<Sales::TopItem>{{u"cake"_s, u"کیک"_s, 2, 240000},
                                                      {u"tea"_s, u"چای"_s, 1, 50000}}));
    // The list of orders includes the rejected one, although the totals leave it out.
    QCOMPARE(report->orders.size(), 3);
    QVERIFY(!report->notRecorded.isEmpty());

    const auto first = Sales::fromJson(sales(u"2024-03-19"_s, u"2024-03-19"_s).json);
    QVERIFY(first);
    // The last day of a range counts in full: the tea sold at 23:59:59 is in, and the cakes one
    // second later are not.
    QCOMPARE(first->completed, (Sales::Completed{1, 50000, 50000}));
    QCOMPARE(first->orders.size(), 1);
}

void TestDevServerSales::everyDayIsListed()
{
    const auto report = Sales::fromJson(sales(u"2024-02-27"_s, u"2024-03-02"_s).json);
    QVERIFY(report);
    QStringList dates;
    for (const Sales::Day &day : report->days) {
        dates.append(day.date);
        QCOMPARE(day.count, 0);
    }
    // The range crosses the end of February in a leap year, so the 29th must be listed, and days
    // without sales appear with a count of zero.
    QCOMPARE(dates, (QStringList{u"2024-02-27"_s, u"2024-02-28"_s, u"2024-02-29"_s, u"2024-03-01"_s,
                                 u"2024-03-02"_s}));
    // With no orders the average is reported as zero, so the division by the count must not be
    // made.
    QCOMPARE(report->completed, (Sales::Completed{0, 0, 0}));
    QVERIFY(report->topItems.isEmpty());
}

void TestDevServerSales::rangeRule_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("httpStatus");

    // Both ends count. 2024 is a leap year, so January 1 to December 31 is 366 days, the longest
    // range allowed, and one more day is refused.
    QTest::newRow("366 days") << u"2024-01-01"_s << u"2024-12-31"_s << 200;
    QTest::newRow("367 days") << u"2024-01-01"_s << u"2025-01-01"_s << 400;
    QTest::newRow("from after to") << u"2024-03-06"_s << u"2024-03-05"_s << 400;
    QTest::newRow("not a day") << u"2024-03"_s << u"2024-03-05"_s << 400;
    // Has the form of a date but names a day that does not exist, so checking the pattern alone is
    // not enough.
    QTest::newRow("no such day") << u"2024-02-30"_s << u"2024-03-05"_s << 400;
}

void TestDevServerSales::rangeRule()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, httpStatus);

    const Response response = sales(from, to);
    QCOMPARE(response.status, httpStatus);
    // An unreadable report becomes an empty one with no days, which fails the comparison with 366.
    if (httpStatus == 200)
        QCOMPARE(Sales::fromJson(response.json).value_or(Sales()).days.size(), 366);
    else
        QVERIFY(!response.error().isEmpty());
}

QTEST_GUILESS_MAIN(TestDevServerSales)
#include "test_devserver_sales.moc"
