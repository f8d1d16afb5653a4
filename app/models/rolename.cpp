/*
 * Picks the Persian label for a role's kind; None and Other share the one after the switch.
 */
#include "models/rolename.h"

using namespace Qt::StringLiterals;

QString roleName(const PlaceRole &role)
{
    switch (role.kind()) {
    case PlaceRole::Kind::Owner:
        return u"مالک"_s;
    case PlaceRole::Kind::Staff:
        return u"کارمند"_s;
    case PlaceRole::Kind::None:
    case PlaceRole::Kind::Other:
        break;
    }
    return u"مدیر سایت"_s;
}
