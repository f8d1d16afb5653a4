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

PasswordHash hashPassword(const QString &password);

// Compares in time that does not depend on where the hashes differ.
bool verifyPassword(const QString &password, const PasswordHash &stored);

} // namespace DevServer
