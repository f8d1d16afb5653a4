#pragma once

#include "http.h"
#include "httpsocket.h"
#include "requestreader.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace DevServer {

struct HttpLimits {
    // Request line and headers together.
    qsizetype maxHeadBytes = 32 * 1024;
    qsizetype maxBodyBytes = 1024 * 1024;
    // A connection without a request in progress is closed after this long.
    std::chrono::seconds idleTimeout{30};
    // A request must have arrived whole this long after its first byte.
    std::chrono::seconds requestTimeout{10};
    // Open connections at most, in all and from one address; see HttpListener.
    int maxConnections = 256;
    int maxConnectionsPerPeer = 64;
    // Replies a client has not taken yet: past this, its connection reads no
    // further requests until they drain.
    qsizetype maxUnsentBytes = 1024 * 1024;
};

// One client connection: reads its requests one after another, hands each to
// the handler and writes the reply once it is ready; the next request is not
// read before that, so replies keep the order of requests, nor while the
// client leaves too many replies untaken. A request over the limits is
// answered with an error and the connection is closed without reading the
// rest of it; one that idles too long, or takes too long to send a request,
// is dropped. A client that has finished sending still gets the answers to
// the requests it sent whole, then the connection closes.
class HttpConnection : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<QCoro::Task<Reply>(RawRequest)>;

    enum class Activity {
        idle,    // nothing in progress: dropping it loses nothing
        waiting, // on the client, for the rest of a request or to close
        busy,    // a request is with the handler or its reply is on the way
    };

    // Takes the socket over.
    HttpConnection(HttpSocket *socket, const HttpLimits &limits, Handler handler,
                   QObject *parent = nullptr);

    Activity activity() const;
    QHostAddress peer() const { return m_socket->peerAddress(); }
    // Closes at once, whatever is in progress.
    void drop();

Q_SIGNALS:
    // The connection is gone; the object deletes itself later.
    void closed();

private:
    void serve();
    void discardInput();
    void answer(const Reply &reply, bool keepAlive, bool withBody);
    void write(const Reply &reply, bool keepAlive, bool withBody);
    // Answers with the error and closes; what follows is not read into the
    // request, only thrown away for a moment.
    void refuse(int status, const QString &message);
    void finish();
    // Once, when the socket is closed: tells the listener and goes.
    void gone();
    // Starts the request clock when a new request has begun to arrive.
    void watchRequestStart();
    void resumeWhenDrained();

    HttpSocket *m_socket;
    RequestReader m_reader;
    Handler m_handler;
    QTimer m_timeout;
    std::chrono::seconds m_idleTimeout;
    std::chrono::seconds m_requestTimeout;
    qsizetype m_maxUnsentBytes;
    bool m_requestStarted = false;
    bool m_answering = false; // a request is with the handler
    bool m_heldBack = false;  // until the client takes its replies
    qint64 m_drainLimit;      // bytes still to throw away after a refusal
    bool m_draining = false;
    bool m_finishing = false;
    bool m_gone = false;
};

} // namespace DevServer
