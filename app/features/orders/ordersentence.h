#pragma once

// An order as one spoken sentence, in the order the card is read by eye:
// number, customer, status, time, lines, total, the customer's note. A
// screen reader speaks it as the card's name; the time left to answer,
// which changes every second, is spoken apart from it.

#include "records.h"

#include <QString>

namespace OrderSentence {

QString of(const Order &order);
QString of(const SalesOrder &order);

// The time left to answer in words, "۲ دقیقه و ۵ ثانیه تا پایان مهلت", or
// that the time is up once `seconds` is below one.
QString timeLeft(qint64 seconds);

// "سفارش ۲۲۶": the order's number with Persian digits.
QString orderNumber(const QString &number);

// What the panel announces to a screen reader as it happens, one short
// sentence each.
// New orders at the place: one is told with its first lines, several by
// their count. Empty for none.
QString arrived(const QList<Order> &fresh, const QString &placeTitle);
// An answer was taken: the order's new status.
QString answered(const Order &order);
QString expired(const Order &order);

} // namespace OrderSentence
