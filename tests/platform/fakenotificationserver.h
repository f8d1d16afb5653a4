#pragma once

// A stand-in for the desktop's notification service on the session bus:
// it records every Notify call and emits the click signals on request.

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class FakeNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notification {
        QString appName;
        uint replacesID = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
        uint id = 0; // the id handed back
    };

    // Takes the service name on a connection of its own, so that calls to it
    // really travel through the bus.
    FakeNotificationServer();
    ~FakeNotificationServer() override;

    bool registered() const { return m_registered; }

    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body"),
                             QStringLiteral("body-markup"), QStringLiteral("sound")};
    // False: GetCapabilities answers with an error, as a broken service may.
    bool listsCapabilities = true;
    QList<Notification> notifications;
    // The ids the panel closed itself, in order.
    QList<uint> closed;

    void click(uint id, const QString &activationToken);

public Q_SLOTS:
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);
    QStringList GetCapabilities();
    uint Notify(const QString &appName, uint replacesID, const QString &appIcon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int expireTimeout);
    void CloseNotification(uint id);

Q_SIGNALS:
    void ActionInvoked(uint id, const QString &actionKey);
    void ActivationToken(uint id, const QString &activationToken);
    void NotificationClosed(uint id, uint reason);

private:
    QString m_connectionName;
    bool m_registered = false;
    uint m_lastID = 0;
};
