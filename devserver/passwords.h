#pragma once

#include <QByteArray>
#include <QString>

namespace DevServer {

// A password as it is kept: PBKDF2 with SHA-256 over a random salt of its own.
// The iteration count is kept with it so that it can be raised later without
// invalidating stored hashes.
struct PasswordHash {
    QByteArray salt;
    int iterations = 0;
    QByteArray hash;
};

namespace Passwords {

// Current guidance for PBKDF2-HMAC-SHA256.
inline constexpr int defaultIterations = 600000;

// The iterations of every new hash; tests lower it to start quickly.
void setIterations(int iterations);
int iterations();

} // namespace Passwords

PasswordHash hashPassword(const QString &password);

// Compares in time that does not depend on where the hashes differ.
bool verifyPassword(const QString &password, const PasswordHash &stored);

// The stored hash took fewer iterations than new ones do.
bool isOutdated(const PasswordHash &stored);

} // namespace DevServer
