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

inline QString exported()
{
    return QStringLiteral("گزارش فروش ذخیره شد.");
}
inline QString exportFailed()
{
    return QStringLiteral(
        "گزارش فروش ذخیره نشد؛ پوشه نوشتنی نیست یا جای خالی ندارد. پوشهٔ دیگری را امتحان کن.");
}

} // namespace SalesTexts
