#pragma once

#include "orders.h"
#include "refusal.h"

#include <QList>
#include <QString>

namespace DevServer {

struct WantedLine {
    QString item; // menu item id
    qint64 qty = 0;
};

inline constexpr int maxOrderLines = 50;
inline constexpr int maxLineQuantity = 99;

// Places an order as a customer would: the place must take online orders and
// be open, and every item must be on its menu, available and priced. Lines of
// the same item are joined. The order waits for an answer until now plus the
// place's reply deadline.
Outcome<OrderRecord> placeCustomerOrder(const QString &placeId, const QList<WantedLine> &wanted,
                                        const QString &note, const QString &customer, double now);

} // namespace DevServer
