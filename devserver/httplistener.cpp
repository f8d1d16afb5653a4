#include "httplistener.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <limits>

#include <sys/resource.h>

using namespace std::chrono_literals;

namespace DevServer {

namespace {

// Descriptors kept for everything but connections: the database and its
// journal, the listening socket, the event loop's own, standard streams.
constexpr rlim_t reservedDescriptors = 32;

int connectionsTheProcessCanOpen()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<int>::max();
    if (limit.rlim_cur <= reservedDescriptors + 1)
        return 1;
    return int(
        std::min<rlim_t>(limit.rlim_cur - reservedDescriptors, std::numeric_limits<int>::max()));
}

} // namespace

HttpListener::HttpListener(const HttpLimits &limits, HttpConnection::Handler handler,
                           QObject *parent)
    : QObject(parent)
    , m_limits(limits)
    , m_handler(std::move(handler))
    , m_maxConnections(std::max(1, std::min(limits.maxConnections, connectionsTheProcessCanOpen())))
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpListener::acceptPending);
    connect(&m_server, &QTcpServer::acceptError, this, &HttpListener::pauseAfterAcceptError);
}

quint16 HttpListener::listen(const QHostAddress &address, quint16 port)
{
    return m_server.listen(address, port) ? m_server.serverPort() : 0;
}

void HttpListener::acceptPending()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        if (m_connections.size() >= m_maxConnections && !makeRoom()) {
            socket->abort();
            delete socket;
            continue;
        }
        auto *connection = new HttpConnection(socket, m_limits, m_handler, this);
        m_connections.append(connection);
        connect(connection, &HttpConnection::closed, this,
                [this, connection] { m_connections.removeOne(connection); });
    }
}

bool HttpListener::makeRoom()
{
    const auto idle = std::ranges::find_if(m_connections, &HttpConnection::isIdle);
    if (idle == m_connections.end())
        return false;
    HttpConnection *connection = *idle;
    m_connections.erase(idle);
    connection->drop();
    return true;
}

void HttpListener::pauseAfterAcceptError()
{
    // Out of descriptors, most likely: the pending connection stays ready, so
    // accepting again at once would only spin. Give closing connections a
    // moment to free some.
    m_server.pauseAccepting();
    QTimer::singleShot(500ms, this, [this] { m_server.resumeAccepting(); });
}

} // namespace DevServer
