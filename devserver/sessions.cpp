/*
 * Keeps a sign-in alive between requests. start() makes a random token with a row in the sessions
 * table, and setCookie() turns that result into the header value for the device. On a later
 * request tokenFrom() picks the token out of the Cookie header, and find() looks it up to get the
 * account. end() removes the row and clearCookie() the device's copy. The table holds only the
 * token's hash, so each lookup has to go through hashOf().
 */
#include "sessions.h"

#include "sql.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QLocale>
#include <QRandomGenerator>

#include <cmath>

using namespace Qt::StringLiterals;

namespace DevServer::Sessions {

namespace {

const QByteArray cookieName = QByteArrayLiteral("velmo_session");
// Shared by setCookie() and clearCookie(): a browser replaces a cookie only when name and path
// match, so clearing with another Path would leave the old one in place.
const QByteArray cookieScope = QByteArrayLiteral("; Path=/velmo/api; HttpOnly; SameSite=Lax");

QByteArray hashOf(const QString &token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
}

QByteArray httpDate(double instant)
{
    const QDateTime at = QDateTime::fromSecsSinceEpoch(qint64(instant), Qt::UTC);
    return QLocale::c().toString(at, u"ddd, dd MMM yyyy hh:mm:ss 'GMT'"_s).toLatin1();
}

} // namespace

Started start(const Account &account, double now)
{
    // Clears out sessions whose token never comes back; find() removes only the one it is asked
    // about.
    Sql::run(u"DELETE FROM sessions WHERE expires <= ?"_s, {now});
    quint32 words[8];
    // Eight 32-bit words make 32 bytes, or 43 characters of URL-safe Base64 without padding, none
    // of them a separator in a Cookie header.
    QRandomGenerator::system()->fillRange(words);
    const QByteArray raw(reinterpret_cast<const char *>(words), sizeof words);
    const QString token = QString::fromLatin1(
        raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    const Started session{token, now + lifetimeSeconds};
    Sql::run(u"INSERT INTO sessions (token_hash, account, expires) VALUES (?, ?, ?)"_s,
             {hashOf(token), account.id, session.expires});
    return session;
}

std::optional<Account> find(const QString &token, double now)
{
    QSqlQuery query = Sql::run(
        u"SELECT accounts.id, accounts.username, sessions.expires FROM sessions"
        u" JOIN accounts ON accounts.id = sessions.account WHERE sessions.token_hash = ?"_s,
        {hashOf(token)});
    if (!query.next())
        return std::nullopt;
    // Same bound as the cleanup in start(): a session whose expiry equals now is already over.
    if (query.value(2).toDouble() <= now) {
        end(token);
        return std::nullopt;
    }
    return Account{query.value(0).toString(), query.value(1).toString()};
}

void end(const QString &token)
{
    Sql::run(u"DELETE FROM sessions WHERE token_hash = ?"_s, {hashOf(token)});
}

std::optional<QString> tokenFrom(const QByteArray &cookieHeader)
{
    for (const QByteArray &pair : cookieHeader.split(';')) {
        const QByteArray trimmed = pair.trimmed();
        const qsizetype equals = trimmed.indexOf('=');
        if (equals > 0 && trimmed.first(equals).trimmed() == cookieName)
            return QString::fromLatin1(trimmed.sliced(equals + 1).trimmed());
    }
    return std::nullopt;
}

QByteArray setCookie(const Started &session, double now)
{
    const qint64 maxAge = qint64(std::floor(session.expires - now));
    return cookieName + '=' + session.token.toLatin1() + "; Max-Age=" + QByteArray::number(maxAge) +
           "; Expires=" + httpDate(session.expires) + cookieScope;
}

QByteArray clearCookie()
{
    return cookieName + "=; Max-Age=0; Expires=Thu, 01 Jan 1970 00:00:00 GMT" + cookieScope;
}

} // namespace DevServer::Sessions
