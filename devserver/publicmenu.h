#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace DevServer {

// The published menu of a place as a right-to-left Persian web page, grouped
// by category in menu order, prices in Persian digits; nothing for an unknown
// place.
std::optional<QByteArray> publicMenuPage(const QString &placeId, double now);

// A small page that says the menu was not found.
QByteArray missingMenuPage();

} // namespace DevServer
