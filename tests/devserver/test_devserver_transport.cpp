// The local city server's HTTP transport under clients that misbehave: bodies
// over the limit, announced or streamed.

#include "devserverharness.h"
#include "processstats.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTest>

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

private:
    void checkStillServing();

    DevServerProcess m_server;
};

void TestDevServerTransport::initTestCase()
{
    QVERIFY2(m_server.start(testSeed()), qPrintable(m_server.failure()));
}

void TestDevServerTransport::checkStillServing()
{
    ApiClient device(m_server);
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
    checkStillServing();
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
    checkStillServing();
}

QTEST_GUILESS_MAIN(TestDevServerTransport)
#include "test_devserver_transport.moc"
