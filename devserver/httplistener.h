#pragma once

#include "httpconnection.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>

namespace DevServer {

// Accepts connections on one address and serves each with an HttpConnection.
// It keeps at most HttpLimits::maxConnections open, and fewer when the
// process may not open that many files: a new connection beyond that replaces
// the longest-open idle one, or is closed at once when none is idle.
class HttpListener : public QObject {
    Q_OBJECT

public:
    HttpListener(const HttpLimits &limits, HttpConnection::Handler handler,
                 QObject *parent = nullptr);

    // The port listened on (port 0 takes a free one), or 0 when it cannot.
    quint16 listen(const QHostAddress &address, quint16 port);

private:
    void acceptPending();
    // Makes room for one more connection; false when every one is busy.
    bool makeRoom();
    void pauseAfterAcceptError();

    QTcpServer m_server;
    HttpLimits m_limits;
    HttpConnection::Handler m_handler;
    int m_maxConnections;
    QList<HttpConnection *> m_connections; // oldest first
};

} // namespace DevServer
