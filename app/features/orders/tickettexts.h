#pragma once

// The texts of the printed kitchen ticket, exactly as the kitchen reads them.

#include <QString>

namespace TicketTexts {

inline QString orderPrefix()
{
    return QStringLiteral("سفارش ");
}
inline QString customerPrefix()
{
    return QStringLiteral("مشتری: ");
}
inline QString itemTimes()
{
    return QStringLiteral(" × ");
}
inline QString total()
{
    return QStringLiteral("جمع");
}
inline QString notePrefix()
{
    return QStringLiteral("یادداشت مشتری: ");
}
inline QString statusPrefix()
{
    return QStringLiteral("وضعیت: ");
}
// The order's time: day, month name, year and time of day, Iran time.
inline QString timePattern()
{
    return QStringLiteral("d MMMM y، HH:mm");
}

} // namespace TicketTexts
