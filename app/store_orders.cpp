// The open orders: the five-second poll and the answers to orders.

#include "store.h"

#include "fa.h"
#include "platform/badge.h"
#include "platform/clock.h"
#include "platform/notifier.h"
#include "storetexts.h"

using namespace std::chrono_literals;

namespace {

// Keeps the open orders in step with the server and sends the user's answers to them. A timer
// calls poll, which lets one request run at a time and passes a good reply to applyPoll for the
// list, the notices and the badge. An answer goes from act, by way of a reason if one is needed,
// to send and sendTask, which adopts the returned order and polls again. The scope and action
// generations let a poll recognise a reply that has gone stale.
bool isSubmitted(const Order &order)
{
    return order.status == u"submitted";
}

} // namespace

void Store::setActive(const QList<Order> &orders)
{
    if (active() == orders)
        return;
    m_active.apply(orders);
    Q_EMIT activeChanged();
}

int Store::waiting() const
{
    return int(std::count_if(active().cbegin(), active().cend(), isSubmitted));
}

void Store::setBusy(const QString &orderID, bool busy)
{
    if (m_busy.contains(orderID) == busy)
        return;
    if (busy)
        m_busy.insert(orderID);
    else
        m_busy.remove(orderID);
    // The order may be shown in either list, so both models are told to refresh its row.
    m_active.touch(orderID);
    m_historyModel.touch(orderID);
    Q_EMIT busyChanged();
}

void Store::setOffline(bool offline)
{
    if (m_offline == offline)
        return;
    m_offline = offline;
    Q_EMIT offlineChanged();
}

void Store::setLoaded(bool loaded)
{
    if (m_loaded == loaded)
        return;
    m_loaded = loaded;
    Q_EMIT loadedChanged();
}

void Store::setSkew(double skew)
{
    if (m_skew == skew)
        return;
    m_skew = skew;
    Q_EMIT skewChanged();
}

void Store::showBadge(qsizetype waiting)
{
    if (waiting > 0)
        m_services.badge.setLabel(Fa::number(waiting));
    else
        m_services.badge.clear();
}

void Store::start()
{
    if (m_started)
        return;
    m_started = true;
    // On Linux a timer keeps its pace while the window is hidden, so no
    // activity token is needed to keep the poll running.
    m_services.clock.repeat(5s, this, [this] { poll(); });
    // The notifier keeps this handler, so it holds a guarded pointer and does nothing once the
    // store is gone.
    const QPointer<Store> alive(this);
    m_services.notifier.onOpen = [alive] {
        if (!alive)
            return;
        if (alive->openWindow)
            alive->openWindow();
        alive->showOrders();
    };
}

QCoro::Task<> Store::poll()
{
    if (m_phase != Phase::workspace || !m_client || !m_placeID || m_polling)
        co_return;
    m_polling = true;
    const qint64 scope = m_scope.generation;
    // Taken before the request so that an answer adopted while it is out can be noticed. If this
    // is 7 and sendTask advances it to 8, the reply may predate the answer and is dropped below.
    const qint64 actions = m_actions.generation;
    const QPointer<Store> alive(this);
    // The client may be dropped meanwhile (back to the address screen); this
    // poll still has to finish so that the next one can start.
    const std::shared_ptr<APIClient> client = m_client;

    const APIResult<OrdersReply> reply = co_await client->orders(*m_placeID, false);
    if (!alive)
        co_return;
    // Cleared before the checks that can return early; otherwise one failed or stale reply would
    // stop all later polls.
    m_polling = false;

    if (!reply) {
        const APIError &error = reply.error();
        if (!m_scope.isCurrent(scope))
            co_return;
        // Statuses 1 to 499 are reported as errors, the rest count as a lost connection: 403 is
        // reported, while 0 and 503 set the offline flag.
        if (error.status >= 1 && error.status <= 499) {
            report(error, scope);
        } else {
            setOffline(true);
            m_watch.connectionLost();
        }
        co_return;
    }
    if (!m_scope.isCurrent(scope) || !m_actions.isCurrent(actions))
        co_return;
    applyPoll(*reply);
}

void Store::applyPoll(const OrdersReply &reply)
{
    // The skew is server time minus local time: a server at 1010 and a clock at 1000 give 10.
    // secondsLeft passes it on with the local time.
    if (reply.serverTime)
        setSkew(*reply.serverTime - m_services.clock.now());
    setActive(OrderFlow::sortActive(reply.items));
    setOffline(false);
    setLoaded(true);

    QList<Order> submitted;
    QStringList ids;
    for (const Order &order : active()) {
        if (isSubmitted(order)) {
            submitted.append(order);
            ids.append(order.id);
        }
    }
    announce(m_watch.observe(ids), submitted);
    showBadge(submitted.size());
}

void Store::showOrders()
{
    if (m_phase != Phase::workspace)
        return;
    // The open orders are already on screen, so there is nothing to leave and no need to ask about
    // unsaved edits.
    if (m_tab == Tab::orders && !m_history)
        return;
    guardDirty([this] {
        setHistory(std::nullopt, m_historyMore);
        setTab(Tab::orders);
    });
}

std::optional<Order> Store::findOrder(const QString &orderID) const
{
    for (const Order &order : active()) {
        if (order.id == orderID)
            return order;
    }
    return std::nullopt;
}

void Store::act(const QString &orderID, const QString &status)
{
    if (const std::optional<Order> order = findOrder(orderID))
        act(*order, status);
}

void Store::act(const Order &order, const QString &status)
{
    // The status must be among the next steps of the order as it stands now, so a request that no
    // longer fits is ignored.
    for (const OrderFlow::Action &action : OrderFlow::next(order.status)) {
        if (action.status == status) {
            act(order, action);
            return;
        }
    }
}

void Store::act(const Order &order, const OrderFlow::Action &action)
{
    if (OrderFlow::needsReason(action.status)) {
        // Nothing is sent yet; the order and action wait here until sendReason or dismissReason.
        m_reasonRequest = ReasonRequest{QUuid::createUuid(), order, action};
        Q_EMIT reasonRequestChanged();
        return;
    }
    send(order, action.status, std::nullopt);
}

void Store::sendReason(const QString &reason)
{
    if (!m_reasonRequest || !canSendReason(reason))
        return;
    // Copied first, because dismissReason resets the member.
    const ReasonRequest request = *m_reasonRequest;
    dismissReason();
    send(request.order, request.action.status, reason.trimmed());
}

void Store::dismissReason()
{
    if (!m_reasonRequest)
        return;
    m_reasonRequest.reset();
    Q_EMIT reasonRequestChanged();
}

void Store::send(const Order &order, const QString &status, const std::optional<QString> &reason)
{
    if (!m_client || !m_placeID)
        return;
    setBusy(order.id, true);
    sendTask(order, status, reason);
}

// The parameters are taken by value since the coroutine outlives the call that started it, and
// references could dangle after the first co_await.
QCoro::Task<> Store::sendTask(Order order, QString status, std::optional<QString> reason)
{
    const qint64 scope = m_scope.generation;
    const std::function<bool()> isCurrent = currentTest(scope);
    const QPointer<Store> alive(this);

    const std::shared_ptr<APIClient> client = m_client;
    const APIResult<Order> result =
        co_await client->setStatus(order.id, status, order.status, reason);
    if (!alive)
        co_return;

    // A 409 that carries an order is handled like a success: that order is what the server holds
    // now, so it is adopted. A 409 without one is reported as an error.
    const std::optional<Order> adopted =
        result ? std::optional(*result)
               : (result.error().status == 409 ? result.error().order : std::nullopt);
    if (!adopted) {
        setBusy(order.id, false);
        report(result.error(), scope);
        co_return;
    }
    if (isCurrent()) {
        setActive(OrderFlow::adopt(*adopted, active()));
        // Makes a poll that is already out discard its reply, which could otherwise undo the order
        // just adopted.
        m_actions.advance();
        if (!result)
            show(StoreTexts::orderChangedElsewhere());
    }
    // The order stays busy until this poll ends, so its row is not released before the refresh. If
    // another poll is running, this one returns at once.
    if (result || isCurrent())
        co_await poll();
    // The store may have been destroyed during the poll, so the pointer is tested a second time.
    if (alive)
        setBusy(order.id, false);
}

qint64 Store::secondsLeft(const QString &orderID) const
{
    const std::optional<Order> order = findOrder(orderID);
    return order ? OrderFlow::replySecondsLeft(*order, m_services.clock.now(), m_skew) : 0;
}
