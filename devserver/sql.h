#pragma once

// The one SQLite connection of the process (Qt's default connection). Every
// request is served on the main thread, so there is no other user of it.

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace DevServer::Sql {

// Opens the database file at `path`, or a fresh in-memory database when the
// path is empty, and creates the tables that are missing.
bool open(const QString &path, QString *error);

// Prepares and runs one statement with positional values. On failure the
// query is inactive and the driver's message goes to the log.
QSqlQuery run(const QString &statement, const QVariantList &values = {});

// Runs a statement and gives the first column of its first row.
QVariant value(const QString &statement, const QVariantList &values = {});

// All changes made while it lives land together or not at all: they are rolled
// back unless commit() succeeds.
class Transaction {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool commit();

private:
    bool m_open = false;
};

} // namespace DevServer::Sql
