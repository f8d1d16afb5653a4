#pragma once

#include "refusal.h"

#include <QJsonObject>
#include <QString>

namespace DevServer {

inline constexpr int topItemCount = 10;

// What a place sold over a range of days in Iran time, both ends inclusive:
// the delivered ("completed") orders counted and valued in total and day by
// day (every day listed), the best sellers by quantity, the number of orders
// in each status, and the orders themselves, newest first. An order belongs to
// the day on which it was placed. A range that is unreadable, reversed or
// longer than 366 days is refused with 400.
Outcome<QJsonObject> salesReport(const QString &placeId, const QString &from, const QString &to);

} // namespace DevServer
