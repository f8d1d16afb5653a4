#pragma once

#include "notifier.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class SoundPlayer;

// Notifications through the desktop's org.freedesktop.Notifications service
// on the session bus. That service has no permission model: notifications
// count as allowed while it answers. Every call is asynchronous.
class FreedesktopNotifier final : public QObject, public Notifier {
    Q_OBJECT

public:
    // `isActive` tells whether the panel is the application the user is
    // working in; a notification posted then is shown without sound.
    FreedesktopNotifier(SoundPlayer &sound, std::function<bool()> isActive,
                        const QDBusConnection &bus = QDBusConnection::sessionBus(),
                        QObject *parent = nullptr);

    QCoro::Task<bool> request() override;
    QCoro::Task<bool> refresh() override;
    void show(const Notification &notification) override;

    bool authorized() const { return m_authorized; }

    // Run on a click, before onOpen, to bring the window forward. `token` is
    // the XDG activation token the service sent with the click (empty when it
    // sent none); on Wayland it must be set as XDG_ACTIVATION_TOKEN before
    // the window asks to be activated.
    std::function<void(const QString &token)> raiseWindow;

private Q_SLOTS:
    void onActionInvoked(uint serverID, const QString &action);
    void onActivationToken(uint serverID, const QString &token);
    void onNotificationClosed(uint serverID, uint reason);
    void forgetService();

private:
    struct Content {
        Notification notification;
        bool carriesSound = false;
        // Which post under the identifier this is.
        quint64 post = 0;
    };
    // One of our identifiers: the service's id for its notification on show,
    // the newest content still to be sent while a Notify is in flight, and
    // how many posts it has had.
    struct Entry {
        uint serverID = 0;
        bool sending = false;
        std::optional<Content> next;
        quint64 posts = 0;
    };

    QCoro::Task<bool> askServer();
    QCoro::Task<> deliver(QString id);
    QHash<QString, Entry>::iterator entryFor(uint serverID);
    // Closes the notification of `id` unless a newer post has replaced it.
    void closeUnlessReplaced(const QString &id, quint64 post);

    SoundPlayer &m_sound;
    std::function<bool()> m_isActive;
    QDBusConnection m_bus;
    bool m_authorized = false;
    bool m_failureLogged = false;
    bool m_serverPlaysSound = false;
    // Whether the service keeps notifications after they have been shown.
    bool m_serverKeeps = false;
    // Whether the service reads markup in bodies; unknown until it has
    // listed its capabilities, and again once another service takes over.
    std::optional<bool> m_serverReadsMarkup;
    QHash<QString, Entry> m_entries;
    QHash<uint, QString> m_activationTokens;
};
