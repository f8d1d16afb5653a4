#pragma once

// The texts of the sales report, exactly as users read them.

#include <QString>

namespace SalesTexts {

inline QString invalidRange()
{
    return QStringLiteral("بازه معتبر نیست: آغاز باید پیش از پایان باشد و بازه حداکثر ۳۶۶ روز.");
}

} // namespace SalesTexts
