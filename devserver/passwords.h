#pragma once

// Passwords as the accounts table keeps them. New ones are Argon2id strings
// made by libsodium; rows written before that hold PBKDF2-HMAC-SHA256, which
// is still accepted and replaced at the account's next good sign-in.
// Everything here but initialise() may run on any thread.

#include <QByteArray>
#include <QString>

#include <optional>

namespace DevServer::Passwords {

// One row's salt, iterations and hash columns. An Argon2id row keeps the whole
// libsodium string, its cost and salt included, in `hash`, with no salt and 0
// iterations; a PBKDF2 row keeps the 32-byte key derived over `salt` with
// `iterations`.
struct Stored {
    QByteArray salt;
    int iterations = 0;
    QByteArray hash;
};

enum class Cost {
    // libsodium's interactive limits: two passes over 64 MiB, a good part of
    // a second, which is what the server uses.
    interactive,
    // libsodium's least: only for tests, whose servers hash their seed's
    // accounts at every start.
    weak,
};

// Starts libsodium and sets the cost of new hashes; false when libsodium
// cannot start. Called once, before any hashing.
bool initialise(Cost cost);

// Nothing when the memory for it cannot be had.
std::optional<Stored> hash(const QString &password);

struct Verdict {
    bool matches = false;
    // The password matched a hash of another cost or in the older format: it
    // is to be hashed anew while it is at hand.
    bool outdated = false;
};

// Compares in time that does not depend on where the hashes differ. A stored
// value that is neither format never matches.
Verdict verify(const QString &password, const Stored &stored);

} // namespace DevServer::Passwords
