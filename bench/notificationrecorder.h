#pragma once

#include <QDBusConnection>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <chrono>

// A stand-in for the desktop's notification service, answering as GNOME Shell
// does. It takes the service name on a bus connection of its own, so that the
// panel's calls really travel through the bus, and runs on a thread of its
// own, so that it notes on the steady clock when each Notify arrives however
// busy the panel's main thread is.
class NotificationRecorder : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Arrival {
        QString summary;
        std::chrono::steady_clock::time_point at;
    };

    NotificationRecorder();
    ~NotificationRecorder() override;

    bool registered() const { return m_registered; }
    // Every Notify so far, oldest first; safe from any thread.
    QList<Arrival> arrivals() const;

public Q_SLOTS:
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);
    QStringList GetCapabilities();
    uint Notify(const QString &appName, uint replacesID, const QString &appIcon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int expireTimeout);
    void CloseNotification(uint id);

Q_SIGNALS:
    // A Notify arrived; emitted on the recorder's thread.
    void notified();

private:
    QThread m_thread;
    bool m_registered = false;
    mutable QMutex m_mutex;
    QList<Arrival> m_arrivals;
    uint m_lastID = 0;
};
