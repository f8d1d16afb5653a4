#pragma once

#include "orderwatch.h"
#include "platform/notifier.h"
#include "records.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// What the desktop is told about the waiting orders of one place: a
// notification for each new one, at most three at once (the newest), and a
// summary of how many wait for the rest, or for all of them when it cannot be
// told which are new. An order's notification goes as soon as the order stops
// waiting, and the summary once none waits. Notifications are titled with the
// place. Remembers what should be on screen, so that a notification service
// that comes up later is shown it.
class PlaceAlerts {
public:
    PlaceAlerts(Notifier &notifier, QString placeID, QString summaryID);

    const QString &placeID() const { return m_placeID; }
    // The place's title as notifications name it.
    void setTitle(const QString &title) { m_title = title; }
    const QString &title() const { return m_title; }
    // Moves the summary to another notification id, shown at once if it was.
    void setSummaryID(const QString &id);

    // The orders waiting for an answer after a poll, in list order: announces
    // what is new. `sound` plays with the first notification of this poll.
    void observe(const QList<Order> &waiting, bool sound);
    // The poll failed: what the user was told may be out of date.
    void connectionLost() { m_watch.connectionLost(); }
    // Forgets what was announced, so that the next poll sums up what waits.
    void restart() { m_watch.reset(); }
    // A minute is left to answer this order.
    void remind(const Order &order, bool sound);
    // The time to answer this order has run out.
    void expired(const Order &order);
    // The orders waiting at the last poll; zero before the first.
    qsizetype waiting() const { return m_waiting; }

    // Whether the notification `id` is one of this place's.
    bool owns(const QString &id) const;
    // The desktop let a notification go.
    void forget(const QString &id);
    // Shows again, without sound, what should be on screen.
    void showAgain();
    // Withdraws every notification and forgets what was announced.
    void withdraw();

    // Orders with a notification on screen at once.
    static constexpr qsizetype shownAtMost = 3;

private:
    struct Summary {
        qsizetype count = 0;
        // Tells of orders left without a notification of their own, so it
        // stays like theirs; the one after a start or an outage does not.
        bool standing = false;
    };

    Notification orderNotification(const Order &order, bool sound) const;
    void announce(const OrderWatch::Notice &notice, const QList<Order> &waiting, bool sound);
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

    Notifier &m_notifier;
    QString m_placeID;
    QString m_summaryID;
    QString m_title;
    OrderWatch m_watch;
    qsizetype m_waiting = 0;
    // The notifications of orders on screen, oldest post first.
    QList<Notification> m_shown;
    std::optional<Summary> m_summary;
    // Orders still listed as waiting whose time to answer has run out.
    QSet<QString> m_expired;
};
