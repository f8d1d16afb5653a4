#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>

// A relay on the loopback address in front of the local city server, which
// counts the open-orders requests passing through it, in all and for each
// place: the panel is given the relay's address, so every poll it makes is
// seen here.
class PollCounter : public QObject {
    Q_OBJECT

public:
    explicit PollCounter(quint16 serverPort, QObject *parent = nullptr);

    // Listens on a free port of 127.0.0.1; false when it cannot.
    bool listen();
    // "http://127.0.0.1:PORT"
    QString origin() const;

    int polls() const { return m_polls; }
    int polls(const QString &place) const { return m_pollsOf.value(place); }

Q_SIGNALS:
    void polled();

private:
    void relay(QTcpSocket *client);
    void count(QByteArray &tail, const QByteArray &data);
    // One poll, whose request line goes on with `rest` (its query and the
    // protocol).
    void countPoll(const QByteArray &rest);

    quint16 m_serverPort;
    QTcpServer m_listener;
    int m_polls = 0;
    QHash<QString, int> m_pollsOf;
};
