/*
 * Accepts client connections and keeps their number within bounds. The server's callback passes
 * each descriptor to accept(), which wraps it in an HttpSocket and asks makeRoomFor() whether it
 * may stay, at the cost of an older connection if need be. Admitted connections are appended to
 * m_connections, so the list is in order of age, and dropOldestOf() relies on that. An entry
 * leaves the list when it is evicted or when it signals closed().
 */
#include "httplistener.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <iterator>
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
    // A limit of 1024 gives 992. At 32 the subtraction below would leave 0, and under that it
    // would wrap round, as rlim_t is unsigned.
    if (limit.rlim_cur <= reservedDescriptors + 1)
        return 1;
    return int(
        std::min<rlim_t>(limit.rlim_cur - reservedDescriptors, std::numeric_limits<int>::max()));
}

} // namespace

// Both limits end up at least 1, and the one per peer no higher than the total: if the process can
// open only 40, the defaults of 256 and 64 both become 40.
HttpListener::HttpListener(const HttpLimits &limits, HttpConnection::Handler handler,
                           QObject *parent)
    : QObject(parent)
    , m_limits(limits)
    , m_handler(std::move(handler))
    , m_maxConnections(std::max(1, std::min(limits.maxConnections, connectionsTheProcessCanOpen())))
    , m_maxConnectionsPerPeer(std::max(1, std::min(limits.maxConnectionsPerPeer, m_maxConnections)))
{
    m_server.accepted = [this](qintptr descriptor) { accept(descriptor); };
    connect(&m_server, &QTcpServer::acceptError, this, &HttpListener::pauseAfterAcceptError);
}

quint16 HttpListener::listen(const QHostAddress &address, quint16 port)
{
    return m_server.listen(address, port) ? m_server.serverPort() : 0;
}

void HttpListener::accept(qintptr descriptor)
{
    auto *socket = new HttpSocket(descriptor);
    // The socket has no parent, so a refusal has to delete it here, which also closes the
    // descriptor.
    if (!makeRoomFor(socket->peerAddress())) {
        delete socket;
        return;
    }
    auto *connection = new HttpConnection(socket, m_limits, m_handler, this);
    m_connections.append(connection);
    connect(connection, &HttpConnection::closed, this,
            [this, connection] { m_connections.removeOne(connection); });
}

bool HttpListener::makeRoomFor(const QHostAddress &peer)
{
    QList<HttpConnection *> fromPeer;
    std::ranges::copy_if(
        m_connections, std::back_inserter(fromPeer),
        [&](const HttpConnection *connection) { return connection->peer() == peer; });
    // Checked first, because replacing one of the peer's own connections also keeps the total from
    // growing.
    if (fromPeer.size() >= m_maxConnectionsPerPeer)
        return dropOldestOf(fromPeer);
    if (m_connections.size() >= m_maxConnections)
        return dropOldestOf(m_connections);
    return true;
}

bool HttpListener::dropOldestOf(const QList<HttpConnection *> &connections)
{
    for (const auto activity :
         {HttpConnection::Activity::idle, HttpConnection::Activity::waiting}) {
        const auto found = std::ranges::find_if(
            connections, [activity](const HttpConnection *c) { return c->activity() == activity; });
        if (found != connections.end()) {
            // The argument may be m_connections itself, so the pointer is copied out before the
            // removal invalidates the iterator.
            HttpConnection *connection = *found;
            m_connections.removeOne(connection);
            connection->drop();
            return true;
        }
    }
    return false;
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
