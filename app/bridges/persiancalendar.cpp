/*
 * Works out one Jalali month around a cursor date. The year, month, titles and day marks are
 * derived from m_cursor through m_calendar on each read, while the grid is kept ready in m_cells.
 * Moves by day, month or year end in moveCursor, which rebuilds the grid when the month changes
 * and signals the screen. Instants become days by way of Tehran time, and days become instants at
 * noon there.
 */
#include "bridges/persiancalendar.h"

#include "fa.h"
#include "salesrange.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int daysInWeek = 7;
constexpr int weeksShown = 6;

// Saturday is column 0; QDate counts from Monday (1) to Sunday (7).
int columnOf(QDate date)
{
    // Saturday is 6 in QDate, and (6 + 1) % 7 is 0; Friday is 5 and lands in column 6.
    return (date.dayOfWeek() + 1) % daysInWeek;
}

// The inverse of columnOf: column 0 gives 5 + 1 = 6, Saturday, and column 2 gives 0 + 1 = 1,
// Monday.
int qtWeekday(int column)
{
    return (column + 5) % daysInWeek + 1;
}

double secondsOf(const QDateTime &instant)
{
    return double(instant.toMSecsSinceEpoch()) / 1000.0;
}

QDateTime noonOf(QDate date)
{
    return date.isValid() ? QDateTime(date, QTime(12, 0), SalesRange::tehran()) : QDateTime();
}

struct YearMonth {
    int year;
    int month;
};

// The month `months` away, carrying whole years either way.
YearMonth monthsAway(const QCalendar::YearMonthDay &from, int months)
{
    // Counting months from year 0 lets one addition carry the years. One month back from 1403/1 is
    // index 16835, which reads back as year 1402, month 12.
    const qint64 index = qint64(from.year) * 12 + (from.month - 1) + months;
    // C++ division rounds toward zero, so a negative index is shifted by 11 to round down; index
    // -1 would otherwise give month 0.
    const qint64 year = index >= 0 ? index / 12 : (index - 11) / 12;
    return {int(year), int(index - year * 12) + 1};
}

} // namespace

// Members are initialised in the order the class declares them, so m_calendar and m_cursor are
// ready when buildCells reads them.
PersianMonth::PersianMonth(QObject *parent)
    : QObject(parent)
    , m_cursor(iranDay(QDateTime::currentDateTimeUtc()))
    , m_cells(buildCells())
{
}

int PersianMonth::year() const
{
    return m_calendar.partsFromDate(m_cursor).year;
}

void PersianMonth::setYear(int year)
{
    moveMonths((year - this->year()) * 12);
}

int PersianMonth::month() const
{
    return m_calendar.partsFromDate(m_cursor).month;
}

void PersianMonth::setMonth(int month)
{
    // Month 13 asked for while month 12 is shown is a move of +1, into the first month of the next
    // year.
    moveMonths(month - this->month());
}

QString PersianMonth::monthName() const
{
    return Fa::format(secondsOf(noon(1)), u"MMMM");
}

QString PersianMonth::title() const
{
    return titleOf(0);
}

QString PersianMonth::previousTitle() const
{
    return titleOf(-1);
}

QString PersianMonth::nextTitle() const
{
    return titleOf(1);
}

QVariantList PersianMonth::weekdays()
{
    const QCalendar calendar(QCalendar::System::Jalali);
    QVariantList names;
    for (int column = 0; column < daysInWeek; ++column) {
        const int weekday = qtWeekday(column);
        names.append(QVariant::fromValue(WeekdayName{
            .initial = calendar.weekDayName(Fa::locale(), weekday, QLocale::NarrowFormat),
            .name = calendar.weekDayName(Fa::locale(), weekday, QLocale::LongFormat),
        }));
    }
    return names;
}

QVariantList PersianMonth::buildCells() const
{
    const QCalendar::YearMonthDay parts = m_calendar.partsFromDate(m_cursor);
    // The number of empty cells before day 1. A month that starts on a Monday has 2, so cell 2
    // holds day 1. Even 6 empty cells and 31 days take only 37 of the 42.
    const int leading = columnOf(m_calendar.dateFromParts(parts.year, parts.month, 1));
    const int days = m_calendar.daysInMonth(parts.month, parts.year);
    QVariantList cells;
    for (int cell = 0; cell < weeksShown * daysInWeek; ++cell) {
        const int day = cell - leading + 1;
        if (day < 1 || day > days) {
            cells.append(QVariant::fromValue(CalendarCell{}));
            continue;
        }
        cells.append(QVariant::fromValue(CalendarCell{
            .day = day,
            .text = Fa::number(day),
            .name = Fa::format(secondsOf(noon(day)), u"EEEE d MMMM y"),
        }));
    }
    return cells;
}

int PersianMonth::cursorDay() const
{
    return m_calendar.partsFromDate(m_cursor).day;
}

// The marks are signalled too because chosenDay follows the instant; the cursor stays where it is.
// An invalid instant clears the choice, and chosenDay becomes 0.
void PersianMonth::setChosen(const QDateTime &instant)
{
    if (m_chosen == instant)
        return;
    m_chosen = instant;
    Q_EMIT chosenChanged();
    Q_EMIT marksChanged();
}

int PersianMonth::chosenDay() const
{
    return m_chosen.isValid() ? dayInMonth(iranDay(m_chosen)) : 0;
}

QDateTime PersianMonth::today() const
{
    // Without a set value the time is read anew at each call rather than stored.
    return m_today.isValid() ? m_today : QDateTime::currentDateTimeUtc();
}

void PersianMonth::setToday(const QDateTime &instant)
{
    if (m_today == instant)
        return;
    m_today = instant;
    Q_EMIT todayChanged();
    Q_EMIT marksChanged();
}

int PersianMonth::todayDay() const
{
    return dayInMonth(iranDay(today()));
}

void PersianMonth::show(const QDateTime &instant)
{
    moveCursor(iranDay(instant.isValid() ? instant : today()));
    // Today may have moved on since the month was last shown.
    Q_EMIT marksChanged();
}

void PersianMonth::moveDays(int days)
{
    moveCursor(m_cursor.addDays(days));
}

void PersianMonth::moveMonths(int months)
{
    const QCalendar::YearMonthDay parts = m_calendar.partsFromDate(m_cursor);
    const YearMonth to = monthsAway(parts, months);
    const int days = m_calendar.daysInMonth(to.month, to.year);
    // A month the calendar does not have has no days, and the cursor then stays put.
    if (days <= 0)
        return;
    // Day 31 of month 6 moved on to month 7, which has 30 days, lands on day 30.
    moveCursor(m_calendar.dateFromParts(to.year, to.month, std::min(parts.day, days)));
}

QDateTime PersianMonth::noon(int day) const
{
    const QCalendar::YearMonthDay parts = m_calendar.partsFromDate(m_cursor);
    if (day < 1 || day > m_calendar.daysInMonth(parts.month, parts.year))
        return {};
    return noonOf(m_calendar.dateFromParts(parts.year, parts.month, day));
}

QString PersianMonth::dayText(const QDateTime &instant)
{
    if (!instant.isValid())
        return {};
    return Fa::day(SalesRange::day(secondsOf(instant)));
}

QDate PersianMonth::iranDay(const QDateTime &instant)
{
    return instant.toTimeZone(SalesRange::tehran()).date();
}

int PersianMonth::dayInMonth(QDate date) const
{
    if (!date.isValid())
        return 0;
    const QCalendar::YearMonthDay shown = m_calendar.partsFromDate(m_cursor);
    const QCalendar::YearMonthDay parts = m_calendar.partsFromDate(date);
    // The year is compared as well, or the same month of another year would be marked.
    return parts.year == shown.year && parts.month == shown.month ? parts.day : 0;
}

QString PersianMonth::titleOf(int months) const
{
    const YearMonth shown = monthsAway(m_calendar.partsFromDate(m_cursor), months);
    // Day 1 exists in every month, so the neighbours' titles need no clamping of the cursor's day.
    const QDate first = m_calendar.dateFromParts(shown.year, shown.month, 1);
    return first.isValid() ? Fa::format(secondsOf(noonOf(first)), u"MMMM y") : QString();
}

void PersianMonth::moveCursor(QDate to)
{
    if (!to.isValid() || to == m_cursor)
        return;
    // Must be asked while m_cursor still holds the old date, since dayInMonth compares against it.
    const bool newMonth = dayInMonth(to) == 0;
    m_cursor = to;
    if (newMonth) {
        // buildCells reads m_cursor, so it runs after the assignment, and before the signal so
        // that listeners fetch the new grid.
        m_cells = buildCells();
        Q_EMIT monthChanged();
    }
    Q_EMIT marksChanged();
}
