/*
 * Watches one place for orders waiting for an answer. Each poll() sends one request; its reply
 * updates the countdown, the reminders, the observer callback and the waiting count, in that
 * order, while a failure is sorted by its status.
 */
#include "features/watch/placewatch.h"

#include "apiclient.h"
#include "applogging.h"
#include "orderflow.h"
#include "platform/clock.h"

namespace {

// Keeps the order of its input, so the waiting orders stay as sortActive() placed them.
QList<Order> waitingAmong(const QList<Order> &orders)
{
    QList<Order> waiting;
    std::copy_if(orders.cbegin(), orders.cend(), std::back_inserter(waiting),
                 [](const Order &order) { return order.status == OrderStatus::Kind::Submitted; });
    return waiting;
}

} // namespace

PlaceWatch::PlaceWatch(Panel place, std::shared_ptr<APIClient> client, Clock &clock, Tell tell,
                       QObject *parent)
    : QObject(parent)
    , m_place(std::move(place))
    , m_client(std::move(client))
    , m_clock(clock)
    , m_tell(std::move(tell))
    , m_countdown(clock)
    , m_reminders(clock, m_countdown, {.remind = m_tell.remind, .expired = m_tell.expired})
{
}

PlaceWatch::~PlaceWatch() = default;

void PlaceWatch::poll()
{
    // One request at a time: a poll during another is skipped, and the flag falls again on success
    // and failure alike.
    if (m_pollOut || !m_client)
        return;
    m_pollOut = true;
    pollTask();
}

QCoro::Task<> PlaceWatch::pollTask()
{
    const QPointer<PlaceWatch> alive(this);
    // The client stays alive with this copy while the request is out, even
    // when the watch is gone by the time it lands.
    const std::shared_ptr<APIClient> client = m_client;
    const APIResult<OrdersReply> reply = co_await client->orders(m_place.id, false);
    // The watch was destroyed during the wait, so no member may be touched.
    if (!alive)
        co_return;
    m_pollOut = false;
    if (reply) {
        apply(*reply);
        co_return;
    }
    const int status = reply.error().status;
    qCDebug(lcOrders, "background poll failed place=%s status=%d", qUtf8Printable(m_place.id),
            status);
    // These three are reported as a refusal. A status below 1 or from 500 up counts as a lost
    // connection; 429, for one, does neither.
    if (status == 401 || status == 403 || status == 404)
        m_tell.refused(status);
    else if (status < 1 || status > 499)
        m_tell.connectionLost();
    // Any other refusal of one poll is left to the next.
}

void PlaceWatch::apply(const OrdersReply &reply)
{
    // Corrected before follow(), because the reminders use this same countdown.
    if (reply.serverTime)
        m_countdown.setSkew(*reply.serverTime - m_clock.now());
    const QList<Order> waiting = waitingAmong(OrderFlow::sortActive(reply.items));
    m_reminders.follow(waiting);
    qCDebug(lcOrders, "background poll applied place=%s waiting=%lld", qUtf8Printable(m_place.id),
            qlonglong(waiting.size()));
    m_tell.observed(waiting);
    // The callback above runs for every applied reply, the signal only when the number differs:
    // one order replacing another emits nothing.
    if (m_waiting != waiting.size()) {
        m_waiting = int(waiting.size());
        Q_EMIT waitingChanged();
    }
}
