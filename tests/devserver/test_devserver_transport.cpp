// The local city server's HTTP transport under clients that misbehave: bodies
// over the limit, announced or streamed; connections left idle or half-sent;
// more connections than the server may hold; replies left unread; requests
// framed loosely enough to be read two ways.

#include "devserverharness.h"
#include "processstats.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 mebibyte = 1024 * 1024;

const QString tooLarge = u"حجم درخواست از ۱ مگابایت بیشتر است."_s;

const QByteArray meRequest = "GET /velmo/api/me HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

QByteArray postHead(const QByteArray &framing)
{
    return "POST /velmo/api/login HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: application/json\r\n" +
           framing + "\r\n\r\n";
}

// A connection that writes whatever the test wants.
class RawClient {
public:
    bool connectTo(quint16 port)
    {
        m_socket.connectToHost(u"127.0.0.1"_s, port);
        return m_socket.waitForConnected(3000);
    }

    void send(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.waitForBytesWritten(1000);
    }

    // Writes `total` bytes made by `piece` for as long as the server takes
    // them; gives how many it took before it stopped reading or closed.
    qint64 stream(qint64 total, const QByteArray &piece)
    {
        qint64 sent = 0;
        while (sent < total && m_socket.state() == QAbstractSocket::ConnectedState) {
            if (m_socket.bytesToWrite() < 4 * piece.size()) {
                m_socket.write(piece);
                sent += piece.size();
            }
            if (!m_socket.waitForBytesWritten(2000))
                break;
        }
        return sent - m_socket.bytesToWrite();
    }

    // Everything the server sends until it closes, or until the time is up.
    QByteArray readUntilClosed(int milliseconds)
    {
        QElapsedTimer timer;
        timer.start();
        while (m_socket.state() == QAbstractSocket::ConnectedState &&
               timer.elapsed() < milliseconds) {
            m_socket.waitForReadyRead(int(std::max<qint64>(1, milliseconds - timer.elapsed())));
            m_received += m_socket.readAll();
        }
        m_received += m_socket.readAll();
        return m_received;
    }

    bool isClosed() const { return m_socket.state() != QAbstractSocket::ConnectedState; }

    // Says that nothing more will be sent, while still reading.
    void shutdownSending() { ::shutdown(int(m_socket.socketDescriptor()), SHUT_WR); }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
};

// A bare socket with small buffers of its own, for a client that sends and
// sends without reading what comes back.
class UnreadingClient {
public:
    ~UnreadingClient()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

    bool connectTo(quint16 port)
    {
        m_descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
        const int bufferBytes = 64 * 1024;
        ::setsockopt(m_descriptor, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
        ::setsockopt(m_descriptor, SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof bufferBytes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) !=
            0)
            return false;
        return ::fcntl(m_descriptor, F_SETFL, O_NONBLOCK) == 0;
    }

    // Sends `bytes` from `offset` on as long as the server takes them within
    // two seconds and `goOn` agrees; gives the offset reached.
    qsizetype sendWhileTaken(const QByteArray &bytes, qsizetype offset,
                             const std::function<bool(qsizetype)> &goOn)
    {
        while (offset < bytes.size() && goOn(offset)) {
            pollfd ready{m_descriptor, POLLOUT, 0};
            if (::poll(&ready, 1, 2000) != 1 || !(ready.revents & POLLOUT))
                break;
            const ssize_t sent =
                ::send(m_descriptor, bytes.constData() + offset, size_t(bytes.size() - offset), 0);
            if (sent <= 0)
                break;
            offset += sent;
        }
        return offset;
    }

    // Sends the rest of `bytes` while reading everything until the server
    // closes; stops when nothing moves for five seconds.
    QByteArray finishAndRead(const QByteArray &bytes, qsizetype offset)
    {
        QByteArray received;
        for (;;) {
            pollfd ready{m_descriptor, short(POLLIN | (offset < bytes.size() ? POLLOUT : 0)), 0};
            if (::poll(&ready, 1, 5000) != 1)
                return received;
            if (ready.revents & POLLOUT) {
                const ssize_t sent = ::send(m_descriptor, bytes.constData() + offset,
                                            size_t(bytes.size() - offset), 0);
                offset += std::max<ssize_t>(sent, 0);
            }
            if (ready.revents & (POLLIN | POLLHUP | POLLERR)) {
                char piece[64 * 1024];
                const ssize_t count = ::recv(m_descriptor, piece, sizeof piece, 0);
                if (count <= 0)
                    return received;
                received.append(piece, count);
            }
        }
    }

private:
    int m_descriptor = -1;
};

QJsonObject replyBody(const QByteArray &reply)
{
    return QJsonDocument::fromJson(reply.mid(reply.indexOf("\r\n\r\n") + 4)).object();
}

qint64 residentBytes(qint64 pid)
{
    const auto memory = ProcessStats::memory(pid);
    return memory ? memory->resident : -1;
}

} // namespace

class TestDevServerTransport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void announcedOversizeBody_data();
    void announcedOversizeBody();
    void streamedOversizeBody_data();
    void streamedOversizeBody();
    void stalledConnectionClosed_data();
    void stalledConnectionClosed();
    void trickledRequestClosed();
    void servesPastManyIdleConnections();
    void servesPastManyOneByteConnections();
    void unreadRepliesHoldBackReading();
    void answersBeforeHalfClose_data();
    void answersBeforeHalfClose();
    void looselyFramedRequest_data();
    void looselyFramedRequest();

private:
    void checkStillServing(const DevServerProcess &server);

    // Default timeouts, and few descriptors to hold connections with.
    DevServerProcess m_server;
    // Timeouts short enough to wait for.
    DevServerProcess m_hasty;
};

void TestDevServerTransport::initTestCase()
{
    m_server.setOpenFileLimit(64);
    QVERIFY2(m_server.start(testSeed()), qPrintable(m_server.failure()));
    m_hasty.setExtraArguments({u"--idle-timeout"_s, u"1"_s, u"--request-timeout"_s, u"2"_s});
    QVERIFY2(m_hasty.start(testSeed()), qPrintable(m_hasty.failure()));
}

void TestDevServerTransport::checkStillServing(const DevServerProcess &server)
{
    ApiClient device(server);
    QCOMPARE(device.get(u"me"_s).status, 200);
}

void TestDevServerTransport::announcedOversizeBody_data()
{
    QTest::addColumn<QByteArray>("framing");

    QTest::newRow("200 MB") << "Content-Length: 200000000"_ba;
    QTest::newRow("one byte over the limit") << "Content-Length: 1048577"_ba;
    QTest::newRow("longer than any number") << "Content-Length: 99999999999999999999999"_ba;
}

// The server answers at once from the announced length, without waiting for
// a body it would never keep.
void TestDevServerTransport::announcedOversizeBody()
{
    QFETCH(QByteArray, framing);

    RawClient client;
    QVERIFY(client.connectTo(m_server.port()));
    client.send(postHead(framing) + R"({"username":)");
    const QByteArray reply = client.readUntilClosed(5000);
    QVERIFY2(client.isClosed(), "the connection stayed open waiting for the body");
    QVERIFY2(reply.startsWith("HTTP/1.1 413 "), reply.left(100).constData());
    QCOMPARE(replyBody(reply).value(u"error").toString(), tooLarge);
    checkStillServing(m_server);
}

void TestDevServerTransport::streamedOversizeBody_data()
{
    QTest::addColumn<QByteArray>("framing");
    QTest::addColumn<QByteArray>("piece");

    const QByteArray data(64 * 1024, 'x');
    QTest::newRow("chunked") << "Transfer-Encoding: chunked"_ba
                             << QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
    // The body goes on long after the length it gave.
    QTest::newRow("understated length") << "Content-Length: 10"_ba << data;
}

// Sending 50 MB leaves the server small: it stops reading once the limit is
// passed and closes the connection.
void TestDevServerTransport::streamedOversizeBody()
{
    QFETCH(QByteArray, framing);
    QFETCH(QByteArray, piece);

    const qint64 before = residentBytes(m_server.processId());
    QVERIFY(before > 0);
    RawClient client;
    QVERIFY(client.connectTo(m_server.port()));
    client.send(postHead(framing));
    const qint64 sent = client.stream(50 * mebibyte, piece);
    client.readUntilClosed(5000);
    QVERIFY2(client.isClosed(), "the connection stayed open");
    QVERIFY2(sent < 50 * mebibyte, "the server read the whole stream");
    const qint64 after = residentBytes(m_server.processId());
    QVERIFY2(after - before < 16 * mebibyte,
             qPrintable(u"grew from %1 to %2 bytes"_s.arg(before).arg(after)));
    checkStillServing(m_server);
}

void TestDevServerTransport::stalledConnectionClosed_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("replyStart");

    QTest::newRow("nothing sent") << QByteArray() << QByteArray();
    QTest::newRow("idle after an answer")
        << "GET /velmo/api/me HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"_ba
        << "HTTP/1.1 200 "_ba;
    QTest::newRow("half a head") << "GET /velmo/api/me HTTP/1.1\r\nHost: 127.0.0.1\r\n"_ba
                                 << QByteArray();
    QTest::newRow("half a body") << postHead("Content-Length: 100") + R"({"user)" << QByteArray();
}

void TestDevServerTransport::stalledConnectionClosed()
{
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, replyStart);

    RawClient client;
    QVERIFY(client.connectTo(m_hasty.port()));
    if (!sent.isEmpty())
        client.send(sent);
    const QByteArray reply = client.readUntilClosed(6000);
    QVERIFY2(client.isClosed(), "the server kept the connection");
    QVERIFY2(reply.startsWith(replyStart), reply.left(100).constData());
    checkStillServing(m_hasty);
}

// Every byte comes well within the idle time, but the whole request would take
// far longer than a request may.
void TestDevServerTransport::trickledRequestClosed()
{
    const QByteArray request =
        "GET /velmo/api/me HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + QByteArray(200, 'a') +
        "\r\n\r\n";
    RawClient client;
    QVERIFY(client.connectTo(m_hasty.port()));
    QElapsedTimer timer;
    timer.start();
    for (qsizetype i = 0; i < request.size() && !client.isClosed(); ++i) {
        client.send(request.sliced(i, 1));
        client.readUntilClosed(100);
    }
    QVERIFY2(client.isClosed(), "the whole trickled request was taken");
    QVERIFY2(timer.elapsed() < 6000, qPrintable(u"closed after %1 ms"_s.arg(timer.elapsed())));
}

// The server may open 64 files here; clients that open far more connections
// and leave them idle must not lock everyone else out.
void TestDevServerTransport::servesPastManyIdleConnections()
{
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 150; ++i) {
        idle.push_back(std::make_unique<RawClient>());
        idle.back()->connectTo(m_server.port());
    }
    checkStillServing(m_server);
    RawClient late;
    QVERIFY(late.connectTo(m_server.port()));
    late.send("GET /velmo/api/me HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QVERIFY(late.readUntilClosed(5000).startsWith("HTTP/1.1 200 "));
}

// Connections that each hold a byte of a request are waiting on their
// clients; a new one takes the place of the oldest rather than being shut out.
void TestDevServerTransport::servesPastManyOneByteConnections()
{
    std::vector<std::unique_ptr<RawClient>> started;
    for (int i = 0; i < 256; ++i) {
        started.push_back(std::make_unique<RawClient>());
        if (started.back()->connectTo(m_server.port()))
            started.back()->send("G");
    }
    RawClient late;
    QVERIFY(late.connectTo(m_server.port()));
    late.send("GET /velmo/api/me HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    const QByteArray reply = late.readUntilClosed(5000);
    QVERIFY2(reply.startsWith("HTTP/1.1 200 "), reply.left(100).constData());
}

// A client that sends request after request and never reads the replies
// must not make the server keep them all: it stops reading that client while
// the replies pile up, and goes on once they are taken.
void TestDevServerTransport::unreadRepliesHoldBackReading()
{
    // Small to ask, more than a kilobyte to answer.
    const QByteArray request = "GET /velmo/menu?id=cafe HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const QByteArray requests = request.repeated(200'000);
    const qint64 before = residentBytes(m_server.processId());
    QVERIFY(before > 0);
    qint64 largest = before;

    UnreadingClient client;
    QVERIFY(client.connectTo(m_server.port()));
    qsizetype measuredAt = 0;
    const qsizetype sent = client.sendWhileTaken(requests, 0, [&](qsizetype offset) {
        if (offset - measuredAt >= 64 * 1024) {
            measuredAt = offset;
            largest = std::max(largest, residentBytes(m_server.processId()));
        }
        return largest - before < 64 * mebibyte;
    });
    QVERIFY2(largest - before < 16 * mebibyte,
             qPrintable(u"grew from %1 to %2 bytes"_s.arg(before).arg(largest)));
    QVERIFY2(sent < requests.size(), "the server took every request without being answered");

    // The requests sent whole, the one cut off and a last one that closes.
    const qsizetype whole = (sent + request.size() - 1) / request.size();
    const QByteArray rest =
        requests.first(whole * request.size()) +
        "GET /velmo/api/me HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    const QByteArray replies = client.finishAndRead(rest, sent);
    QCOMPARE(replies.count("HTTP/1.1 200 "), whole + 1);
}

void TestDevServerTransport::answersBeforeHalfClose_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("answers");

    QTest::newRow("one request") << meRequest << 1;
    QTest::newRow("three in a row") << meRequest.repeated(3) << 3;
    QTest::newRow("one and half of another") << meRequest + meRequest.first(20) << 1;
    QTest::newRow("nothing") << QByteArray() << 0;
}

// A client that has sent its requests and closed its sending side still gets
// every answer, then the connection closes.
void TestDevServerTransport::answersBeforeHalfClose()
{
    QFETCH(QByteArray, sent);
    QFETCH(int, answers);

    RawClient client;
    QVERIFY(client.connectTo(m_server.port()));
    if (!sent.isEmpty())
        client.send(sent);
    client.shutdownSending();
    const QByteArray reply = client.readUntilClosed(5000);
    QVERIFY2(client.isClosed(), "the server kept the connection");
    QCOMPARE(reply.count("HTTP/1.1 200 "), answers);
}

void TestDevServerTransport::looselyFramedRequest_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("replyStart");

    const QByteArray get = "GET /velmo/api/me HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const QByteArray chunked = get + "Transfer-Encoding: chunked\r\n\r\n";
    const QByteArray closing = "Connection: close\r\n";
    const QByteArray refused = "HTTP/1.1 400 ";

    QTest::newRow("bare LF in a chunk extension") << chunked + "5;a\nb\r\nhello\r\n0\r\n\r\n"
                                                  << refused;
    QTest::newRow("bare CR in a chunk extension") << chunked + "5;a\rb\r\nhello\r\n0\r\n\r\n"
                                                  << refused;
    QTest::newRow("chunk line of 5 KiB at once")
        << chunked + "5;a=" + QByteArray(5 * 1024, 'b') + "\r\nhello\r\n0\r\n\r\n"
        << refused;
    QTest::newRow("space before a chunk size") << chunked + " 5\r\nhello\r\n0\r\n\r\n" << refused;
    // Without the empty line that ends the trailers, the next request would
    // be read as trailer fields and never answered.
    QTest::newRow("trailers running into the next request")
        << chunked + "0\r\n" + meRequest << refused;
    QTest::newRow("vertical tab after a length")
        << get + "Content-Length: 5\v\r\n\r\nhello" << refused;
    QTest::newRow("form feed before chunked")
        << get + "Transfer-Encoding: \fchunked\r\n\r\n0\r\n\r\n"
        << refused;
    QTest::newRow("control byte in a value") << get + "X-Note: a\x01b\r\n\r\n" << refused;
    QTest::newRow("DEL in a value") << get + "X-Note: a\x7f\r\n\r\n" << refused;
    QTest::newRow("tab before the method") << "\t" + meRequest << refused;
    QTest::newRow("space before the method") << " " + meRequest << refused;

    QTest::newRow("chunk extensions")
        << get + closing +
               "Transfer-Encoding: chunked\r\n\r\n5 ; a = b ;c=\"d;\\\"e\"\r\nhello\r\n0\r\n\r\n"
        << "HTTP/1.1 200 "_ba;
    QTest::newRow("trailer fields")
        << get + closing + "Transfer-Encoding: chunked\r\n\r\n0\r\nX-Sum: 1\r\n\r\n"
        << "HTTP/1.1 200 "_ba;
    QTest::newRow("tabs around a length") << get + closing + "Content-Length:\t5\t\r\n\r\nhello"
                                          << "HTTP/1.1 200 "_ba;
}

// Requests that could be framed two ways, or that carry bytes where none
// belong, are refused and the connection closed; their well-formed
// neighbours are answered.
void TestDevServerTransport::looselyFramedRequest()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, replyStart);

    RawClient client;
    QVERIFY(client.connectTo(m_server.port()));
    client.send(request);
    const QByteArray reply = client.readUntilClosed(5000);
    QVERIFY2(client.isClosed(), "the server kept the connection");
    QVERIFY2(reply.startsWith(replyStart), reply.left(100).constData());
    QCOMPARE(reply.count("HTTP/1.1 "), 1);
}

QTEST_GUILESS_MAIN(TestDevServerTransport)
#include "test_devserver_transport.moc"
