#pragma once

#include "features/orders/placealerts.h"
#include "platform/notifier.h"
#include "records.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <QCoroTask>

#include <map>
#include <memory>
#include <optional>

class Autostart;
class Badge;
class PlaceContext;
class Preferences;
class SoundPlayer;

// Telling the user about orders that wait for an answer: a desktop
// notification for each new one (see PlaceAlerts), at the chosen place and
// at every other place watched in the background, each titled with its
// place; the count of them all on the application's icon; and the sound, once
// per poll. A notification service that comes up later, or anew, is shown at
// once what should be on screen, so that no order seen meanwhile goes untold.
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
    ~Notifications() override;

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

    // The chosen place. The orders waiting for an answer after a poll, in
    // list order: announces what is new and shows their count.
    void observe(const QList<Order> &waiting);
    // The poll failed: what the user was told may be out of date.
    void connectionLost();
    // The server has been out of reach for a minute, and is back after that.
    void tellOutage();
    void tellReconnected();
    // A minute is left to answer this order.
    void remind(const Order &order);
    // The time to answer this order has run out.
    void expired(const Order &order);
    // The chosen place was left. What was announced of it stays while the
    // place is watched in the background; see keepPlaces().
    void clear();

    // Another place of the account, watched in the background.
    void observeAt(const Panel &place, const QList<Order> &waiting);
    void connectionLostAt(const QString &placeID);
    void remindAt(const Panel &place, const Order &order);
    void expiredAt(const Panel &place, const Order &order);
    // Withdraws and forgets what was announced of every place but these and
    // the chosen one.
    void keepPlaces(const QSet<QString> &placeIDs);
    // The place whose notification `id` is, if it is one of the orders'.
    std::optional<QString> placeOf(const QString &id) const;

    // Orders with a notification on screen at once, at each place.
    static constexpr qsizetype shownAtMost = PlaceAlerts::shownAtMost;

Q_SIGNALS:
    void soundChanged();
    void allowedChanged();
    void startAtLoginChanged();

private:
    // The alerts of the place, made when first needed.
    PlaceAlerts &alertsOf(const QString &placeID, const QString &title);
    // The chosen place's alerts; none without a chosen place.
    PlaceAlerts *chosen();
    void choose(const std::optional<QString> &placeID);
    // The desktop let a notification go.
    void forget(const QString &id);
    // A notification service came up: nothing of the panel's is on its screen.
    void serviceAppeared(bool allowed);
    // Shows again, without sound, every notification that should be on
    // screen. Whatever sound they had played when the news came.
    void showAgain();
    void setAllowed(bool allowed);
    QString placeTitle() const;
    // The count of orders waiting at every place on the icon.
    void showBadge();

    PlaceContext &m_context;
    Services m_services;
    std::map<QString, std::unique_ptr<PlaceAlerts>> m_places;
    // The place whose alerts the chosen place's polls feed, while chosen.
    std::optional<QString> m_chosenID;
    // The news that the server is out of reach is on screen.
    bool m_outageShown = false;
    bool m_sound = false;
    bool m_allowed = false;
    bool m_startAtLogin = false;
};
