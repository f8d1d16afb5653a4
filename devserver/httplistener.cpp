#include "httplistener.h"

#include <QTcpSocket>

namespace DevServer {

HttpListener::HttpListener(const HttpLimits &limits, HttpConnection::Handler handler,
                           QObject *parent)
    : QObject(parent)
    , m_limits(limits)
    , m_handler(std::move(handler))
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpListener::acceptPending);
}

quint16 HttpListener::listen(const QHostAddress &address, quint16 port)
{
    return m_server.listen(address, port) ? m_server.serverPort() : 0;
}

void HttpListener::acceptPending()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection())
        new HttpConnection(socket, m_limits, m_handler, this);
}

} // namespace DevServer
