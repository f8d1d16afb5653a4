#include "requestreader.h"

#include <algorithm>

namespace DevServer {

namespace {

// A chunk-size line is a few hex digits and perhaps an extension; anything
// much longer is not one.
constexpr qsizetype maxChunkLineBytes = 1024;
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

bool isDigits(QByteArrayView text, int base)
{
    if (text.isEmpty())
        return false;
    return std::ranges::all_of(text, [base](char c) {
        return (c >= '0' && c <= '9') ||
               (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    });
}

// The comma-separated items of every value, trimmed and in lower case.
QList<QByteArray> listItems(const QList<QByteArray> &values)
{
    QList<QByteArray> items;
    for (const QByteArray &value : values) {
        for (const QByteArray &item : value.split(','))
            items.append(item.trimmed().toLower());
    }
    return items;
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
    const QList<QByteArray> lines = head.split('\n');
    if (head.count('\n') != head.count("\r\n") || head.count('\r') != head.count("\r\n"))
        return Status::malformed;
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (lines.first().count(' ') != 2 || requestLine.size() != 3 || !isToken(requestLine[0]) ||
        !requestLine[1].startsWith('/'))
        return Status::malformed;
    const QByteArray version = requestLine[2];
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return Status::malformed;
    m_request.method = requestLine[0];
    m_request.target = requestLine[1];

    for (QByteArray line : lines.sliced(1)) {
        line = line.endsWith('\r') ? line.chopped(1) : line;
        const qsizetype colon = line.indexOf(':');
        // Also refuses folded lines, which start with white space.
        if (colon <= 0 || !isToken(QByteArrayView(line).first(colon)))
            return Status::malformed;
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (value.contains('\0'))
            return Status::malformed;
        m_request.headers.append({line.left(colon), value});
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
    const qsizetype extension = line.indexOf(';');
    const QByteArray size = (extension < 0 ? line : line.left(extension)).trimmed();
    if (!isDigits(size, 16))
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
    m_trailerBytes += line.size() + 2;
    return m_trailerBytes > m_maxHeadBytes ? Status::headTooLarge : Status::incomplete;
}

} // namespace DevServer
