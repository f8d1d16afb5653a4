#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace DevServer {

struct Account {
    QString id;
    QString username;
};

namespace Accounts {

// Keeps the password only as a salted hash. False when the id or the username
// is taken, or the password cannot be hashed.
bool add(const Account &account, const QString &password);

std::optional<Account> byId(const QString &id);
std::optional<Account> byUsername(const QString &username);

// The account when the password is its own; its hash is brought up to the
// current format and cost on the way. The hashing runs on a worker thread, so
// the server goes on serving meanwhile. An unknown username costs the same
// work as a known one, so that timing does not tell them apart.
QCoro::Task<std::optional<Account>> signIn(QString username, QString password);

} // namespace Accounts

} // namespace DevServer
