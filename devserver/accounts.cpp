#include "accounts.h"

#include "passwords.h"
#include "sql.h"

#include <QCoroFuture>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace DevServer::Accounts {

namespace {

struct Row {
    Account account;
    Passwords::Stored password;
};

struct Check {
    bool matches = false;
    // A hash in the current format, when the stored one was outdated.
    std::optional<Passwords::Stored> renewed;
};

// Each Argon2id hash holds 64 MiB while it runs: a few at a time keep the
// server's memory bounded however many sign-ins come at once. Two at least,
// so that one slow check does not hold up every other sign-in.
QThreadPool &hashingThreads()
{
    static QThreadPool *const pool = [] {
        auto *threads = new QThreadPool;
        threads->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 2, 4));
        return threads;
    }();
    return *pool;
}

std::optional<Row> rowOf(const QString &username)
{
    QSqlQuery query =
        Sql::run(u"SELECT id, username, salt, iterations, hash FROM accounts WHERE username = ?"_s,
                 {username});
    if (!query.next())
        return std::nullopt;
    return Row{
        {query.value(0).toString(), query.value(1).toString()},
        {query.value(2).toByteArray(), query.value(3).toInt(), query.value(4).toByteArray()}};
}

// Runs on a hashing thread.
Check check(const QString &password, const std::optional<Passwords::Stored> &stored)
{
    if (!stored) {
        static const std::optional<Passwords::Stored> stranger = Passwords::hash(u"-"_s);
        if (stranger)
            Passwords::verify(password, *stranger);
        return {};
    }
    const Passwords::Verdict verdict = Passwords::verify(password, *stored);
    if (!verdict.matches)
        return {};
    return {true, verdict.outdated ? Passwords::hash(password) : std::nullopt};
}

} // namespace

bool add(const Account &account, const QString &password)
{
    const auto stored = Passwords::hash(password);
    return stored &&
           Sql::run(u"INSERT INTO accounts (id, username, salt, iterations, hash)"
                    u" VALUES (?, ?, ?, ?, ?)"_s,
                    {account.id, account.username, stored->salt, stored->iterations, stored->hash})
               .isActive();
}

std::optional<Account> byId(const QString &id)
{
    QSqlQuery query = Sql::run(u"SELECT id, username FROM accounts WHERE id = ?"_s, {id});
    if (!query.next())
        return std::nullopt;
    return Account{query.value(0).toString(), query.value(1).toString()};
}

std::optional<Account> byUsername(const QString &username)
{
    QSqlQuery query =
        Sql::run(u"SELECT id, username FROM accounts WHERE username = ?"_s, {username});
    if (!query.next())
        return std::nullopt;
    return Account{query.value(0).toString(), query.value(1).toString()};
}

QCoro::Task<std::optional<Account>> signIn(QString username, QString password)
{
    const std::optional<Row> row = rowOf(username);
    const auto stored = row ? std::optional(row->password) : std::nullopt;
    const QFuture<Check> checking = QtConcurrent::run(
        &hashingThreads(), [password, stored] { return check(password, stored); });
    const Check checked = co_await checking;
    if (!row || !checked.matches)
        co_return std::nullopt;
    // The password is at hand only now. The old hash is named in the update:
    // a sign-in that renewed it meanwhile is not undone.
    if (checked.renewed) {
        Sql::run(u"UPDATE accounts SET salt = ?, iterations = ?, hash = ?"
                 u" WHERE id = ? AND hash = ?"_s,
                 {checked.renewed->salt, checked.renewed->iterations, checked.renewed->hash,
                  row->account.id, row->password.hash});
    }
    co_return row->account;
}

} // namespace DevServer::Accounts
