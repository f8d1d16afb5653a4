/*
 * Claims the notification service's name on the session bus and records the summary and arrival
 * time of each Notify. The constructor starts the thread before exporting the object; calls from
 * the bus then run on that thread and append under the mutex, while arrivals() copies the list
 * under the same mutex.
 */
#include "notificationrecorder.h"

#include <QMutexLocker>

using namespace Qt::StringLiterals;

namespace {
const QString connectionName = u"bench-notification-service"_s;
const QString service = u"org.freedesktop.Notifications"_s;
const QString path = u"/org/freedesktop/Notifications"_s;
} // namespace

NotificationRecorder::NotificationRecorder()
{
    // The thread object is no child of the recorder: it stays with the
    // creator, and only the recorder moves.
    moveToThread(&m_thread);
    m_thread.start();
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
    // The object is exported before the name is claimed, so a caller that finds the name finds the
    // object too.
    m_registered = bus.isConnected() &&
                   bus.registerObject(path, this, QDBusConnection::ExportAllSlots) &&
                   bus.registerService(service);
}

NotificationRecorder::~NotificationRecorder()
{
    QDBusConnection bus(connectionName);
    bus.unregisterService(service);
    bus.unregisterObject(path);
    QDBusConnection::disconnectFromBus(connectionName);
    m_thread.quit();
    m_thread.wait();
}

QList<NotificationRecorder::Arrival> NotificationRecorder::arrivals() const
{
    const QMutexLocker locker(&m_mutex);
    return m_arrivals;
}

QString NotificationRecorder::GetServerInformation(QString &vendor, QString &version,
                                                   QString &specVersion)
{
    // Qt D-Bus sends the return value first, then the reference parameters: recorder, bench, 1,
    // 1.2.
    vendor = u"bench"_s;
    version = u"1"_s;
    specVersion = u"1.2"_s;
    return u"recorder"_s;
}

QStringList NotificationRecorder::GetCapabilities()
{
    return {u"actions"_s,     u"body"_s,        u"body-markup"_s,
            u"icon-static"_s, u"persistence"_s, u"sound"_s};
}

uint NotificationRecorder::Notify(const QString &appName, uint replacesID, const QString &appIcon,
                                  const QString &summary, const QString &body,
                                  const QStringList &actions, const QVariantMap &hints,
                                  int expireTimeout)
{
    // Read before taking the mutex, so that waiting for it does not shift the time.
    const auto at = std::chrono::steady_clock::now();
    Q_UNUSED(appName);
    Q_UNUSED(appIcon);
    Q_UNUSED(body);
    Q_UNUSED(actions);
    Q_UNUSED(hints);
    Q_UNUSED(expireTimeout);
    {
        const QMutexLocker locker(&m_mutex);
        m_arrivals.append({summary, at});
    }
    // Emitted with the mutex released, so a directly connected slot can call arrivals() without
    // deadlock.
    Q_EMIT notified();
    // A replacement keeps its ID: two new notifications get 1 and 2, and replacing 1 returns 1
    // without advancing the counter.
    return replacesID != 0 ? replacesID : ++m_lastID;
}

void NotificationRecorder::CloseNotification(uint id)
{
    Q_UNUSED(id);
}
