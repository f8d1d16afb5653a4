/*
 * Supplies MenuEditor's Persian wording: questions put before edits are lost, notices of an
 * outcome, and a category for items given none.
 */
#pragma once

// The texts of menu editing, exactly as users read them.

#include <QString>

namespace MenuTexts {

inline QString unsavedMenu()
{
    return QStringLiteral(
        "تغییرهای منو ذخیره نشده‌اند. بدون ذخیره ادامه "
        "می‌دهی؟");
}
inline QString nameMissing()
{
    return QStringLiteral("نام مورد را بنویس.");
}
// Stored as an item's category rather than shown as a message, so a new wording would put later
// items in a different category.
inline QString otherCategory()
{
    return QStringLiteral("سایر");
}
inline QString menuSaved()
{
    return QStringLiteral("منو ذخیره و منتشر شد.");
}
// Tells the user that the edits are still there, so the conflict branch of MenuEditor::save must
// keep them.
inline QString menuConflict()
{
    return QStringLiteral("منو در جای دیگری تغییر کرده است. تغییرهایت همین‌جا مانده؛ "
                          "«بازخوانی "
                          "منو» "
                          "را بزن و دوباره اعمال کن.");
}
inline QString itemNotSaved()
{
    return QStringLiteral("این مورد هنوز ذخیره نشده است.");
}
inline QString availabilityLosesEdits()
{
    return QStringLiteral("تغییرهای ذخیره‌نشدهٔ منو با این کار از بین می‌رود. "
                          "ادامه "
                          "می‌دهی؟");
}

} // namespace MenuTexts
