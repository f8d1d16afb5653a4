#pragma once

#include "records.h"

#include <QString>

#include <memory>

class QTextDocument;

namespace KitchenTicket {

// The font of the ticket; the panel installs it before anything is printed.
inline constexpr const char *fontFamily = "Vazirmatn";

// The order as printed for the kitchen, right to left, black on white, for
// 80 mm receipt rolls and A4 alike: the place's title, the order's number,
// the customer, the order's time, one line per item (as many as the screens
// show, then the count of the rest), the total, the customer's note and the
// status. Every text of the order is laid out as plain text. Print it with
// PagePrint::print().
std::unique_ptr<QTextDocument> layout(const Order &order, const QString &placeTitle);

} // namespace KitchenTicket
