/*
 * Checks how a store asks for its sales report and what it does with the reply, using a test
 * server that echoes the range it was asked for. init() gives each test a fresh fixture and that
 * reply; tests needing another reply replace it before asking. A test sets the clock or the
 * pickers, asks, and waits with the QTRY checks, as replies come in through the event loop. The
 * requests that arrived show which days were asked for, and the report, the pickers and the toast
 * show the outcome. dayBars() needs no reply and checks only the widths.
 */
#include "features/sales/salestexts.h"
#include "storefixture.h"

#include <QTimeZone>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using Request = HttpTestServer::Request;
using Reply = HttpTestServer::Reply;

namespace {

// The instant of a wall-clock time in Iran (UTC+03:30 all year).
double iranTime(QDate date, QTime time)
{
    // 12600 seconds are 3.5 hours. Half past midnight on the 20th in Iran is therefore 21:00 UTC
    // on the 19th, which is how the tests tell the two dates apart.
    return double(QDateTime(date, time, QTimeZone(12600)).toSecsSinceEpoch());
}

// The time of day at which a picker stands after a report has moved it.
double iranNoon(QDate date)
{
    return iranTime(date, QTime(12, 0));
}

// The dates go in as given, so a test can also pass one that cannot be read. The sums agree with
// each other: 3 orders averaging 500 make 1500, all on the first day.
QByteArray salesJson(const QString &from, const QString &to)
{
    const QJsonObject report{
        {u"from"_s, from},
        {u"to"_s, to},
        {u"completed"_s, QJsonObject{{u"count"_s, 3}, {u"value"_s, 1500}, {u"average"_s, 500}}},
        {u"statusTotals"_s, QJsonObject{{u"rejected"_s, 2}}},
        {u"days"_s,
         QJsonArray{QJsonObject{{u"date"_s, from}, {u"count"_s, 3}, {u"value"_s, 1500}}}},
        {u"topItems"_s, QJsonArray()},
        {u"orders"_s, QJsonArray()},
        {u"notRecorded"_s, QJsonArray()}};
    return QJsonDocument(report).toJson(QJsonDocument::Compact);
}

// Gives an empty string when the request has no such item, so a missing parameter fails the
// comparison with a date.
QString queryItem(const Request &request, const QString &name)
{
    return QUrlQuery(QString::fromUtf8(request.query)).queryItemValue(name);
}

// Reports exactly the range that was asked for, `delayMs` later.
HttpTestServer::Reply echoRange(const Request &request, int delayMs = 0)
{
    return Reply::json(200, salesJson(queryItem(request, u"from"_s), queryItem(request, u"to"_s)))
        .after(delayMs);
}

} // namespace

class StoreSalesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup()
    {
        StoreFixture::settle();
        f.reset();
    }

    void enteringTheTabAsksForTodayInIranTime();
    void presetsAskForTheirDays_data();
    void presetsAskForTheirDays();
    void rangeOfThePickers_data();
    void rangeOfThePickers();
    void reportMovesThePickers_data();
    void reportMovesThePickers();
    void staffMemberGetsNoReport();
    void failureKeepsThePreviousReport();
    void reportForAFormerPlaceIsDropped();

    void dayBars_data();
    void dayBars();

private:
    // The requests that have reached the server so far, so a test must wait for the reply, or for
    // the request itself, before counting.
    QList<Request> salesRequests() const { return f->requestsTo("business-sales"); }

    std::unique_ptr<StoreFixture> f;
};

void StoreSalesTest::init()
{
    f = std::make_unique<StoreFixture>();
    f->answer("business-sales", [](const Request &request) { return echoRange(request); });
}

void StoreSalesTest::enteringTheTabAsksForTodayInIranTime()
{
    // Already the 20th in Iran, still the 19th in UTC.
    f->clock.instant = iranTime(QDate(2024, 3, 20), QTime(0, 30));
    f->enterWorkspace();
    // The pickers are set to other days first, to show that entering the tab asks for today and
    // not for what they hold.
    f->store->sales()->setFrom(iranNoon(QDate(2024, 3, 1)));
    f->store->sales()->setTo(iranNoon(QDate(2024, 3, 2)));

    f->store->requestTab(Store::Tab::sales);
    QTRY_VERIFY(f->store->sales()->sales());
    QCOMPARE(salesRequests().size(), 1);
    const Request request = salesRequests().first();
    QCOMPARE(queryItem(request, u"place"_s), u"cafe"_s);
    QCOMPARE(queryItem(request, u"from"_s), u"2024-03-20"_s);
    QCOMPARE(queryItem(request, u"to"_s), u"2024-03-20"_s);
    QCOMPARE(f->store->sales()->sales()->completed.value, 1500);
}

void StoreSalesTest::presetsAskForTheirDays_data()
{
    QTest::addColumn<bool>("week");
    QTest::addColumn<double>("now");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    // The Iranian week runs from Saturday to Friday, so these three days are the end of one week
    // and the start of the next.
    const QDate friday(2024, 3, 22);
    const QDate saturday(2024, 3, 23);
    const QDate sunday(2024, 3, 24);
    QTest::newRow("today, just after midnight")
        << false << iranTime(saturday, QTime(0, 10)) << u"2024-03-23"_s << u"2024-03-23"_s;
    QTest::newRow("this week on a Saturday")
        << true << iranTime(saturday, QTime(10, 0)) << u"2024-03-23"_s << u"2024-03-23"_s;
    // Ten past midnight on Saturday in Iran is 20:40 UTC on Friday. Counting in UTC would ask for
    // the week before, from the 16th to the 22nd.
    QTest::newRow("this week on a Saturday just after midnight")
        << true << iranTime(saturday, QTime(0, 10)) << u"2024-03-23"_s << u"2024-03-23"_s;
    // The last minutes of the week, which still reach back to Saturday the 16th: seven days in
    // all.
    QTest::newRow("this week on a Friday night")
        << true << iranTime(friday, QTime(23, 50)) << u"2024-03-16"_s << u"2024-03-22"_s;
    QTest::newRow("this week on a Sunday")
        << true << iranTime(sunday, QTime(9, 0)) << u"2024-03-23"_s << u"2024-03-24"_s;
}

void StoreSalesTest::presetsAskForTheirDays()
{
    QFETCH(bool, week);
    QFETCH(double, now);
    QFETCH(QString, from);
    QFETCH(QString, to);
    f->enterWorkspace();
    // Set after entering the workspace, so the preset must read the clock when it is called.
    f->clock.instant = now;

    if (week)
        f->store->sales()->showThisWeek();
    else
        f->store->sales()->showToday();
    QTRY_VERIFY(f->store->sales()->sales());
    QCOMPARE(salesRequests().size(), 1);
    QCOMPARE(queryItem(salesRequests().first(), u"from"_s), from);
    QCOMPARE(queryItem(salesRequests().first(), u"to"_s), to);
}

void StoreSalesTest::rangeOfThePickers_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<bool>("valid");

    QTest::newRow("one day") << QDate(2024, 3, 20) << QDate(2024, 3, 20) << true;
    // Both ends count and 2024 is a leap year, so January 1 to December 31 is 366 days, the
    // longest range allowed. One day more is refused below.
    QTest::newRow("366 days") << QDate(2024, 1, 1) << QDate(2024, 12, 31) << true;
    QTest::newRow("367 days") << QDate(2024, 1, 1) << QDate(2025, 1, 1) << false;
    QTest::newRow("start after end") << QDate(2024, 3, 21) << QDate(2024, 3, 20) << false;
}

void StoreSalesTest::rangeOfThePickers()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(bool, valid);
    f->enterWorkspace();
    // Just after midnight in Iran, when the UTC date is still the day before.
    f->store->sales()->setFrom(iranTime(from, QTime(0, 30)));
    f->store->sales()->setTo(iranTime(to, QTime(0, 30)));

    f->store->sales()->showRange();
    // A refused range shows its message at once and sends nothing. The fixture is left to settle
    // before the requests are checked, so that a late one would be seen.
    if (!valid) {
        QCOMPARE(f->store->messages()->toast(), SalesTexts::invalidRange());
        StoreFixture::settle();
        QVERIFY(salesRequests().isEmpty());
        QVERIFY(!f->store->sales()->sales());
        return;
    }
    QTRY_VERIFY(f->store->sales()->sales());
    QVERIFY(!f->store->messages()->toast());
    QCOMPARE(queryItem(salesRequests().first(), u"from"_s), from.toString(Qt::ISODate));
    QCOMPARE(queryItem(salesRequests().first(), u"to"_s), to.toString(Qt::ISODate));
}

void StoreSalesTest::reportMovesThePickers_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("fromReadable");
    QTest::addColumn<bool>("toReadable");

    QTest::newRow("both readable") << u"2024-03-16"_s << u"2024-03-20"_s << true << true;
    QTest::newRow("start unreadable") << QString() << u"2024-03-20"_s << false << true;
    // February 30 has the right form but is no date, so it must count as unreadable too.
    QTest::newRow("end a day that does not exist")
        << u"2024-03-16"_s << u"2024-02-30"_s << true << false;
}

void StoreSalesTest::reportMovesThePickers()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, fromReadable);
    QFETCH(bool, toReadable);
    // A fixed reply takes the place of the echo, so the dates in the report differ from the day
    // asked for.
    f->answer("business-sales", salesJson(from, to));
    f->enterWorkspace();
    // Later than the moment the store was made, which the pickers start at.
    f->clock.instant += 86'400 * 3;
    const double now = f->clock.instant;

    f->store->sales()->showToday();
    QTRY_VERIFY(f->store->sales()->sales());
    // The report keeps the text of the dates as it came, even when a picker cannot use it.
    QCOMPARE(f->store->sales()->sales()->from, from);
    // Each picker is judged by itself: a readable date moves it to noon of that day in Iran, an
    // unreadable one to the current time, whatever the other date is like.
    QCOMPARE(f->store->sales()->from(),
             fromReadable ? iranNoon(QDate::fromString(from, Qt::ISODate)) : now);
    QCOMPARE(f->store->sales()->to(),
             toReadable ? iranNoon(QDate::fromString(to, Qt::ISODate)) : now);
}

void StoreSalesTest::staffMemberGetsNoReport()
{
    // In this place the user is a staff member, for whom none of the ways to ask below may send a
    // request.
    f->preferences.placeValue = u"diner"_s;
    f->enterWorkspace();
    f->store->sales()->load(u"2024-03-16"_s, u"2024-03-20"_s);
    // Start and end are the wrong way round. Not even the message about an invalid range may
    // appear, so the right to see reports has to be checked before the range.
    f->store->sales()->load(u"2024-03-20"_s, u"2024-03-16"_s);
    f->store->sales()->showToday();
    f->store->sales()->showThisWeek();
    f->store->sales()->showRange();
    StoreFixture::settle();
    QVERIFY(salesRequests().isEmpty());
    QVERIFY(!f->store->messages()->toast());
    QVERIFY(!f->store->sales()->sales());
}

void StoreSalesTest::failureKeepsThePreviousReport()
{
    f->enterWorkspace();
    f->store->sales()->load(u"2024-03-16"_s, u"2024-03-20"_s);
    QTRY_VERIFY(f->store->sales()->sales());
    // A copy, so that the comparison after the failure is with the report as it was before.
    const Sales report = *f->store->sales()->sales();

    const double from = iranNoon(QDate(2024, 2, 1));
    const double to = iranNoon(QDate(2024, 2, 10));
    f->store->sales()->setFrom(from);
    f->store->sales()->setTo(to);
    // From here on the server fails, and the text in "error" is what the toast must show.
    f->answer("business-sales", R"({"error":"report failed"})", 500);
    f->store->sales()->showRange();
    QTRY_COMPARE(f->store->messages()->toast(), u"report failed"_s);
    QCOMPARE(f->store->sales()->sales(), report);
    // The pickers stay on the days the user chose, so the same range can be asked for again.
    QCOMPARE(f->store->sales()->from(), from);
    QCOMPARE(f->store->sales()->to(), to);
}

void StoreSalesTest::reportForAFormerPlaceIsDropped()
{
    // The 200 ms leave time to change the place while the reply is still on its way.
    f->answer("business-sales", [](const Request &request) { return echoRange(request, 200); });
    f->enterWorkspace();
    const double from = f->store->sales()->from();
    const double to = f->store->sales()->to();

    f->store->requestTab(Store::Tab::sales);
    // The request must have reached the server before the place changes, or there would be no late
    // reply to drop.
    QTRY_COMPARE(salesRequests().size(), 1);
    f->store->requestPlace(u"diner"_s);
    // Only once the reply has arrived do the checks below prove that it was dropped and not merely
    // late.
    QVERIFY(f->repliesArrived("business-sales"));
    QVERIFY(!f->store->sales()->sales());
    QCOMPARE(f->store->sales()->from(), from);
    QCOMPARE(f->store->sales()->to(), to);
}

void StoreSalesTest::dayBars_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QList<double>>("widths");

    // The largest value gets the full 220 and the rest their share: 50 of 100 gives 110. A value
    // of 0 would give no bar at all, so 2 is the least width.
    QTest::newRow("0, 50 and 100") << QList<int>{0, 50, 100} << QList<double>{2, 110, 220};
    QTest::newRow("all 1") << QList<int>{1, 1} << QList<double>{220, 220};
    // With 0 as the largest value there is nothing to divide by, and the bars keep the least
    // width.
    QTest::newRow("all 0") << QList<int>{0, 0} << QList<double>{2, 2};
}

void StoreSalesTest::dayBars()
{
    QFETCH(QList<int>, values);
    QFETCH(QList<double>, widths);

    // The whole list is built first, because the width of one bar depends on the largest value of
    // all days.
    QList<Sales::Day> days;
    for (int i = 0; i < values.size(); ++i)
        days.append({.date = u"2024-03-1"_s + QString::number(i), .count = 1, .value = values[i]});
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(SalesReport::barWidth(days, values[i]), widths[i]);
}

QTEST_GUILESS_MAIN(StoreSalesTest)
#include "test_salesreport.moc"
