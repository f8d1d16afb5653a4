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

} // namespace OrderSentence
