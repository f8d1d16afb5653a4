#pragma once

// The customers of one place: every few seconds one of them orders a few
// items from the menu through the server's customer operation, so that the
// soak knows exactly which orders were placed.

#include "apiclient.h"

#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>

class Customers : public QObject {
    Q_OBJECT

public:
    Customers(const QUrl &apiBase, const QString &place, const QStringList &menuItems,
              std::chrono::milliseconds every, QObject *parent = nullptr);

    // The first order goes at once, the next ones every `every`.
    void start();
    void stop();
    // No order is on its way to the server.
    bool settled() const { return m_onTheirWay == 0; }
    // The ids of the orders the server took, in the order they were placed.
    const QStringList &placed() const { return m_placed; }
    // Why orders were not taken, one line per order.
    const QStringList &refusals() const { return m_refusals; }

Q_SIGNALS:
    void orderPlaced(const QString &orderID);

private:
    void placeOne();
    QJsonArray chooseLines();

    std::shared_ptr<APIClient> m_client;
    QString m_place;
    QStringList m_menuItems;
    QTimer m_timer;
    QRandomGenerator m_random{1403};
    int m_onTheirWay = 0;
    int m_customerNumber = 0;
    QStringList m_placed;
    QStringList m_refusals;
};
