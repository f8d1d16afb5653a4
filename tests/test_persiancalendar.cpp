/*
 * Checks a Persian month grid and its cursor against days whose Gregorian dates are known. The
 * tests hand PersianMonth an instant through show(), move the cursor by days, months or years, and
 * read back the title, the cells and the noon of a day, which turns a Persian day into an instant
 * again. Days are counted in Iran time throughout, so the process first moves to a distant time
 * zone.
 */
#include "bridges/persiancalendar.h"

#include "fa.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <ctime>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// 12600 seconds are 3.5 hours. A fixed offset has no daylight saving and needs no zone database.
QDateTime iranNoon(QDate date)
{
    return QDateTime(date, QTime(12, 0), QTimeZone(12600));
}

QDateTime utc(const QString &iso)
{
    return QDateTime::fromString(iso, Qt::ISODate);
}

// A month whose cursor stands on the Gregorian day given.
std::unique_ptr<PersianMonth> monthAt(QDate date)
{
    auto month = std::make_unique<PersianMonth>();
    month->show(iranNoon(date));
    return month;
}

} // namespace

class TestPersianCalendar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void grid_data();
    void grid();
    void weeksStartOnSaturday();
    void cursor_data();
    void cursor();
    void yearAndMonthCarry();
    void dayOfAnInstantIsItsDayInIranTime_data();
    void dayOfAnInstantIsItsDayInIranTime();
    void noonOfADay();
    void todayAndChosenAreMarkedInTheirMonthOnly();
    void gridIsRebuiltOnlyForANewMonth();
};

// Qt Test runs this slot before the others, so the zone is in place before a month is made.
void TestPersianCalendar::initTestCase()
{
    // Far from Iran and with daylight saving: any use of the machine's own
    // zone instead of Iran time shows up as a wrong day.
    qputenv("TZ", "America/New_York");
    // Makes the C library take up the changed TZ; setting the variable alone does not promise
    // that.
    tzset();
}

void TestPersianCalendar::grid_data()
{
    // `inside` is some day of the month, not always its first. `leadingBlanks` counts the cells
    // before day 1 in weeks that start on Saturday: a Wednesday gives 4.
    QTest::addColumn<QDate>("inside");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("leadingBlanks");
    QTest::addColumn<int>("days");

    // 1 Farvardin 1403 is Wednesday 2024-03-20.
    QTest::newRow("Farvardin 1403") << QDate(2024, 3, 20) << u"فروردین ۱۴۰۳"_s << 4 << 31;
    // The last month has 29 days in a common year, 30 in a leap year.
    QTest::newRow("Esfand 1402") << QDate(2024, 3, 19) << u"اسفند ۱۴۰۲"_s << 3 << 29;
    // The day after the last of Esfand 1402 is 20 March 2024, a year of 366 days starts there, and
    // this row is its 30 Esfand.
    QTest::newRow("Esfand 1403, leap") << QDate(2025, 3, 20) << u"اسفند ۱۴۰۳"_s << 4 << 30;
    // Starts on a Sunday; the second half of the year has 30-day months.
    QTest::newRow("Mehr 1403") << QDate(2024, 10, 1) << u"مهر ۱۴۰۳"_s << 1 << 30;
}

void TestPersianCalendar::grid()
{
    QFETCH(QDate, inside);
    QFETCH(QString, title);
    QFETCH(int, leadingBlanks);
    QFETCH(int, days);

    const auto month = monthAt(inside);
    QCOMPARE(month->title(), title);
    // The title is the month's name, a space and the year.
    QVERIFY(title.startsWith(month->monthName() + u' '));

    const QVariantList cells = month->cells();
    // Six weeks of seven days, whatever the month needs, so the grid keeps its size.
    QCOMPARE(cells.size(), 42);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const auto cell = cells[i].value<CalendarCell>();
        // With 4 leading blanks, cell 4 is day 1 and cell 34 is day 31; the cells before and after
        // fall outside 1 to `days`.
        const qsizetype day = i - leadingBlanks + 1;
        if (day < 1 || day > days) {
            // Day 0 and an empty text mark a blank cell.
            QCOMPARE(cell.day, 0);
            QVERIFY(cell.text.isEmpty());
            continue;
        }
        QCOMPARE(cell.day, day);
        QCOMPARE(cell.text, Fa::number(day));
        // Formatting the noon gives the weekday, the day and the month's name without the year.
        const QString noon = Fa::format(month->noon(int(day)).toSecsSinceEpoch(), u"EEEE d MMMM");
        // Slicing the title from its first space adds the year with the space before it. This
        // relies on month names of one word, as in these rows.
        QCOMPARE(cell.name, noon + title.sliced(title.indexOf(u' ')));
    }
}

void TestPersianCalendar::weeksStartOnSaturday()
{
    const QVariantList weekdays = PersianMonth::weekdays();
    QCOMPARE(weekdays.size(), 7);
    QCOMPARE(weekdays.first().value<WeekdayName>().name, u"شنبه"_s);
    QCOMPARE(weekdays.last().value<WeekdayName>().name, u"جمعه"_s);
    for (const QVariant &weekday : weekdays) {
        const auto names = weekday.value<WeekdayName>();
        // The initial is the first letter of the full name.
        QCOMPARE(names.initial, names.name.first(1));
    }
}

void TestPersianCalendar::cursor_data()
{
    // Start day, moves and the day reached; `expectedDay` is the Persian day of the month that
    // `expected` falls on.
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("months");
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<int>("expectedDay");

    QTest::newRow("back a day into the old year")
        << QDate(2024, 3, 20) << -1 << 0 << QDate(2024, 3, 19) << 29;
    QTest::newRow("on a day into the new year")
        << QDate(2024, 3, 19) << 1 << 0 << QDate(2024, 3, 20) << 1;
    QTest::newRow("a week on") << QDate(2024, 3, 20) << 7 << 0 << QDate(2024, 3, 27) << 8;
    QTest::newRow("a leap year's last day, then on")
        << QDate(2025, 3, 20) << 1 << 0 << QDate(2025, 3, 21) << 1;
    // Shahrivar has 31 days and Mehr 30, so day 31 is held to 30 instead of spilling into the next
    // month.
    QTest::newRow("31 Shahrivar to Mehr keeps the last day")
        << QDate(2024, 9, 21) << 0 << 1 << QDate(2024, 10, 21) << 30;
    // 1403 is a leap year and 1402 is not, so the same month twelve steps back ends a day earlier.
    QTest::newRow("30 Esfand a year back has 29 days")
        << QDate(2025, 3, 20) << 0 << -12 << QDate(2024, 3, 19) << 29;
    QTest::newRow("a month back into the old year")
        << QDate(2024, 4, 3) << 0 << -1 << QDate(2024, 3, 5) << 15;
}

void TestPersianCalendar::cursor()
{
    QFETCH(QDate, from);
    QFETCH(int, days);
    QFETCH(int, months);
    QFETCH(QDate, expected);
    QFETCH(int, expectedDay);

    const auto month = monthAt(from);
    // In these rows one of the two moves is 0, so the order of the calls does not matter.
    month->moveDays(days);
    month->moveMonths(months);
    QCOMPARE(month->cursorDay(), expectedDay);
    QCOMPARE(month->noon(month->cursorDay()), iranNoon(expected));
}

void TestPersianCalendar::yearAndMonthCarry()
{
    const auto month = monthAt(QDate(2025, 2, 1)); // 13 Bahman 1403
    // Bahman is month 11, and 11 + 3 = 14 carries into month 2 of the next year. The cursor keeps
    // its day.
    month->setMonth(month->month() + 3);
    QCOMPARE(month->year(), 1404);
    QCOMPARE(month->month(), 2);
    QCOMPARE(month->cursorDay(), 13);

    month->setYear(1402);
    QCOMPARE(month->year(), 1402);
    QCOMPARE(month->month(), 2);
    // Month 0 is the one before month 1, so the year goes back from 1402 to 1401.
    month->setMonth(0);
    QCOMPARE(month->year(), 1401);
    QCOMPARE(month->month(), 12);
}

void TestPersianCalendar::dayOfAnInstantIsItsDayInIranTime_data()
{
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("dayText");

    // Midnight in Iran is 20:30 UTC the day before, in every season.
    QTest::newRow("before midnight")
        << utc(u"2024-03-19T20:29:59Z"_s) << 1402 << 12 << 29 << u"2024-03-19"_s;
    QTest::newRow("at midnight") << utc(u"2024-03-19T20:30:00Z"_s) << 1403 << 1 << 1
                                 << u"2024-03-20"_s;
    // 20:45 UTC is 00:15 the next day in Iran. With an hour of daylight saving the day would be
    // the same, so the first two rows are the strict ones.
    QTest::newRow("summer") << utc(u"2024-07-15T20:45:00Z"_s) << 1403 << 4 << 26 << u"2024-07-16"_s;
}

void TestPersianCalendar::dayOfAnInstantIsItsDayInIranTime()
{
    QFETCH(QDateTime, instant);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QString, dayText);

    PersianMonth shown;
    shown.show(instant);
    QCOMPARE(shown.year(), year);
    QCOMPARE(shown.month(), month);
    QCOMPARE(shown.cursorDay(), day);
    QCOMPARE(PersianMonth::dayText(instant), Fa::day(dayText));
    // An invalid instant has no day and gives an empty text.
    QVERIFY(PersianMonth::dayText(QDateTime()).isEmpty());
}

void TestPersianCalendar::noonOfADay()
{
    const auto month = monthAt(QDate(2024, 3, 25));
    // Noon at 3:30 ahead of UTC is 08:30 UTC. The argument is a day of the month shown, wherever
    // the cursor stands.
    QCOMPARE(month->noon(1), utc(u"2024-03-20T08:30:00Z"_s));
    QCOMPARE(month->noon(31), utc(u"2024-04-19T08:30:00Z"_s));
    // Days outside the month give an invalid instant; they do not carry into a neighbouring month
    // as setMonth does.
    QVERIFY(!month->noon(0).isValid());
    QVERIFY(!month->noon(32).isValid());

    // The noon of a day shows that same day again.
    PersianMonth again;
    again.show(month->noon(31));
    QCOMPARE(again.title(), month->title());
    QCOMPARE(again.cursorDay(), 31);
}

void TestPersianCalendar::todayAndChosenAreMarkedInTheirMonthOnly()
{
    PersianMonth month;
    month.setToday(utc(u"2024-03-19T21:00:00Z"_s));  // 1 Farvardin 1403, 00:30
    month.setChosen(utc(u"2024-03-30T08:30:00Z"_s)); // 11 Farvardin 1403
    // Without a valid instant the month of today is shown, so today has to be set first. The
    // cursor lands on day 1, today, and not on the chosen 11.
    month.show(QDateTime());
    QCOMPARE(month.cursorDay(), 1);
    QCOMPARE(month.todayDay(), 1);
    QCOMPARE(month.chosenDay(), 11);

    month.moveMonths(-1);
    // 0 means that the day is not in the month shown.
    QCOMPARE(month.todayDay(), 0);
    QCOMPARE(month.chosenDay(), 0);

    month.setChosen(QDateTime());
    // Going back to the month that held the mark shows that it was cleared, not just out of sight.
    month.moveMonths(1);
    QCOMPARE(month.chosenDay(), 0);
}

void TestPersianCalendar::gridIsRebuiltOnlyForANewMonth()
{
    const auto month = monthAt(QDate(2024, 3, 25));
    // The spies start after monthAt has shown its month, so that first change is not counted.
    QSignalSpy newMonth(month.get(), &PersianMonth::monthChanged);
    QSignalSpy marks(month.get(), &PersianMonth::marksChanged);

    // From 6 to 9 Farvardin: the marks change, the grid does not.
    month->moveDays(3);
    QCOMPARE(newMonth.size(), 0);
    QCOMPARE(marks.size(), 1);

    // Day 9 + 30 = 39 runs past the 31 days of Farvardin into the next month, which announces both
    // changes once.
    month->moveDays(30);
    QCOMPARE(newMonth.size(), 1);
    QCOMPARE(marks.size(), 2);
}

QTEST_GUILESS_MAIN(TestPersianCalendar)

#include "test_persiancalendar.moc"
