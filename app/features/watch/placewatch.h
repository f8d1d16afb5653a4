#pragma once

#include "features/orders/countdownclock.h"
#include "features/orders/deadlinereminders.h"
#include "records.h"

#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <memory>

class APIClient;
class Clock;

// The light watch of a place that is not on screen: its open orders only,
// polled when asked, with the deadlines of the waiting ones followed on the
// server's clock. What it sees it hands on; it tells no one itself.
class PlaceWatch : public QObject {
    Q_OBJECT

public:
    struct Tell {
        // A poll listed these orders as waiting, in list order.
        std::function<void(const QList<Order> &waiting)> observed;
        // A poll failed for want of the server.
        std::function<void()> connectionLost;
        std::function<void(const Order &)> remind;
        std::function<void(const Order &)> expired;
        // The server refused the place to this account (403 or 404), or no
        // longer knows the sign-in (401).
        std::function<void(int status)> refused;
    };

    PlaceWatch(Panel place, std::shared_ptr<APIClient> client, Clock &clock, Tell tell,
               QObject *parent = nullptr);
    ~PlaceWatch() override;

    const Panel &place() const { return m_place; }
    void setPlace(const Panel &place) { m_place = place; }
    // The orders waiting at the last poll; zero before the first.
    int waiting() const { return m_waiting; }

    // One poll of the open orders, unless one is still out.
    void poll();

Q_SIGNALS:
    void waitingChanged();

private:
    QCoro::Task<> pollTask();
    void apply(const OrdersReply &reply);

    Panel m_place;
    std::shared_ptr<APIClient> m_client;
    Clock &m_clock;
    Tell m_tell;
    CountdownClock m_countdown;
    DeadlineReminders m_reminders;
    int m_waiting = 0;
    bool m_pollOut = false;
};
