#pragma once

// What the screens read from each row of the store's lists, and the key that
// identifies a row across updates.

#include "models/recordlistmodel.h"
#include "records.h"

#include <functional>

namespace RecordRoles {

QString panelKey(const Panel &panel);
// What the session knows of a place beyond its record: how many orders wait
// there, and whether its orders are announced when it is not on screen.
struct PlaceState {
    std::function<int(const QString &placeID)> waitingAt;
    std::function<bool(const QString &placeID)> announced;
};
QList<RecordListModel<Panel>::Role> panel(PlaceState state);

QString orderKey(const Order &order);
// `isBusy` tells whether an answer to the order is in flight.
QList<RecordListModel<Order>::Role> order(std::function<bool(const QString &)> isBusy);

QString salesOrderKey(const SalesOrder &order);
// The roles of an order card that the report fills: no answers, never busy.
QList<RecordListModel<SalesOrder>::Role> salesOrder();

QString menuItemKey(const MenuItem &item);
QList<RecordListModel<MenuItem>::Role> menuItem();

QString dayKey(const Sales::Day &day);
QList<RecordListModel<Sales::Day>::Role> day();

QString topItemKey(const Sales::TopItem &item);
QList<RecordListModel<Sales::TopItem>::Role> topItem();

QString staffKey(const StaffMember &member);
QList<RecordListModel<StaffMember>::Role> staffMember();

} // namespace RecordRoles
