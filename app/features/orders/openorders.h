#pragma once

#include "features/orders/connectionwatch.h"
#include "features/orders/countdownclock.h"
#include "features/orders/deadlinereminders.h"
#include "features/orders/reasonrequestview.h"
#include "models/recordlistmodel.h"
#include "orderflow.h"
#include "placescope.h"
#include "records.h"
#include "session/placecontext.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <QCoroTask>

#include <optional>

class Clock;
class Notifications;
class TicketPrinter;

// The chosen place's open orders: the five-second poll, the answers to
// orders, and the reason asked for a rejection or cancellation.
class OpenOrders : public QObject {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel *active READ activeModel CONSTANT)
    Q_PROPERTY(int waiting READ waiting NOTIFY activeChanged)
    Q_PROPERTY(QString newOrderBanner READ newOrderBanner NOTIFY activeChanged)
    Q_PROPERTY(QStringList busy READ busyList NOTIFY busyChanged)
    Q_PROPERTY(bool offline READ offline NOTIFY offlineChanged)
    // "آخرین به‌روزرسانی: " and the time the orders were last brought up to
    // date; empty before the first poll of the place.
    Q_PROPERTY(QString lastUpdate READ lastUpdate NOTIFY lastUpdateChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(ReasonRequestView reasonRequest READ reasonRequestView NOTIFY reasonRequestChanged)
    Q_PROPERTY(CountdownClock *countdownClock READ countdownClock CONSTANT)
    // The latest change worth telling a screen reader at once, in one short
    // sentence: new orders, an order's time running out, an answer taken,
    // the server lost or back. At most one per poll; it goes empty for a
    // moment before each, so that the same sentence is told again.
    Q_PROPERTY(QString announcement READ announcement NOTIFY announcementChanged)

public:
    // A pending request for the reason of a rejection or cancellation.
    struct ReasonRequest {
        QUuid id;
        Order order;
        OrderFlow::Action action;
    };

    OpenOrders(PlaceContext &context, Notifications &notifications, Clock &clock,
               TicketPrinter &printer, QObject *parent = nullptr);

    const QList<Order> &active() const { return m_active.records(); }
    int waiting() const;
    QString newOrderBanner() const;
    const QSet<QString> &busy() const { return m_busy; }
    bool isBusy(const QString &orderID) const { return m_busy.contains(orderID); }
    double skew() const { return m_countdownClock.skew(); }
    bool offline() const { return m_offline; }
    QString lastUpdate() const;
    bool loaded() const { return m_loaded; }
    const std::optional<ReasonRequest> &reasonRequest() const { return m_reasonRequest; }
    CountdownClock *countdownClock() { return &m_countdownClock; }
    QString announcement() const { return m_announcement; }

    // Starts the five-second poll; called once at launch.
    void start();
    // Orders are polled only while the workspace is shown.
    void setWatching(bool watching) { m_watching = watching; }
    QCoro::Task<> poll();
    // The second half of a poll: applies a current reply of open orders.
    void applyPoll(const OrdersReply &reply);

    void act(const Order &order, const OrderFlow::Action &action);
    // An order card's answer button: the card's own order (its `record`
    // role, whichever list it shows) and the target status.
    Q_INVOKABLE void act(const Order &order, OrderStatus::Kind status);
    // The same for an open order, by its id.
    void act(const QString &orderID, const OrderStatus &status);
    void send(const Order &order, const OrderStatus &status, const std::optional<QString> &reason);
    // An order card's print button: the card's own order, as a kitchen
    // ticket headed by the chosen place's title.
    Q_INVOKABLE void print(const Order &order);
    // While the pointer is pressed on an order's button, a poll does not
    // move the cards: the list takes the poll once it is let go.
    Q_INVOKABLE void holdLayout(bool held);
    // The reason sheet's answer; an empty reason does nothing.
    Q_INVOKABLE void sendReason(const QString &reason);
    Q_INVOKABLE void dismissReason();
    // A reason for the customer is at most this many user-perceived characters.
    static constexpr int reasonLimit = 200;
    Q_INVOKABLE static QString limitReason(const QString &reason);
    Q_INVOKABLE static bool canSendReason(const QString &reason);

    // Seconds left to answer a waiting order, on the server's clock.
    qint64 secondsLeft(const QString &orderID) const;

    // The place was left: nothing of it stays.
    void clear();

Q_SIGNALS:
    void activeChanged();
    void busyChanged();
    // An answer to this order started or ended.
    void orderBusyChanged(const QString &orderID);
    void offlineChanged();
    void lastUpdateChanged();
    void loadedChanged();
    void reasonRequestChanged();
    void announcementChanged();

private:
    // The list takes `orders`, and the reminders follow the waiting ones.
    void setActive(const QList<Order> &orders);
    // The list alone takes `orders`.
    void showActive(const QList<Order> &orders);
    void setBusy(const QString &orderID, bool busy);
    void setOffline(bool offline);
    void setLoaded(bool loaded);
    void announce(const QString &text);
    // What a poll whose waiting orders are `waiting` is worth telling, if
    // anything.
    QString pollNews(const QList<Order> &waiting, bool wasOffline) const;
    QCoro::Task<> sendTask(PlaceCall call, Order order, OrderStatus status,
                           std::optional<QString> reason);
    std::optional<Order> findOrder(const QString &orderID) const;
    QAbstractItemModel *activeModel() { return &m_active; }
    QStringList busyList() const { return {m_busy.cbegin(), m_busy.cend()}; }
    ReasonRequestView reasonRequestView() const;

    PlaceContext &m_context;
    Notifications &m_notifications;
    Clock &m_clock;
    TicketPrinter &m_printer;
    CountdownClock m_countdownClock;
    ConnectionWatch m_connection;
    DeadlineReminders m_reminders;
    RecordListModel<Order> m_active;
    QSet<QString> m_busy;
    bool m_offline = false;
    bool m_loaded = false;
    std::optional<ReasonRequest> m_reasonRequest;
    bool m_watching = false;
    bool m_layoutHeld = false;
    // The latest poll's list, kept back while the layout is held.
    std::optional<QList<Order>> m_heldBack;
    // The poll out now, if any.
    std::optional<PlaceScope::Ticket> m_pollOut;
    bool m_started = false;
    QString m_announcement;
};
