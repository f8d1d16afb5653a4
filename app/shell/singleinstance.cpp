#include "singleinstance.h"

#include "platform/settingspreferences.h"
#include "privatefolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int handOverMs = 1000;
constexpr QByteArrayView greeting = "show";

std::optional<uid_t> kernelPeerUid(qintptr socketDescriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (socketDescriptor < 0 ||
        ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return credentials.uid;
}

} // namespace

SingleInstance::SingleInstance(QString name, QObject *parent)
    : QObject(parent)
    , m_name(std::move(name))
    , m_peerUid(kernelPeerUid)
{
}

SingleInstance::~SingleInstance()
{
    // Closing removes the socket file, so the next launch finds no leftover.
    if (m_server)
        m_server->close();
}

QString SingleInstance::defaultName()
{
    // One panel per profile: a demo with a profile of its own runs beside
    // the user's own panel. The folder is the user's own already.
    const QByteArray profile =
        QCryptographicHash::hash(SettingsPreferences::defaultFilePath().toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(12);
    return u"tavrin-panel-%1"_s.arg(QString::fromLatin1(profile));
}

QString SingleInstance::runtimeFolder()
{
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return QDir::isAbsolutePath(folder) && PrivateFolder::isPrivate(folder, ::geteuid())
               ? QDir::cleanPath(folder)
               : QString();
}

QString SingleInstance::fallbackFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : cache + u"/tavrin-panel/instance"_s;
}

bool SingleInstance::claim(const QByteArray &activationToken)
{
    const QString runtime = runtimeFolder();
    const QString fallback = fallbackFolder();

    // A panel may listen in either folder (the runtime folder may have been
    // missing when it started): ask in both before listening anywhere. Only
    // a panel of this user is told anything.
    QSet<QString> strangers;
    for (const QString &folder : {runtime, fallback}) {
        if (folder.isEmpty())
            continue;
        const QString path = folder + u'/' + m_name;
        switch (handOver(path, activationToken)) {
        case Answer::handedOver:
            return false;
        case Answer::stranger:
            strangers.insert(path);
            break;
        case Answer::nobody:
            break;
        }
    }

    for (const QString &folder : {runtime, fallback}) {
        if (folder.isEmpty() || (folder == fallback && !PrivateFolder::ensure(folder)))
            continue;
        const QString path = folder + u'/' + m_name;
        if (!strangers.contains(path) && listenAt(path))
            return true;
    }
    // Nowhere private to listen: this panel runs, unguarded against a
    // second one, rather than trust a place others can reach.
    return true;
}

SingleInstance::Answer SingleInstance::handOver(const QString &path,
                                                const QByteArray &activationToken)
{
    // A blocking connect is fine here: it runs once, before any window, and
    // is bounded by a short time-out.
    QLocalSocket running;
    running.connectToServer(path);
    if (!running.waitForConnected(handOverMs))
        return Answer::nobody;
    if (!isOurs(running)) {
        // Whoever listens there gets nothing, not even the token.
        running.abort();
        return Answer::stranger;
    }
    running.write(greeting.toByteArray() + ' ' + activationToken + '\n');
    running.waitForBytesWritten(handOverMs);
    running.disconnectFromServer();
    return Answer::handedOver;
}

bool SingleInstance::listenAt(const QString &path)
{
    // Nobody answered there. A file of ours is what a crashed panel left;
    // a file of another user is not ours to remove.
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(encoded.constData(), &info) == 0) {
        if (info.st_uid != ::geteuid() || ::unlink(encoded.constData()) != 0)
            return false;
    }

    auto *server = new QLocalServer(this);
    if (!server->listen(path)) {
        delete server;
        return false;
    }
    m_server = server;
    m_socketPath = path;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

bool SingleInstance::isOurs(const QLocalSocket &socket) const
{
    const std::optional<uid_t> peer = m_peerUid(socket.socketDescriptor());
    return peer && *peer == ::geteuid();
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!isOurs(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine(256).trimmed();
            if (line.startsWith(greeting))
                Q_EMIT activationRequested(line.mid(greeting.size()).trimmed());
            socket->disconnectFromServer();
        });
    }
}
