/*
 * Parks idle sockets in a hash by origin until keep(), take() or an unexpected signal moves them
 * on. While parked, a socket is a child of m_owner and its slots are bound to it, so each way out
 * of the hash first cuts those connections.
 */
#include "httpconnections.h"

#include <QTcpSocket>

HttpConnections::~HttpConnections()
{
    // A socket may be the one emitting the signal that led here.
    for (QTcpSocket *socket : std::as_const(m_idle)) {
        socket->disconnect(&m_owner);
        socket->setParent(nullptr);
        socket->abort();
        socket->deleteLater();
    }
}

QTcpSocket *HttpConnections::take(const QString &origin)
{
    QTcpSocket *socket = m_idle.take(origin);
    if (!socket)
        return nullptr;
    socket->disconnect(&m_owner);
    socket->setParent(nullptr);
    if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0)
        return socket;
    socket->abort();
    socket->deleteLater();
    return nullptr;
}

void HttpConnections::keep(const QString &origin, QTcpSocket *socket)
{
    drop(origin);
    socket->setParent(&m_owner);
    m_idle.insert(origin, socket);
    // Comparing the socket keeps a late signal from an old one from dropping its successor.
    const auto dropThis = [this, origin, socket] {
        if (m_idle.value(origin) == socket)
            drop(origin);
    };
    QObject::connect(socket, &QTcpSocket::readyRead, &m_owner, dropThis);
    QObject::connect(socket, &QTcpSocket::disconnected, &m_owner, dropThis);
    QObject::connect(socket, &QTcpSocket::errorOccurred, &m_owner, dropThis);
}

void HttpConnections::drop(const QString &origin)
{
    QTcpSocket *socket = m_idle.take(origin);
    if (!socket)
        return;
    // abort() can emit disconnected at once, which would run the slot from keep() again.
    socket->disconnect(&m_owner);
    socket->abort();
    socket->deleteLater();
}
