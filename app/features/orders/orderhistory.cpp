/*
 * Loads finished orders page by page and holds them twice: in m_orders, where no value means
 * hidden, and in m_model for the view. Both change together in set(), which toggle(), close(),
 * clear() and a finished load() go through.
 */
#include "features/orders/orderhistory.h"

#include "features/orders/openorders.h"
#include "models/recordroles.h"
#include "session/placecontext.h"

namespace {

// The server sends history in pages of 50; a full page means there may be more.
constexpr qsizetype pageSize = 50;

} // namespace

OrderHistory::OrderHistory(PlaceContext &context, const OpenOrders &openOrders, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_model(RecordRoles::orderKey, RecordRoles::order([&openOrders](const QString &id) {
                  return openOrders.isBusy(id);
              }))
{
    // The model reads the busy state through a callback and cannot notice a change itself, so the
    // order's row is touched when an answer starts or ends.
    connect(&openOrders, &OpenOrders::orderBusyChanged, this,
            [this](const QString &id) { m_model.touch(id); });
}

void OrderHistory::set(const std::optional<QList<Order>> &orders, bool more)
{
    if (m_orders == orders && m_more == more)
        return;
    m_orders = orders;
    m_more = more;
    m_model.apply(orders.value_or(QList<Order>()));
    Q_EMIT changed();
}

void OrderHistory::toggle()
{
    if (m_orders) {
        close();
        return;
    }
    load(std::nullopt);
}

void OrderHistory::loadMore()
{
    // The last order's updated time marks where the next page begins; without any order to
    // continue from, the first page is loaded.
    if (m_orders && !m_orders->isEmpty())
        load(m_orders->last().updated);
    else
        load(std::nullopt);
}

void OrderHistory::close()
{
    set(std::nullopt, m_more);
}

void OrderHistory::clear()
{
    set(std::nullopt, false);
}

void OrderHistory::load(std::optional<double> before)
{
    m_context.run([this, before](PlaceCall call) -> QCoro::Task<APIResult<void>> {
        const APIResult<OrdersReply> reply =
            co_await call.client->orders(call.placeID, true, before);
        // The place may have changed during the wait; its late reply is dropped without an error.
        if (!call.isCurrent())
            co_return {};
        if (!reply)
            co_return std::unexpected(reply.error());
        // A first page replaces what was there, while a later one is added to the end. A reply of
        // 50 orders leaves `more` true, one of 49 makes it false.
        QList<Order> pages = before ? m_orders.value_or(QList<Order>()) : QList<Order>();
        pages.append(reply->items);
        set(pages, reply->items.size() >= pageSize);
        co_return {};
    });
}
