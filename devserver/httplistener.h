#pragma once

#include "httpconnection.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <functional>

namespace DevServer {

// Hands over the descriptor of each connection it accepts.
class DescriptorServer : public QTcpServer {
public:
    std::function<void(qintptr)> accepted;

protected:
    void incomingConnection(qintptr descriptor) override { accepted(descriptor); }
};

// Accepts connections on one address and serves each with an HttpConnection.
// It keeps at most HttpLimits::maxConnections open, and fewer when the
// process may not open that many files, and at most maxConnectionsPerPeer
// from one address. A new connection beyond either replaces the longest-open
// idle one there, else the longest-open one still waiting on its client (for
// the rest of a request, say), and is closed at once only when every one is
// busy answering: clients that open connections and send nothing, or a byte,
// cannot keep a well-behaved one out.
class HttpListener : public QObject {
    Q_OBJECT

public:
    HttpListener(const HttpLimits &limits, HttpConnection::Handler handler,
                 QObject *parent = nullptr);

    // The port listened on (port 0 takes a free one), or 0 when it cannot.
    quint16 listen(const QHostAddress &address, quint16 port);

private:
    void accept(qintptr descriptor);
    // Makes room for one more connection from `peer`; false when every one
    // that would have to go is busy.
    bool makeRoomFor(const QHostAddress &peer);
    bool dropOldestOf(const QList<HttpConnection *> &connections);
    void pauseAfterAcceptError();

    DescriptorServer m_server;
    HttpLimits m_limits;
    HttpConnection::Handler m_handler;
    int m_maxConnections;
    int m_maxConnectionsPerPeer;
    QList<HttpConnection *> m_connections; // oldest first
};

} // namespace DevServer
