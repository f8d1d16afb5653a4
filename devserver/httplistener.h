#pragma once

#include "httpconnection.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

namespace DevServer {

// Accepts connections on one address and serves each with an HttpConnection.
class HttpListener : public QObject {
    Q_OBJECT

public:
    HttpListener(const HttpLimits &limits, HttpConnection::Handler handler,
                 QObject *parent = nullptr);

    // The port listened on (port 0 takes a free one), or 0 when it cannot.
    quint16 listen(const QHostAddress &address, quint16 port);

private:
    void acceptPending();

    QTcpServer m_server;
    HttpLimits m_limits;
    HttpConnection::Handler m_handler;
};

} // namespace DevServer
