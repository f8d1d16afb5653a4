/*
 * Sends a raw HTTP request over a plain socket and gathers the reply until the connection closes.
 * The constructor connects and sends; socket signals then collect bytes and lead to finish(),
 * which marks the end once and emits done(). wait() runs an event loop for those signals, and
 * status() reads the result afterwards.
 */
#include "loopbackrequest.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

using namespace Qt::StringLiterals;

LoopbackRequest::LoopbackRequest(quint16 port, const QString &from, const QByteArray &request,
                                 QObject *parent)
    : QObject(parent)
{
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] { m_received += m_socket.readAll(); });
    connect(&m_socket, &QTcpSocket::disconnected, this, &LoopbackRequest::finish);
    // Binding before connecting fixes the source address the server sees.
    m_socket.bind(QHostAddress(from));
    m_socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    // Connected before the next request is made: the server takes
    // connections in the order they were made.
    if (!m_socket.waitForConnected(3000)) {
        // done() is emitted here before a caller can connect to it, so wait() checks m_done first.
        finish();
        return;
    }
    m_socket.write(request);
    m_socket.flush();
}

int LoopbackRequest::status() const
{
    if (!m_done || !m_received.startsWith("HTTP/1.1 "))
        return 0;
    // In "HTTP/1.1 200 OK" the nine characters before the code are skipped, giving 200.
    return m_received.mid(9, 3).toInt();
}

bool LoopbackRequest::wait(int milliseconds)
{
    if (!m_done) {
        QEventLoop loop;
        connect(this, &LoopbackRequest::done, &loop, &QEventLoop::quit);
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return m_done;
}

void LoopbackRequest::abort()
{
    m_socket.abort();
}

void LoopbackRequest::finish()
{
    if (m_done)
        return;
    // Takes bytes that came with the close and were not yet announced by readyRead.
    if (m_socket.isOpen())
        m_received += m_socket.readAll();
    m_done = true;
    Q_EMIT done();
}

QByteArray signInRequest(const QString &username, const QString &password)
{
    const QByteArray body =
        QJsonDocument(QJsonObject{{u"username"_s, username}, {u"password"_s, password}})
            .toJson(QJsonDocument::Compact);
    // Content-Length counts the bytes of the UTF-8 body.
    return "POST /velmo/api/login HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: application/json\r\nConnection: close\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray getRequest(const QString &operation)
{
    return "GET /velmo/api/" + operation.toUtf8() +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

int signInFrom(quint16 port, const QString &from, const QString &username, const QString &password)
{
    LoopbackRequest request(port, from, signInRequest(username, password));
    request.wait();
    return request.status();
}
