#pragma once

// The texts of the orders and their announcements, exactly as users read them.

#include <QString>

namespace OrderTexts {

inline QString orderChangedElsewhere()
{
    return QStringLiteral("این سفارش در دستگاه دیگری تغییر کرده بود؛ وضعیت تازه نشان داده شد.");
}
inline QString waitingSuffix()
{
    return QStringLiteral(" سفارش منتظر پاسخ شماست.");
}
inline QString freshOrderTitle()
{
    return QStringLiteral(" · سفارش تازه ");
}
inline QString itemTimes()
{
    return QStringLiteral(" × ");
}
inline QString lineSeparator()
{
    return QStringLiteral("، ");
}
inline QString totalSeparator()
{
    return QStringLiteral(" — ");
}
inline QString tomanSuffix()
{
    return QStringLiteral(" تومان");
}

} // namespace OrderTexts
