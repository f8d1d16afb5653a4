#pragma once

// The texts of the session and the workspace frame, exactly as users read them.

#include <QString>

namespace SessionTexts {

inline QString invalidServer()
{
    return QStringLiteral("نشانی سرور معتبر نیست. نشانی کامل با https وارد کن.");
}
inline QString settingsNotSaved()
{
    return QStringLiteral(
        "تنظیمات روی این رایانه ذخیره نشد؛ پوشهٔ تنظیمات نوشتنی نیست یا جا ندارد. "
        "تا بستن برنامه همین تنظیمات به کار می‌رود.");
}
inline QString signOutQuestion()
{
    return QStringLiteral("با خروج، سفارش‌های تازه دیگر اعلام نمی‌شوند. خارج "
                          "می‌شوی؟");
}
inline QString panelTitle()
{
    return QStringLiteral("پنل کسب‌وکار");
}
inline QString ordersTab()
{
    return QStringLiteral("سفارش‌ها");
}
inline QString menuTab()
{
    return QStringLiteral("منو و موجودی");
}
inline QString salesTab()
{
    return QStringLiteral("فروش");
}
// The place switcher's entry of a place where orders wait: "title — N منتظر".
inline QString waitingAtPlace()
{
    return QStringLiteral(" منتظر");
}
// The banner of orders waiting at another place: "N سفارش منتظر در TITLE — رفتن".
inline QString waitingElsewhere(const QString &count, const QString &title)
{
    return count + QStringLiteral(" سفارش منتظر در ") + title + QStringLiteral(" — رفتن");
}
inline QString settingsTab()
{
    return QStringLiteral("تنظیمات");
}

} // namespace SessionTexts
