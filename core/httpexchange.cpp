/*
 * Runs one HTTP request as a state machine driven by socket signals. The constructor builds the
 * request bytes and takes a kept socket or connects a new one; the bytes are written once it is
 * ready. Replies collect in m_input, from which readHead() cuts the head and picks the framing,
 * and readBody() then moves the body into m_body. Success, refusal, failure and abort() all let go
 * of the socket first and then call finish(), where m_ended lets only the first outcome count.
 * Traffic in either direction restarts m_idle.
 */
#include "httpexchange.h"

#include "httpconnections.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// What Qt keeps of a reply before it stops reading the socket; each piece is
// taken apart (and counted against the bounds) as soon as it comes.
constexpr qint64 socketBufferBytes = 256 * 1024;

constexpr int mostInterimHeads = 10;

constexpr qsizetype readerPadding = 64;

int defaultPort(const QUrl &url)
{
    return url.scheme() == "https"_L1 ? 443 : 80;
}

// QUrl gives an IPv6 host without its brackets, so they are put back here; a colon in the host is
// the sign of one. The port is written only when the URL names it.
QByteArray hostField(const QUrl &url)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());
    return host;
}

// Any operation but POST goes out as a GET and its body is left out. Host and, for a POST,
// Content-Length are written here and the raw headers are copied unfiltered, so a caller that sets
// either one would send it twice.
QByteArray requestBytes(QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
                        const QByteArray &body)
{
    const QUrl &url = request.url();
    const bool post = operation == QNetworkAccessManager::PostOperation;
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();

    QByteArray bytes = (post ? "POST "_ba : "GET "_ba) + target + " HTTP/1.1\r\n";
    bytes += "Host: " + hostField(url) + "\r\n";
    if (!request.hasRawHeader("Accept"))
        bytes += "Accept: application/json\r\n";
    for (const QByteArray &name : request.rawHeaderList())
        bytes += name + ": " + request.rawHeader(name) + "\r\n";
    if (post)
        bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    bytes += "\r\n";
    if (post)
        bytes += body;
    return bytes;
}

QNetworkReply::NetworkError networkError(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
        return QNetworkReply::SslHandshakeFailedError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

// The one Content-Length a head announces; -1 when it announces none, -2
// when its announcement is not a length or disagrees with itself.
qint64 announcedLength(const HttpHead &head)
{
    const QList<QByteArray> values = head.values("Content-Length");
    if (values.isEmpty())
        return -1;
    qint64 length = -1;
    for (const QByteArray &value : values) {
        for (const QByteArray &item : value.split(',')) {
            const QByteArray digits = item.trimmed();
            bool ok = false;
            const qint64 read = digits.toLongLong(&ok);
            // toLongLong() also takes a sign, hence the check of each digit, and 18 digits fit in
            // a qint64. "5, 5" gives 5, while "5, 6" and "+5" give -2.
            if (!ok || digits.isEmpty() || digits.size() > 18 ||
                !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }) ||
                (length >= 0 && read != length))
                return -2;
            length = read;
        }
    }
    return length;
}

// Chunks mark the end of the body only when they are the outermost, last coding: "gzip, chunked"
// passes, "chunked, gzip" does not. split() returns at least one item, so last() is valid even for
// an empty value.
bool endsChunked(const HttpHead &head)
{
    const QList<QByteArray> codings = head.value("Transfer-Encoding").split(',');
    return codings.last().trimmed().compare("chunked", Qt::CaseInsensitive) == 0;
}

} // namespace

HttpExchange::HttpExchange(QNetworkAccessManager::Operation operation,
                           const QNetworkRequest &request, const QByteArray &body, Bounds bounds,
                           HttpConnections &connections, QObject *parent)
    : QNetworkReply(parent)
    , m_requestBytes(requestBytes(operation, request, body))
    , m_bounds(bounds)
    , m_connections(connections)
{
    setOperation(operation);
    setRequest(request);
    setUrl(request.url());
    const QUrl &url = request.url();
    // The port is spelled out even when it is the default, so that a URL with ":443" and one
    // without share a kept https connection.
    m_originKey =
        url.scheme() + "://"_L1 + url.host() + u':' + QString::number(url.port(defaultPort(url)));

    // As a manager's own replies do, a reply made for it tells the manager
    // it finished before it tells anyone else.
    if (auto *manager = qobject_cast<QNetworkAccessManager *>(parent)) {
        connect(this, &QNetworkReply::finished, manager,
                [this, manager] { Q_EMIT manager->finished(this); });
    }

    // Started before there is a socket, so the limit also covers the host lookup and the
    // connection attempt.
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, [this] { failed(QNetworkReply::TimeoutError); });
    m_idle.start(m_bounds.idle);

    // A POST is not sent again when a kept connection turns out closed, so
    // it always goes on a new one.
    QTcpSocket *kept = operation == QNetworkAccessManager::GetOperation
                           ? m_connections.take(m_originKey)
                           : nullptr;
    if (kept) {
        // A kept socket is already connected and will not emit connected or encrypted again, so
        // the request is written right away.
        use(kept, true);
        sendRequest();
    } else {
        connectAnew();
    }
}

// Cuts the socket's signals while the members their slots use still exist; finished() is not
// emitted.
HttpExchange::~HttpExchange()
{
    releaseSocket(false);
}

void HttpExchange::abort()
{
    if (m_ended)
        return;
    releaseSocket(false);
    finish(QNetworkReply::OperationCanceledError);
}

void HttpExchange::connectAnew()
{
    const QUrl &url = request().url();
    const auto port = quint16(url.port(defaultPort(url)));
    if (url.scheme() == "https"_L1) {
        auto *socket = new QSslSocket();
        // use() comes before the connection attempt so that no early error signal is missed.
        use(socket, false);
        // Waits for encrypted rather than connected, so the request is not written before the
        // handshake is done.
        connect(socket, &QSslSocket::encrypted, this, &HttpExchange::sendRequest);
        connect(socket, &QSslSocket::encryptedBytesWritten, this, [this] { m_idle.start(); });
        // Qt's default configuration, and the host name for SNI and for
        // checking the certificate.
        socket->connectToHostEncrypted(url.host(), port);
    } else if (url.scheme() == "http"_L1) {
        auto *socket = new QTcpSocket();
        use(socket, false);
        connect(socket, &QTcpSocket::connected, this, &HttpExchange::sendRequest);
        socket->connectToHost(url.host(), port);
    } else {
        failed(QNetworkReply::ProtocolUnknownError);
    }
}

void HttpExchange::use(QTcpSocket *socket, bool reused)
{
    m_socket = socket;
    m_reused = reused;
    socket->setParent(this);
    socket->setReadBufferSize(socketBufferBytes);
    connect(socket, &QTcpSocket::readyRead, this, &HttpExchange::readAvailable);
    connect(socket, &QTcpSocket::bytesWritten, this, [this] { m_idle.start(); });
    connect(socket, &QTcpSocket::disconnected, this, &HttpExchange::closed);
    // A close by the server may be the regular end of a body, and an error on a reused connection
    // before any reply byte may be retried, so closed() decides on both. Other errors end the
    // exchange.
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            closed();
        else if (m_reused && !m_received)
            closed();
        else
            failed(networkError(error));
    });
}

void HttpExchange::sendRequest()
{
    if (m_socket)
        m_socket->write(m_requestBytes);
}

void HttpExchange::readAvailable()
{
    if (m_ended || !m_socket)
        return;
    const QByteArray bytes = m_socket->readAll();
    if (bytes.isEmpty())
        return;
    // From here on closed() no longer sends the request again, since the server has begun to
    // answer it.
    m_received = true;
    m_idle.start();
    m_input += bytes;
    if (m_head || readHead())
        readBody();
}

// True once the final head is stored and its framing chosen. False means either that more bytes
// are needed or that the exchange has already ended, and in both cases readBody() must not run.
bool HttpExchange::readHead()
{
    for (;;) {
        const qsizetype size = HttpHead::sizeIn(m_input, m_searched);
        // A complete head over the bound implies that m_input is over it too, so the one size
        // check below catches both a long finished head and one that never ends.
        if (size == 0 || size > HttpHead::mostBytes) {
            m_searched = m_input.size();
            if (m_input.size() > HttpHead::mostBytes)
                failed(QNetworkReply::ProtocolFailure);
            return false;
        }
        // parse() copies what it keeps, so its bytes can be cut from m_input afterwards. The next
        // head, if this one is interim, is searched from the start again.
        std::optional<HttpHead> head = HttpHead::parse(QByteArrayView(m_input).first(size));
        m_input.remove(0, size);
        m_searched = 0;
        // After a 101 the connection would speak another protocol, which nothing here reads.
        if (!head || head->status == 101) {
            failed(QNetworkReply::ProtocolFailure);
            return false;
        }
        // Interim replies (such as 100 Continue) come before the real one,
        // but not without end.
        if (head->status >= 200) {
            m_head = std::move(head);
            break;
        }
        // Ten interim heads pass; the eleventh fails the exchange.
        if (++m_interimHeads > mostInterimHeads) {
            failed(QNetworkReply::ProtocolFailure);
            return false;
        }
    }

    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, m_head->status);
    const qint64 length = announcedLength(*m_head);
    // The order of these cases matters. A 204 or 304 has no body whatever its fields say: a 304
    // with "Content-Length: 500" is complete at once, where waiting for 500 bytes would run into
    // the timeout. Transfer-Encoding outranks Content-Length, so a bad length fails the exchange
    // only without it. With neither field, the body lasts until the server closes.
    if (m_head->status == 204 || m_head->status == 304) {
        m_framing = Framing::none;
    } else if (!m_head->values("Transfer-Encoding").isEmpty()) {
        m_framing = endsChunked(*m_head) ? Framing::chunked : Framing::close;
    } else if (length == -2) {
        failed(QNetworkReply::ProtocolFailure);
        return false;
    } else if (length >= 0) {
        m_framing = Framing::length;
        m_lengthLeft = length;
        // A length equal to the bound is still accepted.
        if (length > m_bounds.bodyBytes) {
            refuseBody();
            return false;
        }
        // One allocation, with the room after the text that the JSON reader
        // reads past its end (simdjson's padding); without it the reader
        // copies the whole body first.
        m_body.reserve(qsizetype(length) + readerPadding);
    } else {
        m_framing = Framing::close;
    }
    return true;
}

// Moves the body's share of m_input into m_body and then checks whether the reply is whole. Bytes
// past its end stay in m_input, where complete() takes them as a reason not to keep the
// connection.
void HttpExchange::readBody()
{
    switch (m_framing) {
    case Framing::none:
        break;
    case Framing::length: {
        // With 100 bytes left and 130 in m_input, 100 are moved, 30 stay and m_lengthLeft becomes
        // 0.
        const qsizetype piece = qsizetype(std::min<qint64>(m_lengthLeft, m_input.size()));
        m_body += QByteArrayView(m_input).first(piece);
        m_input.remove(0, piece);
        m_lengthLeft -= piece;
        break;
    }
    case Framing::chunked:
        m_input.remove(0, m_chunks.read(m_input, m_body));
        if (m_chunks.state() == ChunkedBody::State::malformed) {
            failed(QNetworkReply::ProtocolFailure);
            return;
        }
        break;
    case Framing::close:
        m_body += std::exchange(m_input, {});
        break;
    }
    // The bound is checked first, so a body that is whole but too long is refused. With
    // Framing::close nothing completes here; closed() does that.
    if (m_body.size() > m_bounds.bodyBytes)
        refuseBody();
    else if (m_framing == Framing::none || (m_framing == Framing::length && m_lengthLeft == 0) ||
             m_chunks.state() == ChunkedBody::State::done)
        complete();
}

// May be called twice for one close, by errorOccurred and by disconnected; m_ended or the cut
// connections stop the second call.
void HttpExchange::closed()
{
    if (m_ended)
        return;
    // The last bytes may still sit unread in the socket, and reading them can finish the exchange,
    // hence the second check of m_ended.
    readAvailable();
    if (m_ended)
        return;
    if (m_head && m_framing == Framing::close) {
        complete();
    } else if (m_reused && !m_received) {
        // The server had closed the kept connection before this request
        // reached it: nothing was done, so send it again on a new one.
        releaseSocket(false);
        // use() clears m_reused on the new socket, so this retry happens at most once.
        connectAnew();
    } else {
        failed(QNetworkReply::RemoteHostClosedError);
    }
}

void HttpExchange::failed(QNetworkReply::NetworkError error)
{
    releaseSocket(false);
    finish(error);
}

// Ends with NoError because a reply did arrive; only bodyTooLarge() tells a refused body from an
// empty one. The connection is closed since the rest of the body may still be coming.
void HttpExchange::refuseBody()
{
    m_tooLarge = true;
    m_body = QByteArray();
    m_input = QByteArray();
    releaseSocket(false);
    finish(QNetworkReply::NoError);
}

// m_head is set in both callers. HTTP/1.0 closes after a reply by default, so a connection is kept
// only from minor version 1 up.
void HttpExchange::complete()
{
    // Anything past the reply, or a reply that ends the connection, leaves
    // the connection unfit for another request.
    const bool reusable = m_framing != Framing::close && m_input.isEmpty() && m_socket &&
                          m_socket->state() == QAbstractSocket::ConnectedState &&
                          m_socket->bytesAvailable() == 0 && m_head->minorVersion >= 1 &&
                          !m_head->hasToken("Connection", "close");
    releaseSocket(reusable);
    finish(QNetworkReply::NoError);
}

void HttpExchange::finish(QNetworkReply::NetworkError error)
{
    if (m_ended)
        return;
    m_ended = true;
    m_idle.stop();
    if (error != QNetworkReply::NoError)
        setError(error, QString());
    // isFinished() is true from here, ahead of the queued signal.
    setFinished(true);
    // The socket whose signal led here may still be in use up the stack, and
    // the awaiting caller may well delete this exchange when it resumes.
    QMetaObject::invokeMethod(this, &QNetworkReply::finished, Qt::QueuedConnection);
}

void HttpExchange::releaseSocket(bool keep)
{
    QTcpSocket *socket = std::exchange(m_socket, nullptr);
    if (!socket)
        return;
    // Comes before abort(), whose disconnected signal would otherwise lead back into closed().
    socket->disconnect(this);
    if (keep) {
        // keep() gives the socket a new parent, so it outlives this exchange.
        m_connections.keep(m_originKey, socket);
        return;
    }
    // As a child it would be deleted along with this exchange, possibly while still emitting a
    // signal; deleteLater() waits for the event loop.
    socket->setParent(nullptr);
    socket->abort();
    socket->deleteLater();
}
