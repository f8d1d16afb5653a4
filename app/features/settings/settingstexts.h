/*
 * Supplies the confirmations, the refusals and the one question that PlaceSettings shows.
 */
#pragma once

// The texts of the place settings, exactly as users read them.

#include <QString>

namespace SettingsTexts {

inline QString openStateSaved()
{
    return QStringLiteral("وضعیت ثبت شد.");
}
inline QString orderingSaved()
{
    return QStringLiteral("تنظیم سفارش ثبت شد.");
}
inline QString replySaved()
{
    return QStringLiteral("مهلت پاسخ ثبت شد.");
}
inline QString staffSaved()
{
    return QStringLiteral("دسترسی همکاران به‌روز شد.");
}
// The name takes the place of %1; the caller shortens it beforehand.
inline QString staffRemoval(const QString &name)
{
    return QStringLiteral("دسترسی %1 برداشته شود؟").arg(name);
}
// The limits are written out in the text and must change together with those in
// PlaceSettings::setReply().
inline QString replyOutOfRange()
{
    return QStringLiteral("مهلت پاسخ باید بین ۱ تا ۳۰ دقیقه باشد.");
}
inline QString staffNameMissing()
{
    return QStringLiteral("نام کاربری همکار را بنویس.");
}

} // namespace SettingsTexts
