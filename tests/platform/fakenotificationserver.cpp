/*
 * Stands in for the desktop's notification service on the session bus, recording what clients send
 * and letting a test play the user's click. Its slots and signals are exported as they are, so
 * their names and signatures form the D-Bus interface.
 */
#include "fakenotificationserver.h"

using namespace Qt::StringLiterals;

namespace {
const QString service = u"org.freedesktop.Notifications"_s;
const QString path = u"/org/freedesktop/Notifications"_s;
} // namespace

FakeNotificationServer::FakeNotificationServer()
    : m_connectionName(u"fake-notification-server"_s)
{
    // A named connection of its own makes the fake a separate peer from the code under test, even
    // in one process.
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName);
    // The object is registered before the name, so a client that sees the service appear can call
    // it at once.
    m_registered =
        bus.isConnected() &&
        bus.registerObject(path, this,
                           QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
        bus.registerService(service);
}

FakeNotificationServer::~FakeNotificationServer()
{
    QDBusConnection bus(m_connectionName);
    bus.unregisterService(service);
    bus.unregisterObject(path);
    QDBusConnection::disconnectFromBus(m_connectionName);
}

void FakeNotificationServer::click(uint id, const QString &activationToken)
{
    // The token goes first, so the client already holds it when the action arrives.
    if (!activationToken.isEmpty())
        Q_EMIT ActivationToken(id, activationToken);
    Q_EMIT ActionInvoked(id, u"default"_s);
    // Reason 2 means dismissed by the user; CloseNotification() sends 3, closed by a call.
    Q_EMIT NotificationClosed(id, 2);
}

QString FakeNotificationServer::GetServerInformation(QString &vendor, QString &version,
                                                     QString &specVersion)
{
    vendor = u"tests"_s;
    version = u"1"_s;
    specVersion = u"1.2"_s;
    return u"fake"_s;
}

QStringList FakeNotificationServer::GetCapabilities()
{
    // The error takes the place of the normal reply, so the list returned below is not sent.
    if (!listsCapabilities)
        sendErrorReply(QDBusError::NotSupported, u"no capabilities today"_s);
    return capabilities;
}

uint FakeNotificationServer::Notify(const QString &appName, uint replacesID, const QString &appIcon,
                                    const QString &summary, const QString &body,
                                    const QStringList &actions, const QVariantMap &hints,
                                    int expireTimeout)
{
    // A replacement keeps its id: replacing 7 returns 7 and leaves the counter alone. Zero asks
    // for a new one.
    const uint id = replacesID != 0 ? replacesID : ++m_lastID;
    notifications.append(
        {appName, replacesID, appIcon, summary, body, actions, hints, expireTimeout, id});
    return id;
}

void FakeNotificationServer::CloseNotification(uint id)
{
    closed.append(id);
    Q_EMIT NotificationClosed(id, 3);
}
