#include "httpconnection.h"

#include "texts.h"

#include <QTimer>

#include <chrono>

using namespace std::chrono_literals;

namespace DevServer {

namespace {

// Read from the socket at a time; the reader holds the rest, so a connection
// never holds much more than the request limits.
constexpr qsizetype readPieceBytes = 64 * 1024;
// A closing connection whose client does not take the last reply is dropped.
constexpr auto closingGrace = 5s;
// After refusing a request the connection reads on, throwing the bytes away,
// for a moment: a client that is still sending the refused body then gets to
// read the answer, where closing at once with its bytes unread would reset
// the connection under it. Bounded in time and in bytes, so that a client
// streaming without end is cut off all the same.
constexpr auto drainTime = 1s;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 413:
        return "Content Too Large";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

HttpConnection::HttpConnection(HttpSocket *socket, const HttpLimits &limits, Handler handler,
                               QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_reader(limits.maxHeadBytes, limits.maxBodyBytes)
    , m_handler(std::move(handler))
    , m_idleTimeout(limits.idleTimeout)
    , m_requestTimeout(limits.requestTimeout)
    , m_maxUnsentBytes(limits.maxUnsentBytes)
    , m_drainLimit(2 * limits.maxBodyBytes)
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] { m_draining ? finish() : drop(); });
    m_timeout.start(m_idleTimeout);
    m_socket->setParent(this);
    connect(m_socket, &HttpSocket::readyRead, this, &HttpConnection::serve);
    connect(m_socket, &HttpSocket::bytesWritten, this, &HttpConnection::resumeWhenDrained);
    connect(m_socket, &HttpSocket::closed, this, &HttpConnection::gone);
    // Bytes may have come with the connection already.
    QTimer::singleShot(0, this, &HttpConnection::serve);
}

void HttpConnection::serve()
{
    if (m_gone)
        return;
    if (m_draining) {
        discardInput();
        return;
    }
    // While a reply is awaited, or while the client leaves its replies
    // untaken, what follows stays with TCP and the client is held back.
    if (m_finishing || m_answering) {
        m_socket->setReading(false);
        return;
    }
    if (m_socket->bytesToWrite() > m_maxUnsentBytes) {
        m_heldBack = true;
        m_socket->setReading(false);
        return;
    }
    // The requests already read come first; only then more bytes.
    RequestReader::Status status = m_reader.next();
    if (status == RequestReader::Status::incomplete) {
        m_reader.append(m_socket->read(readPieceBytes));
        status = m_reader.next();
    }
    if (m_gone)
        return;
    switch (status) {
    case RequestReader::Status::incomplete:
        // Every whole request has been answered; the rest can never be.
        if (m_socket->atEnd()) {
            finish();
            return;
        }
        m_socket->setReading(true);
        watchRequestStart();
        return;
    case RequestReader::Status::complete: {
        m_socket->setReading(false);
        RawRequest request = m_reader.take();
        request.client = m_socket->peerAddress().toString();
        m_requestStarted = false;
        m_answering = true;
        m_timeout.stop();
        const bool keepAlive = request.keepAlive;
        const bool withBody = request.method != "HEAD";
        // Not called once the connection is gone.
        QCoro::connect(m_handler(std::move(request)), this,
                       [this, keepAlive, withBody](const Reply &reply) {
                           answer(reply, keepAlive, withBody);
                       });
        return;
    }
    case RequestReader::Status::malformed:
        refuse(400, Text::badHttp());
        return;
    case RequestReader::Status::headTooLarge:
        refuse(431, Text::headTooLarge());
        return;
    case RequestReader::Status::bodyTooLarge:
        refuse(413, Text::tooLarge());
        return;
    }
}

void HttpConnection::resumeWhenDrained()
{
    if (m_heldBack && m_socket->bytesToWrite() <= m_maxUnsentBytes) {
        m_heldBack = false;
        serve();
    }
}

void HttpConnection::discardInput()
{
    m_drainLimit -= m_socket->read(readPieceBytes).size();
    if (m_drainLimit < 0 || m_socket->atEnd())
        finish();
}

void HttpConnection::answer(const Reply &reply, bool keepAlive, bool withBody)
{
    m_answering = false;
    if (m_finishing)
        return;
    write(reply, keepAlive, withBody);
    if (!keepAlive) {
        finish();
        return;
    }
    m_timeout.start(m_idleTimeout);
    // The next request may be in already. Read later, not from here: a reply
    // that was ready at once is answered from within serve().
    QMetaObject::invokeMethod(this, &HttpConnection::serve, Qt::QueuedConnection);
}

void HttpConnection::watchRequestStart()
{
    if (m_requestStarted || !m_reader.isStarted())
        return;
    // Counted from the first byte, not renewed by later ones: a client that
    // trickles a request byte by byte is held to the same time.
    m_requestStarted = true;
    m_timeout.start(m_requestTimeout);
}

HttpConnection::Activity HttpConnection::activity() const
{
    if (m_answering || m_socket->bytesToWrite() > 0)
        return Activity::busy;
    if (m_requestStarted || m_finishing)
        return Activity::waiting;
    return Activity::idle;
}

void HttpConnection::drop()
{
    m_finishing = true;
    m_timeout.stop();
    m_socket->abort();
    gone();
}

void HttpConnection::gone()
{
    if (m_gone)
        return;
    m_gone = true;
    m_finishing = true;
    m_timeout.stop();
    Q_EMIT closed();
    deleteLater();
}

void HttpConnection::write(const Reply &reply, bool keepAlive, bool withBody)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' +
                      reasonPhrase(reply.status) + "\r\nContent-Type: " + reply.contentType +
                      "\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                      "\r\nConnection: " + (keepAlive ? "keep-alive" : "close") + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    // In one piece: a second small write would wait for the client's
    // acknowledgement of the first.
    m_socket->write(withBody ? head + "\r\n" + reply.body : head + "\r\n");
}

void HttpConnection::refuse(int status, const QString &message)
{
    write(Reply::error(status, message), false, true);
    m_finishing = true;
    m_draining = true;
    m_timeout.start(drainTime);
    m_socket->setReading(true);
    discardInput();
}

void HttpConnection::finish()
{
    m_finishing = true;
    m_draining = false;
    m_timeout.stop();
    m_socket->setReading(false);
    m_socket->closeAfterWriting();
    if (m_socket->isOpen())
        QTimer::singleShot(closingGrace, m_socket, &HttpSocket::abort);
}

} // namespace DevServer
