#pragma once

#include "http.h"
#include "requestreader.h"

#include <QObject>
#include <QTcpSocket>

#include <functional>

namespace DevServer {

struct HttpLimits {
    // Request line and headers together.
    qsizetype maxHeadBytes = 32 * 1024;
    qsizetype maxBodyBytes = 1024 * 1024;
};

// One client connection: reads its requests one after another, hands each to
// the handler and writes the reply. A request over the limits is answered with
// an error and the connection is closed without reading the rest of it.
class HttpConnection : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<Reply(const RawRequest &)>;

    // Takes the socket over.
    HttpConnection(QTcpSocket *socket, const HttpLimits &limits, Handler handler,
                   QObject *parent = nullptr);

Q_SIGNALS:
    // The connection is gone; the object deletes itself later.
    void closed();

private:
    void readAvailable();
    void write(const Reply &reply, bool keepAlive, bool withBody);
    // Answers with the error and closes; nothing more is read.
    void refuse(int status, const QString &message);
    void finish();

    QTcpSocket *m_socket;
    RequestReader m_reader;
    Handler m_handler;
    bool m_finishing = false;
};

} // namespace DevServer
