#include "reasontext.h"

#include <QList>

#include <algorithm>

bool ReasonText::isInvisible(char32_t character)
{
    switch (character) {
    case 0x00AD: // soft hyphen
    case 0x034F: // combining grapheme joiner
    case 0x061C: // Arabic letter mark
    case 0x180E: // Mongolian vowel separator
    case 0x200B: // zero-width space
    case 0x200C: // zero-width non-joiner
    case 0x200D: // zero-width joiner
    case 0x200E: // left-to-right mark
    case 0x200F: // right-to-left mark
    case 0xFEFF: // zero-width no-break space (byte order mark)
        return true;
    default:
        break;
    }
    return (character >= 0x202A && character <= 0x202E) || // embeddings and overrides
           (character >= 0x2060 && character <= 0x2064) || // word joiner, invisible operators
           (character >= 0x2066 && character <= 0x2069) || // isolates
           QChar::isSpace(character);
}

bool ReasonText::isBlank(const QString &text)
{
    const QList<uint> characters = text.toUcs4();
    return std::ranges::all_of(characters, [](uint c) { return isInvisible(char32_t(c)); });
}
