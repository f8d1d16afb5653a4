#include "models/rolename.h"

using namespace Qt::StringLiterals;

QString roleName(const QString &role)
{
    if (role == u"owner")
        return u"مالک"_s;
    if (role == u"staff")
        return u"کارمند"_s;
    return u"مدیر سایت"_s;
}
