// The sales report of the chosen place over a range of days.

#include "store.h"

#include "platform/clock.h"
#include "salesrange.h"
#include "storetexts.h"

// Loads the owner's sales report and feeds it to three models: days, top items and orders. The
// shortcuts for today, this week and a chosen range all reduce to two day strings for loadSales,
// which checks them before asking the server. An absent report empties the models.
void Store::setSales(const std::optional<Sales> &sales)
{
    if (m_sales == sales)
        return;
    m_sales = sales;
    m_salesDays.apply(sales ? sales->days : QList<Sales::Day>());
    m_salesTopItems.apply(sales ? sales->topItems : QList<Sales::TopItem>());
    m_salesOrders.apply(sales ? sales->orders : QList<Order>());
    Q_EMIT salesChanged();
}

void Store::setSalesFrom(double instant)
{
    if (m_salesFrom == instant)
        return;
    m_salesFrom = instant;
    Q_EMIT salesFromChanged();
}

void Store::setSalesTo(double instant)
{
    if (m_salesTo == instant)
        return;
    m_salesTo = instant;
    Q_EMIT salesToChanged();
}

void Store::loadSales(const QString &from, const QString &to)
{
    if (!isOwner())
        return;
    if (!SalesRange::isValid(from, to)) {
        show(StoreTexts::invalidRange());
        return;
    }
    run([this, from, to](std::shared_ptr<APIClient> client, QString placeID,
                         std::function<bool()> isCurrent) -> QCoro::Task<std::optional<APIError>> {
        const APIResult<Sales> report = co_await client->sales(placeID, from, to);
        if (!isCurrent())
            co_return std::nullopt;
        if (!report)
            co_return report.error();
        setSales(*report);
        const double now = m_services.clock.now();
        // The range fields follow the days the report names, not those requested. A day that can't
        // be read falls back to the current time.
        setSalesFrom(SalesRange::date(report->from).value_or(now));
        setSalesTo(SalesRange::date(report->to).value_or(now));
        co_return std::nullopt;
    });
}

void Store::showSalesToday()
{
    const SalesRange::Range range = SalesRange::today(m_services.clock.now());
    loadSales(range.from, range.to);
}

void Store::showSalesThisWeek()
{
    const SalesRange::Range range = SalesRange::thisWeek(m_services.clock.now());
    loadSales(range.from, range.to);
}

void Store::showSalesRange()
{
    loadSales(SalesRange::day(m_salesFrom), SalesRange::day(m_salesTo));
}

double Store::dayBarWidth(double value) const
{
    constexpr double fullWidth = 220;
    constexpr double thinnest = 2;
    double largest = 0;
    if (m_sales) {
        for (const Sales::Day &day : m_sales->days)
            largest = std::max(largest, double(day.value));
    }
    // With no sales the largest value is 0, and a scale of 1 avoids dividing by it. If the largest
    // day is 400, a day of 100 gets 100 * 220 / 400 = 55, while a day of 1 would get 0.55 and is
    // raised to 2 so that its bar stays visible.
    const double scale = largest < 2 ? 1 : largest;
    return std::max(thinnest, value * fullWidth / scale);
}
