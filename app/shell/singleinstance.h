#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

// One panel per user and profile: the first launch listens on a local socket
// in a folder only this user can enter; a later launch asks it to show its
// window and exits, so that a second store never starts. Either side talks
// only to a process of the same user.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The user id of the process at the other end of a connected local
    // socket, nothing when it cannot be told.
    using PeerUid = std::function<std::optional<uid_t>(qintptr socketDescriptor)>;

    explicit SingleInstance(QString name = defaultName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first; false when another panel of this
    // user runs and has been asked to come forward. `activationToken`
    // (Wayland's XDG_ACTIVATION_TOKEN of this launch) is handed over to it.
    bool claim(const QByteArray &activationToken = {});

    // Where this instance listens after claim(); empty when it does not.
    QString socketPath() const { return m_socketPath; }

    // Tests stand in for the kernel's word on who is at the other end.
    void setPeerUid(PeerUid peerUid) { m_peerUid = std::move(peerUid); }

    static QString defaultName();
    // $XDG_RUNTIME_DIR when it is a private folder of ours, else empty.
    static QString runtimeFolder();
    // The folder used without a runtime folder, in the user's cache.
    static QString fallbackFolder();

Q_SIGNALS:
    // Another launch asked for the window, with its activation token if any.
    void activationRequested(const QByteArray &activationToken);

private:
    enum class Answer { nobody, handedOver, stranger };

    Answer handOver(const QString &path, const QByteArray &activationToken);
    bool listenAt(const QString &path);
    bool isOurs(const QLocalSocket &socket) const;
    void accept();

    QString m_name;
    PeerUid m_peerUid;
    QLocalServer *m_server = nullptr;
    QString m_socketPath;
};
