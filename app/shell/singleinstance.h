#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One panel per user and profile: the first launch listens on a local socket
// named after both; a later launch asks it to show its window and exits, so
// that a second store never starts.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(QString name = defaultName(), QObject *parent = nullptr);

    // True when this process is the first; false when another panel runs
    // and has been asked to come forward. `activationToken` (Wayland's
    // XDG_ACTIVATION_TOKEN of this launch) is handed over to it.
    bool claim(const QByteArray &activationToken = {});

    static QString defaultName();

Q_SIGNALS:
    // Another launch asked for the window, with its activation token if any.
    void activationRequested(const QByteArray &activationToken);

private:
    void accept();

    QString m_name;
    QLocalServer *m_server = nullptr;
};
