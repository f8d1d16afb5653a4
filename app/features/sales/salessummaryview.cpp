#include "features/sales/salessummaryview.h"

#include "fa.h"

#include <QStringList>

using namespace Qt::StringLiterals;

SalesSummaryView SalesSummaryView::of(const std::optional<Sales> &sales)
{
    if (!sales)
        return {};
    const QString rejected = Fa::number(sales->statusTotals.value(u"rejected"_s));
    const QString cancelled = Fa::number(sales->statusTotals.value(u"cancelled"_s));
    const QString expired = Fa::number(sales->statusTotals.value(u"expired"_s));
    return {
        .loaded = true,
        .from = sales->from,
        .to = sales->to,
        .completedCount = Fa::number(sales->completed.count),
        .completedValue = Fa::money(sales->completed.value),
        .completedAverage = Fa::money(sales->completed.average),
        .rejected = rejected,
        .cancelled = cancelled,
        .expired = expired,
        // Each count held to its own word by a no-break space, and commas
        // between them: "۳ · ۰ · ۱" in heavy type read as one number, the
        // middle dot passing for the Persian zero.
        .notDelivered = QStringList{rejected + u"\u00A0رد شده"_s, cancelled + u"\u00A0لغو شده"_s,
                                    expired + u"\u00A0بی‌پاسخ"_s}
                            .join(u"، "_s),
        .rangeLine = sales->from == sales->to
                         ? u"بازه: "_s + Fa::day(sales->from)
                         : u"بازه: "_s + Fa::day(sales->from) + u" تا "_s + Fa::day(sales->to),
    };
}
