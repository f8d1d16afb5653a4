#pragma once

#include "orderwatch.h"
#include "records.h"

#include <QList>
#include <QObject>

#include <QCoroTask>

class Autostart;
class Badge;
class Notifier;
class PlaceContext;
class Preferences;
class SoundPlayer;

// Telling the user about orders that wait for an answer: a desktop
// notification for each new one (or one summary when the panel cannot tell
// which are new), the count on the application's icon, and the sound.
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
    // Reads again whether notifications are allowed (the window became active).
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
    // The place was left: forget what was announced and clear the count.
    void clear();

Q_SIGNALS:
    void soundChanged();
    void allowedChanged();
    void startAtLoginChanged();

private:
    void announce(const OrderWatch::Notice &notice, const QList<Order> &waiting);
    void setAllowed(bool allowed);
    QString placeTitle() const;
    void showBadge(qsizetype waiting);

    PlaceContext &m_context;
    Services m_services;
    OrderWatch m_watch;
    bool m_sound = false;
    bool m_allowed = false;
    bool m_startAtLogin = false;
};
