#pragma once

#include "notifier.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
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
    void close(const QString &id) override;

    bool authorized() const { return m_authorized; }

    // Resolves once the service has answered every call sent so far, or
    // after `bound`.
    QCoro::Task<> flush(std::chrono::milliseconds bound);
    // The panel is quitting: withdraws every notification it still shows,
    // posts no more, and resolves once the service has had every call (a
    // call still queued when the process ends never leaves), or after
    // `bound`.
    QCoro::Task<> closeAll(std::chrono::milliseconds bound);

    // Run on a click, before onOpen, to bring the window forward. `token` is
    // the XDG activation token the service sent with the click (empty when it
    // sent none); on Wayland it must be set as XDG_ACTIVATION_TOKEN before
    // the window asks to be activated.
    std::function<void(const QString &token)> raiseWindow;

Q_SIGNALS:
    // Every call sent has been answered.
    void settled();

private Q_SLOTS:
    void onActionInvoked(uint serverID, const QString &action);
    void onActivationToken(uint serverID, const QString &token);
    void onNotificationClosed(uint serverID, uint reason);
    void onServiceOwnerChanged(const QString &name, const QString &oldOwner,
                               const QString &newOwner);

private:
    struct Content {
        Notification notification;
        bool carriesSound = false;
        // Which post this is, counted over every identifier.
        quint64 post = 0;
    };
    // One of our identifiers: the service's id for its notification on show,
    // the newest content still to be sent while a Notify is in flight, its
    // newest post, and whether it was closed while a Notify was in flight.
    struct Entry {
        uint serverID = 0;
        bool sending = false;
        std::optional<Content> next;
        quint64 latest = 0;
        bool closeOnArrival = false;
    };

    QCoro::Task<bool> askServer();
    void forgetService();
    // A service has come up: asks it what it can do, then tells the panel.
    QCoro::Task<> meetService();
    QCoro::Task<> deliver(QString id);
    QCoro::Task<> sendClose(uint serverID);
    QHash<QString, Entry>::iterator entryFor(uint serverID);
    // Closes the notification of `id` unless a newer post has replaced it.
    void closeUnlessReplaced(const QString &id, quint64 post);
    bool busy() const { return m_sending > 0 || m_closesOut > 0; }
    void settleIfIdle();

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
    quint64 m_posts = 0;
    // Identifiers with a Notify in flight, and CloseNotification calls unanswered.
    int m_sending = 0;
    int m_closesOut = 0;
    bool m_quitting = false;
};
