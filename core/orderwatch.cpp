/*
 * Compares the ids waiting now with those last seen; an order that left and returns counts as new.
 */
#include "orderwatch.h"

void OrderWatch::reset()
{
    known.clear();
    recovering = true;
}

void OrderWatch::connectionLost()
{
    recovering = true;
}

OrderWatch::Notice OrderWatch::observe(const QStringList &submitted)
{
    QStringList fresh;
    QSet<QString> waiting;
    waiting.reserve(submitted.size());
    for (const QString &id : submitted) {
        // An id listed twice is still one order: announce it once.
        if (!known.contains(id) && !waiting.contains(id))
            fresh.append(id);
        waiting.insert(id);
    }
    const bool wasRecovering = recovering;
    known = std::move(waiting);
    recovering = false;

    if (fresh.isEmpty())
        return None{};
    // The count covers all waiting orders: with a known and a, b submitted, it is 2.
    if (wasRecovering)
        return Waiting{known.size()};
    return Fresh{fresh};
}
