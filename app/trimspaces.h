#pragma once

#include <QString>

// Trims the Unicode space separators and the tab from both ends, but not line
// breaks: the rule for names and usernames typed into the panel.
inline QString trimSpaces(const QString &text)
{
    auto isSpace = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isSpace(text[first]))
        ++first;
    while (last > first && isSpace(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}
