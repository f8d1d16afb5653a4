#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <utility>

namespace DevServer {

// One HTTP/1.x request as it came over the wire, body already de-chunked.
struct RawRequest {
    QByteArray method;
    QByteArray target; // as sent: path and query, still percent-encoded
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool keepAlive = true;
    QString client; // the peer's address; the connection fills it in

    // The values of every header with this name (any case), in order.
    QList<QByteArray> headerValues(QByteArrayView name) const;
};

// Reads requests out of the bytes of one connection as they arrive, without
// ever holding more than the limits allow: a body announced larger than the
// limit is refused before any of it is read, and a chunked body is refused as
// soon as it grows past the limit.
class RequestReader {
public:
    enum class Status {
        incomplete,   // more bytes are needed
        complete,     // take() gives the request
        malformed,    // not HTTP/1.x as this server reads it
        headTooLarge, // the request line and headers exceed their limit
        bodyTooLarge, // the body is (or is announced) over its limit
    };

    RequestReader(qsizetype maxHeadBytes, qsizetype maxBodyBytes);

    void append(QByteArrayView bytes);
    // Reads on as far as the bytes so far allow. After an error every later
    // call gives the same error.
    Status next();
    // The complete request; the reader goes on with the bytes after it.
    RawRequest take();

    // Some of a request has arrived and it is not complete yet.
    bool isStarted() const;

private:
    enum class Part { head, sizedBody, chunkSize, chunkData, chunkEnd, trailer, done };

    Status readHead();
    Status readSizedBody();
    Status readChunkSize();
    Status readChunkData();
    Status readChunkEnd();
    Status readTrailer();
    Status fail(Status status);
    // Takes the next line (without its CRLF) from the buffer; false while
    // none has fully arrived.
    bool takeLine(QByteArray *line);

    const qsizetype m_maxHeadBytes;
    const qsizetype m_maxBodyBytes;
    QByteArray m_buffer;
    Part m_part = Part::head;
    RawRequest m_request;
    qsizetype m_remaining = 0; // of the sized body or the current chunk
    qsizetype m_trailerBytes = 0;
    Status m_error = Status::incomplete;
};

} // namespace DevServer
