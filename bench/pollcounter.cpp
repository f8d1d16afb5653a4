/*
 * Relays TCP connections between local clients and the server on serverPort, counting the order
 * polls that pass through. Each accepted client gets a server socket and a tail of unparsed bytes
 * of its own; count() finds the request lines in what the client sends, and countPoll() tallies
 * them in total and per place. listen() must succeed before origin() gives a usable address.
 */
#include "pollcounter.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QByteArray pollRequest = "GET /velmo/api/business-orders?"_ba;

} // namespace

PollCounter::PollCounter(quint16 serverPort, QObject *parent)
    : QObject(parent)
    , m_serverPort(serverPort)
{
    connect(&m_listener, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *client = m_listener.nextPendingConnection())
            relay(client);
    });
}

bool PollCounter::listen()
{
    // Port 0 lets the system choose a free port.
    return m_listener.listen(QHostAddress::LocalHost, 0);
}

QString PollCounter::origin() const
{
    return u"http://127.0.0.1:%1"_s.arg(m_listener.serverPort());
}

void PollCounter::relay(QTcpSocket *client)
{
    // A child of the client socket, so deleting the client after it disconnects frees both.
    auto *server = new QTcpSocket(client);
    // The end of a request that may hold the start of the next request line.
    auto tail = std::make_shared<QByteArray>();

    // Bytes the client sends before the server connection is up wait in the
    // client socket until then.
    auto forward = [this, client, server, tail] {
        if (server->state() != QAbstractSocket::ConnectedState)
            return;
        const QByteArray data = client->readAll();
        count(*tail, data);
        server->write(data);
    };
    connect(client, &QTcpSocket::readyRead, server, forward);
    // Bytes that arrived earlier may bring no further readyRead, so connecting has to forward
    // them.
    connect(server, &QTcpSocket::connected, client, forward);
    connect(server, &QTcpSocket::readyRead, client,
            [client, server] { client->write(server->readAll()); });
    connect(client, &QTcpSocket::disconnected, server, &QTcpSocket::disconnectFromHost);
    connect(server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    server->connectToHost(QHostAddress::LocalHost, m_serverPort);
}

void PollCounter::count(QByteArray &tail, const QByteArray &data)
{
    const QByteArray text = tail + data;
    for (qsizetype from = 0;;) {
        const qsizetype at = text.indexOf(pollRequest, from);
        if (at < 0) {
            // One byte less than the pattern, so a split request is completed by the next data but
            // a counted one is not matched again: "GET /velmo/api/busi" followed by
            // "ness-orders?place=a HTTP/1.1" and its line end counts once.
            tail = text.right(pollRequest.size() - 1);
            return;
        }
        // A request line still coming is counted once it is whole.
        const qsizetype end = text.indexOf("\r\n", at);
        if (end < 0) {
            tail = text.mid(at);
            return;
        }
        countPoll(text.mid(at + pollRequest.size(), end - at - pollRequest.size()));
        from = end;
    }
}

void PollCounter::countPoll(const QByteArray &rest)
{
    // Cuts off the HTTP version: "place=a%20b&x=1 HTTP/1.1" leaves two pairs and adds one poll to
    // "a b".
    const QByteArray query = rest.left(rest.indexOf(' '));
    for (const QByteArray &pair : query.split('&')) {
        if (pair.startsWith("place="))
            ++m_pollsOf[QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(6)))];
    }
    ++m_polls;
    Q_EMIT polled();
}
