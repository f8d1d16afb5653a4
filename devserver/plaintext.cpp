/*
 * Tests each UTF-16 unit of a text for being invisible; an empty text passes because all_of()
 * holds for no elements.
 */
#include "plaintext.h"

#include <algorithm>

namespace DevServer {

namespace {

bool isInvisible(QChar c)
{
    const char16_t u = c.unicode();
    return c.isSpace() || (u >= 0x200B && u <= 0x200F) || u == 0x2060 || u == 0xFEFF ||
           (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

} // namespace

bool isBlank(const QString &text)
{
    return std::ranges::all_of(text, isInvisible);
}

} // namespace DevServer
