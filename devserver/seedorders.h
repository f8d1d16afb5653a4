#pragma once

// The orders part of a seed: listed orders in any status, and generated weeks
// of delivered orders for the sales report.

#include "orders.h"

#include <QJsonArray>
#include <QString>

#include <expected>

namespace DevServer {

// Adds the orders of the seed, numbered per place in the order they were
// placed. The error is a line for the console.
std::expected<void, QString> seedOrders(const QJsonArray &orders,
                                        const QJsonArray &deliveredHistory, double now);

} // namespace DevServer
