#pragma once

// Sign-in sessions: a random token in an HttpOnly cookie on the device, and
// only a hash of it on the server, for thirty days.

#include "accounts.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace DevServer::Sessions {

inline constexpr double lifetimeSeconds = 30 * 24 * 3600;

struct Started {
    QString token;
    double expires = 0;
};

Started start(const Account &account, double now);

// The account of a live session; a session past its time is ended here.
std::optional<Account> find(const QString &token, double now);

void end(const QString &token);

// The session token in a "Cookie" header, if there is one.
std::optional<QString> tokenFrom(const QByteArray &cookieHeader);

// "Set-Cookie" values that hand the token to the device and take it back.
QByteArray setCookie(const Started &session, double now);
QByteArray clearCookie();

} // namespace DevServer::Sessions
