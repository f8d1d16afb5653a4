#pragma once

#include "refusal.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace DevServer {

// One order as it is kept. Its lines and events are kept in their wire form.
struct OrderRecord {
    qint64 seq = 0; // the order's id is "o" followed by it
    QString place;
    qint64 number = 0;
    QString status;
    QJsonArray items;
    qint64 total = 0;
    QString note;
    QString customer;
    double created = 0;
    double updated = 0;
    double replyBy = 0;
    QJsonArray events;

    QString id() const;
    QJsonObject toJson() const;
};

// One line as it is ordered: the menu item, its name and unit price then.
struct OrderLine {
    QString item;
    QString name;
    qint64 qty = 0;
    qint64 price = 0;
};

QJsonObject orderEvent(const QString &status, double at, const QString &by,
                       const QString &reason = {});

namespace Orders {

// History pages hold this many orders, plus any that share the last one's
// second (see history()).
inline constexpr int pageSize = 50;

// Stores a new order with the next number of its place: the draft gives
// place, status, note, customer, times and events; the lines become its items
// and their sum its total. Gives the order as stored.
std::optional<OrderRecord> add(OrderRecord draft, const QList<OrderLine> &lines);
// Replaces status, updated and events of a stored order.
bool update(const OrderRecord &order);

std::optional<OrderRecord> find(const QString &id);

// The orders of the place that are not final, oldest first.
QList<OrderRecord> active(const QString &place);

// Final orders, newest `updated` first, strictly older than `before` when it
// is given. A full page also takes every further order of the same whole
// second as its last one: the panel asks for the next page with that time cut
// to whole seconds, so a page never ends inside a second.
QList<OrderRecord> history(const QString &place, std::optional<double> before);

// Orders created in [from, to), newest first.
QList<OrderRecord> createdBetween(const QString &place, double from, double to);

// Orders still waiting for an answer past their reply deadline become
// "expired", as of that deadline, by "system".
void expireOverdue(double now);

// Moves an order on as the panel's answer asks, when `expected` is still its
// status, the move is one the panel offers from there, and a rejection or
// cancellation carries a reason. Refusals: 409 with the order as it stands,
// or 400.
Outcome<OrderRecord> answer(OrderRecord order, const QString &status, const QString &expected,
                            const QString &reason, const QString &by, double now);

} // namespace Orders

} // namespace DevServer
