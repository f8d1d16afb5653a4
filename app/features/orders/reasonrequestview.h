#pragma once

#include "orderflow.h"
#include "records.h"

#include <QObject>
#include <QString>
#include <QUuid>

// The pending request for the reason of a rejection or cancellation as QML
// reads it; an absent request has every field empty.
class ReasonRequestView {
    Q_GADGET
    Q_PROPERTY(bool present MEMBER present CONSTANT)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString orderNumber MEMBER orderNumber CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(OrderStatus::Kind status MEMBER status CONSTANT)

public:
    bool present = false;
    QString id;
    QString orderNumber;
    // The answer's button text, such as "رد کردن", and its target status.
    QString label;
    OrderStatus::Kind status = OrderStatus::Kind::Other;

    static ReasonRequestView of(const QUuid &id, const Order &order,
                                const OrderFlow::Action &action)
    {
        return {
            .present = true,
            .id = id.toString(QUuid::WithoutBraces),
            .orderNumber = order.number,
            .label = action.label,
            .status = action.status.kind(),
        };
    }
    bool operator==(const ReasonRequestView &) const = default;
};
