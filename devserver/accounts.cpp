#include "accounts.h"

#include "passwords.h"
#include "sql.h"

using namespace Qt::StringLiterals;

namespace DevServer::Accounts {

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

std::optional<Account> signIn(const QString &username, const QString &password)
{
    QSqlQuery query =
        Sql::run(u"SELECT id, username, salt, iterations, hash FROM accounts WHERE username = ?"_s,
                 {username});
    if (!query.next()) {
        static const std::optional<Passwords::Stored> stranger = Passwords::hash(u"-"_s);
        if (stranger)
            Passwords::verify(password, *stranger);
        return std::nullopt;
    }
    const Passwords::Stored stored{query.value(2).toByteArray(), query.value(3).toInt(),
                                   query.value(4).toByteArray()};
    const Passwords::Verdict verdict = Passwords::verify(password, stored);
    if (!verdict.matches)
        return std::nullopt;
    const Account account{query.value(0).toString(), query.value(1).toString()};
    // The password is at hand only now: a hash in the older format, or of
    // another cost, is replaced by one of the current.
    if (verdict.outdated) {
        if (const auto renewed = Passwords::hash(password)) {
            Sql::run(u"UPDATE accounts SET salt = ?, iterations = ?, hash = ? WHERE id = ?"_s,
                     {renewed->salt, renewed->iterations, renewed->hash, account.id});
        }
    }
    return account;
}

} // namespace DevServer::Accounts
