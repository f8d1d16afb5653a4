#include "signinthrottle.h"

#include <QHash>
#include <QList>

#include <cmath>

namespace DevServer::SignInThrottle {

namespace {

struct Failures {
    // When each failure happened, oldest first, per account name or address.
    QHash<QString, QList<double>> byKey;

    // The failures of the key still within the window; keys without any are
    // forgotten, so that what is kept stays bounded by the limits.
    const QList<double> &recent(const QString &key, double now)
    {
        static const QList<double> none;
        const auto found = byKey.find(key);
        if (found == byKey.end())
            return none;
        while (!found->isEmpty() && found->first() <= now - windowSeconds)
            found->removeFirst();
        if (found->isEmpty()) {
            byKey.erase(found);
            return none;
        }
        return *found;
    }

    // When the key may try again, if it has reached `limit` failures.
    std::optional<double> blockedUntil(const QString &key, int limit, double now)
    {
        const QList<double> &times = recent(key, now);
        if (times.size() < limit)
            return std::nullopt;
        return times[times.size() - limit] + windowSeconds;
    }

    static inline double windowSeconds = double(defaultWindow.count());
};

Failures accounts;
Failures clients;

} // namespace

void setWindow(std::chrono::seconds window)
{
    Failures::windowSeconds = double(window.count());
}

std::optional<int> blockedFor(const QString &username, const QString &client, double now)
{
    const auto account = accounts.blockedUntil(username, maxFailuresPerAccount, now);
    const auto address = clients.blockedUntil(client, maxFailuresPerClient, now);
    if (!account && !address)
        return std::nullopt;
    const double until = std::max(account.value_or(now), address.value_or(now));
    return std::max(1, int(std::ceil(until - now)));
}

void recordFailure(const QString &username, const QString &client, double now)
{
    accounts.byKey[username].append(now);
    clients.byKey[client].append(now);
}

void recordSuccess(const QString &username)
{
    accounts.byKey.remove(username);
}

} // namespace DevServer::SignInThrottle
