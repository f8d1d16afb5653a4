/*
 * Compares the orders placed in a run with the notifications shown and the statuses on the server.
 * readStatuses() gathers the statuses, and auditOrders() then sorts each mismatch into one of five
 * lists. Each list that is not empty becomes one line of failures, so a run without failures
 * leaves that list empty.
 */
#include "orderaudit.h"

#include "orderflow.h"

#include <QSet>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The server sends history in pages of 50; a shorter page is the last one.
constexpr qsizetype historyPage = 50;
constexpr qsizetype namedAtMost = 5;

// "what (count): id, id, …", naming the first few orders.
QString failure(const QString &what, const QStringList &ids)
{
    // Seven ids give five names and an ellipsis, while the count still says 7.
    QStringList named = ids.first(std::min(ids.size(), namedAtMost));
    if (ids.size() > namedAtMost)
        named.append(u"…"_s);
    return u"%1 (%2): %3"_s.arg(what).arg(ids.size()).arg(named.join(u", "));
}

} // namespace

OrderAudit auditOrders(const QStringList &placed, const QHash<QString, int> &posts,
                       const QHash<QString, QString> &statuses,
                       const std::function<QString(const QString &)> &intended)
{
    OrderAudit audit;
    audit.placed = placed.size();
    QStringList unannounced;
    QStringList repeated;
    QStringList open;
    QStringList otherwise;
    for (const QString &id : placed) {
        // An id without notifications counts as 0.
        const int count = posts.value(id);
        if (count == 0)
            unannounced.append(id);
        else if (count > 1)
            repeated.append(u"%1 ×%2"_s.arg(id).arg(count));
        else
            ++audit.announcedOnce;

        const QString status = statuses.value(id, u"unknown"_s);
        if (!OrderFlow::isFinal(status)) {
            open.append(u"%1 %2"_s.arg(id, status));
            // An order still open is reported once, as open, and is not compared with its intended
            // ending.
            continue;
        }
        ++audit.final;
        ++audit.endings[status];
        if (status != intended(id))
            otherwise.append(u"%1 %2 instead of %3"_s.arg(id, status, intended(id)));
    }

    const QSet<QString> placedSet(placed.cbegin(), placed.cend());
    QStringList stray;
    for (auto post = posts.cbegin(); post != posts.cend(); ++post) {
        if (!placedSet.contains(post.key()))
            stray.append(u"%1 ×%2"_s.arg(post.key()).arg(post.value()));
    }
    // A hash has no fixed order; sorting keeps the report the same between runs.
    stray.sort();

    const std::pair<QString, QStringList> checks[] = {
        {u"orders never announced"_s, unannounced},
        {u"orders announced more than once"_s, repeated},
        {u"announcements of no order placed"_s, stray},
        {u"orders without a final status"_s, open},
        {u"orders that ended otherwise than answered"_s, otherwise},
    };
    for (const auto &[what, ids] : checks) {
        if (!ids.isEmpty())
            audit.failures.append(failure(what, ids));
    }
    return audit;
}

// Client and place are taken by value, so that they outlive the caller's arguments while the
// coroutine waits. Any failed request ends the reading with its error, without a partial result.
QCoro::Task<APIResult<QHash<QString, QString>>> readStatuses(std::shared_ptr<APIClient> client,
                                                             QString place)
{
    QHash<QString, QString> statuses;
    const APIResult<OrdersReply> open = co_await client->orders(place, false);
    if (!open)
        co_return std::unexpected(open.error());
    // Read before the history, whose entries overwrite these: an order that ends between the two
    // requests is kept with its later status.
    for (const Order &order : open->items)
        statuses.insert(order.id, order.status.wire());

    std::optional<double> before;
    for (;;) {
        const APIResult<OrdersReply> page = co_await client->orders(place, true, before);
        if (!page)
            co_return std::unexpected(page.error());
        for (const Order &order : page->items)
            statuses.insert(order.id, order.status.wire());
        // An empty page also ends here, so last() below always has an element.
        if (page->items.size() < historyPage)
            co_return statuses;
        // The next page starts before the last one's whole second, so it
        // always reaches further back.
        const double next = std::floor(page->items.last().updated);
        // The bound must fall with each page, or the loop could ask for the same one forever. With
        // a bound of 120, a last order updated at 120.4 gives 120 again, and the reading ends.
        if (before && next >= *before)
            co_return statuses;
        before = next;
    }
}
