/*
 * Finds where a reply's head ends and takes it apart. A caller asks sizeIn() as bytes arrive until
 * it returns a size, then gives parse() exactly that many bytes. parse() goes through them line by
 * line, and one line outside the grammar rejects the whole head instead of being skipped. The
 * lookups compare names without case, with value() and hasToken() both built on values().
 */
#include "httphead.h"

#include <algorithm>

namespace {

// The characters of a field name. A space is not among them, so parse() rejects "Name : x".
bool isTokenChar(char c)
{
    static constexpr QByteArrayView others = "!#$%&'*+-.^_`|~";
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           others.contains(c);
}

// Field values may hold visible characters, spaces, tabs and bytes from 0x80.
bool isValueText(QByteArrayView text)
{
    return std::ranges::all_of(text, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == '\t' || (byte >= 0x20 && byte != 0x7f);
    });
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "HTTP/1.x SSS reason"; the reason may be empty or missing.
bool readStatusLine(QByteArrayView line, HttpHead &head)
{
    // The size test must come first, as the indexes up to 11 rely on it. "HTTP/1.1 200" has
    // exactly 12 characters and is the shortest line accepted.
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || !isDigit(line[7]) || line[8] != ' ' ||
        !isDigit(line[9]) || !isDigit(line[10]) || !isDigit(line[11]) ||
        (line.size() > 12 && line[12] != ' ') || !isValueText(line.sliced(12)))
        return false;
    head.minorVersion = line[7] - '0';
    head.status = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
    return head.status >= 100;
}

} // namespace

QList<QByteArray> HttpHead::values(QByteArrayView name) const
{
    QList<QByteArray> found;
    for (const auto &[fieldName, value] : fields) {
        if (QByteArrayView(fieldName).compare(name, Qt::CaseInsensitive) == 0)
            found.append(value);
    }
    return found;
}

QByteArray HttpHead::value(QByteArrayView name) const
{
    const QList<QByteArray> found = values(name);
    return found.isEmpty() ? QByteArray() : found.join(", ");
}

// Items are compared whole after trimming: "keep-alive, Close" holds "close", while "closed" does
// not.
bool HttpHead::hasToken(QByteArrayView name, QByteArrayView token) const
{
    for (const QByteArray &value : values(name)) {
        for (const QByteArray &item : value.split(',')) {
            if (QByteArrayView(item).trimmed().compare(token, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// If the 10 bytes searched ended in "\n\r", the line feed is at index 8; starting again there
// finds the end when "\n" arrives at index 10, and the size is 11.
qsizetype HttpHead::sizeIn(QByteArrayView bytes, qsizetype searched)
{
    // The blank line is "\n\n" or "\n\r\n"; look again at the last two bytes
    // searched, which may begin it.
    for (qsizetype at = bytes.indexOf('\n', std::max<qsizetype>(searched - 2, 0)); at >= 0;
         at = bytes.indexOf('\n', at + 1)) {
        if (at + 1 < bytes.size() && bytes[at + 1] == '\n')
            return at + 2;
        if (at + 2 < bytes.size() && bytes[at + 1] == '\r' && bytes[at + 2] == '\n')
            return at + 3;
    }
    return 0;
}

std::optional<HttpHead> HttpHead::parse(QByteArrayView bytes)
{
    HttpHead head;
    bool statusRead = false;
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        if (end < 0)
            return std::nullopt;
        QByteArrayView line = bytes.first(end);
        bytes = bytes.sliced(end + 1);
        if (line.endsWith('\r'))
            line.chop(1);

        if (!statusRead) {
            if (!readStatusLine(line, head))
                return std::nullopt;
            statusRead = true;
        } else if (line.isEmpty()) {
            // The blank line must be the last thing in the input; bytes after it make the head
            // malformed.
            return bytes.isEmpty() ? std::optional(std::move(head)) : std::nullopt;
        } else if (line.front() == ' ' || line.front() == '\t') {
            // A folded line: its text goes on the field before it, after a space.
            if (head.fields.isEmpty() || !isValueText(line))
                return std::nullopt;
            // A value "a" followed by the line "  b" becomes "a b". Folded lines do not count
            // towards mostFields.
            QByteArray &value = head.fields.last().second;
            const QByteArrayView more = line.trimmed();
            if (!value.isEmpty() && !more.isEmpty())
                value += ' ';
            value += more;
        } else {
            const qsizetype colon = line.indexOf(':');
            // Rejects a line without a colon (-1) as well as an empty name (0).
            if (colon <= 0 || !std::ranges::all_of(line.first(colon), isTokenChar))
                return std::nullopt;
            const QByteArrayView value = line.sliced(colon + 1);
            if (!isValueText(value) || head.fields.size() == mostFields)
                return std::nullopt;
            head.fields.append({line.first(colon).toByteArray(), value.trimmed().toByteArray()});
        }
    }
    // The lines ran out before a blank one, so the head is incomplete.
    return std::nullopt;
}
