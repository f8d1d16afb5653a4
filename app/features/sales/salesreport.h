#pragma once

#include "features/sales/csvsaving.h"
#include "features/sales/salessummaryview.h"
#include "models/recordlistmodel.h"
#include "records.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QObject>

#include <optional>

class Clock;
class PlaceContext;

// The chosen place's sales over a range of days, for its owner: the summary,
// a bar for each day, the best sellers and the orders of the range.
class SalesReport : public QObject {
    Q_OBJECT
    Q_PROPERTY(SalesSummaryView summary READ summary NOTIFY reportChanged)
    Q_PROPERTY(QAbstractItemModel *days READ daysModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel *topItems READ topItemsModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel *orders READ ordersModel CONSTANT)
    // The range picked in the date fields, as instants shown in Iran time.
    Q_PROPERTY(QDateTime from READ fromTime WRITE setFromTime NOTIFY fromChanged)
    Q_PROPERTY(QDateTime to READ toTime WRITE setToTime NOTIFY toChanged)
    // The name the save dialog proposes for the shown report's CSV file.
    Q_PROPERTY(QString proposedFileName READ proposedFileName NOTIFY reportChanged)
    Q_PROPERTY(CsvSaving *saving READ saving CONSTANT)

public:
    SalesReport(PlaceContext &context, Clock &clock, QObject *parent = nullptr);

    const std::optional<Sales> &sales() const { return m_sales; }
    SalesSummaryView summary() const { return SalesSummaryView::of(m_sales); }
    double from() const { return m_from; }
    double to() const { return m_to; }
    void setFrom(double instant);
    void setTo(double instant);

    // Loads the report of the days `from` to `to` (YYYY-MM-DD, Iran time).
    Q_INVOKABLE void load(const QString &from, const QString &to);
    Q_INVOKABLE void showToday();
    Q_INVOKABLE void showThisWeek();
    // The range picked in the date fields.
    Q_INVOKABLE void showRange();
    // The width in points of a day's bar.
    Q_INVOKABLE double dayBarWidth(double value) const;
    // The same against the days of a report: the best day fills the bar.
    static double barWidth(const QList<Sales::Day> &days, double value);

    QString proposedFileName() const;
    // Saving the shown report as a CSV file.
    CsvSaving *saving() { return &m_saving; }

    // The place was left.
    void clear();

Q_SIGNALS:
    void reportChanged();
    void fromChanged();
    void toChanged();

private:
    void setSales(const std::optional<Sales> &sales);
    QAbstractItemModel *daysModel() { return &m_days; }
    QAbstractItemModel *topItemsModel() { return &m_topItems; }
    QAbstractItemModel *ordersModel() { return &m_orders; }
    QDateTime fromTime() const;
    QDateTime toTime() const;
    void setFromTime(const QDateTime &time);
    void setToTime(const QDateTime &time);

    PlaceContext &m_context;
    Clock &m_clock;
    std::optional<Sales> m_sales;
    RecordListModel<Sales::Day> m_days;
    RecordListModel<Sales::TopItem> m_topItems;
    RecordListModel<SalesOrder> m_orders;
    double m_from = 0;
    double m_to = 0;
    CsvSaving m_saving;
};
