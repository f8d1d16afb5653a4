#include "boundedbody.h"

#include <QNetworkReply>

#include <algorithm>
#include <utility>

BoundedBody::BoundedBody(QNetworkReply *reply, qint64 limit)
    : m_reply(reply)
    , m_limit(limit)
{
    m_reply->setReadBufferSize(readChunk);
    QObject::connect(m_reply, &QNetworkReply::metaDataChanged, &m_receiver,
                     [this] { checkAnnouncedLength(); });
    QObject::connect(m_reply, &QNetworkReply::readyRead, &m_receiver, [this] { readAvailable(); });
}

QByteArray BoundedBody::take()
{
    readAvailable();
    return std::exchange(m_body, {});
}

void BoundedBody::checkAnnouncedLength()
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > m_limit)
        refuse();
}

void BoundedBody::readAvailable()
{
    // After a refusal nothing more is read: what Qt already buffered stays
    // within its read buffer, which stops it reading the socket.
    if (m_exceeded)
        return;
    // read() sets aside as many bytes as it is asked for, so ask for no more
    // than have come.
    m_body += m_reply->read(std::min(m_reply->bytesAvailable(), m_limit + 1 - m_body.size()));
    if (m_body.size() > m_limit)
        refuse();
}

void BoundedBody::refuse()
{
    if (m_exceeded)
        return;
    m_exceeded = true;
    m_body = QByteArray();
    // Aborting finishes the reply at once, and its awaiter resumes inside that
    // signal; leave this slot first.
    QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
}
