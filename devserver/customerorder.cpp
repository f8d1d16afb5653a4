/*
 * Checks a customer's wish against the place and its menu, then stores it as a submitted order.
 * Nothing is written until every check has passed, so a refusal leaves no trace in the database.
 * Faults in the request itself are mostly reported before the state of the place.
 */
#include "customerorder.h"

#include "menu.h"
#include "places.h"
#include "serverlogging.h"
#include "sql.h"
#include "texts.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace DevServer {

namespace {

// Joins lines of the same item, keeping the order in which items first appear.
QList<WantedLine> joined(const QList<WantedLine> &wanted)
{
    QList<WantedLine> lines;
    for (const WantedLine &line : wanted) {
        // A linear search is enough here, since the caller has already limited the number of
        // lines.
        const auto same = std::ranges::find(lines, line.item, &WantedLine::item);
        if (same == lines.end())
            lines.append(line);
        else
            same->qty += line.qty;
    }
    return lines;
}

} // namespace

Outcome<OrderRecord> placeCustomerOrder(const QString &placeId, const QList<WantedLine> &wanted,
                                        const QString &note, const QString &customer, double now)
{
    const auto place = Places::find(placeId);
    if (!place)
        return refuse(404, Text::unknownPlace());
    if (wanted.isEmpty())
        return refuse(400, Text::emptyOrder());
    if (wanted.size() > maxOrderLines)
        return refuse(400, Text::tooManyLines(maxOrderLines));
    // Applied to each line before joining, so that 5 and -2 cannot pass as 3 and the sums stay
    // small, at most 50 times 99.
    const auto badQuantity = [](const WantedLine &line) {
        return line.qty < 1 || line.qty > maxLineQuantity;
    };
    if (std::ranges::any_of(wanted, badQuantity))
        return refuse(400, Text::badQuantity(maxLineQuantity));
    if (!place->orderingEnabled)
        return refuse(409, Text::orderingOff());
    if (!place->isOpen(now))
        return refuse(409, Text::placeClosed());

    QList<OrderLine> lines;
    for (const WantedLine &line : joined(wanted)) {
        // Checked again because joining adds up: two lines of 60 are each allowed, but their sum
        // of 120 is not.
        if (badQuantity(line))
            return refuse(400, Text::badQuantity(maxLineQuantity));
        const auto index = Menu::indexOf(place->menu, line.item);
        if (!index)
            return refuse(400, Text::notOnMenu(line.item));
        const QJsonObject item = place->menu.at(*index).toObject();
        const QString name = item.value(u"name").toString();
        // An item that does not say whether it is available counts as available.
        if (!item.value(u"available").toBool(true))
            return refuse(409, Text::itemUnavailable(name));
        const auto price = Menu::priceValue(item.value(u"price").toString());
        if (!price)
            return refuse(409, Text::itemUnpriced(name));
        // The name and price come from the menu as it is now, never from the customer's request.
        lines.append({line.item, name, line.qty, *price});
    }

    OrderRecord draft;
    draft.place = place->id;
    draft.status = u"submitted"_s;
    draft.note = note.trimmed();
    draft.customer = customer.trimmed().isEmpty() ? Text::defaultCustomer() : customer.trimmed();
    draft.created = now;
    draft.updated = now;
    // With now at 1000 and a reply time of 300 seconds, the answer is due by 1300.
    draft.replyBy = now + place->replySeconds;
    draft.events = {orderEvent(draft.status, now, u"customer"_s)};

    Sql::Transaction transaction;
    const auto order = Orders::add(draft, lines);
    // The order is reported as placed only once the commit has succeeded.
    if (!order || !transaction.commit())
        return refuse(500, Text::internalError());
    qCInfo(lcServer, "order placed place=%s order=%s number=%lld", qUtf8Printable(order->place),
           qUtf8Printable(order->id()), order->number);
    return *order;
}

} // namespace DevServer
