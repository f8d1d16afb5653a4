#pragma once

// Whole numbers as people type them on a Persian keyboard: in Persian,
// Arabic-Indic or ASCII digits, mixed at will, with the groups of digits set
// apart by the Persian thousands mark, the Arabic comma, a comma or a space
// (a no-break space or a zero-width non-joiner too).

#include <QString>

#include <optional>

namespace TypedNumber {

// The number in ASCII digits alone when `text`, spaces around it aside, is a
// whole number typed that way; otherwise `text` unchanged. Leading zeros stay.
QString plain(const QString &text);

// The number's value when `text` is such a number and fits in 64 bits.
std::optional<qint64> value(const QString &text);

} // namespace TypedNumber
