#pragma once

#include "http.h"
#include "requestreader.h"

#include <QCoroTask>
#include <QObject>
#include <QTcpSocket>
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
    // Open connections at most; see HttpListener.
    int maxConnections = 256;
};

// One client connection: reads its requests one after another, hands each to
// the handler and writes the reply once it is ready; the next request is not
// read before that, so replies keep the order of requests. A request over the
// limits is answered with
// an error and the connection is closed without reading the rest of it; one
// that idles too long, or takes too long to send a request, is dropped.
class HttpConnection : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<QCoro::Task<Reply>(RawRequest)>;

    // Takes the socket over.
    HttpConnection(QTcpSocket *socket, const HttpLimits &limits, Handler handler,
                   QObject *parent = nullptr);

    // No request is in progress: dropping it loses nothing.
    bool isIdle() const;
    // Closes at once, whatever is in progress.
    void drop();

Q_SIGNALS:
    // The connection is gone; the object deletes itself later.
    void closed();

private:
    void readAvailable();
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

    QTcpSocket *m_socket;
    RequestReader m_reader;
    Handler m_handler;
    QTimer m_timeout;
    std::chrono::seconds m_idleTimeout;
    std::chrono::seconds m_requestTimeout;
    bool m_requestStarted = false;
    bool m_answering = false; // a request is with the handler
    qint64 m_drainLimit;      // bytes still to throw away after a refusal
    bool m_draining = false;
    bool m_finishing = false;
    bool m_gone = false;
};

} // namespace DevServer
