#pragma once

// The store's single values in the typed shapes QML reads. Each says
// whether there is anything to show (`present` or `loaded`); an absent
// value has every other field empty.

#include "orderflow.h"
#include "records.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The pending yes/no question.
class ConfirmView {
    Q_GADGET
    QML_VALUE_TYPE(confirmView)
    Q_PROPERTY(bool present MEMBER present CONSTANT)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString message MEMBER message CONSTANT)

public:
    bool present = false;
    QString id;
    QString message;

    static ConfirmView of(const QUuid &id, const QString &message);
    bool operator==(const ConfirmView &) const = default;
};

// The pending request for the reason of a rejection or cancellation.
class ReasonRequestView {
    Q_GADGET
    QML_VALUE_TYPE(reasonRequestView)
    Q_PROPERTY(bool present MEMBER present CONSTANT)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString orderNumber MEMBER orderNumber CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString status MEMBER status CONSTANT)

public:
    bool present = false;
    QString id;
    QString orderNumber;
    // The answer's button text, such as "رد کردن", and its target status.
    QString label;
    QString status;

    static ReasonRequestView of(const QUuid &id, const Order &order,
                                const OrderFlow::Action &action);
    bool operator==(const ReasonRequestView &) const = default;
};

// The chosen place's ordering settings.
class OrderingView {
    Q_GADGET
    QML_VALUE_TYPE(orderingView)
    Q_PROPERTY(bool loaded MEMBER loaded CONSTANT)
    Q_PROPERTY(bool enabled MEMBER enabled CONSTANT)
    Q_PROPERTY(bool open MEMBER open CONSTANT)
    Q_PROPERTY(qint64 replySeconds MEMBER replySeconds CONSTANT)

public:
    bool loaded = false;
    bool enabled = false;
    bool open = false;
    qint64 replySeconds = 0;

    static OrderingView of(const std::optional<Ordering> &ordering);
    bool operator==(const OrderingView &) const = default;
};

// The sales report's summary, its numbers already written in Persian digits.
class SalesSummaryView {
    Q_GADGET
    QML_VALUE_TYPE(salesSummaryView)
    Q_PROPERTY(bool loaded MEMBER loaded CONSTANT)
    Q_PROPERTY(QString from MEMBER from CONSTANT)
    Q_PROPERTY(QString to MEMBER to CONSTANT)
    Q_PROPERTY(QString completedCount MEMBER completedCount CONSTANT)
    Q_PROPERTY(QString completedValue MEMBER completedValue CONSTANT)
    Q_PROPERTY(QString completedAverage MEMBER completedAverage CONSTANT)
    Q_PROPERTY(QString rejected MEMBER rejected CONSTANT)
    Q_PROPERTY(QString cancelled MEMBER cancelled CONSTANT)
    Q_PROPERTY(QString expired MEMBER expired CONSTANT)
    Q_PROPERTY(QString notDelivered MEMBER notDelivered CONSTANT)
    Q_PROPERTY(QString rangeLine MEMBER rangeLine CONSTANT)

public:
    bool loaded = false;
    QString from;
    QString to;
    QString completedCount;
    QString completedValue;
    QString completedAverage;
    QString rejected;
    QString cancelled;
    QString expired;
    // The three counts in one line, each held to its word.
    QString notDelivered;
    QString rangeLine;

    static SalesSummaryView of(const std::optional<Sales> &sales);
    bool operator==(const SalesSummaryView &) const = default;
};

// The signed-in account.
class AccountView {
    Q_GADGET
    QML_VALUE_TYPE(accountView)
    Q_PROPERTY(bool present MEMBER present CONSTANT)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString username MEMBER username CONSTANT)

public:
    bool present = false;
    QString id;
    QString username;

    static AccountView of(const std::optional<Me> &me);
    bool operator==(const AccountView &) const = default;
};

// The chosen place.
class PlaceView {
    Q_GADGET
    QML_VALUE_TYPE(placeView)
    Q_PROPERTY(bool present MEMBER present CONSTANT)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString role MEMBER role CONSTANT)
    Q_PROPERTY(bool isOwner MEMBER isOwner CONSTANT)

public:
    bool present = false;
    QString id;
    QString title;
    QString role;
    bool isOwner = false;

    static PlaceView of(const std::optional<Panel> &place);
    bool operator==(const PlaceView &) const = default;
};

// An order card's reply countdown at one moment: the whole text, and the
// same in three words so that the clock can be drawn in cells of equal width.
class CountdownView {
    Q_GADGET
    QML_VALUE_TYPE(countdownView)
    Q_PROPERTY(bool waiting MEMBER waiting CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(QString lead MEMBER lead CONSTANT)
    Q_PROPERTY(QString clock MEMBER clock CONSTANT)
    Q_PROPERTY(QString rest MEMBER rest CONSTANT)
    Q_PROPERTY(bool urgent MEMBER urgent CONSTANT)

public:
    bool waiting = false;
    QString text;
    QString lead;
    // Empty once the deadline has passed.
    QString clock;
    QString rest;
    bool urgent = false;

    bool operator==(const CountdownView &) const = default;
};
