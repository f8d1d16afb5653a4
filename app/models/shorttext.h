#pragma once

// Texts from the server are shown whole only up to a length that the screens
// can lay out within a frame: a name of a million characters would freeze the
// window while it is measured and wrapped. Longer texts are cut at a
// character boundary and end in an ellipsis.

#include <QList>
#include <QString>

#include <algorithm>

namespace ShortText {

// Names, titles and the customer's name.
inline constexpr int nameLimit = 120;
// The customer's note and a reason.
inline constexpr int noteLimit = 1000;
// The item lines of an order shown one by one; the rest are counted.
inline constexpr int lineLimit = 100;

// `text` unchanged when it has at most `limit` user-perceived characters;
// otherwise its first `limit` of them followed by "…".
QString bounded(const QString &text, int limit);

inline QString name(const QString &text)
{
    return bounded(text, nameLimit);
}
inline QString note(const QString &text)
{
    return bounded(text, noteLimit);
}

// The lines of an order that are shown one by one.
template <typename Line> QList<Line> shownLines(const QList<Line> &lines)
{
    return lines.first(std::min<qsizetype>(lines.size(), lineLimit));
}

} // namespace ShortText
