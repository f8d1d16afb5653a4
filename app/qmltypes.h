#pragma once

// Everything of the panel's C++ that QML sees, as the module Tavrin.Core.
// The classes themselves stay free of QML; this header names each one and how
// QML may use it, so the registration needs nothing but this file's folder.

#include "bridges/fabridge.h"
#include "bridges/persiancalendar.h"
#include "buttonkind.h"
#include "features/orders/ordercountdown.h"
#include "models/orderparts.h"
#include "openstate.h"
#include "orderstatus.h"
#include "placerole.h"
#include "session/store.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace QmlTypes {

// The session and its features.

struct StoreType {
    Q_GADGET
    QML_FOREIGN(Store)
    QML_NAMED_ELEMENT(Store)
    QML_SINGLETON
};

struct MessagesType {
    Q_GADGET
    QML_FOREIGN(Messages)
    QML_NAMED_ELEMENT(Messages)
    QML_UNCREATABLE("Reached through the Store")
};
struct OpenOrdersType {
    Q_GADGET
    QML_FOREIGN(OpenOrders)
    QML_NAMED_ELEMENT(OpenOrders)
    QML_UNCREATABLE("Reached through the Store")
};
struct OrderHistoryType {
    Q_GADGET
    QML_FOREIGN(OrderHistory)
    QML_NAMED_ELEMENT(OrderHistory)
    QML_UNCREATABLE("Reached through the Store")
};
struct NotificationsType {
    Q_GADGET
    QML_FOREIGN(Notifications)
    QML_NAMED_ELEMENT(Notifications)
    QML_UNCREATABLE("Reached through the Store")
};
struct MenuEditorType {
    Q_GADGET
    QML_FOREIGN(MenuEditor)
    QML_NAMED_ELEMENT(MenuEditor)
    QML_UNCREATABLE("Reached through the Store")
};
struct SalesReportType {
    Q_GADGET
    QML_FOREIGN(SalesReport)
    QML_NAMED_ELEMENT(SalesReport)
    QML_UNCREATABLE("Reached through the Store")
};
struct CsvSavingType {
    Q_GADGET
    QML_FOREIGN(CsvSaving)
    QML_NAMED_ELEMENT(CsvSaving)
    QML_UNCREATABLE("Reached through Store.sales")
};
struct PlaceSettingsType {
    Q_GADGET
    QML_FOREIGN(PlaceSettings)
    QML_NAMED_ELEMENT(PlaceSettings)
    QML_UNCREATABLE("Reached through the Store")
};
struct PlaceWatchesType {
    Q_GADGET
    QML_FOREIGN(PlaceWatches)
    QML_NAMED_ELEMENT(PlaceWatches)
    QML_UNCREATABLE("Reached through the Store")
};
struct CountdownClockType {
    Q_GADGET
    QML_FOREIGN(CountdownClock)
    QML_NAMED_ELEMENT(CountdownClock)
    QML_UNCREATABLE("Reached through Store.orders")
};

// Objects the screens create.

struct OrderCountdownType {
    Q_GADGET
    QML_FOREIGN(OrderCountdown)
    QML_NAMED_ELEMENT(OrderCountdown)
};
struct PersianMonthType {
    Q_GADGET
    QML_FOREIGN(PersianMonth)
    QML_NAMED_ELEMENT(PersianMonth)
};
struct FaType {
    Q_GADGET
    QML_FOREIGN(FaBridge)
    QML_NAMED_ELEMENT(Fa)
    QML_SINGLETON
};

// How a button looks, read as ButtonKind.Primary and so on.
namespace ButtonKindType {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(ButtonKind)
QML_NAMED_ELEMENT(ButtonKind)
} // namespace ButtonKindType

// What the server's words are read into, as OrderStatus.Submitted,
// PlaceRole.Owner, OpenState.Schedule and so on.
namespace OrderStatusType {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(OrderStatus)
QML_NAMED_ELEMENT(OrderStatus)
} // namespace OrderStatusType
namespace PlaceRoleType {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(PlaceRole)
QML_NAMED_ELEMENT(PlaceRole)
} // namespace PlaceRoleType
namespace OpenStateType {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(OpenState)
QML_NAMED_ELEMENT(OpenState)
} // namespace OpenStateType

// Values the store hands over.

struct AccountViewType {
    Q_GADGET
    QML_FOREIGN(AccountView)
    QML_VALUE_TYPE(accountView)
};
struct PlaceViewType {
    Q_GADGET
    QML_FOREIGN(PlaceView)
    QML_VALUE_TYPE(placeView)
};
struct ConfirmViewType {
    Q_GADGET
    QML_FOREIGN(ConfirmView)
    QML_VALUE_TYPE(confirmView)
};
struct ReasonRequestViewType {
    Q_GADGET
    QML_FOREIGN(ReasonRequestView)
    QML_VALUE_TYPE(reasonRequestView)
};
struct OrderingViewType {
    Q_GADGET
    QML_FOREIGN(OrderingView)
    QML_VALUE_TYPE(orderingView)
};
struct SalesSummaryViewType {
    Q_GADGET
    QML_FOREIGN(SalesSummaryView)
    QML_VALUE_TYPE(salesSummaryView)
};
struct FolderCrumbType {
    Q_GADGET
    QML_FOREIGN(FolderCrumb)
    QML_VALUE_TYPE(folderCrumb)
};
struct OrderLineViewType {
    Q_GADGET
    QML_FOREIGN(OrderLineView)
    QML_VALUE_TYPE(orderLineView)
};
struct OrderAnswerViewType {
    Q_GADGET
    QML_FOREIGN(OrderAnswerView)
    QML_VALUE_TYPE(orderAnswerView)
};

struct WeekdayNameType {
    Q_GADGET
    QML_FOREIGN(WeekdayName)
    QML_VALUE_TYPE(weekdayName)
};
struct CalendarCellType {
    Q_GADGET
    QML_FOREIGN(CalendarCell)
    QML_VALUE_TYPE(calendarCell)
};

} // namespace QmlTypes
