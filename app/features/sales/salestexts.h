#pragma once

// The texts of the sales report, exactly as users read them.

#include <QString>
#include <QStringList>

namespace SalesTexts {

inline QString invalidRange()
{
    return QStringLiteral("بازه معتبر نیست: آغاز باید پیش از پایان باشد و بازه حداکثر ۳۶۶ روز.");
}

// The header rows of the two sections of the CSV file.
inline QStringList csvDayColumns()
{
    return {QStringLiteral("تاریخ شمسی"), QStringLiteral("تاریخ میلادی"),
            QStringLiteral("سفارش‌های تحویل‌شده"),
            QStringLiteral("ارزش سفارش‌های تحویل‌شده (تومان)")};
}
inline QStringList csvOrderColumns()
{
    return {QStringLiteral("شماره سفارش"),
            QStringLiteral("زمان ثبت (ISO، وقت ایران)"),
            QStringLiteral("تاریخ و ساعت ثبت"),
            QStringLiteral("وضعیت"),
            QStringLiteral("مشتری"),
            QStringLiteral("اقلام"),
            QStringLiteral("مبلغ (تومان)")};
}

// A path inside Persian text: isolated left to right (LRI … PDI), so that
// its slashes and Latin names keep their order.
inline QString path(const QString &shownPath)
{
    return QStringLiteral("\u2066") + shownPath + QStringLiteral("\u2069");
}
// The same in guillemets. A message that begins with one starts with the
// right-to-left mark: Qt finds a line's direction from its first letter,
// isolated or not, which would be the path's.
inline QString quoted(const QString &shownPath)
{
    return QStringLiteral("«") + path(shownPath) + QStringLiteral("»");
}
inline QString rightToLeft()
{
    return QStringLiteral("\u200F");
}

inline QString exported(const QString &shownFile)
{
    return QStringLiteral("گزارش فروش ذخیره شد: ") + path(shownFile);
}

// The save dialog's first step of a path in the home folder.
inline QString homeFolder()
{
    return QStringLiteral("خانه");
}

// Why the report was not saved; each leaves the dialog open on the typed name.
inline QString noName()
{
    return QStringLiteral("نام فایل را بنویس.");
}
inline QString badCharacter()
{
    return QStringLiteral("نام فایل نویسهٔ نامعتبر دارد؛ آن را پاک کن.");
}
inline QString fileExists(const QString &shownFile)
{
    return rightToLeft() + quoted(shownFile) + QStringLiteral(" از پیش هست. ") +
           QStringLiteral("برای نوشتن روی آن «جایگزین کن» را بزن یا نام دیگری بنویس.");
}
inline QString noFolder(const QString &shownFolder)
{
    return QStringLiteral("پوشهٔ ") + quoted(shownFolder) +
           QStringLiteral(" وجود ندارد؛ پوشهٔ دیگری را انتخاب کن.");
}
inline QString notAFolder(const QString &shownFolder)
{
    return rightToLeft() + quoted(shownFolder) +
           QStringLiteral(" پوشه نیست؛ پوشهٔ دیگری را انتخاب کن.");
}
inline QString isAFolder(const QString &shownFile)
{
    return rightToLeft() + quoted(shownFile) +
           QStringLiteral(" پوشه است؛ نام دیگری برای فایل بنویس.");
}
inline QString notAFile(const QString &shownFile)
{
    return rightToLeft() + quoted(shownFile) + QStringLiteral(" فایل معمولی نیست ") +
           QStringLiteral("و جایگزین نمی‌شود؛ نام دیگری بنویس.");
}
inline QString denied(const QString &shownFolder)
{
    return QStringLiteral("اجازهٔ نوشتن در پوشهٔ ") + quoted(shownFolder) +
           QStringLiteral(" را نداری؛ پوشهٔ دیگری را انتخاب کن.");
}
inline QString readOnly(const QString &shownFolder)
{
    return QStringLiteral("پوشهٔ ") + quoted(shownFolder) +
           QStringLiteral(
               " فقط‌خواندنی است؛ پوشهٔ دیگری را انتخاب کن.");
}
inline QString diskFull(const QString &shownFolder)
{
    return QStringLiteral("دیسک پر است و فایل در پوشهٔ ") + quoted(shownFolder) +
           QStringLiteral(" جا نشد؛ جا باز کن یا پوشهٔ دیگری را انتخاب کن.");
}
inline QString nameTooLong()
{
    return QStringLiteral(
        "نام فایل بیش از اندازه بلند است؛ کوتاه‌ترش کن.");
}
// Any other failure, with the system's own words for it.
inline QString saveFailed(const QString &systemText)
{
    return QStringLiteral("گزارش فروش ذخیره نشد: ") + path(systemText);
}
// The desktop's dialog chose a place that is not a file on this computer.
inline QString notLocal()
{
    return QStringLiteral("گزارش فروش فقط در پوشه‌ای ") +
           QStringLiteral("روی همین رایانه ذخیره می‌شود.");
}

} // namespace SalesTexts
