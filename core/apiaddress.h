#pragma once

// The base of the server interface for an address as the user typed it.

#include <QString>
#include <QUrl>

#include <optional>

namespace ApiAddress {

// Nothing when the address is not acceptable: not https (http only for the
// loopback host), with credentials, a query or a fragment.
std::optional<QUrl> baseFrom(const QString &typed);

// The transport rule of every address the client talks to: https to any host,
// plain http only to the loopback host (its literal spellings, as given).
bool isSafeTransport(const QString &scheme, const QString &host);

// Whether a request to `from` may follow a redirect to `to`: only within the
// same origin (scheme, host and port), so that the cookie and anything sent
// stay with the server they were meant for, and only over a safe transport.
bool mayRedirect(const QUrl &from, const QUrl &to);

} // namespace ApiAddress
