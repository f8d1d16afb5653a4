#pragma once

// The open orders of a busy place, poll after poll: every poll one order
// leaves (it was delivered) and one new order arrives waiting for an answer.
// By the next poll a new order has often been answered: from then on it has
// the status the sample gives it.

#include "samplereply.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

class OrderStream {
public:
    static constexpr double firstServerTime = 1'700'000'000.5;
    static constexpr int pollSeconds = 5;

    // `shown` orders open at every poll, with `polls` polls after the first.
    OrderStream(int shown, int polls)
        : m_shown(shown)
        , m_orders(QJsonDocument::fromJson(Sample::ordersReplyJson(shown + polls, 0))
                       .object()[QLatin1StringView("items")]
                       .toArray())
    {
    }

    // The server's clock at `poll` (0 is the first): five seconds a poll, and
    // a few milliseconds that differ from poll to poll, as the moment a real
    // server reads its clock does.
    static double serverTime(int poll)
    {
        return firstServerTime + pollSeconds * poll + 0.020 + 0.003 * (poll % 5);
    }

    // The number of the order that is new at `poll` (from 1 on).
    QString newNumber(int poll) const
    {
        const QJsonObject order = m_orders[m_shown + poll - 1].toObject();
        return QString::number(order[QLatin1StringView("number")].toInteger());
    }

    // The reply of open orders at `poll`, newest first, as the server sends it.
    QByteArray reply(int poll) const
    {
        using namespace Qt::StringLiterals;
        QJsonArray items;
        for (int index = poll + m_shown - 1; index >= poll; --index) {
            QJsonObject order = m_orders[index].toObject();
            const int arrival = index - m_shown + 1;
            if (arrival >= 1) {
                // Ten minutes to answer: no reminder falls due during the run.
                order[u"created"_s] = serverTime(arrival);
                order[u"replyBy"_s] = serverTime(arrival) + 600;
                order[u"updated"_s] = serverTime(arrival);
                if (arrival == poll)
                    order[u"status"_s] = u"submitted"_s;
                else if (order[u"status"_s] != u"submitted"_s)
                    order[u"updated"_s] = serverTime(arrival + 1);
            }
            items.append(order);
        }
        const QJsonObject reply{{u"items"_s, items}, {u"serverTime"_s, serverTime(poll)}};
        return QJsonDocument(reply).toJson(QJsonDocument::Compact);
    }

    // The reply of the first poll as the server sends it at `poll`: the same
    // orders, with the server's clock moved on.
    QByteArray unchanged(int poll) const
    {
        QJsonObject first = QJsonDocument::fromJson(reply(0)).object();
        first[QLatin1StringView("serverTime")] = serverTime(poll);
        return QJsonDocument(first).toJson(QJsonDocument::Compact);
    }

private:
    int m_shown;
    QJsonArray m_orders;
};
