// Sign-in, sign-out, who is signed in, and the places of the account.

#include "apihandlers.h"
#include "clock.h"
#include "serverlogging.h"
#include "sessions.h"
#include "signinthrottle.h"
#include "texts.h"

#include <QCoroTimer>
#include <QJsonArray>

#include <chrono>
#include <cmath>

using namespace Qt::StringLiterals;

namespace DevServer::Api {

namespace {

constexpr int maxPasswordLength = 1000;

QJsonObject meJson(const Account &account)
{
    return {{u"id"_s, account.id}, {u"username"_s, account.username}};
}

// The account a sign-in was for, by id; what was typed is never logged, as
// it may be a password typed into the wrong field.
QByteArray accountFor(const QString &username)
{
    const auto account = Accounts::byUsername(username);
    return account ? account->id.toUtf8() : "unknown"_ba;
}

} // namespace

QCoro::Task<Reply> login(const Request &request)
{
    auto fields = Fields::fromBody(request.body);
    if (!fields)
        co_return Reply::refusal(fields.error());
    const QString username = fields->text(u"username"_s);
    const QString password = fields->text(u"password"_s, maxPasswordLength);
    if (fields->problem())
        co_return Reply::refusal(*fields->problem());

    // Refused before the password is even checked, so that a guesser learns
    // nothing while blocked, and spends no hashing time of the server's.
    auto attempt = SignInThrottle::admit(username, request.client, now());
    if (!attempt) {
        qCInfo(lcServer, "sign-in throttled account=%s client=%s retry_after=%lld",
               accountFor(username).constData(), qUtf8Printable(request.client),
               qlonglong(attempt.error()));
        Reply reply = Reply::error(429, Text::tooManyAttempts());
        reply.addHeader("Retry-After", QByteArray::number(attempt.error()));
        co_return reply;
    }
    if (const double wait = attempt->checkAt() - now(); wait > 0) {
        const std::chrono::milliseconds delay(qint64(std::ceil(wait * 1000)));
        co_await QCoro::sleepFor(delay);
    }
    // The outcome counts whether or not the client is still there to hear it:
    // leaving early neither spares a guess nor loses a renewed hash.
    const auto account = co_await Accounts::signIn(username, password);
    const double at = now();
    if (!account) {
        qCInfo(lcServer, "sign-in refused account=%s client=%s", accountFor(username).constData(),
               qUtf8Printable(request.client));
        attempt->failed(at);
        co_return Reply::error(401, Text::badCredentials());
    }
    qCInfo(lcServer, "sign-in succeeded account=%s client=%s", qUtf8Printable(account->id),
           qUtf8Printable(request.client));
    attempt->succeeded();
    const Sessions::Started session = Sessions::start(*account, at);
    Reply reply = Reply::json({{u"ok"_s, true}, {u"me"_s, meJson(*account)}});
    reply.addHeader("Set-Cookie", Sessions::setCookie(session, at));
    co_return reply;
}

Reply logout(const Request &request)
{
    // Signing out always succeeds: a session that is already gone is ended.
    if (const auto token = Sessions::tokenFrom(request.cookies)) {
        qCInfo(lcServer, "signed out client=%s", qUtf8Printable(request.client));
        Sessions::end(*token);
    }
    Reply reply = Reply::ok();
    reply.addHeader("Set-Cookie", Sessions::clearCookie());
    return reply;
}

Reply me(const Request &request)
{
    // Without a session cookie nobody is signed in; a cookie whose session is
    // unknown or over is refused like any other signed-in request.
    if (!Sessions::tokenFrom(request.cookies))
        return Reply::json({{u"me"_s, QJsonValue::Null}});
    const auto account = signedIn(request);
    if (!account)
        return Reply::refusal(account.error());
    return Reply::json({{u"me"_s, meJson(*account)}});
}

Reply panels(const Request &request)
{
    const auto account = signedIn(request);
    if (!account)
        return Reply::refusal(account.error());
    QJsonArray items;
    for (const auto &[place, role] : Places::managedBy(account->id))
        items.append(place.panelJson(role));
    return Reply::json({{u"items"_s, items}});
}

} // namespace DevServer::Api
