#pragma once

// Days and ranges of days for sales reports. A day text is a Gregorian day in
// Iran time written "yyyy-MM-dd"; Iran time is a fixed UTC+03:30 all year.
// Instants are seconds since 1970-01-01 00:00 UTC.

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <optional>

namespace SalesRange {

// Both ends inclusive.
struct Range {
    QString from;
    QString to;

    bool operator==(const Range &) const = default;
};

// UTC+03:30 without daylight saving, built from the offset rather than a zone
// name so that it never depends on the machine's time zone database.
const QTimeZone &tehran();

// The instant as a date-time in Iran time; invalid for instants that are not
// finite or lie beyond what a date-time can hold.
QDateTime tehranTime(double instant);

// The day text of an instant; empty for an instant without a date.
QString day(double instant);

// Noon in Iran time of the Gregorian day that the text names, or nothing.
// The text is split at "-" (empty pieces dropped); each piece is a base-10
// number with at most one leading "+", other pieces are skipped; exactly three
// numbers must remain: year, month and day. Days that do not exist are absent.
std::optional<double> date(QStringView text);

Range today(double now);

// From the last Saturday on or before now, up to today.
Range thisWeek(double now);

// Both ends readable, in order, and at most 365 days apart.
bool isValid(QStringView from, QStringView to);

} // namespace SalesRange
