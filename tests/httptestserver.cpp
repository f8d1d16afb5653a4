/*
 * Each accepted connection gets its own RequestReader in m_readers; arriving bytes go into it, and
 * each request it completes is recorded and then answered. respond() picks the reply, write()
 * sends the head and body, and streamPadding() or a timer supplies whatever follows later. An
 * answer is counted by path in m_owed when it is chosen and moves to m_written when the socket has
 * drained. All of this is driven by signals and timers, so a test has to keep the event loop
 * running.
 */
#include "httptestserver.h"

#include "requestreader.h"

#include <QFile>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

QString tlsFile(const char *name)
{
    return QStringLiteral(TEST_TLS_DIR "/") + QLatin1StringView(name);
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 409:
        return "Conflict";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Far above what any test sends; the reader's limits are not under test here.
constexpr qsizetype maxHeadBytes = 64 * 1024;
constexpr qsizetype maxBodyBytes = 64 * 1024 * 1024;

// Splits the target at its first "?": "/a?b=1" gives path "/a" and query "b=1". Without one, the
// query stays null.
HttpTestServer::Request requestFrom(DevServer::RawRequest raw)
{
    HttpTestServer::Request request;
    request.method = std::move(raw.method);
    const qsizetype question = raw.target.indexOf('?');
    request.path = question < 0 ? raw.target : raw.target.left(question);
    if (question >= 0)
        request.query = raw.target.mid(question + 1);
    request.headers = std::move(raw.headers);
    request.body = std::move(raw.body);
    return request;
}

constexpr qint64 paddingPiece = 64 * 1024;
constexpr qint64 paddingBacklog = 1024 * 1024; // written but not yet taken by the client

// The size line is in hexadecimal, so a piece of 65536 bytes starts with "10000". Empty data adds
// nothing, because a chunk of size zero would end the body early.
QByteArray chunk(HttpTestServer::Reply::Framing framing, const QByteArray &data)
{
    if (framing != HttpTestServer::Reply::Framing::chunked || data.isEmpty())
        return data;
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

// A body with a Content-Length needs no ending, since the client counts its bytes. Closing waits
// for data still queued in the socket.
void finishBody(QTcpSocket *socket, HttpTestServer::Reply::Framing framing)
{
    if (framing == HttpTestServer::Reply::Framing::chunked)
        socket->write("0\r\n\r\n");
    else if (framing == HttpTestServer::Reply::Framing::closeDelimited)
        socket->disconnectFromHost();
}

} // namespace

// The first match wins when a header is repeated. A missing header gives an empty value too;
// hasHeader() tells the two apart.
QByteArray HttpTestServer::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool HttpTestServer::Request::hasHeader(const QByteArray &name) const
{
    return std::any_of(headers.cbegin(), headers.cend(), [&](const auto &entry) {
        return entry.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// A body that is not JSON, or is not an object at the top, gives an empty object.
QJsonObject HttpTestServer::Request::json() const
{
    return QJsonDocument::fromJson(body).object();
}

HttpTestServer::HttpTestServer(Transport transport, const QHostAddress &address, QObject *parent)
    : QObject(parent)
    , m_transport(transport)
{
    if (transport == Transport::tls) {
        auto *server = new QSslServer(this);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        QFile certificate(tlsFile("localhost.crt"));
        QFile key(tlsFile("localhost.key"));
        certificate.open(QIODevice::ReadOnly);
        key.open(QIODevice::ReadOnly);
        configuration.setLocalCertificate(QSslCertificate(&certificate));
        configuration.setPrivateKey(QSslKey(&key, QSsl::Rsa));
        server->setSslConfiguration(configuration);
        m_server = server;
    } else {
        m_server = new QTcpServer(this);
    }
    // This signal comes once a connection is ready to be taken, which for a TLS server is after
    // the handshake, so accept() treats both transports alike.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &HttpTestServer::accept);
    // Port 0 lets the system choose a free port, so servers can run side by side; root() reports
    // the one chosen.
    m_server->listen(address, 0);
    fallback = [](const Request &) { return Reply{}; };
}

HttpTestServer::~HttpTestServer() = default;

QUrl HttpTestServer::root() const
{
    QUrl url;
    url.setScheme(m_transport == Transport::tls ? u"https"_s : u"http"_s);
    url.setHost(m_server->serverAddress().toString());
    url.setPort(m_server->serverPort());
    return url;
}

QUrl HttpTestServer::apiBase() const
{
    QUrl url = root();
    url.setPath(u"/velmo/api"_s);
    return url;
}

void HttpTestServer::close()
{
    m_server->close();
    // The sockets are copied out first: abort() emits disconnected, whose handler erases from
    // m_readers and would upset a loop over the map.
    QList<QTcpSocket *> sockets;
    for (const auto &[socket, reader] : m_readers)
        sockets.append(socket);
    for (QTcpSocket *socket : sockets)
        socket->abort();
}

void HttpTestServer::trustTestCertificate()
{
    // This changes the default for the whole process, and a connection picks it up only if its
    // configuration is made afterwards.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(tlsFile("localhost.crt"));
    QSslConfiguration::setDefaultConfiguration(configuration);
}

void HttpTestServer::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_readers.emplace(socket,
                          std::make_unique<DevServer::RequestReader>(maxHeadBytes, maxBodyBytes));
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The reader goes at once, which tells readFrom() to stop; the socket is deleted later
            // because it is still emitting this signal.
            m_readers.erase(socket);
            socket->deleteLater();
        });
    }
}

void HttpTestServer::readFrom(QTcpSocket *socket)
{
    using Status = DevServer::RequestReader::Status;
    // After a malformed request the socket can still deliver bytes while it closes; without a
    // reader they are ignored.
    if (!m_readers.contains(socket))
        return;
    m_readers.at(socket)->append(socket->readAll());
    // A reply may close the socket, and its reader with it.
    while (m_readers.contains(socket)) {
        DevServer::RequestReader &reader = *m_readers.at(socket);
        const Status status = reader.next();
        // The partial request stays in the reader until more bytes arrive. Several requests
        // received together are answered in order by this loop.
        if (status == Status::incomplete)
            return;
        if (status != Status::complete) {
            // Erasing destroys the object behind `reader`, so it must not be used below this line.
            m_readers.erase(socket);
            socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n"
                          "Connection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        const Request request = requestFrom(reader.take());
        // Recorded before the reply is chosen, so a fallback that looks at requests() already
        // finds this one.
        m_requests.append(request);
        respond(socket, request);
    }
}

void HttpTestServer::respond(QTcpSocket *socket, const Request &request)
{
    const Reply reply = m_queue.isEmpty() ? fallback(request) : m_queue.takeFirst();
    if (reply.mode == Reply::Mode::never)
        return;
    // Counted before any delay, so a delayed answer is owed while it waits.
    if (reply.mode == Reply::Mode::answer)
        ++m_owed[request.path];
    if (reply.delayMs > 0) {
        // With the socket as context, the timer dies with it: if the client leaves first, nothing
        // is written and the answer stays owed.
        QTimer::singleShot(reply.delayMs, socket, [this, socket, reply, path = request.path] {
            write(socket, reply, path);
        });
        return;
    }
    write(socket, reply, request.path);
}

// Adds up every path with that ending: 2 for "/a/orders" and 1 for "/b/orders" make 3 for
// "/orders".
int HttpTestServer::countEndingWith(const QHash<QByteArray, int> &counts, const QByteArray &path)
{
    int count = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.key().endsWith(path))
            count += it.value();
    }
    return count;
}

void HttpTestServer::countWritten(const QByteArray &path)
{
    --m_owed[path];
    ++m_written[path];
}

// Counts the reply once the socket holds none of it any more: it is then in
// the system's hands, on its way to the client.
void HttpTestServer::countWhenFlushed(QTcpSocket *socket, const QByteArray &path)
{
    if (socket->bytesToWrite() == 0)
        return countWritten(path);
    // This object limits the connection's life: it goes with the socket, or is deleted after
    // counting so that later writes on the same socket do not count this reply again.
    auto *flushed = new QObject(socket);
    connect(socket, &QTcpSocket::bytesWritten, flushed, [this, socket, flushed, path] {
        if (socket->bytesToWrite() > 0)
            return;
        countWritten(path);
        delete flushed;
    });
}

void HttpTestServer::write(QTcpSocket *socket, const Reply &reply, const QByteArray &path)
{
    using Framing = Reply::Framing;
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (reply.framing == Framing::contentLength) {
        // An explicit length wins, even 0. Replies meant to stay unfinished announce a million
        // bytes too many: the 10 bytes of closeMidway() are announced as 1000010.
        const qsizetype announced = reply.announcedLength >= 0 ? reply.announcedLength
                                    : reply.mode == Reply::Mode::answer
                                        ? reply.body.size() + reply.padding
                                        : reply.body.size() + 1'000'000;
        head += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    } else if (reply.framing == Framing::chunked) {
        head += "Transfer-Encoding: chunked\r\n";
    } else {
        head += "Connection: close\r\n";
    }
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    socket->write(head + "\r\n" + chunk(reply.framing, reply.body));

    // Padding is checked before the mode, and streamPadding() then takes over ending and counting
    // the reply.
    if (reply.padding > 0) {
        streamPadding(socket, reply, path);
    } else if (reply.mode == Reply::Mode::closeMidway) {
        socket->flush();
        socket->disconnectFromHost();
    } else if (reply.mode == Reply::Mode::trickle) {
        auto *timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket] { socket->write(" "); });
        timer->start(100);
    } else {
        finishBody(socket, reply.framing);
        countWhenFlushed(socket, path);
    }
}

void HttpTestServer::streamPadding(QTcpSocket *socket, const Reply &reply, const QByteArray &path)
{
    // The progress belongs to the server, not the socket, so only one padded reply should stream
    // at a time.
    m_paddingSent = 0;
    m_streaming = true;
    auto *timer = new QTimer(socket);
    connect(socket, &QTcpSocket::disconnected, this, [this] { m_streaming = false; });
    connect(timer, &QTimer::timeout, socket,
            [this, socket, timer, path, framing = reply.framing, total = reply.padding] {
                if (socket->state() != QAbstractSocket::ConnectedState) {
                    timer->stop();
                    m_streaming = false;
                    return;
                }
                // Skips a turn while the client lags, which keeps the unsent data near 1 MiB
                // however large the padding is.
                if (socket->bytesToWrite() > paddingBacklog)
                    return;
                // The last piece is cut to fit: 150000 bytes go out as 65536, 65536 and 18928.
                const qint64 size = std::min(paddingPiece, total - m_paddingSent);
                socket->write(chunk(framing, QByteArray(size, ' ')));
                m_paddingSent += size;
                if (m_paddingSent < total)
                    return;
                timer->stop();
                m_streaming = false;
                finishBody(socket, framing);
                countWhenFlushed(socket, path);
            });
    timer->start(reply.pieceDelayMs);
}
