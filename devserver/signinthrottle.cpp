#include "signinthrottle.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <cmath>
#include <utility>

namespace DevServer::SignInThrottle {

namespace {

struct Failure {
    double at;
    QString client;
};

double windowSeconds = double(defaultWindow.count());

// The tries at one account name, known or not.
struct AccountTries {
    QList<Failure> failures; // within the window, oldest first
    QHash<QString, int> unsettledByClient;
    int unsettled = 0;
    // While the account is slowed down, the earliest its next check may run.
    double nextCheck = 0;

    void forgetOld(double now)
    {
        while (!failures.isEmpty() && failures.first().at <= now - windowSeconds)
            failures.removeFirst();
    }

    bool isEmpty() const { return failures.isEmpty() && unsettled == 0; }

    // The times of the client's failures, oldest first.
    QList<double> failuresOf(const QString &client) const
    {
        QList<double> times;
        for (const Failure &failure : failures) {
            if (failure.client == client)
                times.append(failure.at);
        }
        return times;
    }
};

QHash<QString, AccountTries> accounts;
qsizetype sweepAbove = 64;

// Forgets the accounts with nothing left in the window once the table has
// doubled since the last time, so that guesses at ever new names cannot grow
// it for good.
void sweep(double now)
{
    if (accounts.size() <= sweepAbove)
        return;
    for (auto tries = accounts.begin(); tries != accounts.end();) {
        tries->forgetOld(now);
        tries = tries->isEmpty() ? accounts.erase(tries) : std::next(tries);
    }
    sweepAbove = std::max<qsizetype>(64, 2 * accounts.size());
}

void forgetIfEmpty(const QString &username)
{
    const auto tries = accounts.find(username);
    if (tries != accounts.end() && tries->isEmpty())
        accounts.erase(tries);
}

} // namespace

void setWindow(std::chrono::seconds window)
{
    windowSeconds = double(window.count());
}

std::expected<Attempt, int> admit(const QString &username, const QString &client, double now)
{
    sweep(now);
    AccountTries &tries = accounts[username];
    tries.forgetOld(now);

    const QList<double> failed = tries.failuresOf(client);
    const int underWay = tries.unsettledByClient.value(client);
    if (failed.size() + underWay >= maxFailuresPerAddress) {
        // Tries still under way are answered within moments; failures wait
        // for the oldest that makes up the limit to leave the window.
        const double until = failed.size() >= maxFailuresPerAddress
                                 ? failed[failed.size() - maxFailuresPerAddress] + windowSeconds
                                 : now + 1;
        return std::unexpected(std::max(1, int(std::ceil(until - now))));
    }

    const bool slowedDown = tries.failures.size() + tries.unsettled >= slowDownAfter;
    const double checkAt = slowedDown ? std::max(now, tries.nextCheck) : now;
    tries.nextCheck = checkAt + slowDownSeconds;
    ++tries.unsettledByClient[client];
    ++tries.unsettled;
    return Attempt(username, client, checkAt);
}

Attempt::Attempt(const QString &username, const QString &client, double checkAt)
    : m_username(username)
    , m_client(client)
    , m_checkAt(checkAt)
{
}

Attempt::Attempt(Attempt &&other) noexcept
    : m_username(std::move(other.m_username))
    , m_client(std::move(other.m_client))
    , m_checkAt(other.m_checkAt)
    , m_settled(std::exchange(other.m_settled, true))
{
}

Attempt::~Attempt()
{
    if (m_settled)
        return;
    settle();
    forgetIfEmpty(m_username);
}

void Attempt::settle()
{
    m_settled = true;
    // Present: a table entry with tries under way is never forgotten.
    AccountTries &tries = accounts[m_username];
    --tries.unsettled;
    if (--tries.unsettledByClient[m_client] <= 0)
        tries.unsettledByClient.remove(m_client);
}

void Attempt::failed(double now)
{
    if (m_settled)
        return;
    settle();
    accounts[m_username].failures.append({now, m_client});
}

void Attempt::succeeded()
{
    if (m_settled)
        return;
    settle();
    AccountTries &tries = accounts[m_username];
    tries.failures.removeIf([this](const Failure &failure) { return failure.client == m_client; });
    forgetIfEmpty(m_username);
}

} // namespace DevServer::SignInThrottle
