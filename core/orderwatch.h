#pragma once

// Decides after each poll of the open orders what to announce: every order
// that started waiting since the last poll, or, when the memory of the last
// poll cannot be trusted (at start, after leaving a place, after the server was
// out of reach), one summary of how many orders are waiting.

#include <QSet>
#include <QString>
#include <QStringList>

#include <variant>

struct OrderWatch {
    // Announce each of these orders.
    struct Fresh {
        QStringList ids;
        bool operator==(const Fresh &) const = default;
    };
    // Announce once that this many orders are waiting.
    struct Waiting {
        qsizetype count = 0;
        bool operator==(const Waiting &) const = default;
    };
    // Announce nothing.
    struct None {
        bool operator==(const None &) const = default;
    };
    using Notice = std::variant<Fresh, Waiting, None>;

    // The orders waiting for an answer at the last observation.
    QSet<QString> known;
    // True while `known` may not match what the user has been told.
    bool recovering = true;

    void reset();
    // Keeps `known`, so orders that were already waiting are not new afterwards.
    void connectionLost();
    // Takes the ids of all orders now waiting for an answer, in list order.
    Notice observe(const QStringList &submitted);

    bool operator==(const OrderWatch &) const = default;
};
