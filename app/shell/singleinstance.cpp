#include "singleinstance.h"

#include "platform/settingspreferences.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int handOverMs = 1000;
constexpr QByteArrayView greeting = "show";

} // namespace

SingleInstance::SingleInstance(QString name, QObject *parent)
    : QObject(parent)
    , m_name(std::move(name))
{
}

QString SingleInstance::defaultName()
{
    // One panel per user and profile: a demo with a profile of its own runs
    // beside the user's own panel.
    const QByteArray profile =
        QCryptographicHash::hash(SettingsPreferences::defaultFilePath().toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(12);
    return u"tavrin-panel-%1-%2"_s.arg(getuid()).arg(QString::fromLatin1(profile));
}

bool SingleInstance::claim(const QByteArray &activationToken)
{
    // A blocking connect is fine here: it runs once, before any window, and
    // is bounded by a short time-out.
    QLocalSocket running;
    running.connectToServer(m_name);
    if (running.waitForConnected(handOverMs)) {
        running.write(greeting.toByteArray() + ' ' + activationToken + '\n');
        running.waitForBytesWritten(handOverMs);
        running.disconnectFromServer();
        return false;
    }

    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A socket left behind by a panel that crashed.
        QLocalServer::removeServer(m_name);
        m_server->listen(m_name);
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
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
