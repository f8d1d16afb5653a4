/*
 * Places made-up customer orders on a timer. Each tick expires overdue orders, gathers the places
 * that are open, take orders and have something to sell, then picks one at random and sends a
 * small random order through placeCustomerOrder(). One reading of the clock serves the whole tick,
 * so all its steps agree on the time.
 */
#include "simulator.h"

#include "clock.h"
#include "customerorder.h"
#include "menu.h"
#include "orders.h"
#include "people.h"
#include "places.h"

#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace DevServer {

namespace {

// The ids of the items a customer can order now.
QList<QString> orderable(const Place &place)
{
    QList<QString> ids;
    for (const QJsonValue &value : place.menu) {
        const QJsonObject item = value.toObject();
        // An item without the "available" member counts as available.
        if (item.value(u"available").toBool(true) &&
            Menu::priceValue(item.value(u"price").toString()))
            ids.append(item.value(u"id").toString());
    }
    return ids;
}

} // namespace

Simulator::Simulator(int intervalSeconds, QObject *parent)
    : QObject(parent)
    , m_random(QRandomGenerator::securelySeeded())
{
    connect(&m_timer, &QTimer::timeout, this, &Simulator::tick);
    m_timer.start(intervalSeconds * 1000);
}

void Simulator::tick()
{
    const double at = now();
    // Runs before the early return below, so orders expire even while no place is open.
    Orders::expireOverdue(at);

    QList<std::pair<QString, QList<QString>>> open;
    for (const Place &place : Places::all()) {
        const QList<QString> items = orderable(place);
        if (place.orderingEnabled && place.isOpen(at) && !items.isEmpty())
            open.append({place.id, items});
    }
    if (open.isEmpty())
        return;

    // A copy of the entry, since takeAt() below removes each chosen item to keep it off a second
    // line.
    auto [placeId, items] = open.at(m_random.bounded(int(open.size())));
    QList<WantedLine> lines;
    // The upper bound is exclusive: two items give 1 or 2 lines, five items give 1 to 3.
    const int count = m_random.bounded(1, int(std::min<qsizetype>(3, items.size())) + 1);
    for (int i = 0; i < count; ++i)
        lines.append(
            {items.takeAt(m_random.bounded(int(items.size()))), m_random.bounded(3) == 0 ? 2 : 1});
    placeCustomerOrder(placeId, lines, People::note(m_random), People::customer(m_random), at);
}

} // namespace DevServer
