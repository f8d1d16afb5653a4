#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QTcpSocket;

// Keeps one idle keep-alive connection per origin for the next request, so
// that polling every few seconds does not connect (and over TLS, shake
// hands) each time. A kept connection that the server closes, or on which it
// sends anything unasked, is dropped.
class HttpConnections {
public:
    HttpConnections() = default;
    ~HttpConnections();
    HttpConnections(const HttpConnections &) = delete;
    HttpConnections &operator=(const HttpConnections &) = delete;

    // The idle connection to `origin`, which the caller now owns, or null.
    QTcpSocket *take(const QString &origin);
    // Keeps `socket`, connected to `origin` and with nothing left to read, in
    // place of any connection kept for it before.
    void keep(const QString &origin, QTcpSocket *socket);

private:
    void drop(const QString &origin);

    QObject m_owner; // the parent of the kept sockets, and their slots' context
    QHash<QString, QTcpSocket *> m_idle;
};
