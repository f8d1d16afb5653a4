// The order history, page by page.

#include "store.h"

namespace {

// The server sends history in pages of 50; a full page means there may be more.
constexpr qsizetype pageSize = 50;

} // namespace

// Fetches the order history in pages and holds it as one optional list, where nullopt means the
// history is closed. Opening it asks for the first page; loading more passes the updated time of
// the last order held. Each accepted reply ends in setHistory, which refills the model and signals
// if the list or the more flag changed.
void Store::setHistory(const std::optional<QList<Order>> &history, bool more)
{
    if (m_history == history && m_historyMore == more)
        return;
    m_history = history;
    m_historyMore = more;
    m_historyModel.apply(history.value_or(QList<Order>()));
    Q_EMIT historyChanged();
}

void Store::toggleHistory()
{
    if (m_history) {
        setHistory(std::nullopt, m_historyMore);
        return;
    }
    loadHistory(std::nullopt);
}

void Store::loadMoreHistory()
{
    if (m_history && !m_history->isEmpty())
        loadHistory(m_history->last().updated);
    else
        loadHistory(std::nullopt);
}

void Store::loadHistory(std::optional<double> before)
{
    run([this, before](std::shared_ptr<APIClient> client, QString place,
                       std::function<bool()> isCurrent) -> QCoro::Task<std::optional<APIError>> {
        const APIResult<OrdersReply> reply = co_await client->orders(place, true, before);
        if (!isCurrent())
            co_return std::nullopt;
        if (!reply)
            co_return reply.error();
        QList<Order> pages = before ? m_history.value_or(QList<Order>()) : QList<Order>();
        pages.append(reply->items);
        // The size of this reply decides, not the length of the joined list: 50 items set the
        // flag, 49 clear it.
        setHistory(pages, reply->items.size() >= pageSize);
        co_return std::nullopt;
    });
}
