/*
 * Places random orders on a timer and records what became of each. Every tick sends one request in
 * its own coroutine, so several can be under way at once. A reply either adds an id to the placed
 * orders and emits orderPlaced, or adds a line to the refusals. Stopping the timer does not recall
 * requests already sent, so wait for settled() before reading the results.
 */
#include "customers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

Customers::Customers(const QUrl &apiBase, const QString &place, const QStringList &menuItems,
                     std::chrono::milliseconds every, QObject *parent)
    : QObject(parent)
    , m_client(std::make_shared<APIClient>(apiBase, false))
    , m_place(place)
    , m_menuItems(menuItems)
{
    m_timer.setInterval(every);
    connect(&m_timer, &QTimer::timeout, this, &Customers::placeOne);
}

void Customers::start()
{
    m_timer.start();
    placeOne();
}

void Customers::stop()
{
    m_timer.stop();
}

// One to three different items, one to four of each.
QJsonArray Customers::chooseLines()
{
    // Items are taken out of this copy, so none comes up twice.
    QStringList items = m_menuItems;
    QJsonArray lines;
    // The upper bound is exclusive, giving 1 to 3. A menu of two items yields at most two lines.
    const int count = int(m_random.bounded(1, 4));
    for (int line = 0; line < count && !items.isEmpty(); ++line) {
        const QString item = items.takeAt(qsizetype(m_random.bounded(int(items.size()))));
        lines.append(QJsonObject{{u"id"_s, item}, {u"qty"_s, int(m_random.bounded(1, 5))}});
    }
    return lines;
}

void Customers::placeOne()
{
    ++m_onTheirWay;
    ++m_customerNumber;
    const QJsonObject body{
        {u"place"_s, m_place},
        {u"items"_s, chooseLines()},
        {u"customer"_s, u"customer %1"_s.arg(m_customerNumber)},
    };
    // The lambda captures nothing, as it is gone while the coroutine still waits; its parameters
    // live on in the coroutine.
    [](QPointer<Customers> self, std::shared_ptr<APIClient> client,
       QJsonObject body) -> QCoro::Task<> {
        const APIResult<OrderReply> reply =
            co_await client->post<OrderReply>(u"customer-order"_s, body);
        if (!self)
            co_return;
        --self->m_onTheirWay;
        if (!reply) {
            self->m_refusals.append(
                u"status %1: %2"_s.arg(reply.error().status).arg(reply.error().message));
            co_return;
        }
        self->m_placed.append(reply->order.id);
        Q_EMIT self->orderPlaced(reply->order.id);
    }(this, m_client, body);
}
