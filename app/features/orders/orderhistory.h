#pragma once

#include "models/recordlistmodel.h"
#include "records.h"

#include <QAbstractItemModel>
#include <QObject>

#include <optional>

class OpenOrders;
class PlaceContext;

// The chosen place's finished orders, page by page, newest first.
class OrderHistory : public QObject {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel *orders READ ordersModel CONSTANT)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool more READ more NOTIFY changed)

public:
    // The busy state of a card comes from the open orders, where answers run.
    OrderHistory(PlaceContext &context, const OpenOrders &openOrders, QObject *parent = nullptr);

    // Nothing while the history is not shown.
    const std::optional<QList<Order>> &orders() const { return m_orders; }
    bool shown() const { return m_orders.has_value(); }
    // The last page was full, so there may be more.
    bool more() const { return m_more; }

    // Shows the first page, or hides the history.
    Q_INVOKABLE void toggle();
    Q_INVOKABLE void loadMore();
    // Hides the history, keeping whether there may be more.
    void close();
    // The place was left.
    void clear();

Q_SIGNALS:
    void changed();

private:
    void set(const std::optional<QList<Order>> &orders, bool more);
    void load(std::optional<double> before);
    QAbstractItemModel *ordersModel() { return &m_model; }

    PlaceContext &m_context;
    std::optional<QList<Order>> m_orders;
    RecordListModel<Order> m_model;
    bool m_more = false;
};
