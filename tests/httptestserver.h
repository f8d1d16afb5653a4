#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <unordered_map>

class QTcpServer;
class QTcpSocket;

namespace DevServer {
class RequestReader;
}

// A loopback HTTP/1.1 server for tests: it reads requests as strictly as the
// local city server does, with the same reader, records every request and answers
// with canned replies, including replies that never come and replies that
// break off half-way. With TLS it serves the self-signed certificate in
// tests/tls, which the test process must trust (trustTestCertificate()).
class HttpTestServer : public QObject {
    Q_OBJECT

public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray query; // as sent, without "?"; null when the target had none
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QByteArray header(const QByteArray &name) const;
        bool hasHeader(const QByteArray &name) const;
        QJsonObject json() const;
    };

    struct Reply {
        enum class Mode { answer, never, closeMidway, trickle };
        // How an answer marks the end of its body.
        enum class Framing { contentLength, chunked, closeDelimited };

        int status = 200;
        QByteArray body = "{}";
        QList<std::pair<QByteArray, QByteArray>> headers;
        Mode mode = Mode::answer;
        int delayMs = 0; // the answer leaves this much later
        Framing framing = Framing::contentLength;
        qint64 announcedLength = -1; // a Content-Length other than the true one, when >= 0
        qint64 padding = 0;          // spaces after the body, streamed a piece at a time
        int pieceDelayMs = 0;        // the pause between pieces of padding

        Reply after(int ms) const
        {
            Reply later = *this;
            later.delayMs = ms;
            return later;
        }

        static Reply json(int status, const QByteArray &body)
        {
            return {status, body, {}, Mode::answer};
        }
        static Reply never() { return {200, {}, {}, Mode::never}; }
        static Reply closeMidway() { return {200, R"({"items":[)", {}, Mode::closeMidway}; }
        // Sends the head, then one byte of body every 100 ms, without end.
        static Reply trickle() { return {200, {}, {}, Mode::trickle}; }
        // `body` followed by spaces up to `size` bytes in all: still the same
        // JSON, of any size, without holding it in memory.
        static Reply padded(int status, const QByteArray &body, qint64 size, Framing framing)
        {
            Reply reply = json(status, body);
            reply.padding = size - body.size();
            reply.framing = framing;
            return reply;
        }
    };

    enum class Transport { plain, tls };

    // Listens on `address`, which must be a loopback address (127.0.0.1 by
    // default; any 127.x.y.z works on Linux).
    explicit HttpTestServer(Transport transport = Transport::plain,
                            const QHostAddress &address = QHostAddress(QHostAddress::LocalHost),
                            QObject *parent = nullptr);
    ~HttpTestServer() override;

    // http(s)://address:port, without a path.
    QUrl root() const;
    QUrl apiBase() const; // root() with /velmo/api

    // Replies are given out in order; when none is queued, `fallback` answers.
    void enqueue(Reply reply) { m_queue.append(std::move(reply)); }
    std::function<Reply(const Request &)> fallback;

    // The padding written so far for the latest padded reply, and whether it
    // is still being written to a connected client.
    qint64 paddingSent() const { return m_paddingSent; }
    bool isStreaming() const { return m_streaming; }

    // Complete replies fully handed to the socket for requests whose path
    // ends with `path`, and those received but not yet fully written. Replies
    // that never come, break off or trickle are neither.
    int repliesWritten(const QByteArray &path) const { return countEndingWith(m_written, path); }
    int repliesOwed(const QByteArray &path) const { return countEndingWith(m_owed, path); }

    const QList<Request> &requests() const { return m_requests; }
    void forgetRequests() { m_requests.clear(); }

    // Stops listening and drops every open connection.
    void close();

    static void trustTestCertificate();

private:
    void accept();
    void readFrom(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const Request &request);
    void write(QTcpSocket *socket, const Reply &reply, const QByteArray &path);
    void streamPadding(QTcpSocket *socket, const Reply &reply, const QByteArray &path);
    void countWhenFlushed(QTcpSocket *socket, const QByteArray &path);
    void countWritten(const QByteArray &path);
    static int countEndingWith(const QHash<QByteArray, int> &counts, const QByteArray &path);

    QTcpServer *m_server = nullptr;
    Transport m_transport;
    QList<Reply> m_queue;
    QList<Request> m_requests;
    std::unordered_map<QTcpSocket *, std::unique_ptr<DevServer::RequestReader>> m_readers;
    QHash<QByteArray, int> m_written; // by request path
    QHash<QByteArray, int> m_owed;    // by request path
    qint64 m_paddingSent = 0;
    bool m_streaming = false;
};
