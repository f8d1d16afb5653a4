/*
 * Turns parsed JSON values into the records exchanged with the city server, and a menu item back
 * into JSON. A read() accepts only an object, gathers the required fields if the record has some,
 * gives nothing when one is missing or unreadable, and fills the other fields with fallbacks.
 * Larger records hand the readers of smaller ones to listOf, so a reply envelope leads down
 * through panels or orders to their items and events. Each fromJson() passes the matching read()
 * to JsonRead::readParsed, which leaves one set of rules per record. The readers share no state
 * and need no order of calls.
 */
#include "records.h"

#include "jsonread.h"

using namespace Qt::StringLiterals;
using JsonRead::absentOrValid;
using JsonRead::listOf;
using JsonRead::Object;
using JsonRead::required;
using JsonRead::tolerant;
using JsonRead::Value;

namespace {

// An order number or a menu price may come as a text or as a whole number; the
// device always holds it as text.
constexpr auto textOrInteger = [](const Value &value) -> std::optional<QString> {
    // Text is tried first; only a value that gives no such text is tried as a number, so 45000
    // becomes "45000".
    if (std::optional<QString> text = JsonRead::uniqueText(value))
        return text;
    if (const std::optional<qint64> number = JsonRead::integer(value))
        return QString::number(*number);
    // Any other value, a boolean for instance, gives nothing. The fields read this way are
    // tolerant ones, so they end up as empty texts and do not refuse their record.
    return std::nullopt;
};

// The average is taken as sent and is not compared with value and count. Sales::read requires this
// object, so one bad number here refuses the whole report.
std::optional<Sales::Completed> readCompleted(const Value &value)
{
    const std::optional<Object> object = value.object();
    if (!object)
        return std::nullopt;
    const auto count = required(*object, "count"_L1, JsonRead::integer);
    const auto total = required(*object, "value"_L1, JsonRead::integer);
    const auto average = required(*object, "average"_L1, JsonRead::integer);
    if (!count || !total || !average)
        return std::nullopt;
    // Filled by position: the order must follow the declaration of Completed. All three are
    // qint64, so a swap would compile and go unnoticed.
    return Sales::Completed{*count, *total, *average};
}

// The date is kept as the text received, without a check that it names an existing day. A day that
// is refused takes the whole required list of days with it, and so the report.
std::optional<Sales::Day> readDay(const Value &value)
{
    const std::optional<Object> object = value.object();
    if (!object)
        return std::nullopt;
    auto date = required(*object, "date"_L1, JsonRead::text);
    const auto count = required(*object, "count"_L1, JsonRead::integer);
    const auto total = required(*object, "value"_L1, JsonRead::integer);
    if (!date || !count || !total)
        return std::nullopt;
    return Sales::Day{std::move(*date), *count, *total};
}

std::optional<Sales::TopItem> readTopItem(const Value &value)
{
    const std::optional<Object> object = value.object();
    if (!object)
        return std::nullopt;
    auto id = required(*object, "id"_L1, JsonRead::text);
    auto name = required(*object, "name"_L1, JsonRead::text);
    const auto qty = required(*object, "qty"_L1, JsonRead::integer);
    const auto total = required(*object, "value"_L1, JsonRead::integer);
    if (!id || !name || !qty || !total)
        return std::nullopt;
    // Two texts and two numbers are filled by position, so the order must stay id, name, qty,
    // value as TopItem declares them.
    return Sales::TopItem{std::move(*id), std::move(*name), *qty, *total};
}

// A line of an order as a sales report holds it, read by the rules of
// OrderItem::read: its id and price must be there, though the report keeps
// neither.
std::optional<SalesOrder::Line> readSalesLine(const Value &value)
{
    const std::optional<Object> object = value.object();
    if (!object)
        return std::nullopt;
    const auto id = required(*object, "id"_L1, JsonRead::utf8);
    auto name = required(*object, "name"_L1, JsonRead::text);
    const auto qty = required(*object, "qty"_L1, JsonRead::integer);
    const auto price = required(*object, "price"_L1, JsonRead::integer);
    const auto lineTotal = required(*object, "lineTotal"_L1, JsonRead::integer);
    if (!id || !name || !qty || !price || !lineTotal)
        return std::nullopt;
    return SalesOrder::Line{std::move(*name), *qty, *lineTotal};
}

// The reason of an event, read by the rules of OrderEvent::read: all of the
// event that a sales report keeps.
std::optional<QString> readEventReason(const Value &value)
{
    const std::optional<Object> object = value.object();
    // An event without a status gives nothing. That fails the whole list of events in
    // SalesOrder::read, and the order is left with an empty lastReason.
    if (!object || !required(*object, "status"_L1, JsonRead::utf8))
        return std::nullopt;
    // A missing reason gives an empty text, not nothing: the event must still count, so that a
    // latest step without a reason hides the reason of an earlier one.
    return tolerant(*object, "reason"_L1, JsonRead::text, {});
}

// A reply that is an object holding one required field.
template <typename Reply, typename Read>
std::optional<Reply> oneFieldReply(const Value &value, QLatin1StringView key, Read read)
{
    const std::optional<Object> object = value.object();
    if (!object)
        return std::nullopt;
    // An empty list is still a value and makes a reply without entries; only a field that is
    // missing or unreadable refuses the reply.
    auto field = required(*object, key, read);
    if (!field)
        return std::nullopt;
    // Built by braces from one value, so Reply must be a plain struct whose first member takes
    // what `read` gives, such as a QList<Panel> for PanelsReply.
    return Reply{std::move(*field)};
}

} // namespace

// Both texts are required. MeReply::read calls this for a "me" that is there, so one without a
// username makes the reply unreadable and does not pass for being signed out.
std::optional<Me> Me::read(const Value &value)
{
    const std::optional<Object> object = value.object();
    if (!object)
        return std::nullopt;
    auto id = required(*object, "id"_L1, JsonRead::text);
    auto username = required(*object, "username"_L1, JsonRead::text);
    if (!id || !username)
        return std::nullopt;
    return Me{std::move(*id), std::move(*username)};
}

// Makes an item the server has not numbered yet: it has a fresh random key, no serverID and no
// image, and is available. The price is stored as given, without a check that it is a number.
MenuItem MenuItem::create(const QString &name, const QString &price, const QString &category)
{
    MenuItem item;
    item.name = name;
    item.price = price;
    item.category = category;
    return item;
}

// No field is required: even an empty object becomes an available item with empty texts. Only a
// value that is not an object gives nothing. Each reading makes a new key, so an item read twice
// has two keys and still compares equal.
std::optional<MenuItem> MenuItem::read(const Value &value)
{
    const std::optional<Object> object = value.object();
    if (!object)
        return std::nullopt;
    MenuItem item;
    // No fallback is given for "id" and "image", so they stay unset when missing, and toJson() can
    // leave them out again.
    item.serverID = tolerant(*object, "id"_L1, JsonRead::text);
    item.name = tolerant(*object, "name"_L1, JsonRead::text, {});
    item.price = tolerant(*object, "price"_L1, textOrInteger, {});
    item.category = tolerant(*object, "category"_L1, JsonRead::text, {});
    item.image = tolerant(*object, "image"_L1, JsonRead::text);
    // Without a readable flag the item counts as available, the same default that a new item has.
    item.available = tolerant(*object, "available"_L1, JsonRead::boolean, true);
    return item;
}

// The price goes out as text even when it arrived as a number, because the record holds only the
// text.
QJsonObject MenuItem::toJson() const
{
    QJsonObject json;
    json.insert("name"_L1, name);
    json.insert("price"_L1, price);
    json.insert("category"_L1, category);
    json.insert("available"_L1, available);
    // An item from create() has no serverID, so it is sent without an "id" member and not with an
    // empty one.
    if (serverID)
        json.insert("id"_L1, *serverID);
    if (image)
        json.insert("image"_L1, *image);
    return json;
}

// Takes its fields from two levels: id, role and revision stand in the outer object, title and
// menu in the object under "data". Only the id and the "data" object are required.
std::optional<Panel> Panel::read(const Value &value)
{
    const std::optional<Object> object = value.object();
    if (!object)
        return std::nullopt;
    auto id = required(*object, "id"_L1, JsonRead::text);
    const std::optional<Object> content = required(*object, "data"_L1, JsonRead::object);
    if (!id || !content)
        return std::nullopt;

    Panel panel;
    panel.role = PlaceRole(tolerant(*object, "role"_L1, JsonRead::text, {}));
    panel.revision = tolerant(*object, "revision"_L1, JsonRead::text, {});
    // The title falls back to the id, so a panel "p7" without a title is called "p7". The id must
    // therefore be moved out only after this line.
    panel.title = tolerant(*content, "title"_L1, JsonRead::text, *id);
    // One entry that is not an object empties the whole menu, while the panel itself is still
    // accepted.
    panel.menu = tolerant(*content, "menu_items"_L1, listOf(MenuItem::read), {});
    panel.id = std::move(*id);
    return panel;
}

// All five fields are required, and lineTotal is taken as sent, not worked out from qty and price.
// An item refused here empties the items of its order but does not refuse the order.
std::optional<OrderItem> OrderItem::read(const Value &value)
{
    const std::optional<Object> object = value.object();
    if (!object)
        return std::nullopt;
    auto id = required(*object, "id"_L1, JsonRead::uniqueText);
    auto name = required(*object, "name"_L1, JsonRead::text);
    const auto qty = required(*object, "qty"_L1, JsonRead::integer);
    const auto price = required(*object, "price"_L1, JsonRead::integer);
    const auto lineTotal = required(*object, "lineTotal"_L1, JsonRead::integer);
    if (!id || !name || !qty || !price || !lineTotal)
        return std::nullopt;
    return OrderItem{std::move(*id), std::move(*name), *qty, *price, *lineTotal};
}

// Only the status is required. A missing time becomes 0, which cannot be told from a 0 that was
// sent.
std::optional<OrderEvent> OrderEvent::read(const Value &value)
{
    const std::optional<Object> object = value.object();
    if (!object)
        return std::nullopt;
    auto status = required(*object, "status"_L1, JsonRead::text);
    if (!status)
        return std::nullopt;
    return OrderEvent{
        OrderStatus(std::move(*status)),
        tolerant(*object, "at"_L1, JsonRead::instant, 0),
        tolerant(*object, "by"_L1, JsonRead::text, {}),
        tolerant(*object, "reason"_L1, JsonRead::text, {}),
    };
}

// Only the id and the status can refuse an order. A bad entry in items or events empties that list
// alone, so an order may have a total of 90000 and no items. Within OrdersReply, however, one
// refused order refuses the whole reply.
std::optional<Order> Order::read(const Value &value)
{
    const std::optional<Object> object = value.object();
    if (!object)
        return std::nullopt;
    auto id = required(*object, "id"_L1, JsonRead::uniqueText);
    auto status = required(*object, "status"_L1, JsonRead::text);
    if (!id || !status)
        return std::nullopt;

    Order order;
    order.id = std::move(*id);
    order.number = tolerant(*object, "number"_L1, textOrInteger, {});
    order.place = tolerant(*object, "place"_L1, JsonRead::text, {});
    order.status = OrderStatus(std::move(*status));
    order.items = tolerant(*object, "items"_L1, listOf(OrderItem::read), {});
    order.total = tolerant(*object, "total"_L1, JsonRead::integer, 0);
    order.note = tolerant(*object, "note"_L1, JsonRead::text, {});
    order.customer = tolerant(*object, "customer"_L1, JsonRead::text, {});
    order.created = tolerant(*object, "created"_L1, JsonRead::instant, 0);
    order.updated = tolerant(*object, "updated"_L1, JsonRead::instant, 0);
    order.replyBy = tolerant(*object, "replyBy"_L1, JsonRead::instant, 0);
    // One unreadable event empties this list, and lastReason() is then empty too.
    order.events = tolerant(*object, "events"_L1, listOf(OrderEvent::read), {});
    return order;
}

// Reduces a full order to what a report shows: place and updated are dropped, the events shrink to
// the reason of the latest step, and each item loses its id and price.
SalesOrder::SalesOrder(const Order &order)
    : id(order.id)
    , number(order.number)
    , status(order.status)
    , customer(order.customer)
    , note(order.note)
    , lastReason(order.lastReason())
    , total(order.total)
    , created(order.created)
    , replyBy(order.replyBy)
{
    // Takes the room for all lines at once, so that the appends below need not grow the list.
    items.reserve(order.items.size());
    for (const OrderItem &item : order.items)
        items.append({item.name, item.qty, item.lineTotal});
}

// Read by the rules of Order::read, so that a report accepts and refuses
// exactly what the open orders do, keeping only what a report shows: a year's
// report holds tens of thousands of orders.
std::optional<SalesOrder> SalesOrder::read(const Value &value)
{
    const std::optional<Object> object = value.object();
    if (!object)
        return std::nullopt;
    auto id = required(*object, "id"_L1, JsonRead::uniqueText);
    auto status = required(*object, "status"_L1, JsonRead::text);
    if (!id || !status)
        return std::nullopt;

    SalesOrder order;
    order.id = std::move(*id);
    order.number = tolerant(*object, "number"_L1, textOrInteger, {});
    order.status = OrderStatus(std::move(*status));
    // A line without a price empties the list here as it does in Order::read, although Line has no
    // field for the price.
    order.items = tolerant(*object, "items"_L1, listOf(readSalesLine), {});
    order.total = tolerant(*object, "total"_L1, JsonRead::integer, 0);
    order.note = tolerant(*object, "note"_L1, JsonRead::text, {});
    order.customer = tolerant(*object, "customer"_L1, JsonRead::text, {});
    order.created = tolerant(*object, "created"_L1, JsonRead::instant, 0);
    order.replyBy = tolerant(*object, "replyBy"_L1, JsonRead::instant, 0);
    // All the events are read although only the last reason is kept, because a bad event anywhere
    // must empty the list. With the reasons "late" and then "", the result is empty: the latest
    // step counts, not the latest step that had words.
    const QStringList reasons = tolerant(*object, "events"_L1, listOf(readEventReason), {});
    order.lastReason = reasons.isEmpty() ? QString() : reasons.last();
    return order;
}

std::optional<Ordering> Ordering::read(const Value &value)
{
    const std::optional<Object> object = value.object();
    if (!object)
        return std::nullopt;
    const auto enabled = required(*object, "enabled"_L1, JsonRead::boolean);
    const auto open = required(*object, "open"_L1, JsonRead::boolean);
    const auto replySeconds = required(*object, "replySeconds"_L1, JsonRead::integer);
    // These test whether the optionals hold a value, not what it is: a reply with "enabled" false
    // is a valid record.
    if (!enabled || !open || !replySeconds)
        return std::nullopt;
    return Ordering{*enabled, *open, *replySeconds};
}

std::optional<StaffMember> StaffMember::read(const Value &value)
{
    const std::optional<Object> object = value.object();
    if (!object)
        return std::nullopt;
    auto username = required(*object, "username"_L1, JsonRead::text);
    // Required here, unlike the role in Panel::read: a member without a role refuses the whole
    // staff list.
    auto role = required(*object, "role"_L1, JsonRead::text);
    if (!username || !role)
        return std::nullopt;
    return StaffMember{std::move(*username), PlaceRole(std::move(*role))};
}

// Nothing at this level has a fallback: a report that lacks even its list of unrecorded entries is
// refused. The fallbacks inside each order still apply. The ends of the range are kept as texts
// and are not checked for order.
std::optional<Sales> Sales::read(const Value &value)
{
    const std::optional<Object> object = value.object();
    if (!object)
        return std::nullopt;
    auto from = required(*object, "from"_L1, JsonRead::text);
    auto to = required(*object, "to"_L1, JsonRead::text);
    const auto completed = required(*object, "completed"_L1, readCompleted);
    // The keys stay plain texts and are not turned into OrderStatus.
    auto statusTotals = required(*object, "statusTotals"_L1, JsonRead::mapOf(JsonRead::integer));
    auto days = required(*object, "days"_L1, listOf(readDay));
    auto topItems = required(*object, "topItems"_L1, listOf(readTopItem));
    auto orders = required(*object, "orders"_L1, listOf(SalesOrder::read));
    auto notRecorded = required(*object, "notRecorded"_L1, listOf(JsonRead::text));
    if (!from || !to || !completed || !statusTotals || !days || !topItems || !orders ||
        !notRecorded)
        return std::nullopt;

    // Filled only after all the fields are known to be there, so each dereference below has a
    // value behind it.
    Sales sales;
    sales.from = std::move(*from);
    sales.to = std::move(*to);
    sales.completed = *completed;
    sales.statusTotals = std::move(*statusTotals);
    sales.days = std::move(*days);
    sales.topItems = std::move(*topItems);
    sales.orders = std::move(*orders);
    sales.notRecorded = std::move(*notRecorded);
    return sales;
}

std::optional<MeReply> MeReply::read(const Value &value)
{
    const std::optional<Object> object = value.object();
    if (!object)
        return std::nullopt;
    // Two optionals, one inside the other. The outer one is empty when "me" is there but
    // unreadable, which refuses the reply; the inner one is empty when there is no "me", which is
    // a valid answer.
    auto me = absentOrValid(*object, "me"_L1, Me::read);
    if (!me)
        return std::nullopt;
    return MeReply{std::move(*me)};
}

// One panel without an id or without "data" refuses the whole reply, not just that panel.
std::optional<PanelsReply> PanelsReply::read(const Value &value)
{
    return oneFieldReply<PanelsReply>(value, "items"_L1, listOf(Panel::read));
}

std::optional<StaffReply> StaffReply::read(const Value &value)
{
    return oneFieldReply<StaffReply>(value, "staff"_L1, listOf(StaffMember::read));
}

std::optional<OrdersReply> OrdersReply::read(const Value &value)
{
    const std::optional<Object> object = value.object();
    if (!object)
        return std::nullopt;
    auto items = required(*object, "items"_L1, listOf(Order::read));
    // The time may be missing, but one that is there and unreadable refuses the reply. What is
    // passed on below is therefore itself an optional.
    const auto serverTime = absentOrValid(*object, "serverTime"_L1, JsonRead::instant);
    if (!items || !serverTime)
        return std::nullopt;
    return OrdersReply{std::move(*items), *serverTime};
}

std::optional<OrderReply> OrderReply::read(const Value &value)
{
    return oneFieldReply<OrderReply>(value, "order"_L1, Order::read);
}

// The same rules for values that Qt's own parser has made.

std::optional<Me> Me::fromJson(const QJsonValue &value)
{
    return JsonRead::readParsed(value, &Me::read);
}

std::optional<MenuItem> MenuItem::fromJson(const QJsonValue &value)
{
    return JsonRead::readParsed(value, &MenuItem::read);
}

std::optional<Panel> Panel::fromJson(const QJsonValue &value)
{
    return JsonRead::readParsed(value, &Panel::read);
}

std::optional<OrderItem> OrderItem::fromJson(const QJsonValue &value)
{
    return JsonRead::readParsed(value, &OrderItem::read);
}

std::optional<OrderEvent> OrderEvent::fromJson(const QJsonValue &value)
{
    return JsonRead::readParsed(value, &OrderEvent::read);
}

std::optional<Order> Order::fromJson(const QJsonValue &value)
{
    return JsonRead::readParsed(value, &Order::read);
}

std::optional<Ordering> Ordering::fromJson(const QJsonValue &value)
{
    return JsonRead::readParsed(value, &Ordering::read);
}

std::optional<StaffMember> StaffMember::fromJson(const QJsonValue &value)
{
    return JsonRead::readParsed(value, &StaffMember::read);
}

std::optional<SalesOrder> SalesOrder::fromJson(const QJsonValue &value)
{
    return JsonRead::readParsed(value, &SalesOrder::read);
}

std::optional<Sales> Sales::fromJson(const QJsonValue &value)
{
    // Nested records are read by their own read() functions, not by their fromJson(), so the
    // conversion is asked for once, at the top.
    return JsonRead::readParsed(value, &Sales::read);
}

std::optional<MeReply> MeReply::fromJson(const QJsonValue &value)
{
    return JsonRead::readParsed(value, &MeReply::read);
}

std::optional<PanelsReply> PanelsReply::fromJson(const QJsonValue &value)
{
    return JsonRead::readParsed(value, &PanelsReply::read);
}

std::optional<StaffReply> StaffReply::fromJson(const QJsonValue &value)
{
    return JsonRead::readParsed(value, &StaffReply::read);
}

std::optional<OrdersReply> OrdersReply::fromJson(const QJsonValue &value)
{
    return JsonRead::readParsed(value, &OrdersReply::read);
}

std::optional<OrderReply> OrderReply::fromJson(const QJsonValue &value)
{
    return JsonRead::readParsed(value, &OrderReply::read);
}
