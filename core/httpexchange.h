#pragma once

#include "chunkedbody.h"
#include "httphead.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <chrono>
#include <optional>

class HttpConnections;
class QTcpSocket;

// One HTTP/1.1 request and its reply, spoken on a socket of the calling
// thread and driven by its event loop, so that nothing a server sends can
// hold a thread: the head is read up to HttpHead's bounds, the body up to its
// own, and abort() closes the connection at once.
//
// The reply's body is bounded as it arrives: one that announces a longer body
// is refused as soon as its head arrives, one that sends more is refused as
// soon as the bytes received pass the bound. A refused body is not kept.
//
// Finishes with NoError once a whole reply arrived, whatever its status, and
// with a network error when none did. finished() is emitted from the event
// loop, never from within a call to this object.
class HttpExchange : public QNetworkReply {
    Q_OBJECT

public:
    struct Bounds {
        std::chrono::milliseconds idle; // without any data coming or going
        qint64 bodyBytes;
    };

    // Sends `request` (its URL and raw headers) with `body` for a POST. A
    // GET may go on a connection kept in `connections`, and the connection
    // goes back there when the reply allows it.
    HttpExchange(QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
                 const QByteArray &body, Bounds bounds, HttpConnections &connections,
                 QObject *parent);
    ~HttpExchange() override;

    void abort() override;

    // The head of the reply, once it arrived.
    const std::optional<HttpHead> &head() const { return m_head; }
    bool bodyTooLarge() const { return m_tooLarge; }
    QByteArray takeBody() { return std::exchange(m_body, {}); }

protected:
    qint64 readData(char *, qint64) override { return -1; }

private:
    enum class Framing { none, length, chunked, close };

    void connectAnew();
    void use(QTcpSocket *socket, bool reused);
    void sendRequest();
    void readAvailable();
    bool readHead();
    void readBody();
    void closed();
    void failed(QNetworkReply::NetworkError error);
    void refuseBody();
    void complete();
    void finish(QNetworkReply::NetworkError error);
    void releaseSocket(bool keep);

    QByteArray m_requestBytes;
    QString m_originKey;
    Bounds m_bounds;
    HttpConnections &m_connections;
    QTcpSocket *m_socket = nullptr;
    bool m_reused = false;   // the socket carried an earlier exchange
    bool m_received = false; // any byte of the reply came
    QTimer m_idle;

    QByteArray m_input; // received and not yet taken apart
    qsizetype m_searched = 0;
    int m_interimHeads = 0;
    std::optional<HttpHead> m_head;
    Framing m_framing = Framing::none;
    qint64 m_lengthLeft = 0;
    ChunkedBody m_chunks;
    QByteArray m_body;
    bool m_tooLarge = false;
    bool m_ended = false;
};
