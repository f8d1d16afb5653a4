#include "sql.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QtGlobal>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace DevServer::Sql {

namespace {

// Menus live as JSON arrays in their place's row; order lines and events as
// JSON arrays in their order's row. Times are seconds since 1970 (UTC). An
// account's password is an Argon2id string in `hash` (no salt, 0 iterations),
// or, in rows from before, PBKDF2 over `salt` with `iterations`: see
// Passwords::Stored.
const QStringList schema = {
    u"CREATE TABLE IF NOT EXISTS accounts ("
    " id TEXT PRIMARY KEY, username TEXT NOT NULL UNIQUE,"
    " salt BLOB NOT NULL, iterations INTEGER NOT NULL, hash BLOB NOT NULL)"_s,
    u"CREATE TABLE IF NOT EXISTS sessions ("
    " token_hash BLOB PRIMARY KEY, account TEXT NOT NULL REFERENCES accounts(id),"
    " expires REAL NOT NULL)"_s,
    u"CREATE TABLE IF NOT EXISTS places ("
    " id TEXT PRIMARY KEY, title TEXT NOT NULL, revision INTEGER NOT NULL DEFAULT 1,"
    " menu TEXT NOT NULL DEFAULT '[]', ordering_enabled INTEGER NOT NULL DEFAULT 1,"
    " reply_seconds INTEGER NOT NULL DEFAULT 300, forced_state TEXT, forced_until REAL,"
    " hours TEXT, next_number INTEGER NOT NULL DEFAULT 101)"_s,
    u"CREATE TABLE IF NOT EXISTS access ("
    " place TEXT NOT NULL REFERENCES places(id), account TEXT NOT NULL REFERENCES accounts(id),"
    " role TEXT NOT NULL, PRIMARY KEY (place, account))"_s,
    u"CREATE TABLE IF NOT EXISTS orders ("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT, place TEXT NOT NULL REFERENCES places(id),"
    " number INTEGER NOT NULL, status TEXT NOT NULL, items TEXT NOT NULL,"
    " total INTEGER NOT NULL, note TEXT NOT NULL, customer TEXT NOT NULL,"
    " created REAL NOT NULL, updated REAL NOT NULL, reply_by REAL NOT NULL,"
    " events TEXT NOT NULL)"_s,
    u"CREATE INDEX IF NOT EXISTS orders_by_status ON orders (status, reply_by)"_s,
    u"CREATE INDEX IF NOT EXISTS orders_by_place ON orders (place, updated)"_s,
    u"CREATE INDEX IF NOT EXISTS orders_by_created ON orders (place, created)"_s,
    u"CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL)"_s,
};

// The database holds password hashes and session tokens: only its owner may
// read it or the journal files beside it. SQLite makes those files later, as
// it needs them, so the process keeps a private umask; files from an earlier
// run that were readable by others are made private too.
void keepPrivate(const QString &path)
{
    ::umask(S_IRWXG | S_IRWXO);
    for (const QString &suffix : {u""_s, u"-wal"_s, u"-shm"_s, u"-journal"_s}) {
        if (QFile::exists(path + suffix))
            QFile::setPermissions(path + suffix, QFile::ReadOwner | QFile::WriteOwner);
    }
}

} // namespace

bool open(const QString &path, QString *error)
{
    if (!path.isEmpty())
        keepPrivate(path);
    QSqlDatabase database = QSqlDatabase::addDatabase(u"QSQLITE"_s);
    database.setDatabaseName(path.isEmpty() ? u":memory:"_s : path);
    if (!database.open()) {
        *error = database.lastError().text();
        return false;
    }
    QStringList statements = {u"PRAGMA foreign_keys = ON"_s};
    if (!path.isEmpty())
        statements << u"PRAGMA journal_mode = WAL"_s << u"PRAGMA synchronous = NORMAL"_s;
    statements << schema;
    for (const QString &statement : std::as_const(statements)) {
        QSqlQuery query(database);
        if (!query.exec(statement)) {
            *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

QSqlQuery run(const QString &statement, const QVariantList &values)
{
    QSqlQuery query;
    query.setForwardOnly(true);
    if (!query.prepare(statement)) {
        qWarning("sql: %s", qPrintable(query.lastError().text()));
        return query;
    }
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        qWarning("sql: %s", qPrintable(query.lastError().text()));
    return query;
}

QVariant value(const QString &statement, const QVariantList &values)
{
    QSqlQuery query = run(statement, values);
    return query.next() ? query.value(0) : QVariant();
}

Transaction::Transaction()
    : m_open(QSqlDatabase::database().transaction())
{
}

Transaction::~Transaction()
{
    if (m_open)
        QSqlDatabase::database().rollback();
}

bool Transaction::commit()
{
    if (!m_open)
        return false;
    m_open = false;
    return QSqlDatabase::database().commit();
}

} // namespace DevServer::Sql
