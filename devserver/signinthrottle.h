#pragma once

// Slows down password guessing: once an account name, or a client address,
// has had too many failed sign-ins within the window, every further try is
// refused unheard until the oldest of those failures leaves the window. A
// successful sign-in clears the account's failures but not the address's, so
// an account of one's own cannot be used to go on guessing another's.

#include <QString>

#include <chrono>
#include <optional>

namespace DevServer::SignInThrottle {

inline constexpr int maxFailuresPerAccount = 5;
// All tries on this loopback-only server come from one address: it allows
// several people a few mistakes each.
inline constexpr int maxFailuresPerClient = 20;
inline constexpr std::chrono::seconds defaultWindow{15 * 60};

void setWindow(std::chrono::seconds window);

// Whole seconds until the account or the client may try again; nothing when
// they may now.
std::optional<int> blockedFor(const QString &username, const QString &client, double now);

void recordFailure(const QString &username, const QString &client, double now);
void recordSuccess(const QString &username);

} // namespace DevServer::SignInThrottle
