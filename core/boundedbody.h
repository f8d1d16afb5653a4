#pragma once

#include <QByteArray>
#include <QObject>

class QNetworkReply;

// Collects the body of a reply as it arrives, up to a bound. A reply that
// announces a longer body is refused as soon as its head arrives; one that
// sends more than the bound (whatever length it announced, or none) is
// refused as soon as the bytes received pass it. Refusing aborts the reply and
// keeps nothing of the body.
class BoundedBody {
public:
    // How much Qt buffers for the reply before it stops reading the socket.
    static constexpr qint64 readChunk = 256 * 1024;

    BoundedBody(QNetworkReply *reply, qint64 limit);
    BoundedBody(const BoundedBody &) = delete;
    BoundedBody &operator=(const BoundedBody &) = delete;

    bool exceeded() const { return m_exceeded; }

    // The whole body, once the reply has finished; empty when it was refused.
    QByteArray take();

private:
    void checkAnnouncedLength();
    void readAvailable();
    void refuse();

    QNetworkReply *m_reply;
    qint64 m_limit;
    QByteArray m_body;
    bool m_exceeded = false;
    QObject m_receiver; // ends the connections to the reply with this object
};
