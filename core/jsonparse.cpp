#include "jsonparse.h"

#include "jsonvalue.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstring>
#include <optional>

namespace JsonRead {

namespace {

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

// The UTF-16 unit of the \uXXXX escape whose backslash is at `at`, or -1.
int escapedUnit(const char *at, const char *end)
{
    if (end - at < 6 || at[1] != 'u')
        return -1;
    int unit = 0;
    for (int i = 2; i < 6; ++i) {
        const int digit = hexValue(at[i]);
        if (digit < 0)
            return -1;
        unit = unit << 4 | digit;
    }
    return unit;
}

bool isHighSurrogate(int unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(int unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Rewrites every escaped surrogate that is not half of a pair as \uFFFD, in
// place; false when there was none. A backslash is only ever the start of an
// escape (outside a text it makes the text unreadable anyway), so escapes are
// found by stepping from backslash to backslash.
bool replaceLoneSurrogates(QByteArray &text)
{
    bool replaced = false;
    char *at = text.data();
    char *const end = at + text.size();
    while ((at = std::find(at, end, '\\')) != end) {
        const int unit = escapedUnit(at, end);
        if (isHighSurrogate(unit) && isLowSurrogate(escapedUnit(at + 6, end))) {
            at += 12;
            continue;
        }
        if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            std::memcpy(at + 2, "FFFD", 4);
            replaced = true;
        }
        // Past the backslash and the character it escapes.
        at += end - at >= 2 ? 2 : 1;
    }
    return replaced;
}

// A parser keeps the buffers it grew for its largest text. Each thread keeps
// one for texts up to `reusedUpTo` bytes, so that a poll every five seconds
// finds its memory ready instead of faulting fresh pages in; a larger text,
// such as a year's sales report, has a parser of its own whose buffers go
// with it.
constexpr qsizetype reusedUpTo = 1 << 20;

class ParserLease {
public:
    explicit ParserLease(qsizetype size)
    {
        if (size <= reusedUpTo && !s_threadParserBusy) {
            m_parser = &s_threadParser;
            s_threadParserBusy = true;
        } else {
            m_parser = &m_own.emplace();
        }
    }
    ~ParserLease()
    {
        if (m_parser == &s_threadParser)
            s_threadParserBusy = false;
    }
    ParserLease(const ParserLease &) = delete;
    ParserLease &operator=(const ParserLease &) = delete;

    simdjson::dom::parser &parser() { return *m_parser; }

private:
    static thread_local simdjson::dom::parser s_threadParser;
    // A reader that parses another text while the first is being read
    // (none does today) gets a parser of its own.
    static thread_local bool s_threadParserBusy;

    std::optional<simdjson::dom::parser> m_own;
    simdjson::dom::parser *m_parser;
};

thread_local simdjson::dom::parser ParserLease::s_threadParser;
thread_local bool ParserLease::s_threadParserBusy = false;

} // namespace

bool parse(const QByteArray &text, const std::function<void(const Value &)> &read)
{
    QByteArrayView json(text);
    if (json.startsWith("\xEF\xBB\xBF"))
        json = json.sliced(3);
    if (json.isEmpty())
        return false;

    // simdjson reads a little past the end of the text; it copies the text
    // unless that much is already allocated after it.
    const bool padded = text.capacity() - text.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
    ParserLease lease(json.size());
    simdjson::dom::parser &parser = lease.parser();
    simdjson::dom::element root;
    simdjson::error_code error = parser.parse(json.data(), size_t(json.size()), !padded).get(root);
    QByteArray repaired;
    if (error == simdjson::STRING_ERROR) {
        repaired = json.toByteArray();
        if (replaceLoneSurrogates(repaired))
            error = parser.parse(repaired.constData(), size_t(repaired.size())).get(root);
    }
    if (error != simdjson::SUCCESS)
        return false;

    TextPool texts;
    read(Value(root, texts));
    return true;
}

} // namespace JsonRead
