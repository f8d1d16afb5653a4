/*
 * Answers HTTP requests with bodies set beforehand, and records how often and when each was sent.
 * The constructor starts the thread and waits until the listener has a port, from which the base
 * address is built. On that thread, bytes gather in one buffer per socket, whole requests are cut
 * from it, the matching answer is looked up and, at once or after its delay, written and noted.
 * The maps of answers and of notes are shared with the callers' threads, so each access to them
 * holds m_mutex.
 */
#include "replyserver.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Room for any answer of the benchmarks in one write.
constexpr int sendBuffer = 4 * 1024 * 1024;

// The name "orders" with the place "a" gives "orders?place=a"; without a place the key is the name
// alone. Places are compared as raw bytes, without percent-decoding, so a caller must spell a
// place as it appears in the request.
QByteArray keyOf(const QByteArray &name, const QByteArray &place)
{
    return place.isEmpty() ? name : name + "?place=" + place;
}

// The place a request target's query names, if any.
QByteArray placeIn(const QByteArray &target)
{
    // For "/velmo/api/orders?history=1&place=a" the pairs are "history=1" and "place=a", and the
    // result is "a". The first matching pair wins.
    const qsizetype query = target.indexOf('?');
    if (query < 0)
        return {};
    for (const QByteArray &pair : target.mid(query + 1).split('&')) {
        if (pair.startsWith("place="))
            return pair.mid(6);
    }
    return {};
}
} // namespace

// The sockets and their unread bytes; all of it on the server's thread.
class ReplyServer::Listener : public QObject {
public:
    explicit Listener(ReplyServer &owner)
        : m_owner(owner)
    {
    }

    // The port listened on, or 0.
    quint16 listen()
    {
        auto *server = new QTcpServer(this);
        connect(server, &QTcpServer::pendingConnectionAvailable, this, [this, server] {
            while (QTcpSocket *socket = server->nextPendingConnection()) {
                socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, sendBuffer);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                // The socket is still emitting its signal here, so it may only be deleted later.
                // Its buffer goes too, since the map is keyed by the socket's pointer.
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    m_buffers.remove(socket);
                    socket->deleteLater();
                });
            }
        });
        // Port 0 lets the system pick a free port, which serverPort() then reports.
        return server->listen(QHostAddress(QHostAddress::LocalHost), 0) ? server->serverPort() : 0;
    }

private:
    // Takes every whole request the socket holds, in order.
    void read(QTcpSocket *socket)
    {
        // A request may arrive in pieces, so what is left incomplete stays here until the next
        // readyRead.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        // One read may bring several requests; the loop ends when the head or body of the next one
        // is not all there.
        for (;;) {
            const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
            const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
            qsizetype length = 0;
            for (const QByteArray &line : lines) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            }
            // With the blank line found at 100 and a content length of 20, the request is whole at
            // 124 bytes: the head, four bytes of line ends and the body.
            if (requestLine.size() < 2 || buffer.size() < headEnd + 4 + length)
                return;
            buffer.remove(0, headEnd + 4 + length);
            QByteArray path = requestLine[1];
            const QByteArray place = placeIn(path);
            path.truncate(path.indexOf('?') < 0 ? path.size() : path.indexOf('?'));
            // "/velmo/api/orders" gives "orders"; without a slash, lastIndexOf() is -1 and the
            // whole path is the name.
            respond(socket, path.mid(path.lastIndexOf('/') + 1), place);
        }
    }

    void respond(QTcpSocket *socket, const QByteArray &name, const QByteArray &place)
    {
        const auto [answer, key] = m_owner.answerFor(name, place);
        if (answer.delay.count() == 0)
            return write(socket, key, answer.body);
        // The socket is the timer's context, so an answer still waiting when the socket is deleted
        // is dropped. The body is captured now: a later call of answer() does not change it.
        QTimer::singleShot(answer.delay, socket,
                           [this, socket, key, body = answer.body] { write(socket, key, body); });
    }

    void write(QTcpSocket *socket, const QByteArray &key, const QByteArray &body)
    {
        // A name with no answer set yields a null body, hence the 404. An empty body that is not
        // null is still a 200, with length 0. Both kinds are noted as written.
        const QByteArray status = body.isNull() ? "404 Not Found"_ba : "200 OK"_ba;
        const QByteArray content = body.isNull() ? R"({"error":"nope"})"_ba : body;
        socket->write("HTTP/1.1 " + status +
                      "\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(content.size()) + "\r\n\r\n" + content);
        // The send buffer takes the whole answer in one write, so the moment
        // before that write is the moment its last byte is handed over, but
        // for the copy. The moment after it can come late: the client's
        // threads, woken by the bytes, may run first.
        const auto handedOver = std::chrono::steady_clock::now();
        socket->flush();
        const bool whole = socket->bytesToWrite() == 0;
        while (socket->bytesToWrite() > 0) {
            // An answer that cannot be handed over in full is not noted, so it does not count in
            // written().
            if (!socket->waitForBytesWritten(5000))
                return;
        }
        m_owner.noteWritten(key, whole ? handedOver : std::chrono::steady_clock::now());
    }

    ReplyServer &m_owner;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

ReplyServer::ReplyServer()
    : m_listener(new Listener(*this))
{
    // Only an object without a parent can change threads. The TCP server is created inside
    // listen(), which runs on m_thread, so that it and its sockets belong there.
    m_listener->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_listener, &QObject::deleteLater);
    m_thread.start();
    quint16 port = 0;
    // The blocking call keeps `port` alive while the lambda writes to it, and has the address
    // ready when the constructor returns.
    QMetaObject::invokeMethod(
        m_listener, [this, &port] { port = m_listener->listen(); }, Qt::BlockingQueuedConnection);
    if (port != 0)
        m_apiBase = QUrl(u"http://127.0.0.1:%1/velmo/api"_s.arg(port));
}

ReplyServer::~ReplyServer()
{
    // The thread must have ended before the members go, because the listener uses the mutex and
    // both maps through its reference to this object.
    m_thread.quit();
    m_thread.wait();
}

void ReplyServer::answer(const QByteArray &name, const QByteArray &body,
                         std::chrono::milliseconds delay, const QByteArray &place)
{
    const QMutexLocker locker(&m_mutex);
    m_answers.insert(keyOf(name, place), {body, delay});
}

ReplyServer::Written ReplyServer::written(const QByteArray &name, const QByteArray &place) const
{
    const QMutexLocker locker(&m_mutex);
    return m_written.value(keyOf(name, place));
}

std::pair<ReplyServer::Answer, QByteArray> ReplyServer::answerFor(const QByteArray &name,
                                                                  const QByteArray &place) const
{
    const QMutexLocker locker(&m_mutex);
    const QByteArray forPlace = keyOf(name, place);
    // The key returned is the one that matched: a request for place "a" served by the general
    // answer is noted under the name alone, not under the place.
    if (!place.isEmpty() && m_answers.contains(forPlace))
        return {m_answers.value(forPlace), forPlace};
    return {m_answers.value(name), name};
}

void ReplyServer::noteWritten(const QByteArray &key, std::chrono::steady_clock::time_point at)
{
    const QMutexLocker locker(&m_mutex);
    Written &written = m_written[key];
    ++written.count;
    written.at = at;
}
