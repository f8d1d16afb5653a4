#pragma once

#include "orderwatch.h"
#include "platform/notifier.h"
#include "records.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <QCoroTask>

#include <optional>

class Autostart;
class Badge;
class PlaceContext;
class Preferences;
class SoundPlayer;

// Telling the user about orders that wait for an answer: a desktop
// notification for each new one, the count on the application's icon, and the
// sound, once per poll. At most three orders have a notification at once, the
// newest; a summary of how many wait tells of the rest, and of them all when
// the panel cannot tell which are new. An order's notification is withdrawn
// as soon as the order stops waiting, and the summary once none waits. A
// notification service that comes up later, or anew, is shown at once what
// should be on screen, so that no order seen meanwhile goes untold.
class Notifications : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool sound READ sound WRITE setSound NOTIFY soundChanged)
    Q_PROPERTY(bool allowed READ allowed NOTIFY allowedChanged)
    // The desktop opens the panel when the user logs in.
    Q_PROPERTY(bool startAtLogin READ startAtLogin WRITE setStartAtLogin NOTIFY startAtLoginChanged)

public:
    struct Services {
        Notifier &notifier;
        Badge &badge;
        SoundPlayer &sound;
        Preferences &preferences;
        Autostart &autostart;
    };

    Notifications(PlaceContext &context, Services services, QObject *parent = nullptr);

    bool sound() const { return m_sound; }
    void setSound(bool on);
    // The orders screen's sound button: flips the setting and plays the
    // new-order sound once when it is turned on.
    Q_INVOKABLE void toggleSound();
    bool allowed() const { return m_allowed; }
    bool startAtLogin() const { return m_startAtLogin; }
    // When the desktop's entry cannot be changed, says so and changes nothing.
    void setStartAtLogin(bool on);

    // Asks the desktop for permission once the workspace is shown.
    QCoro::Task<> request();
    // Reads again whether notifications are allowed (the window became
    // active); once they are, shows what should be on screen.
    Q_INVOKABLE void refresh();

    // The orders waiting for an answer after a poll, in list order: announces
    // what is new and shows their count.
    void observe(const QList<Order> &waiting);
    // The poll failed: what the user was told may be out of date.
    void connectionLost() { m_watch.connectionLost(); }
    // The server has been out of reach for a minute, and is back after that.
    void tellOutage();
    void tellReconnected();
    // A minute is left to answer this order.
    void remind(const Order &order);
    // The time to answer this order has run out.
    void expired(const Order &order);
    // The place was left: withdraw and forget what was announced, and clear
    // the count.
    void clear();

    // Orders with a notification on screen at once.
    static constexpr qsizetype shownAtMost = 3;

Q_SIGNALS:
    void soundChanged();
    void allowedChanged();
    void startAtLoginChanged();

private:
    struct Summary {
        qsizetype count = 0;
        // Tells of orders left without a notification of their own, so it
        // stays like theirs; the one after a start or an outage does not.
        bool standing = false;
    };

    void announce(const OrderWatch::Notice &notice, const QList<Order> &waiting);
    // Shows an order's notification among the newest; true when it pushed
    // out the oldest one.
    bool showOrder(const Notification &notification);
    // Drops an order's notification from those on screen; false if it had none.
    bool dropShown(const QString &id);
    void withdrawAnswered();
    void showSummary(bool standing, bool sound);
    // Keeps the summary's count current while it is shown.
    void updateSummary();
    qsizetype stillWaiting() const;
    // The desktop let a notification go.
    void forget(const QString &id);
    // A notification service came up: nothing of the panel's is on its screen.
    void serviceAppeared(bool allowed);
    // Shows again, without sound, every notification that should be on
    // screen. Whatever sound they had played when the news came.
    void showAgain();
    void setAllowed(bool allowed);
    QString placeTitle() const;
    void showBadge(qsizetype waiting);

    PlaceContext &m_context;
    Services m_services;
    OrderWatch m_watch;
    // The notifications of orders on screen, oldest post first.
    QList<Notification> m_shown;
    std::optional<Summary> m_summary;
    // Orders still listed as waiting whose time to answer has run out.
    QSet<QString> m_expired;
    // The news that the server is out of reach is on screen.
    bool m_outageShown = false;
    bool m_sound = false;
    bool m_allowed = false;
    bool m_startAtLogin = false;
};
