#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

class QSocketNotifier;

namespace DevServer {

// A connected TCP socket read and written through its descriptor, on the
// event loop, for what QTcpSocket cannot do: a peer that has closed its
// sending side is still answered (QTcpSocket closes both ways on the first
// end of input), and reading stops whenever the owner asks, leaving what
// follows to TCP.
class HttpSocket : public QObject {
    Q_OBJECT

public:
    // Takes the descriptor over.
    explicit HttpSocket(qintptr descriptor, QObject *parent = nullptr);
    ~HttpSocket() override;

    QHostAddress peerAddress() const { return m_peer; }
    bool isOpen() const { return m_descriptor >= 0; }

    // readyRead() comes only while reading is on; it starts on.
    void setReading(bool reading);
    // At most `max` of the bytes that have arrived; empty when none has.
    QByteArray read(qsizetype max);
    // The peer has finished sending: nothing more will arrive.
    bool atEnd() const { return m_atEnd; }

    void write(QByteArrayView bytes);
    // Written but not yet taken by the system.
    qsizetype bytesToWrite() const { return m_output.size() - m_sent; }
    // Closes once everything written has been taken by the system.
    void closeAfterWriting();
    // Closes at once, dropping what is still to be written.
    void abort();

Q_SIGNALS:
    void readyRead();
    // Some of the output has been taken by the system.
    void bytesWritten();
    // Once, when the socket has closed, by either side or after an error.
    void closed();

private:
    void flush();
    void updateNotifiers();

    int m_descriptor;
    QHostAddress m_peer;
    QSocketNotifier *m_readNotifier;
    QSocketNotifier *m_writeNotifier;
    QByteArray m_output;
    qsizetype m_sent = 0; // of m_output
    bool m_reading = true;
    bool m_atEnd = false;
    bool m_closeAfterWriting = false;
};

} // namespace DevServer
