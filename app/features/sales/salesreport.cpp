/*
 * Keeps one optional sales report and shows it through three list models, a summary and a bar
 * scale. The presets and the picked range all end in load(), which turns away non-owners and
 * invalid ranges before asking the server. A reply goes through setSales(), the one place that
 * changes the report and its models together, and then moves the picked range to the days the
 * reply names.
 */
#include "features/sales/salesreport.h"

#include "features/sales/salescsv.h"
#include "features/sales/salestexts.h"
#include "models/recordroles.h"
#include "platform/clock.h"
#include "salesrange.h"
#include "session/messages.h"
#include "session/placecontext.h"

SalesReport::SalesReport(PlaceContext &context, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_clock(clock)
    , m_days(RecordRoles::dayKey, RecordRoles::day())
    , m_topItems(RecordRoles::topItemKey, RecordRoles::topItem())
    , m_orders(RecordRoles::salesOrderKey, RecordRoles::salesOrder())
    , m_from(clock.now())
    , m_to(m_from)
    , m_saving(context.messages(), [this]() -> std::optional<CsvSaving::Report> {
        // Without a report there is nothing to save, and the empty optional tells CsvSaving so.
        if (!m_sales)
            return std::nullopt;
        return CsvSaving::Report{*m_sales, proposedFileName()};
    })
{
}

void SalesReport::clear()
{
    // A save under way belongs to the report dropped next, so it is cancelled first. The picked
    // range stays.
    m_saving.cancel();
    setSales(std::nullopt);
}

void SalesReport::setSales(const std::optional<Sales> &sales)
{
    if (m_sales == sales)
        return;
    // Set before the models, because dayBarWidth() reads it: a width asked for while m_days
    // changes is measured against the new days.
    m_sales = sales;
    m_days.apply(sales ? sales->days : QList<Sales::Day>());
    m_topItems.apply(sales ? sales->topItems : QList<Sales::TopItem>());
    m_orders.apply(sales ? sales->orders : QList<SalesOrder>());
    Q_EMIT reportChanged();
}

void SalesReport::setFrom(double instant)
{
    if (m_from == instant)
        return;
    m_from = instant;
    Q_EMIT fromChanged();
}

void SalesReport::setTo(double instant)
{
    if (m_to == instant)
        return;
    m_to = instant;
    Q_EMIT toChanged();
}

void SalesReport::load(const QString &from, const QString &to)
{
    if (!m_context.isOwner())
        return;
    if (!SalesRange::isValid(from, to)) {
        m_context.messages().show(SalesTexts::invalidRange());
        return;
    }
    m_context.run([this, from, to](PlaceCall call) -> QCoro::Task<APIResult<void>> {
        const APIResult<Sales> report = co_await call.client->sales(call.placeID, from, to);
        // The place may have changed during the wait; its late reply is dropped without an error.
        if (!call.isCurrent())
            co_return {};
        if (!report)
            co_return std::unexpected(report.error());
        setSales(*report);
        const double now = m_clock.now();
        // A day text that can't be read falls back to the current time.
        setFrom(SalesRange::date(report->from).value_or(now));
        setTo(SalesRange::date(report->to).value_or(now));
        co_return {};
    });
}

void SalesReport::showToday()
{
    const SalesRange::Range range = SalesRange::today(m_clock.now());
    load(range.from, range.to);
}

void SalesReport::showThisWeek()
{
    const SalesRange::Range range = SalesRange::thisWeek(m_clock.now());
    load(range.from, range.to);
}

void SalesReport::showRange()
{
    load(SalesRange::day(m_from), SalesRange::day(m_to));
}

double SalesReport::dayBarWidth(double value) const
{
    return barWidth(m_sales ? m_sales->days : QList<Sales::Day>(), value);
}

// Scales linearly to the best day: with days of 50 and 200, 50 gives 50 * 220 / 200 = 55. Anything
// thinner than 2 is drawn as 2, so a day without sales still shows.
double SalesReport::barWidth(const QList<Sales::Day> &days, double value)
{
    constexpr double fullWidth = 220;
    constexpr double thinnest = 2;
    double largest = 0;
    for (const Sales::Day &day : days)
        largest = std::max(largest, double(day.value));
    // Keeps the divisor from being zero when there are no days or no sales.
    const double scale = largest < 2 ? 1 : largest;
    return std::max(thinnest, value * fullWidth / scale);
}

QDateTime SalesReport::fromTime() const
{
    return SalesRange::tehranTime(m_from);
}

QDateTime SalesReport::toTime() const
{
    return SalesRange::tehranTime(m_to);
}

void SalesReport::setFromTime(const QDateTime &time)
{
    // An invalid time leaves the range as it was. Instants are seconds with a fraction: 1500 ms
    // becomes 1.5.
    if (time.isValid())
        setFrom(double(time.toMSecsSinceEpoch()) / 1000.0);
}

void SalesReport::setToTime(const QDateTime &time)
{
    if (time.isValid())
        setTo(double(time.toMSecsSinceEpoch()) / 1000.0);
}

QString SalesReport::proposedFileName() const
{
    if (!m_sales)
        return {};
    return SalesCsv::fileName(m_context.placeID().value_or(QString()), *m_sales);
}
