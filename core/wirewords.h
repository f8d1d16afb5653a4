#pragma once

// The words a server field may hold, each with the kind it is read into.
// A word is matched exactly, case and spaces included; any other word is
// the fallback kind, and the text it came as is kept by the caller.

#include <QLatin1StringView>
#include <QString>

#include <cstddef>
#include <utility>

namespace WireWords {

template <typename Kind> using Word = std::pair<Kind, QLatin1StringView>;

template <typename Kind, std::size_t N>
Kind kindOf(const Word<Kind> (&words)[N], const QString &text, Kind fallback)
{
    for (const auto &[kind, word] : words) {
        if (text == word)
            return kind;
    }
    return fallback;
}

// The word of a kind; empty for the fallback, which has none of its own.
template <typename Kind, std::size_t N> QString wordOf(const Word<Kind> (&words)[N], Kind kind)
{
    for (const auto &[known, word] : words) {
        if (known == kind)
            return word;
    }
    return {};
}

} // namespace WireWords
