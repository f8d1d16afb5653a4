#pragma once

// Slows down password guessing without handing anyone a way to lock the
// owner out.
//
// Failures count per account and address together: once one address has
// failed too often for an account within the window, every further try of
// it for that account is refused unheard until the oldest of those failures
// leaves the window. A loopback client can pick any of millions of addresses,
// so beyond that an account that has had many failures within the window,
// from anywhere, has its passwords checked at most one a second. That only
// delays a try, never refuses it: the right password from an address that has
// not failed is always heard. A successful sign-in clears the failures of its
// own address for the account, not those of others.

#include <QString>

#include <chrono>
#include <expected>

namespace DevServer::SignInThrottle {

inline constexpr int maxFailuresPerAddress = 5;
inline constexpr int slowDownAfter = 5;
inline constexpr double slowDownSeconds = 1.0;
inline constexpr std::chrono::seconds defaultWindow{15 * 60};

void setWindow(std::chrono::seconds window);

// A sign-in let through to have its password checked. It counts against its
// account and address as if it had failed until it is settled, so that tries
// sent all at once cannot pass the limit before their answers are known; one
// dropped unsettled counts as neither.
class Attempt {
public:
    Attempt(Attempt &&other) noexcept;
    Attempt &operator=(Attempt &&) = delete;
    ~Attempt();

    // When the password may be checked: at once, or later while the account
    // is slowed down.
    double checkAt() const { return m_checkAt; }

    void failed(double now);
    void succeeded();

private:
    friend std::expected<Attempt, int> admit(const QString &, const QString &, double);
    Attempt(const QString &username, const QString &client, double checkAt);
    void settle();

    QString m_username;
    QString m_client;
    double m_checkAt;
    bool m_settled = false;
};

// A try at the account `username` from the address `client`, or the whole
// seconds until that address may try the account again.
std::expected<Attempt, int> admit(const QString &username, const QString &client, double now);

} // namespace DevServer::SignInThrottle
