/*
 * Holds the fixed Persian wording for orders, their notifications and the state of the connection.
 * Whole sentences stand alone, while the fragments carry their own spaces and separators, so
 * callers join them to numbers and names without adding any. The functions are inline so that
 * several sources can include them.
 */
#pragma once

// The texts of the orders and their announcements, exactly as users read them.

#include "fa.h"

#include <QString>

namespace OrderTexts {

inline QString orderChangedElsewhere()
{
    return QStringLiteral("این سفارش در دستگاه دیگری تغییر کرده بود؛ وضعیت تازه نشان داده شد.");
}
inline QString noLongerWaiting()
{
    return QStringLiteral("این سفارش دیگر منتظر پاسخ نیست.");
}
// Follows a count directly; the space at its start keeps the two apart.
inline QString waitingSuffix()
{
    return QStringLiteral(" سفارش منتظر پاسخ شماست.");
}
inline QString freshOrderTitle()
{
    // Stands between the place's title and the order's number, and so has a space at both ends.
    return QStringLiteral(" · سفارش تازه ");
}
inline QString itemTimes()
{
    return QStringLiteral(" × ");
}
// After the item lines shown one by one, the count of the rest: "و ۳ قلم دیگر".
inline QString moreItems(qsizetype count)
{
    return QStringLiteral("و ") + Fa::number(count) + QStringLiteral(" قلم دیگر");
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
// Added to the end of a finished notification title, which is why it opens with its own separator.
inline QString reminderSuffix()
{
    return QStringLiteral(" · یک دقیقه تا پایان مهلت پاسخ");
}
inline QString connectionLost()
{
    // Adjacent literals become one string, so the breaks here are not seen by users. The space
    // between two words has to be inside one of the pieces.
    return QStringLiteral("بیش از یک دقیقه است که ارتباط با سرور قطع است؛ سفارش‌های "
                          "تازه "
                          "دیده "
                          "نمی‌شوند.");
}
inline QString connectionBack()
{
    return QStringLiteral("ارتباط با سرور برقرار شد.");
}
inline QString lastUpdatePrefix()
{
    return QStringLiteral("آخرین به‌روزرسانی: ");
}
inline QString offline()
{
    return QStringLiteral("ارتباط با سرور قطع است");
}
inline QString startAtLoginNotSaved()
{
    return QStringLiteral("باز شدن پنل هنگام ورود به رایانه تنظیم نشد؛ پوشهٔ شروع خودکار روی این "
                          "رایانه نوشتنی نیست.");
}

} // namespace OrderTexts
