/*
 * Recognises whole numbers written in Persian, Arabic-Indic or ASCII digits and reduces them to
 * ASCII. digits() does all the checking and converting, one character at a time; plain() and
 * value() both go through it and differ in what they return when it refuses the text.
 */
#include "typednumber.h"

namespace TypedNumber {

namespace {

int digitOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'\u06F0' && u <= u'\u06F9') // Persian
        return u - u'\u06F0';
    if (u >= u'\u0660' && u <= u'\u0669') // Arabic-Indic
        return u - u'\u0660';
    return -1;
}

// The tab and the zero-width non-joiner are named because neither is in the Unicode space
// separator category.
bool isSpace(QChar c)
{
    return c == u'\t' || c == u'\u200C' || c.category() == QChar::Separator_Space;
}

bool isGroupMark(QChar c)
{
    return isSpace(c) || c == u',' || c == u'\u066C' || c == u'\u060C';
}

// The ASCII digits of `text` when it is a typed whole number.
std::optional<QString> digits(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isSpace(text[first]))
        ++first;
    while (last > first && isSpace(text[last - 1]))
        --last;
    // Marks stand between digits only, never at either end.
    if (first == last || digitOf(text[first]) < 0 || digitOf(text[last - 1]) < 0)
        return std::nullopt;
    QString ascii;
    ascii.reserve(last - first);
    for (qsizetype i = first; i < last; ++i) {
        // Marks are dropped wherever they stand between digits, without checking the size of the
        // groups: "12,345" gives "12345", and so does "1,23,,45".
        if (const int digit = digitOf(text[i]); digit >= 0)
            ascii += QChar(u'0' + digit);
        else if (!isGroupMark(text[i]))
            return std::nullopt;
    }
    return ascii;
}

} // namespace

QString plain(const QString &text)
{
    return digits(text).value_or(text);
}

std::optional<qint64> value(const QString &text)
{
    const std::optional<QString> ascii = digits(text);
    if (!ascii)
        return std::nullopt;
    bool ok = false;
    // The text is now one or more ASCII digits without a sign, so the conversion fails only above
    // 9223372036854775807.
    const qint64 number = ascii->toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

} // namespace TypedNumber
