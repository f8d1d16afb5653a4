/*
 * Prepares a panel profile on disk: signIn() logs in and copies the session's cookies into the
 * profile's cookie file, and choosePlace() writes the settings file. Both need the same folder
 * that profileEnvironment() gets.
 */
#include "benchprofile.h"

#include "apiclient.h"
#include "cookiestore.h"
#include "platform/settingspreferences.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>

using namespace Qt::StringLiterals;

// The files the panel reads are CookieStore::defaultPath() and
// SettingsPreferences::defaultFilePath() under the folders of
// profileEnvironment().

std::optional<QString> signIn(const QString &folder, const QString &origin, const Account &account)
{
    const std::optional<QUrl> apiBase = APIClient::apiBaseFrom(origin);
    if (!apiBase)
        return u"not a server address: %1"_s.arg(origin);
    const APIClient client(*apiBase, false);
    // Blocks until the login has finished, so the cookie jar is read only after the reply.
    const APIResult<void> signedIn =
        QCoro::waitFor(client.login(account.username, account.password));
    if (!signedIn)
        return signedIn.error().message;

    CookieStore cookies(folder + u"/data/tavrin/cookies.txt"_s);
    // Only the cookies that would be sent to the API address are copied.
    for (const QNetworkCookie &cookie : client.cookieStorage()->cookiesForUrl(*apiBase))
        cookies.insertCookie(cookie);
    return std::nullopt;
}

void choosePlace(const QString &folder, const QString &origin, const QString &place,
                 const QStringList &quiet)
{
    SettingsPreferences settings(folder + u"/config/tavrin/panel.conf"_s);
    settings.setServerURL(origin);
    settings.setPlace(place);
    settings.setQuietPlaces(quiet);
}
