/*
 * Reads and writes a connected socket without blocking, driven by one notifier for each direction.
 * Output goes into m_output, and flush() sends as much as the system takes, first straight from
 * write() and then whenever the write notifier fires; m_sent marks how far it has come.
 * updateNotifiers() has to run after a change to the reading switch, the end of input or the
 * pending output, since it decides from these what to watch. Every close before destruction goes
 * through abort(), which signals closed() once.
 */
#include "httpsocket.h"

#include <QSocketNotifier>

#include <cerrno>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace DevServer {

namespace {

QHostAddress peerOf(int descriptor)
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getpeername(descriptor, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return {};
    return QHostAddress(reinterpret_cast<const sockaddr *>(&address));
}

bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

} // namespace

HttpSocket::HttpSocket(qintptr descriptor, QObject *parent)
    : QObject(parent)
    , m_descriptor(int(descriptor))
    , m_peer(peerOf(m_descriptor))
    , m_readNotifier(new QSocketNotifier(descriptor, QSocketNotifier::Read, this))
    , m_writeNotifier(new QSocketNotifier(descriptor, QSocketNotifier::Write, this))
{
    ::fcntl(m_descriptor, F_SETFL, ::fcntl(m_descriptor, F_GETFL) | O_NONBLOCK);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &HttpSocket::readyRead);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &HttpSocket::flush);
    updateNotifiers();
}

HttpSocket::~HttpSocket()
{
    // Switched off before the close, so that neither notifier is left watching a descriptor number
    // that the system may hand out again.
    m_readNotifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void HttpSocket::setReading(bool reading)
{
    m_reading = reading;
    updateNotifiers();
}

void HttpSocket::updateNotifiers()
{
    const bool open = isOpen();
    m_readNotifier->setEnabled(open && m_reading && !m_atEnd);
    // A socket is writable most of the time, so watching it with nothing to send would keep waking
    // the event loop.
    m_writeNotifier->setEnabled(open && bytesToWrite() > 0);
}

// Needs a `max` above zero, since a recv() of no bytes also returns 0, which counts as the end of
// input here. An empty result can mean no data yet, the end or an error; atEnd() and isOpen() tell
// them apart.
QByteArray HttpSocket::read(qsizetype max)
{
    if (!isOpen() || m_atEnd)
        return {};
    QByteArray bytes(max, Qt::Uninitialized);
    const ssize_t count = ::recv(m_descriptor, bytes.data(), size_t(max), 0);
    if (count > 0) {
        bytes.truncate(count);
        return bytes;
    }
    if (count == 0) {
        m_atEnd = true;
        // At the end of input the descriptor stays readable, so the read notifier must go off or
        // it would fire without pause.
        updateNotifiers();
    } else if (!wouldBlock(errno)) {
        abort();
    }
    return {};
}

void HttpSocket::write(QByteArrayView bytes)
{
    if (!isOpen() || m_closeAfterWriting)
        return;
    m_output.append(bytes);
    flush();
}

void HttpSocket::flush()
{
    const qsizetype before = bytesToWrite();
    while (isOpen() && bytesToWrite() > 0) {
        const ssize_t count = ::send(m_descriptor, m_output.constData() + m_sent,
                                     size_t(bytesToWrite()), MSG_NOSIGNAL);
        if (count < 0) {
            if (wouldBlock(errno))
                break;
            abort();
            return;
        }
        m_sent += count;
    }
    // Keeps the output from being moved for every piece sent.
    if (m_sent == m_output.size() || m_sent > m_output.size() / 2) {
        // With 40 of 100 bytes sent the buffer stays as it is; with 60 sent they are cut off and
        // only the 40 left are moved.
        m_output.remove(0, m_sent);
        m_sent = 0;
    }
    updateNotifiers();
    if (bytesToWrite() == 0 && m_closeAfterWriting) {
        abort();
        return;
    }
    // Signalled last, when the buffer and notifiers are up to date, because a slot may call back
    // into the socket.
    if (bytesToWrite() < before)
        Q_EMIT bytesWritten();
}

void HttpSocket::closeAfterWriting()
{
    m_closeAfterWriting = true;
    if (bytesToWrite() == 0)
        abort();
}

void HttpSocket::abort()
{
    if (!isOpen())
        return;
    m_readNotifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
    ::close(m_descriptor);
    m_descriptor = -1;
    m_output.clear();
    m_sent = 0;
    Q_EMIT closed();
}

} // namespace DevServer
