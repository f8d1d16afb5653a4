/*
 * Turns instants into Gregorian days in Iran time, reads day texts back, and checks the ranges
 * that sales reports ask for. Instants go through tehranTime(), texts through noonOf(), on which
 * date() and isValid() both rest. Input that cannot be used gives an empty or invalid result, or
 * false, and no error.
 */
#include "salesrange.h"

#include <QList>
#include <QtNumeric>

#include <cmath>
#include <limits>

namespace SalesRange {

namespace {

QString dayText(QDate date)
{
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

std::optional<qint64> readWholeNumber(QStringView piece)
{
    if (piece.startsWith(u'+'))
        piece = piece.sliced(1);
    if (piece.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : piece) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // A number too large for qint64 gives nothing, so noonOf() skips a piece of twenty nines
        // as it skips letters.
        if (qMulOverflow(value, qint64(10), &value) ||
            qAddOverflow(value, qint64(c.unicode() - u'0'), &value))
            return std::nullopt;
    }
    return value;
}

std::optional<QDateTime> noonOf(QStringView text)
{
    QList<qint64> numbers;
    // "2024-3-05" and "2024-x-3-5" both give 2024, 3 and 5.
    for (const QStringView piece : text.split(u'-', Qt::SkipEmptyParts)) {
        if (const auto number = readWholeNumber(piece))
            numbers.append(*number);
    }
    if (numbers.size() != 3)
        return std::nullopt;
    // QDate takes int, and the cast below would cut off larger numbers: 4294967297 would turn into
    // 1.
    for (const qint64 number : numbers) {
        if (number > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    const QDate date{int(numbers[0]), int(numbers[1]), int(numbers[2])};
    if (!date.isValid())
        return std::nullopt;
    const QDateTime noon(date, QTime(12, 0), tehran());
    if (!noon.isValid())
        return std::nullopt;
    return noon;
}

} // namespace

const QTimeZone &tehran()
{
    static const QTimeZone zone(12600);
    return zone;
}

QDateTime tehranTime(double instant)
{
    // Floor rather than truncate, so that a fraction of a second before
    // midnight still belongs to the day that is ending.
    const double msecs = std::floor(instant * 1000.0);
    // Written as a negated range so that NaN fails it too. The upper bound is strict because 2^63
    // itself does not fit in qint64.
    if (!(msecs >= -0x1p63 && msecs < 0x1p63))
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs), tehran());
}

QString day(double instant)
{
    const QDateTime at = tehranTime(instant);
    return at.isValid() ? dayText(at.date()) : QString();
}

std::optional<double> date(QStringView text)
{
    const auto noon = noonOf(text);
    if (!noon)
        return std::nullopt;
    return double(noon->toMSecsSinceEpoch()) / 1000.0;
}

Range today(double now)
{
    const QString text = day(now);
    return {text, text};
}

Range thisWeek(double now)
{
    const QDateTime at = tehranTime(now);
    if (!at.isValid())
        return {};
    const QDate today = at.date();
    // dayOfWeek() runs from Monday (1) to Sunday (7); Saturday goes back 0 days.
    const int daysSinceSaturday = (today.dayOfWeek() + 1) % 7;
    return {dayText(today.addDays(-daysSinceSaturday)), dayText(today)};
}

bool isValid(QStringView from, QStringView to)
{
    const auto start = noonOf(from);
    const auto end = noonOf(to);
    if (!start || !end || *start > *end)
        return false;
    // From 2023-01-01 to 2024-01-01 is 365 days and passes; to 2024-01-02 is 366 and does not.
    return start->date().daysTo(end->date()) < 366;
}

} // namespace SalesRange
