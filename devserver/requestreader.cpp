#include "requestreader.h"

#include <algorithm>

namespace DevServer {

namespace {

// A chunk-size line is a few hex digits and perhaps an extension; anything
// much longer is not one.
constexpr qsizetype maxChunkLineBytes = 4 * 1024;
// Digits of a length that is surely over any limit, and still fits a qint64.
constexpr qsizetype maxLengthDigits = 15;

bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    return std::ranges::all_of(text, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
    });
}

bool isOptionalSpace(char c)
{
    return c == ' ' || c == '\t';
}

// Only space and tab are optional white space around values; other bytes
// that QByteArray::trimmed() drops (\v, \f, CR, LF) stay and make a value
// invalid.
QByteArrayView withoutOptionalSpace(QByteArrayView text)
{
    while (!text.isEmpty() && isOptionalSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isOptionalSpace(text.back()))
        text.chop(1);
    return text;
}

// Visible characters, spaces, tabs and bytes past ASCII; no other control.
bool isFieldValue(QByteArrayView text)
{
    return std::ranges::none_of(text, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t') || byte == 0x7f;
    });
}

// "name: value", the value without its optional white space. Also refuses
// folded lines, which start with white space.
bool readFieldLine(QByteArrayView line, std::pair<QByteArray, QByteArray> *field)
{
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || !isToken(line.first(colon)))
        return false;
    const QByteArrayView value = withoutOptionalSpace(line.sliced(colon + 1));
    if (!isFieldValue(value))
        return false;
    *field = {line.first(colon).toByteArray(), value.toByteArray()};
    return true;
}

bool isDigit(char c, int base)
{
    return (c >= '0' && c <= '9') ||
           (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

bool isDigits(QByteArrayView text, int base)
{
    return !text.isEmpty() &&
           std::ranges::all_of(text, [base](char c) { return isDigit(c, base); });
}

// The comma-separated items of every value, trimmed and in lower case.
QList<QByteArray> listItems(const QList<QByteArray> &values)
{
    QList<QByteArray> items;
    for (const QByteArray &value : values) {
        for (const QByteArray &item : value.split(','))
            items.append(withoutOptionalSpace(item).toByteArray().toLower());
    }
    return items;
}

qsizetype skipOptionalSpace(QByteArrayView text, qsizetype at)
{
    while (at < text.size() && isOptionalSpace(text[at]))
        ++at;
    return at;
}

qsizetype skipToken(QByteArrayView text, qsizetype at)
{
    while (at < text.size() && isToken(text.sliced(at, 1)))
        ++at;
    return at;
}

// Where the quoted string starting at `at` ends, or -1 when it does not.
qsizetype skipQuotedString(QByteArrayView text, qsizetype at)
{
    for (++at; at < text.size(); ++at) {
        if (text[at] == '"')
            return at + 1;
        if (text[at] == '\\')
            ++at;
        if (at >= text.size() || !isFieldValue(text.sliced(at, 1)))
            return -1;
    }
    return -1;
}

// What may follow a chunk's size: `;name` or `;name=value` any number of
// times, with spaces or tabs around the ";" and "=".
bool isChunkExtensions(QByteArrayView text)
{
    qsizetype at = skipOptionalSpace(text, 0);
    while (at < text.size()) {
        if (text[at] != ';')
            return false;
        const qsizetype nameStart = skipOptionalSpace(text, at + 1);
        at = skipToken(text, nameStart);
        if (at == nameStart)
            return false;
        at = skipOptionalSpace(text, at);
        if (at < text.size() && text[at] == '=') {
            const qsizetype valueStart = skipOptionalSpace(text, at + 1);
            at = valueStart < text.size() && text[valueStart] == '"'
                     ? skipQuotedString(text, valueStart)
                     : skipToken(text, valueStart);
            if (at <= valueStart)
                return false;
            at = skipOptionalSpace(text, at);
        }
    }
    return true;
}

} // namespace

QList<QByteArray> RawRequest::headerValues(QByteArrayView name) const
{
    QList<QByteArray> values;
    for (const auto &[key, value] : headers) {
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            values.append(value);
    }
    return values;
}

RequestReader::RequestReader(qsizetype maxHeadBytes, qsizetype maxBodyBytes)
    : m_maxHeadBytes(maxHeadBytes)
    , m_maxBodyBytes(maxBodyBytes)
{
}

void RequestReader::append(QByteArrayView bytes)
{
    if (m_error == Status::incomplete)
        m_buffer.append(bytes);
}

bool RequestReader::isStarted() const
{
    return m_part != Part::head || !m_buffer.isEmpty();
}

RequestReader::Status RequestReader::next()
{
    while (m_error == Status::incomplete) {
        const Part part = m_part;
        const qsizetype buffered = m_buffer.size();
        Status status = Status::incomplete;
        switch (m_part) {
        case Part::head:
            status = readHead();
            break;
        case Part::sizedBody:
            status = readSizedBody();
            break;
        case Part::chunkSize:
            status = readChunkSize();
            break;
        case Part::chunkData:
            status = readChunkData();
            break;
        case Part::chunkEnd:
            status = readChunkEnd();
            break;
        case Part::trailer:
            status = readTrailer();
            break;
        case Part::done:
            return Status::complete;
        }
        if (status != Status::incomplete)
            return fail(status);
        if (m_part == part && m_buffer.size() == buffered)
            return Status::incomplete;
    }
    return m_error;
}

RawRequest RequestReader::take()
{
    RawRequest request = std::move(m_request);
    m_request = {};
    m_part = Part::head;
    m_remaining = 0;
    m_trailerBytes = 0;
    return request;
}

RequestReader::Status RequestReader::fail(Status status)
{
    m_error = status;
    m_buffer.clear();
    m_request = {};
    return status;
}

bool RequestReader::takeLine(QByteArray *line)
{
    const qsizetype end = m_buffer.indexOf("\r\n");
    if (end < 0)
        return false;
    *line = m_buffer.left(end);
    m_buffer.remove(0, end + 2);
    return true;
}

RequestReader::Status RequestReader::readHead()
{
    // Empty lines before a request are allowed and mean nothing.
    while (m_buffer.startsWith("\r\n"))
        m_buffer.remove(0, 2);
    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return m_buffer.size() > m_maxHeadBytes ? Status::headTooLarge : Status::incomplete;
    if (end + 4 > m_maxHeadBytes)
        return Status::headTooLarge;
    const QByteArray head = m_buffer.left(end);
    m_buffer.remove(0, end + 4);

    // Lines end in CRLF; a bare CR or LF anywhere in the head is refused.
    if (head.count('\n') != head.count("\r\n") || head.count('\r') != head.count("\r\n"))
        return Status::malformed;
    const QList<QByteArray> lines = head.split('\n');
    // Exactly "METHOD SP target SP version": no white space before, after
    // or doubled.
    const QByteArray firstLine =
        lines.first().endsWith('\r') ? lines.first().chopped(1) : lines.first();
    const QList<QByteArray> requestLine = firstLine.split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || !requestLine[1].startsWith('/'))
        return Status::malformed;
    const QByteArray version = requestLine[2];
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return Status::malformed;
    m_request.method = requestLine[0];
    m_request.target = requestLine[1];

    for (const QByteArray &line : lines.sliced(1)) {
        std::pair<QByteArray, QByteArray> field;
        if (!readFieldLine(line.endsWith('\r') ? line.chopped(1) : line, &field))
            return Status::malformed;
        m_request.headers.append(std::move(field));
    }

    const QList<QByteArray> connection = listItems(m_request.headerValues("connection"));
    m_request.keepAlive =
        version == "HTTP/1.1" ? !connection.contains("close") : connection.contains("keep-alive");

    const QList<QByteArray> transferEncoding = m_request.headerValues("transfer-encoding");
    const QList<QByteArray> contentLength = listItems(m_request.headerValues("content-length"));
    if (!transferEncoding.isEmpty()) {
        // Chunked alone; with a length as well, the two could disagree.
        if (!contentLength.isEmpty() || version != "HTTP/1.1" ||
            listItems(transferEncoding) != QList<QByteArray>{"chunked"})
            return Status::malformed;
        m_part = Part::chunkSize;
        return Status::incomplete;
    }
    if (contentLength.isEmpty()) {
        m_part = Part::done;
        return Status::incomplete;
    }
    const QByteArray length = contentLength.first();
    if (!isDigits(length, 10) ||
        std::ranges::any_of(contentLength, [&](const QByteArray &item) { return item != length; }))
        return Status::malformed;
    if (length.size() > maxLengthDigits || length.toLongLong() > m_maxBodyBytes)
        return Status::bodyTooLarge;
    m_remaining = length.toLongLong();
    m_part = m_remaining > 0 ? Part::sizedBody : Part::done;
    return Status::incomplete;
}

RequestReader::Status RequestReader::readSizedBody()
{
    const qsizetype count = std::min(m_remaining, m_buffer.size());
    m_request.body.append(QByteArrayView(m_buffer).first(count));
    m_buffer.remove(0, count);
    m_remaining -= count;
    if (m_remaining == 0)
        m_part = Part::done;
    return Status::incomplete;
}

RequestReader::Status RequestReader::readChunkSize()
{
    QByteArray line;
    if (!takeLine(&line))
        return m_buffer.size() > maxChunkLineBytes ? Status::malformed : Status::incomplete;
    // However much arrived at once, a longer line is no more a chunk-size line.
    if (line.size() > maxChunkLineBytes)
        return Status::malformed;
    qsizetype digits = 0;
    while (digits < line.size() && isDigit(line[digits], 16))
        ++digits;
    const QByteArray size = line.left(digits);
    if (size.isEmpty() || !isChunkExtensions(QByteArrayView(line).sliced(digits)))
        return Status::malformed;
    if (size.size() > maxLengthDigits ||
        size.toLongLong(nullptr, 16) > m_maxBodyBytes - m_request.body.size())
        return Status::bodyTooLarge;
    m_remaining = size.toLongLong(nullptr, 16);
    m_part = m_remaining > 0 ? Part::chunkData : Part::trailer;
    return Status::incomplete;
}

RequestReader::Status RequestReader::readChunkData()
{
    const qsizetype count = std::min(m_remaining, m_buffer.size());
    m_request.body.append(QByteArrayView(m_buffer).first(count));
    m_buffer.remove(0, count);
    m_remaining -= count;
    if (m_remaining == 0)
        m_part = Part::chunkEnd;
    return Status::incomplete;
}

RequestReader::Status RequestReader::readChunkEnd()
{
    if (m_buffer.size() < 2)
        return Status::incomplete;
    if (!m_buffer.startsWith("\r\n"))
        return Status::malformed;
    m_buffer.remove(0, 2);
    m_part = Part::chunkSize;
    return Status::incomplete;
}

RequestReader::Status RequestReader::readTrailer()
{
    // Trailer fields are read past and dropped; nothing here needs them.
    QByteArray line;
    if (!takeLine(&line)) {
        return m_trailerBytes + m_buffer.size() > m_maxHeadBytes ? Status::headTooLarge
                                                                 : Status::incomplete;
    }
    if (line.isEmpty()) {
        m_part = Part::done;
        return Status::incomplete;
    }
    // Each line must be a field: a request line that came early, before the
    // empty line that ends the trailers, must not pass for one.
    std::pair<QByteArray, QByteArray> field;
    if (!readFieldLine(line, &field))
        return Status::malformed;
    m_trailerBytes += line.size() + 2;
    return m_trailerBytes > m_maxHeadBytes ? Status::headTooLarge : Status::incomplete;
}

} // namespace DevServer
