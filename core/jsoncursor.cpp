#include "jsoncursor.h"

#include "jsonread.h"

#include <QJsonValue>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Deeper than any reply the server sends, far below QJsonDocument's limit.
constexpr int deepest = 64;
// Longer numbers are left to QJsonDocument, whose reading of them is its own.
constexpr qsizetype longestNumber = 40;

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A character of a text that stands for itself: ASCII but for the quote,
// the backslash and the control characters.
bool isPlain(uchar c)
{
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

bool isNonCharacter(char32_t point)
{
    return (point >= 0xFDD0 && point <= 0xFDEF) || (point & 0xFFFE) == 0xFFFE;
}

// The length of the UTF-8 sequence at `at`; 0 for anything but the shortest
// form of a scalar value that is not a noncharacter, which QJsonDocument and
// QString::fromUtf8 are sure to read alike.
int utf8Length(const uchar *at, const uchar *end)
{
    const auto follows = [&](int i) { return end - at > i && (at[i] & 0xC0) == 0x80; };
    const uchar lead = at[0];
    if (lead >= 0xC2 && lead <= 0xDF)
        return follows(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!follows(1) || !follows(2))
            return 0;
        const char32_t point = (lead & 0x0Fu) << 12 | (at[1] & 0x3Fu) << 6 | (at[2] & 0x3Fu);
        const bool valid = point >= 0x800 && (point < 0xD800 || point > 0xDFFF);
        return valid && !isNonCharacter(point) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!follows(1) || !follows(2) || !follows(3))
            return 0;
        const char32_t point =
            (lead & 0x07u) << 18 | (at[1] & 0x3Fu) << 12 | (at[2] & 0x3Fu) << 6 | (at[3] & 0x3Fu);
        const bool valid = point >= 0x10000 && point <= 0x10FFFF;
        return valid && !isNonCharacter(point) ? 4 : 0;
    }
    return 0;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The UTF-16 unit that the escape at `at` (its backslash) stands for; the
// escape is known to be valid.
char16_t unescaped(const char *&at)
{
    const char kind = at[1];
    at += 2;
    switch (kind) {
    case 'b':
        return u'\b';
    case 'f':
        return u'\f';
    case 'n':
        return u'\n';
    case 'r':
        return u'\r';
    case 't':
        return u'\t';
    case 'u': {
        char16_t unit = 0;
        for (int i = 0; i < 4; ++i)
            unit = char16_t(unit << 4 | hexValue(*at++));
        // A lone surrogate stays as it is, as QJsonDocument keeps it.
        return unit;
    }
    default: // '"', '\\' and '/' stand for themselves
        return char16_t(kind);
    }
}

} // namespace

JsonCursor::JsonCursor(QByteArrayView json)
    : m_begin(json.begin())
    , m_at(json.begin())
    , m_end(json.end())
{
}

bool JsonCursor::fail()
{
    m_failed = true;
    m_at = m_end;
    return false;
}

bool JsonCursor::atEnd()
{
    skipSpace();
    return !m_failed && m_at == m_end;
}

void JsonCursor::skipSpace()
{
    while (m_at != m_end && isSpace(*m_at))
        ++m_at;
}

JsonCursor::Kind JsonCursor::peek()
{
    skipSpace();
    if (m_at == m_end)
        return Kind::none;
    switch (*m_at) {
    case '{':
        return Kind::object;
    case '[':
        return Kind::array;
    case '"':
        return Kind::string;
    case 't':
    case 'f':
    case 'n':
        return Kind::literal;
    default:
        return *m_at == '-' || isDigit(*m_at) ? Kind::number : Kind::none;
    }
}

bool JsonCursor::enter(Kind kind)
{
    if (peek() != kind)
        return fail();
    ++m_at;
    m_first = true;
    return true;
}

bool JsonCursor::next(char close)
{
    skipSpace();
    if (m_at == m_end)
        return fail();
    if (*m_at == close) {
        ++m_at;
        m_first = false;
        return false;
    }
    if (!m_first) {
        if (*m_at != ',')
            return fail();
        ++m_at;
    }
    m_first = false;
    return true;
}

bool JsonCursor::enterObject()
{
    return enter(Kind::object);
}

bool JsonCursor::nextKey()
{
    if (!next('}'))
        return false;
    skipSpace();
    if (m_at == m_end || *m_at != '"' || !scanString(m_key))
        return fail();
    skipSpace();
    if (m_at == m_end || *m_at != ':')
        return fail();
    ++m_at;
    return true;
}

bool JsonCursor::enterArray()
{
    return enter(Kind::array);
}

bool JsonCursor::nextElement()
{
    return next(']');
}

std::optional<QString> JsonCursor::text()
{
    if (peek() != Kind::string) {
        skip();
        return std::nullopt;
    }
    StringToken token;
    if (!scanString(token))
        return std::nullopt;
    const auto found = m_shared.constFind(token.raw);
    if (found != m_shared.cend())
        return *found;
    QString decoded = decode(token);
    m_shared.insert(token.raw, decoded);
    return decoded;
}

std::optional<QString> JsonCursor::uniqueText()
{
    if (peek() != Kind::string) {
        skip();
        return std::nullopt;
    }
    StringToken token;
    if (!scanString(token))
        return std::nullopt;
    return decode(token);
}

std::optional<qint64> JsonCursor::integer()
{
    NumberToken number;
    if (peek() != Kind::number) {
        skip();
        return std::nullopt;
    }
    if (!scanNumber(number))
        return std::nullopt;
    // A fraction or an exponent: whatever the document reader makes of the
    // text, its value is this double, and the integer kind decides on it.
    return number.isInteger ? number.integer : JsonRead::integer(QJsonValue(number.real));
}

std::optional<double> JsonCursor::decimal()
{
    NumberToken number;
    if (peek() != Kind::number) {
        skip();
        return std::nullopt;
    }
    if (!scanNumber(number))
        return std::nullopt;
    return number.isInteger ? double(number.integer) : number.real;
}

qsizetype JsonCursor::offset()
{
    skipSpace();
    return m_at - m_begin;
}

bool JsonCursor::skipRepeated(QByteArrayView object)
{
    // An object ends where its braces balance, so a text that starts with a
    // whole object holds that object there and nothing longer.
    skipSpace();
    if (object.isEmpty() || object.front() != '{' ||
        !QByteArrayView(m_at, m_end).startsWith(object))
        return false;
    m_at += object.size();
    return true;
}

bool JsonCursor::null()
{
    if (peek() != Kind::literal || *m_at != 'n')
        return false;
    return scanLiteral();
}

bool JsonCursor::skip()
{
    return skipValue(0);
}

bool JsonCursor::skipText()
{
    const bool isText = peek() == Kind::string;
    return skip() && isText;
}

bool JsonCursor::skipValue(int depth)
{
    switch (peek()) {
    case Kind::object:
        if (depth == deepest)
            return fail();
        enterObject();
        while (nextKey()) {
            if (!skipValue(depth + 1))
                return false;
        }
        return !m_failed;
    case Kind::array:
        if (depth == deepest)
            return fail();
        enterArray();
        while (nextElement()) {
            if (!skipValue(depth + 1))
                return false;
        }
        return !m_failed;
    case Kind::string: {
        StringToken token;
        return scanString(token);
    }
    case Kind::number: {
        NumberToken number;
        return scanNumber(number);
    }
    case Kind::literal:
        return scanLiteral();
    case Kind::none:
        break;
    }
    return fail();
}

bool JsonCursor::scanString(StringToken &token)
{
    const char *at = m_at + 1;
    token.ascii = true;
    token.escaped = false;
    while (true) {
        // Runs of plain characters first: most of a reply is text.
        while (at != m_end && isPlain(uchar(*at)))
            ++at;
        if (at == m_end)
            return fail();
        const auto c = uchar(*at);
        if (c == '"')
            break;
        if (c < 0x20)
            return fail();
        if (c == '\\') {
            token.escaped = true;
            if (!scanEscape(at))
                return fail();
            continue;
        }
        token.ascii = false;
        const int length =
            utf8Length(reinterpret_cast<const uchar *>(at), reinterpret_cast<const uchar *>(m_end));
        if (length == 0)
            return fail();
        at += length;
    }
    token.raw = QByteArrayView(m_at + 1, at);
    m_at = at + 1;
    return true;
}

// Only the escapes of the JSON grammar; QJsonDocument takes any other
// escaped character for itself.
bool JsonCursor::scanEscape(const char *&at)
{
    if (m_end - at < 2)
        return false;
    switch (at[1]) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
        at += 2;
        return true;
    case 'u':
        if (m_end - at < 6)
            return false;
        for (int i = 2; i < 6; ++i) {
            if (hexValue(at[i]) < 0)
                return false;
        }
        at += 6;
        return true;
    default:
        return false;
    }
}

// The number grammar of JSON, no more: QJsonDocument reads some texts outside
// it, each in its own way.
bool JsonCursor::scanNumber(NumberToken &token)
{
    const char *begin = m_at;
    const char *at = m_at;
    const bool negative = *at == '-';
    if (negative)
        ++at;
    if (at == m_end || !isDigit(*at))
        return fail();
    if (*at == '0')
        ++at;
    else {
        while (at != m_end && isDigit(*at))
            ++at;
    }
    const char *integerEnd = at;
    bool nonZeroDigit = false;
    for (const char *digit = negative ? begin + 1 : begin; digit != integerEnd; ++digit)
        nonZeroDigit = nonZeroDigit || *digit != '0';
    token.isInteger = true;
    if (at != m_end && *at == '.') {
        token.isInteger = false;
        ++at;
        if (at == m_end || !isDigit(*at))
            return fail();
        for (; at != m_end && isDigit(*at); ++at)
            nonZeroDigit = nonZeroDigit || *at != '0';
    }
    if (at != m_end && (*at == 'e' || *at == 'E')) {
        token.isInteger = false;
        ++at;
        if (at != m_end && (*at == '+' || *at == '-'))
            ++at;
        if (at == m_end || !isDigit(*at))
            return fail();
        while (at != m_end && isDigit(*at))
            ++at;
    }
    if (at - begin > longestNumber)
        return fail();

    if (token.isInteger) {
        // Within qint64, or left to the document reader, which would read it
        // as a double.
        quint64 magnitude = 0;
        for (const char *digit = negative ? begin + 1 : begin; digit != at; ++digit) {
            const unsigned value = unsigned(*digit - '0');
            if (magnitude > (std::numeric_limits<quint64>::max() - value) / 10)
                return fail();
            magnitude = magnitude * 10 + value;
        }
        const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
        if (magnitude > limit)
            return fail();
        token.integer = negative ? qint64(0 - magnitude) : qint64(magnitude);
    } else {
        const auto [end, error] = std::from_chars(begin, at, token.real);
        if (error != std::errc() || end != at)
            return fail();
        // Out of the normal range, or a negative zero: readers differ.
        if (token.real == 0 ? nonZeroDigit || negative
                            : std::fabs(token.real) < std::numeric_limits<double>::min())
            return fail();
    }
    m_at = at;
    return true;
}

bool JsonCursor::scanLiteral()
{
    for (const QByteArrayView literal :
         {QByteArrayView("true"), QByteArrayView("false"), QByteArrayView("null")}) {
        if (QByteArrayView(m_at, m_end).startsWith(literal)) {
            m_at += literal.size();
            return true;
        }
    }
    return fail();
}

QString JsonCursor::decode(const StringToken &token)
{
    if (!token.escaped)
        return token.ascii ? QString::fromLatin1(token.raw) : QString::fromUtf8(token.raw);
    QString text;
    text.reserve(token.raw.size());
    const char *run = token.raw.begin();
    const char *at = run;
    while (at != token.raw.end()) {
        if (*at != '\\') {
            ++at;
            continue;
        }
        text += QString::fromUtf8(QByteArrayView(run, at));
        text += QChar(unescaped(at));
        run = at;
    }
    text += QString::fromUtf8(QByteArrayView(run, at));
    return text;
}
