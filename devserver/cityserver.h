#pragma once

#include "http.h"
#include "httplistener.h"

#include <QCoroTask>
#include <QString>

namespace DevServer {

// The HTTP face of the server, on the loopback address only: the interface
// under /velmo/api/, the public menu page at /velmo/menu?id=PLACE and its QR
// code at /velmo/menu/qr?id=PLACE. Requests are served on the thread that owns
// it; only password hashing runs elsewhere, and meanwhile others are served.
class CityServer {
public:
    explicit CityServer(const HttpLimits &limits = {});

    // Listens on 127.0.0.1; port 0 takes a free one. False when it cannot.
    bool listenLocally(quint16 port);

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:PORT"
    QString origin() const;
    // The address the panel is given: origin + "/velmo/api".
    QString apiBase() const;
    QString menuAddress(const QString &placeId) const;

private:
    QCoro::Task<Reply> serve(RawRequest source) const;
    QCoro::Task<Reply> route(const Request &request) const;
    Reply publicMenu(const Request &request) const;
    Reply menuQrCode(const Request &request) const;
    bool isOwnOrigin(const QByteArray &origin) const;

    HttpListener m_listener;
    quint16 m_port = 0;
};

} // namespace DevServer
