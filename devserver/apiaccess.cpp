/*
 * Turns a session cookie into an account, and an account into its role in a place. access() relies
 * on the account that signedIn() has established, and refuses an unknown place before it looks at
 * roles.
 */
#include "apiaccess.h"

#include "clock.h"
#include "sessions.h"
#include "texts.h"

namespace DevServer::Api {

Outcome<Account> signedIn(const Request &request)
{
    const auto token = Sessions::tokenFrom(request.cookies);
    // No cookie and a token without a session end in the same 401.
    const auto account = token ? Sessions::find(*token, now()) : std::nullopt;
    if (!account)
        return refuse(401, Text::notSignedIn());
    return *account;
}

Outcome<PlaceAccess> access(const Account &account, const QString &placeId, Need need)
{
    auto place = Places::find(placeId);
    if (!place)
        return refuse(404, Text::unknownPlace());
    const auto role = Places::roleOf(placeId, account.id);
    if (!role)
        return refuse(403, Text::noAccess());
    // A member's call accepts any role, the owner's included.
    if (need == Need::owner && *role != u"owner")
        return refuse(403, Text::ownerOnly());
    return PlaceAccess{std::move(*place), *role};
}

} // namespace DevServer::Api
