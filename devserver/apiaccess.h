#pragma once

// Who is asking, and what they may do in a place.

#include "accounts.h"
#include "http.h"
#include "places.h"
#include "refusal.h"

namespace DevServer::Api {

// The signed-in account of the request's session cookie; 401 without one.
Outcome<Account> signedIn(const Request &request);

enum class Need { member, owner };

struct PlaceAccess {
    Place place;
    QString role;
};

// The place and the account's role in it: 404 for an unknown place, 403 when
// the account has no access, or when the owner is needed and it is not one.
Outcome<PlaceAccess> access(const Account &account, const QString &placeId, Need need);

} // namespace DevServer::Api
