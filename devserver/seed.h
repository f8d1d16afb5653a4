#pragma once

// A seed: places with their menus, hours and staff, accounts with demo
// passwords, and past orders, read from JSON into an empty database. Order
// times are given relative to the start ("minutesAgo") so that the demo always
// looks fresh, or as instants ("created") where a test needs exact times.

#include <QList>
#include <QString>
#include <QStringList>

#include <expected>

namespace DevServer {

// An account of the seed as it is announced at start: the password is the
// seed's demo password, never a real one.
struct SeedAccount {
    QString username;
    QString password;
    QStringList access; // "owner of …", "staff of …"
};

// Loads the seed file; all of it or nothing. The error is a line for the
// console.
std::expected<QList<SeedAccount>, QString> loadSeed(const QString &path, double now);

} // namespace DevServer
