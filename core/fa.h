#pragma once

// Persian text of numbers, prices, times, days and countdowns: Persian digits,
// the Persian calendar and Iran time, whatever the machine's own settings are.
// Instants are seconds since 1970-01-01 00:00 UTC.

#include <QLocale>
#include <QString>
#include <QStringView>

namespace Fa {

// fa_IR.
const QLocale &locale();

// Persian digits grouped by threes with the Arabic thousands separator.
QString number(qint64 value);

// The number followed by the toman word.
QString money(qint64 toman);

// Day, month name and time of day, "d MMMM، HH:mm"; empty for an instant
// without a date.
QString clock(double instant);

// Weekday, day and month name, "EEEE d MMMM", of a day text such as
// "2024-03-20"; any other text comes back unchanged.
QString day(const QString &dayText);

// Minutes (not capped at 59), ":" and two-digit seconds. Negative values show
// as zero.
QString countdown(qint64 seconds);

// The instant in the Persian calendar and Iran time, written with an LDML date
// pattern (letters y, M, L, d, E, H, m, s; text in single quotes is copied).
// Other letters are copied as text. Empty for an instant without a date.
QString format(double instant, QStringView ldmlPattern);

} // namespace Fa
