#pragma once

// One HTTP request over a connection of its own, from whichever loopback
// address the test picks (any of 127.0.0.0/8 reaches the server), for tests
// that need to choose the client's address or to watch replies arrive.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>

class LoopbackRequest : public QObject {
    Q_OBJECT

public:
    // Sends `request` once connected; the request should ask the server to
    // close after its reply, which is how the reply is known to be whole.
    LoopbackRequest(quint16 port, const QString &from, const QByteArray &request,
                    QObject *parent = nullptr);

    bool isDone() const { return m_done; }
    // The reply's status; 0 before it is whole, or when none came.
    int status() const;
    // Waits for the reply; false when it has not come in time.
    bool wait(int milliseconds = 15000);
    // Closes without waiting for the reply.
    void abort();

Q_SIGNALS:
    void done();

private:
    void finish();

    QTcpSocket m_socket;
    QByteArray m_received;
    bool m_done = false;
};

// A sign-in, ready to send.
QByteArray signInRequest(const QString &username, const QString &password);
// GET of an operation of the interface, ready to send.
QByteArray getRequest(const QString &operation);

// Signs in from the address and gives the reply's status.
int signInFrom(quint16 port, const QString &from, const QString &username, const QString &password);
