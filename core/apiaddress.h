#pragma once

// The base of the server interface for an address as the user typed it.

#include <QString>
#include <QUrl>

#include <optional>

namespace ApiAddress {

// Nothing when the address is not acceptable: not https (http only for the
// loopback host), with credentials, a query or a fragment.
std::optional<QUrl> baseFrom(const QString &typed);

} // namespace ApiAddress
