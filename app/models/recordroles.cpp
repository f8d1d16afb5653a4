/*
 * Turns store records into what the screens read: a list of roles per record type, pairing a role
 * name with a getter that takes the record, and a key function giving the text that identifies its
 * row. Getters work out their value when called, so nothing is formatted while a list is being
 * built. Names, notes, amounts and counts mostly pass through ShortText and Fa on the way out,
 * while ids and keys go out whole. Live orders and report orders share the line helpers at the
 * top, which are templates over the line type.
 */
#include "models/recordroles.h"

#include "fa.h"
#include "features/orders/ordersentence.h"
#include "models/orderparts.h"
#include "models/rolename.h"
#include "models/shorttext.h"
#include "orderflow.h"
#include "session/sessiontexts.h"

#include <QVariantList>

using namespace Qt::StringLiterals;

namespace RecordRoles {

namespace {

// Overload resolution picks between this and the report version below, which lets one lines()
// template serve both line types.
QString lineID(const OrderItem &item)
{
    return item.id;
}

// A report's lines are not told apart.
QString lineID(const SalesOrder::Line &)
{
    return {};
}

// The first lines of the order; an order of thousands of lines would cost
// the card thousands of rows.
template <typename Line> QVariantList lines(const QList<Line> &items)
{
    QVariantList lines;
    // Only the lines that will be shown are converted, so the cost is bounded by
    // ShortText::lineLimit and not by the size of the order.
    for (const Line &item : ShortText::shownLines(items)) {
        lines.append(QVariant::fromValue(OrderLineView{
            .id = lineID(item),
            .name = ShortText::name(item.name),
            .qty = Fa::number(item.qty),
            .lineTotal = Fa::money(item.lineTotal),
        }));
    }
    return lines;
}

// Counts the lines that lines() leaves out, and is empty when there are none: 130 lines give the
// text for 30, exactly 100 give an empty string.
template <typename Line> QString moreItems(const QList<Line> &items)
{
    // The size is signed, so a short order gives a negative number here (3 - 100 = -97) and fails
    // the test below instead of wrapping to a huge count.
    const qsizetype more = items.size() - ShortText::lineLimit;
    return more > 0 ? Fa::number(more) : QString();
}

ButtonKind::Value buttonKind(OrderFlow::Action::Kind kind)
{
    switch (kind) {
    case OrderFlow::Action::Kind::primary:
        return ButtonKind::Primary;
    case OrderFlow::Action::Kind::danger:
        return ButtonKind::Danger;
    // Leaves the switch for the plain result at the end, which also catches a value outside the
    // enumerators. With no default case, a compiler can warn when a new kind is added.
    case OrderFlow::Action::Kind::plain:
        break;
    }
    return ButtonKind::Plain;
}

// Offers the answers OrderFlow::next() gives for the order's present status, in the same order. A
// status with no next step gives an empty list.
QVariantList actions(const Order &order)
{
    QVariantList actions;
    for (const OrderFlow::Action &action : OrderFlow::next(order.status)) {
        actions.append(QVariant::fromValue(OrderAnswerView{
            .status = action.status.kind(),
            .label = action.label,
            .kind = buttonKind(action.kind),
        }));
    }
    return actions;
}

} // namespace

QString panelKey(const Panel &panel)
{
    return panel.id;
}

// The two functions in `state` are copied into the getters, so they outlive this call and run
// again at each read. Both must be set, since calling an empty std::function throws, and whatever
// they refer to must live as long as the roles are in use.
QList<RecordListModel<Panel>::Role> panel(PlaceState state)
{
    return {
        {"id", [](const Panel &p) { return p.id; }},
        {"title", [](const Panel &p) { return ShortText::name(p.title); }},
        {"role", [](const Panel &p) { return QVariant::fromValue(p.role.kind()); }},
        {"isOwner", [](const Panel &p) { return p.isOwner(); }},
        // The place switcher's text: "title — role name", or "title — N
        // منتظر" while orders wait there.
        {"choice",
         [waitingAt = state.waitingAt](const Panel &p) {
             // Asked once per read, so the test and the number shown agree. With 3 waiting the
             // text ends in the count and its suffix; with 0 it ends in the role name.
             const int waiting = waitingAt(p.id);
             return ShortText::name(p.title) + u" — "_s +
                    (waiting > 0 ? Fa::number(waiting) + SessionTexts::waitingAtPlace()
                                 : roleName(p.role));
         }},
        {"announced", [announced = state.announced](const Panel &p) { return announced(p.id); }},
    };
}

QString orderKey(const Order &order)
{
    return order.id;
}

// `isBusy` is copied into its getter and must be callable. Its answer comes from outside the
// record, so "busy" can change while the Order itself stays equal.
QList<RecordListModel<Order>::Role> order(std::function<bool(const QString &)> isBusy)
{
    return {
        {"id", [](const Order &o) { return o.id; }},
        {"number", [](const Order &o) { return o.number; }},
        {"status", [](const Order &o) { return QVariant::fromValue(o.status.kind()); }},
        {"statusLabel", [](const Order &o) { return OrderFlow::label(o.status); }},
        {"items", [](const Order &o) { return lines(o.items); }},
        {"moreItems", [](const Order &o) { return moreItems(o.items); }},
        {"total", [](const Order &o) { return Fa::money(o.total); }},
        {"note", [](const Order &o) { return ShortText::note(o.note); }},
        {"customer", [](const Order &o) { return ShortText::name(o.customer); }},
        {"created", [](const Order &o) { return Fa::clock(o.created); }},
        {"replyBy", [](const Order &o) { return o.replyBy; }},
        {"lastReason", [](const Order &o) { return ShortText::note(o.lastReason()); }},
        {"actions", [](const Order &o) { return actions(o); }},
        {"busy", [isBusy](const Order &o) { return isBusy(o.id); }},
        {"record", [](const Order &o) { return QVariant::fromValue(o); }},
        // What a screen reader speaks for the card and names its buttons by.
        {"spoken", [](const Order &o) { return OrderSentence::of(o); }},
        {"spokenNumber", [](const Order &o) { return OrderSentence::orderNumber(o.number); }},
    };
}

QString salesOrderKey(const SalesOrder &order)
{
    return order.id;
}

// Uses the same role names as order(), apart from "record", so a card can read either list. Keep
// the two in step when adding a role. The lines in "items" carry an empty id here.
QList<RecordListModel<SalesOrder>::Role> salesOrder()
{
    return {
        {"id", [](const SalesOrder &o) { return o.id; }},
        {"number", [](const SalesOrder &o) { return o.number; }},
        {"status", [](const SalesOrder &o) { return QVariant::fromValue(o.status.kind()); }},
        {"statusLabel", [](const SalesOrder &o) { return OrderFlow::label(o.status); }},
        {"items", [](const SalesOrder &o) { return lines(o.items); }},
        {"moreItems", [](const SalesOrder &o) { return moreItems(o.items); }},
        {"total", [](const SalesOrder &o) { return Fa::money(o.total); }},
        {"note", [](const SalesOrder &o) { return ShortText::note(o.note); }},
        {"customer", [](const SalesOrder &o) { return ShortText::name(o.customer); }},
        {"created", [](const SalesOrder &o) { return Fa::clock(o.created); }},
        {"replyBy", [](const SalesOrder &o) { return o.replyBy; }},
        {"lastReason", [](const SalesOrder &o) { return ShortText::note(o.lastReason); }},
        {"actions", [](const SalesOrder &) { return QVariantList(); }},
        {"busy", [](const SalesOrder &) { return false; }},
        {"spoken", [](const SalesOrder &o) { return OrderSentence::of(o); }},
        {"spokenNumber", [](const SalesOrder &o) { return OrderSentence::orderNumber(o.number); }},
    };
}

// Built from the item's own key and not from serverID, which is optional: an item without a server
// id still has a key to be found by.
QString menuItemKey(const MenuItem &item)
{
    return item.key.toString(QUuid::WithoutBraces);
}

// Name and price go out as stored, neither shortened nor formatted. The "key" getter calls
// menuItemKey(), so the text a screen sends back matches the row's key exactly.
QList<RecordListModel<MenuItem>::Role> menuItem()
{
    return {
        {"key", [](const MenuItem &m) { return menuItemKey(m); }},
        {"name", [](const MenuItem &m) { return m.name; }},
        {"price", [](const MenuItem &m) { return m.price; }},
        {"category", [](const MenuItem &m) { return m.category; }},
        {"available", [](const MenuItem &m) { return m.available; }},
        {"saved", [](const MenuItem &m) { return m.serverID.has_value(); }},
    };
}

QString dayKey(const Sales::Day &day)
{
    return day.date;
}

// "value" and "amount" come from the same field: the first is text for reading, the second a plain
// number for calculating with.
QList<RecordListModel<Sales::Day>::Role> day()
{
    return {
        {"date", [](const Sales::Day &d) { return d.date; }},
        {"dayText", [](const Sales::Day &d) { return Fa::day(d.date); }},
        {"count", [](const Sales::Day &d) { return Fa::number(d.count); }},
        {"value", [](const Sales::Day &d) { return Fa::money(d.value); }},
        {"amount", [](const Sales::Day &d) { return qreal(d.value); }},
    };
}

QString topItemKey(const Sales::TopItem &item)
{
    return item.id;
}

QList<RecordListModel<Sales::TopItem>::Role> topItem()
{
    return {
        {"id", [](const Sales::TopItem &t) { return t.id; }},
        {"name", [](const Sales::TopItem &t) { return ShortText::name(t.name); }},
        {"qty", [](const Sales::TopItem &t) { return Fa::number(t.qty); }},
        {"value", [](const Sales::TopItem &t) { return Fa::money(t.value); }},
    };
}

// The whole username, never the shortened one: two names alike in their first 120 characters can
// look the same in "shownName" but still have different keys.
QString staffKey(const StaffMember &member)
{
    return member.username;
}

QList<RecordListModel<StaffMember>::Role> staffMember()
{
    return {
        {"username", [](const StaffMember &s) { return s.username; }},
        // For the eye only: the access buttons send the whole name.
        {"shownName", [](const StaffMember &s) { return ShortText::name(s.username); }},
        {"role", [](const StaffMember &s) { return QVariant::fromValue(s.role.kind()); }},
        {"roleName", [](const StaffMember &s) { return roleName(s.role); }},
    };
}

} // namespace RecordRoles
