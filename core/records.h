#pragma once

// The records the city server sends and receives. Every reader takes a parsed
// JSON value and gives the whole record or nothing: there are no partial
// results. Which fields are required and which fall back to a default is
// decided field by field in records.cpp.
//
// read() takes a value of a reply (see replybody.h); fromJson() a value that
// Qt's own parser has made, read by the same rules (see JsonRead::readParsed).

#include "orderstatus.h"
#include "placerole.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace JsonRead {
class Value;
}

struct Me {
    QString id;
    QString username;

    static std::optional<Me> read(const JsonRead::Value &value);
    static std::optional<Me> fromJson(const QJsonValue &value);
    bool operator==(const Me &) const = default;
};

// The one record edited on the device. `key` identifies an item while it is
// edited and is never sent; equality ignores it (see toJson()).
struct MenuItem {
    QUuid key = QUuid::createUuid();
    std::optional<QString> serverID;
    QString name;
    QString price; // toman as edited text; empty means no price
    QString category;
    std::optional<QString> image;
    bool available = true;

    static MenuItem create(const QString &name, const QString &price, const QString &category);
    static std::optional<MenuItem> read(const JsonRead::Value &value);
    static std::optional<MenuItem> fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
    // The same item as the server sees it: the key is this device's own.
    bool operator==(const MenuItem &other) const
    {
        return serverID == other.serverID && name == other.name && price == other.price &&
               category == other.category && image == other.image && available == other.available;
    }
};

struct Panel {
    QString id;
    PlaceRole role;
    QString revision;
    QString title;
    QList<MenuItem> menu;

    bool isOwner() const { return role == PlaceRole::Kind::Owner; }

    static std::optional<Panel> read(const JsonRead::Value &value);
    static std::optional<Panel> fromJson(const QJsonValue &value);
    bool operator==(const Panel &) const = default;
};

struct OrderItem {
    QString id;
    QString name;
    qint64 qty = 0;
    qint64 price = 0;
    qint64 lineTotal = 0;

    static std::optional<OrderItem> read(const JsonRead::Value &value);
    static std::optional<OrderItem> fromJson(const QJsonValue &value);
    bool operator==(const OrderItem &) const = default;
};

struct OrderEvent {
    OrderStatus status;
    double at = 0;
    QString by;
    QString reason;

    static std::optional<OrderEvent> read(const JsonRead::Value &value);
    static std::optional<OrderEvent> fromJson(const QJsonValue &value);
    bool operator==(const OrderEvent &) const = default;
};

struct Order {
    QString id;
    QString number;
    QString place;
    OrderStatus status;
    QList<OrderItem> items;
    qint64 total = 0;
    QString note;
    QString customer;
    double created = 0;
    double updated = 0;
    double replyBy = 0;
    QList<OrderEvent> events;

    // The reason of the latest step only; an earlier step's reason is stale.
    QString lastReason() const { return events.isEmpty() ? QString() : events.last().reason; }

    static std::optional<Order> read(const JsonRead::Value &value);
    static std::optional<Order> fromJson(const QJsonValue &value);
    bool operator==(const Order &) const = default;
};

struct Ordering {
    bool enabled = false;
    bool open = false;
    qint64 replySeconds = 0;

    static std::optional<Ordering> read(const JsonRead::Value &value);
    static std::optional<Ordering> fromJson(const QJsonValue &value);
    bool operator==(const Ordering &) const = default;
};

struct StaffMember {
    QString username;
    PlaceRole role;

    static std::optional<StaffMember> read(const JsonRead::Value &value);
    static std::optional<StaffMember> fromJson(const QJsonValue &value);
    bool operator==(const StaffMember &) const = default;
};

// An order as a sales report holds it: only what its card and the CSV file
// show, so that a report of thousands of orders stays small.
struct SalesOrder {
    struct Line {
        QString name;
        qint64 qty = 0;
        qint64 lineTotal = 0;
        bool operator==(const Line &) const = default;
    };

    QString id;
    QString number;
    OrderStatus status;
    QString customer;
    QString note;
    QString lastReason;
    qint64 total = 0;
    double created = 0;
    double replyBy = 0;
    QList<Line> items;

    SalesOrder() = default;
    explicit SalesOrder(const Order &order);

    static std::optional<SalesOrder> read(const JsonRead::Value &value);
    static std::optional<SalesOrder> fromJson(const QJsonValue &value);
    bool operator==(const SalesOrder &) const = default;
};

Q_DECLARE_TYPEINFO(SalesOrder::Line, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(SalesOrder, Q_RELOCATABLE_TYPE);

struct Sales {
    struct Completed {
        qint64 count = 0;
        qint64 value = 0;
        qint64 average = 0;
        bool operator==(const Completed &) const = default;
    };
    struct Day {
        QString date;
        qint64 count = 0;
        qint64 value = 0;
        bool operator==(const Day &) const = default;
    };
    struct TopItem {
        QString id;
        QString name;
        qint64 qty = 0;
        qint64 value = 0;
        bool operator==(const TopItem &) const = default;
    };

    QString from;
    QString to;
    Completed completed;
    QMap<QString, qint64> statusTotals;
    QList<Day> days;
    QList<TopItem> topItems;
    QList<SalesOrder> orders;
    QStringList notRecorded;

    static std::optional<Sales> read(const JsonRead::Value &value);
    static std::optional<Sales> fromJson(const QJsonValue &value);
    bool operator==(const Sales &) const = default;
};

// Reply envelopes.

struct MeReply {
    std::optional<Me> me; // absent: nobody is signed in

    static std::optional<MeReply> read(const JsonRead::Value &value);
    static std::optional<MeReply> fromJson(const QJsonValue &value);
    bool operator==(const MeReply &) const = default;
};

struct PanelsReply {
    QList<Panel> items;

    static std::optional<PanelsReply> read(const JsonRead::Value &value);
    static std::optional<PanelsReply> fromJson(const QJsonValue &value);
    bool operator==(const PanelsReply &) const = default;
};

struct StaffReply {
    QList<StaffMember> staff;

    static std::optional<StaffReply> read(const JsonRead::Value &value);
    static std::optional<StaffReply> fromJson(const QJsonValue &value);
    bool operator==(const StaffReply &) const = default;
};

struct OrdersReply {
    QList<Order> items;
    std::optional<double> serverTime;

    static std::optional<OrdersReply> read(const JsonRead::Value &value);
    static std::optional<OrdersReply> fromJson(const QJsonValue &value);
    bool operator==(const OrdersReply &) const = default;
};

struct OrderReply {
    Order order;

    static std::optional<OrderReply> read(const JsonRead::Value &value);
    static std::optional<OrderReply> fromJson(const QJsonValue &value);
    bool operator==(const OrderReply &) const = default;
};
