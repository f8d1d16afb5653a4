#pragma once

#include <QByteArray>

namespace DevServer {

// PBKDF2 with HMAC-SHA-256 (RFC 8018), giving one 32-byte block. Each
// iteration costs two SHA-256 compressions, with the padded key's state
// computed once, so that hundreds of thousands of iterations stay well under
// a second.
QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations);

} // namespace DevServer
