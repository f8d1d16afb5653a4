/*
 * Supplies fixed Persian wording as small inline functions, so that several sources can include
 * the header without clashing definitions. Store methods pass whole sentences to show(), hand them
 * to setting() as the confirmation of a change, or put them as a question through setConfirm().
 * Other entries are fragments to be joined to numbers or names, and the spaces at their ends are
 * part of the text.
 */
#pragma once

// The texts the store shows, exactly as users read them.

#include <QString>

namespace StoreTexts {

inline QString invalidServer()
{
    return QStringLiteral("نشانی سرور معتبر نیست. نشانی کامل با https وارد کن.");
}
// Asked by guardDirty(); a yes discards the edits.
inline QString unsavedMenu()
{
    return QStringLiteral("تغییرهای منو ذخیره نشده‌اند. بدون ذخیره ادامه می‌دهی؟");
}
inline QString invalidRange()
{
    return QStringLiteral("بازه معتبر نیست: آغاز باید پیش از پایان باشد و بازه حداکثر ۳۶۶ روز.");
}
inline QString settingsNotSaved()
{
    // The two literals join into one, and the space ending the first keeps the sentences apart.
    return QStringLiteral("تنظیمات روی این رایانه ذخیره نشد؛ پوشهٔ تنظیمات نوشتنی نیست یا جا ندارد. "
                          "تا بستن برنامه همین تنظیمات به کار می‌رود.");
}
inline QString panelTitle()
{
    return QStringLiteral("پنل کسب‌وکار");
}
inline QString orderChangedElsewhere()
{
    return QStringLiteral("این سفارش در دستگاه دیگری تغییر کرده بود؛ وضعیت تازه نشان داده شد.");
}
// Begins with a space so that it can follow a count directly.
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
inline QString nameMissing()
{
    return QStringLiteral("نام مورد را بنویس.");
}
inline QString otherCategory()
{
    return QStringLiteral("سایر");
}
inline QString menuSaved()
{
    return QStringLiteral("منو ذخیره و منتشر شد.");
}
inline QString menuConflict()
{
    // Quotes a command by its label, so the two wordings have to change together.
    return QStringLiteral("منو در جای دیگری تغییر کرده است. تغییرهایت همین‌جا مانده؛ «بازخوانی منو» "
                          "را بزن و دوباره اعمال کن.");
}
inline QString itemNotSaved()
{
    return QStringLiteral("این مورد هنوز ذخیره نشده است.");
}
inline QString availabilityLosesEdits()
{
    return QStringLiteral("تغییرهای ذخیره‌نشدهٔ منو با این کار از بین می‌رود. ادامه می‌دهی؟");
}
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
// The limits are spelled out in the sentence, so a change to the range in setReply() must be
// repeated here.
inline QString replyOutOfRange()
{
    return QStringLiteral("مهلت پاسخ باید بین ۱ تا ۳۰ دقیقه باشد.");
}
// Shown by setStaff() when nothing is left of the name after trimming.
inline QString staffNameMissing()
{
    return QStringLiteral("نام کاربری همکار را بنویس.");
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
inline QString settingsTab()
{
    return QStringLiteral("تنظیمات");
}

} // namespace StoreTexts
