#include "reasontext.h"

#include <QChar>

namespace {

// Letters and symbols that are drawn as nothing at all.
bool isEmptyGlyph(char32_t character)
{
    switch (character) {
    case 0x115F: // Hangul choseong filler
    case 0x1160: // Hangul jungseong filler
    case 0x3164: // Hangul filler
    case 0xFFA0: // halfwidth Hangul filler
    case 0x2800: // braille pattern blank
    case 0xFFFC: // object replacement character, with no object to stand for
        return true;
    default:
        return false;
    }
}

} // namespace

bool ReasonText::isVisible(char32_t character)
{
    switch (QChar::category(character)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return !isEmptyGlyph(character);
    default:
        return false;
    }
}

bool ReasonText::isBlank(QStringView text)
{
    // Code points, not UTF-16 units: a letter outside the first plane is
    // one character, and a lone surrogate, read as U+0000, shows nothing.
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t character = 0;
        const QChar unit = text[i];
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            character = QChar::surrogateToUcs4(unit, text[++i]);
        else if (!unit.isSurrogate())
            character = unit.unicode();
        if (isVisible(character))
            return false;
    }
    return true;
}
