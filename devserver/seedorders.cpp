/*
 * Turns the orders of a seed into stored ones. listed() reads orders written out one by one and
 * delivered() invents a history of completed ones; both take names and prices from the place's
 * menu through linesFor() and build the order's past through eventsFor(). All drafts are built and
 * sorted by time before the first is stored, so a mistake in the seed shows up before any order is
 * written. The places and their staff must already be in the database.
 */
#include "seedorders.h"

#include "fields.h"
#include "menu.h"
#include "people.h"
#include "places.h"
#include "salesrange.h"
#include "texts.h"

#include <QHash>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace DevServer {

namespace {

// Keeps an order with its lines until seedOrders() passes both to Orders::add().
struct Draft {
    OrderRecord order;
    QList<OrderLine> lines;
};

struct Step {
    QString status;
    int minutes; // after the order was placed
};

// The answers that lead from "submitted" to each status. "expired" is reached
// by the reply deadline instead.
const QHash<QString, QList<Step>> &stepsTo()
{
    static const QList<Step> accepted = {{u"accepted"_s, 2}};
    static const QList<Step> preparing = accepted + QList<Step>{{u"preparing"_s, 5}};
    static const QList<Step> ready = preparing + QList<Step>{{u"ready"_s, 15}};
    // The keys are also the statuses that listed() accepts, so even those without steps need an
    // entry. Minutes count from the placing of the order, not from the previous step.
    static const QHash<QString, QList<Step>> steps = {
        {u"submitted"_s, {}},
        {u"accepted"_s, accepted},
        {u"preparing"_s, preparing},
        {u"ready"_s, ready},
        {u"completed"_s, ready + QList<Step>{{u"completed"_s, 25}}},
        {u"rejected"_s, {{u"rejected"_s, 3}}},
        {u"cancelled"_s, accepted + QList<Step>{{u"cancelled"_s, 8}}},
        {u"expired"_s, {}},
    };
    return steps;
}

std::unexpected<QString> seedError(const QString &where, const QString &problem)
{
    return std::unexpected(u"seed: %1: %2"_s.arg(where, problem));
}

// The events of an order placed at `created` that has reached `status`. The
// answers keep their usual spacing, squeezed when the order is too recent
// for it.
QJsonArray eventsFor(const OrderRecord &order, const QString &by, const QString &reason, double now)
{
    // This first event is always there, so callers may take the last event without checking for an
    // empty list.
    QJsonArray events{orderEvent(u"submitted"_s, order.created, u"customer"_s)};
    if (order.status == u"expired") {
        // The deadline may still lie ahead of `now`; the event must not.
        events.append(orderEvent(order.status, std::min(order.replyBy, now), u"system"_s));
        return events;
    }
    // value() returns a copy, which this reference keeps alive to the end of the function.
    const QList<Step> &steps = stepsTo().value(order.status);
    // Ends the history of a "submitted" order, and keeps last() below off an empty list.
    if (steps.isEmpty())
        return events;
    const double span = steps.last().minutes * 60.0;
    // A completed order takes 25 minutes. Placed 10 minutes ago, it gets 600 / 1500 = 0.4, so its
    // steps fall at 0.8, 2, 6 and 10 minutes, the last one exactly now. Orders older than the full
    // span keep a scale of 1, and one dated in the future gets 0, which puts all steps at its
    // creation.
    const double scale = std::clamp((now - order.created) / span, 0.0, 1.0);
    for (const Step &step : steps) {
        // Compares addresses, as both refer to elements of the same list. Only the last step
        // carries the reason: a cancelled order shows it on "cancelled", not on "accepted".
        const bool last = &step == &steps.last();
        events.append(orderEvent(step.status, order.created + step.minutes * 60.0 * scale, by,
                                 last ? reason : QString()));
    }
    return events;
}

// Looks each item up in the menu and copies its name and price into the line. One unknown or
// unpriced item fails the whole order.
std::expected<QList<OrderLine>, QString> linesFor(const Place &place, const QJsonArray &items)
{
    QList<OrderLine> lines;
    for (const QJsonValue &value : items) {
        const QString id = value[u"id"].toString();
        // An item without a quantity counts as one; zero or less is refused below.
        const qint64 qty = wholeNumber(value[u"qty"]).value_or(1);
        const auto index = Menu::indexOf(place.menu, id);
        if (!index)
            return seedError(place.id, u"no menu item %1"_s.arg(id));
        const QJsonObject item = place.menu.at(*index).toObject();
        const auto price = Menu::priceValue(item.value(u"price").toString());
        if (!price || qty < 1)
            return seedError(place.id,
                             u"menu item %1 has no price, or a quantity is not positive"_s.arg(id));
        lines.append({id, item.value(u"name").toString(), qty, *price});
    }
    // Also catches a missing "items", which reads as an empty array.
    if (lines.isEmpty())
        return seedError(place.id, u"an order without items"_s);
    return lines;
}

// Who answers the seed's orders of a place when the seed names nobody.
QString defaultBy(const QString &placeId)
{
    // Needs the staff to have been granted already; a place without any falls back to "system".
    const QList<StaffEntry> staff = Places::staff(placeId);
    return staff.isEmpty() ? u"system"_s : staff.last().username;
}

std::expected<Draft, QString> listed(const QJsonObject &source, double now)
{
    Fields fields(source);
    const QString placeId = fields.text(u"place"_s);
    const QString status = fields.text(u"status"_s);
    const auto minutesAgo = fields.optionalInteger(u"minutesAgo"_s);
    // Read as a plain JSON value because the instant may have a fraction. It counts only when
    // minutesAgo is absent.
    const auto created = source.value(u"created");
    const QString reason = fields.optionalText(u"reason"_s, 500).value_or(QString());
    const QString by = fields.optionalText(u"by"_s).value_or(defaultBy(placeId));
    Draft draft;
    draft.order.note = fields.optionalText(u"note"_s, 500).value_or(QString());
    draft.order.customer =
        fields.optionalText(u"customer"_s, 100).value_or(Text::defaultCustomer());
    if (fields.problem())
        return seedError(u"orders"_s, fields.problem()->message);
    const auto place = Places::find(placeId);
    if (!place)
        return seedError(u"orders"_s, u"no place %1"_s.arg(placeId));
    if (!stepsTo().contains(status))
        return seedError(placeId, u"unknown status %1"_s.arg(status));
    if (!minutesAgo && !created.isDouble())
        return seedError(placeId, u"an order needs minutesAgo or created"_s);
    if ((status == u"rejected" || status == u"cancelled") && reason.trimmed().isEmpty())
        return seedError(placeId, u"a %1 order needs a reason"_s.arg(status));

    const auto lines = linesFor(*place, source.value(u"items").toArray());
    if (!lines)
        return std::unexpected(lines.error());
    draft.lines = *lines;
    draft.order.place = placeId;
    draft.order.status = status;
    draft.order.created = minutesAgo ? now - double(*minutesAgo) * 60 : created.toDouble();
    // Status, creation and deadline must all be set before eventsFor(), which reads them from the
    // order.
    draft.order.replyBy = draft.order.created + place->replySeconds;
    draft.order.events = eventsFor(draft.order, by, reason, now);
    draft.order.updated = draft.order.events.last()[u"at"].toDouble();
    return draft;
}

// Delivered orders on each of the last `days` days (today not included), a
// random number of them a day between the two bounds of "perDay", placed
// between 09:00 and 22:00 Iran time.
std::expected<QList<Draft>, QString> delivered(const QJsonObject &source, double now)
{
    const QString placeId = source.value(u"place").toString();
    const auto place = Places::find(placeId);
    if (!place)
        return seedError(u"deliveredHistory"_s, u"no place %1"_s.arg(placeId));
    // Only priced items are drawn from, since linesFor() would refuse the others and fail the
    // seed.
    QList<QString> priced;
    for (const QJsonValue &item : place->menu) {
        if (Menu::priceValue(item[u"price"].toString()))
            priced.append(item[u"id"].toString());
    }
    const int days = source.value(u"days").toInt();
    const QJsonArray perDay = source.value(u"perDay").toArray();
    const int fewest = perDay.at(0).toInt(), most = perDay.at(1).toInt();
    // The bounds cap one history at 366 * 200 = 73200 orders. A missing perDay reads as 0 and 0,
    // which generates none.
    if (priced.isEmpty() || days < 0 || days > 366 || fewest < 0 || most < fewest || most > 200)
        return seedError(
            placeId, u"deliveredHistory needs priced items, days 0..366 and perDay [min, max]"_s);
    const QString by = source.value(u"by").toString(defaultBy(placeId));

    // A fixed start value makes the same draws on each run. All draws share this generator, so
    // adding, removing or moving one changes everything drawn after it.
    QRandomGenerator random(quint32(source.value(u"randomSeed").toInt(1)));
    // The date in Iran, which can differ from that of the machine or of UTC.
    const QDate today = SalesRange::tehranTime(now).date();
    QList<Draft> drafts;
    for (int daysAgo = days; daysAgo >= 1; --daysAgo) {
        const double midnight =
            QDateTime(today.addDays(-daysAgo), QTime(0, 0), SalesRange::tehran())
                .toMSecsSinceEpoch() /
            1000.0;
        // bounded() leaves out its upper end, hence the + 1: perDay [2, 5] draws from 2 to 5.
        const int count = random.bounded(fewest, most + 1);
        for (int i = 0; i < count; ++i) {
            QJsonArray items;
            // A fresh copy for each order; takeAt() removes what it picks, so no item comes twice
            // in one order.
            QList<QString> choice = priced;
            // One to three lines, but no more than there are priced items, so `choice` cannot run
            // empty.
            const int lineCount = random.bounded(1, int(std::min<qsizetype>(3, priced.size())) + 1);
            for (int line = 0; line < lineCount; ++line) {
                const QString id = choice.takeAt(random.bounded(int(choice.size())));
                items.append(
                    QJsonObject{{u"id"_s, id}, {u"qty"_s, random.bounded(4) == 0 ? 2 : 1}});
            }
            auto lines = linesFor(*place, items);
            if (!lines)
                return std::unexpected(lines.error());
            Draft draft;
            draft.lines = *lines;
            draft.order.place = placeId;
            draft.order.status = u"completed"_s;
            draft.order.customer = People::customer(random);
            draft.order.note = People::note(random);
            // The latest draw is 21:59:59, and 25 minutes later is still the same day. As that day
            // is over by `now`, eventsFor() never has to squeeze these steps.
            draft.order.created = midnight + random.bounded(9 * 3600, 22 * 3600);
            draft.order.replyBy = draft.order.created + place->replySeconds;
            draft.order.events = eventsFor(draft.order, by, QString(), now);
            draft.order.updated = draft.order.events.last()[u"at"].toDouble();
            drafts.append(draft);
        }
    }
    return drafts;
}

} // namespace

std::expected<void, QString> seedOrders(const QJsonArray &orders,
                                        const QJsonArray &deliveredHistory, double now)
{
    QList<Draft> drafts;
    for (const QJsonValue &value : orders) {
        auto draft = listed(value.toObject(), now);
        if (!draft)
            return std::unexpected(draft.error());
        drafts.append(*draft);
    }
    for (const QJsonValue &value : deliveredHistory) {
        auto generated = delivered(value.toObject(), now);
        if (!generated)
            return std::unexpected(generated.error());
        drafts.append(*generated);
    }

    // Listed and generated orders are stored together, oldest first; those of the same instant
    // keep the order in which they were drafted.
    std::ranges::stable_sort(drafts, {}, [](const Draft &draft) { return draft.order.created; });
    for (const Draft &draft : std::as_const(drafts)) {
        // A refusal here can come after other orders were added, so undoing those is left to the
        // caller's transaction.
        if (!Orders::add(draft.order, draft.lines))
            return std::unexpected(u"seed: the database refused an order"_s);
    }
    return {};
}

} // namespace DevServer
