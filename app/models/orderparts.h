#pragma once

// The parts of an order card that are lists: its lines and its answers.

#include "buttonkind.h"
#include "orderstatus.h"

#include <QObject>
#include <QString>

// One line of an order as the card shows it.
class OrderLineView {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString qty MEMBER qty CONSTANT)
    Q_PROPERTY(QString lineTotal MEMBER lineTotal CONSTANT)

public:
    QString id;
    QString name;
    QString qty;
    QString lineTotal;

    bool operator==(const OrderLineView &) const = default;
};

// One answer the order allows now: its button text and kind, and the status
// it asks for.
class OrderAnswerView {
    Q_GADGET
    Q_PROPERTY(OrderStatus::Kind status MEMBER status CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(ButtonKind::Value kind MEMBER kind CONSTANT)

public:
    OrderStatus::Kind status = OrderStatus::Kind::Other;
    QString label;
    ButtonKind::Value kind = ButtonKind::Plain;

    bool operator==(const OrderAnswerView &) const = default;
};
