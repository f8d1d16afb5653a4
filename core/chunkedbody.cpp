/*
 * Decodes a chunked body piece by piece; input may be cut anywhere, as the partial line, the step
 * and the bytes left are kept between calls. read() copies chunk data directly and passes the rest
 * through takeLine(), which gathers a line, to endLine(), which acts on it. The steps go from size
 * to data to dataEnd and back, until a zero size leads to the trailers and their empty line ends
 * the body.
 */
#include "chunkedbody.h"

#include "httphead.h"

#include <algorithm>
#include <utility>

namespace {

constexpr qsizetype mostLineBytes = 4096; // a size line with its extensions
constexpr qsizetype mostSizeDigits = 15;  // stays within qint64

} // namespace

bool ChunkedBody::takeLine(QByteArrayView &bytes)
{
    const qsizetype end = bytes.indexOf('\n');
    const QByteArrayView piece = end < 0 ? bytes : bytes.first(end);
    // Checked before appending, so a line that never ends cannot grow the buffer past the bound.
    if (m_line.size() + piece.size() > mostLineBytes) {
        m_state = State::malformed;
        return false;
    }
    m_line += piece;
    bytes = end < 0 ? QByteArrayView() : bytes.sliced(end + 1);
    if (end < 0)
        return false;
    if (m_line.endsWith('\r'))
        m_line.chop(1);
    return true;
}

qsizetype ChunkedBody::read(QByteArrayView bytes, QByteArray &data)
{
    const qsizetype given = bytes.size();
    while (m_state == State::reading && !bytes.isEmpty()) {
        if (m_step == Step::data) {
            const qsizetype piece = qsizetype(std::min<qint64>(m_dataLeft, bytes.size()));
            data += bytes.first(piece);
            bytes = bytes.sliced(piece);
            m_dataLeft -= piece;
            if (m_dataLeft == 0)
                m_step = Step::dataEnd;
            continue;
        }
        // Either the input is used up or the line was too long; the loop condition ends on both.
        if (!takeLine(bytes))
            continue;
        endLine();
    }
    return given - bytes.size();
}

void ChunkedBody::endLine()
{
    const QByteArray line = std::exchange(m_line, {});
    switch (m_step) {
    case Step::size: {
        const qsizetype semicolon = line.indexOf(';');
        const QByteArray digits = (semicolon < 0 ? line : line.first(semicolon)).trimmed();
        bool ok = false;
        const qint64 size = digits.toLongLong(&ok, 16);
        // toLongLong() accepts a sign and a 0x prefix in base 16, so both are ruled out here.
        // "1A;x=1" gives 26.
        if (!ok || size < 0 || digits.size() > mostSizeDigits || digits.startsWith('+') ||
            digits.startsWith('-') || digits.contains("0x") || digits.contains("0X")) {
            m_state = State::malformed;
        } else {
            m_dataLeft = size;
            m_step = size == 0 ? Step::trailers : Step::data;
        }
        break;
    }
    case Step::dataEnd:
        if (line.isEmpty())
            m_step = Step::size;
        else
            m_state = State::malformed;
        break;
    case Step::trailers:
        // The 2 stands for the line break that takeLine() removed, so many short trailer lines
        // count towards the bound too.
        m_trailerBytes += line.size() + 2;
        if (line.isEmpty())
            m_state = State::done;
        else if (m_trailerBytes > HttpHead::mostBytes)
            m_state = State::malformed;
        break;
    case Step::data:
        break;
    }
}
