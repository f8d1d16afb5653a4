#pragma once

#include "records.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

class APIClient;
class Clock;
class Notifications;
class PlaceWatch;
class Preferences;

// Every place of the account besides the chosen one, watched in the
// background while the workspace is shown: one light watch each, polled
// together every five seconds and not at all while the server is out of
// reach. The owner turns a place's watch off and on; the choice is kept on
// the device. A place the account loses stops being watched quietly.
class PlaceWatches : public QObject {
    Q_OBJECT
    // "N سفارش منتظر در TITLE — رفتن" for the place elsewhere where the most
    // orders wait; empty when none waits elsewhere.
    Q_PROPERTY(QString elsewhereBanner READ elsewhereBanner NOTIFY waitingChanged)

public:
    PlaceWatches(Notifications &notifications, Preferences &preferences, Clock &clock,
                 QObject *parent = nullptr);
    ~PlaceWatches() override;

    // Starts the five-second tick; called once at launch.
    void start();

    // What the session is now: the client, the account's places and the
    // chosen one. Without a client, or while the workspace is not shown,
    // nothing is watched. Watches follow: new places start, places no longer
    // listed (or chosen now) stop.
    void follow(const std::shared_ptr<APIClient> &client, const QList<Panel> &places,
                const std::optional<QString> &chosen);
    // Stops every watch and withdraws what they announced.
    void stopAll();
    // The chosen place's poll found the server out of reach, or back.
    void setServerReachable(bool reachable) { m_reachable = reachable; }

    // Whether the place's orders are announced when it is not on screen.
    Q_INVOKABLE bool announces(const QString &placeID) const;
    Q_INVOKABLE void setAnnounces(const QString &placeID, bool on);

    // The orders waiting at a watched place; zero for any other.
    int waitingAt(const QString &placeID) const;
    // The orders waiting over all watched places.
    int waitingElsewhere() const;
    // The watched place with the most orders waiting, if any waits.
    std::optional<Panel> busiestElsewhere() const;
    // The watched places, for tests and benchmarks.
    QStringList watched() const;
    QString elsewhereBanner() const;
    // The banner's button: asks to show the orders of that place.
    Q_INVOKABLE void goElsewhere();

    // Polls every watch once, as the tick does.
    void pollAll();

Q_SIGNALS:
    // A watched place's count changed, or watches started or stopped.
    void waitingChanged();
    void announcesChanged();
    // The user asked for the orders of this place.
    void placeRequested(const QString &placeID);

private:
    void startWatch(const Panel &place);
    void stopWatch(const QString &placeID);
    void refused(const QString &placeID);
    void sync();

    Notifications &m_notifications;
    Preferences &m_preferences;
    Clock &m_clock;
    std::shared_ptr<APIClient> m_client;
    QList<Panel> m_places;
    std::optional<QString> m_chosen;
    QHash<QString, PlaceWatch *> m_watches;
    // Places the server refused to this account since the places were last
    // listed: not watched again until they are listed afresh.
    QSet<QString> m_refused;
    bool m_reachable = true;
    bool m_started = false;
};
