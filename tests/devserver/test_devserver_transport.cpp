// The local city server's HTTP transport under clients that misbehave: bodies
// over the limit, announced or streamed; connections left idle or half-sent;
// more connections than the server may hold.

#include "devserverharness.h"
#include "processstats.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 mebibyte = 1024 * 1024;

const QString tooLarge = u"حجم درخواست از ۱ مگابایت بیشتر است."_s;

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

private:
    QTcpSocket m_socket;
    QByteArray m_received;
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

QTEST_GUILESS_MAIN(TestDevServerTransport)
#include "test_devserver_transport.moc"
