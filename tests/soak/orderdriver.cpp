/*
 * Moves the expected orders on, one status per tick, until each reaches its planned ending.
 * expect() fixes the plan, step() picks the next status for each active order, and answer() passes
 * it to the store, with a reason where one is needed. An acceptance on the other device runs as a
 * coroutine, and m_elsewhere keeps step() away from that order until the reply is in.
 */
#include "orderdriver.h"

#include "orderflow.h"
#include "session/store.h"

#include <QPointer>

using namespace Qt::StringLiterals;

OrderDriver::OrderDriver(Store &store, std::shared_ptr<APIClient> otherDevice,
                         std::chrono::milliseconds pace, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_otherDevice(std::move(otherDevice))
{
    m_timer.setInterval(pace);
    connect(&m_timer, &QTimer::timeout, this, &OrderDriver::step);
}

void OrderDriver::expect(const QString &orderID)
{
    const int turn = ++m_expected;
    Plan plan;
    // Turns count from 1, and the test for 5 comes first: order 35 is rejected, not cancelled.
    plan.ending = turn % 5 == 0 ? u"rejected"_s : turn % 7 == 0 ? u"cancelled"_s : u"completed"_s;
    // Order 45 is to be rejected, so it is never accepted elsewhere; order 63 is accepted
    // elsewhere and later cancelled.
    plan.acceptElsewhere = turn % 9 == 0 && plan.ending != u"rejected";
    m_plans.insert(orderID, plan);
}

QString OrderDriver::intendedStatus(const QString &orderID) const
{
    return m_plans.value(orderID).ending;
}

void OrderDriver::start()
{
    m_timer.start();
}

void OrderDriver::stop()
{
    m_timer.stop();
}

// Empty for any status not listed, which step() takes as nothing left to do.
QString OrderDriver::nextStatus(const QString &status, const Plan &plan)
{
    if (status == u"submitted")
        return plan.ending == u"rejected" ? u"rejected"_s : u"accepted"_s;
    if (status == u"accepted")
        return u"preparing"_s;
    if (status == u"preparing")
        return plan.ending == u"cancelled" ? u"cancelled"_s : u"ready"_s;
    if (status == u"ready")
        return u"completed"_s;
    return {};
}

void OrderDriver::step()
{
    // Answers change the store's list, so walk a copy of it.
    const QList<Order> open = m_store.orders()->active();
    for (const Order &order : open) {
        const auto plan = m_plans.find(order.id);
        // An order the store is busy with is left for a later tick, so that it does not get a
        // second answer meanwhile.
        if (plan == m_plans.end() || m_store.orders()->busy().contains(order.id) ||
            m_elsewhere.contains(order.id))
            continue;
        const QString next = nextStatus(order.status.wire(), *plan);
        if (next.isEmpty())
            continue;
        if (next == u"accepted" && plan->acceptElsewhere) {
            // Cleared before the request, so the detour is tried once; if it fails, a later tick
            // accepts the order in the ordinary way.
            plan->acceptElsewhere = false;
            acceptElsewhere(order.id);
            continue;
        }
        answer(order.id, next);
    }
}

void OrderDriver::answer(const QString &orderID, const QString &status)
{
    m_store.orders()->act(orderID, status);
    if (!OrderFlow::needsReason(status))
        return;
    const std::optional<OpenOrders::ReasonRequest> &request = m_store.orders()->reasonRequest();
    // The request must be for this very order and status, or the reason would go to another
    // answer.
    if (!request || request->order.id != orderID || request->action.status != status) {
        m_problems.append(u"no reason sheet opened to move order %1 to %2"_s.arg(orderID, status));
        return;
    }
    const QString reason = status == u"rejected" ? u"sold out"_s : u"the oven broke down"_s;
    if (OpenOrders::canSendReason(reason))
        m_store.orders()->sendReason(reason);
}

void OrderDriver::acceptElsewhere(const QString &orderID)
{
    // Entered before the request starts, so that idle() is false for as long as it is under way.
    m_elsewhere.insert(orderID);
    [](QPointer<OrderDriver> self, std::shared_ptr<APIClient> device, QString id) -> QCoro::Task<> {
        const APIResult<Order> accepted =
            co_await device->setStatus(id, u"accepted"_s, u"submitted"_s);
        if (!self)
            co_return;
        // Removed on success and failure alike; otherwise step() would skip the order for good.
        self->m_elsewhere.remove(id);
        if (!accepted) {
            self->m_problems.append(u"the other device could not accept order %1: %2"_s.arg(
                id, accepted.error().message));
            co_return;
        }
        ++self->m_acceptedElsewhere;
        // The panel still shows the order waiting, unless a poll came in
        // meanwhile; its own acceptance then meets the server's refusal.
        self->answer(id, u"accepted"_s);
    }(this, m_otherDevice, orderID);
}
