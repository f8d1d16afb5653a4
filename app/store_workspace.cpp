// The workspace frame's rules: role names, the place switcher, the new-order
// banner, tab labels, the reply countdown of an order card and the reason
// for the customer.

#include "store.h"

#include "fa.h"
#include "models/shorttext.h"
#include "platform/clock.h"
#include "reasontext.h"

#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace {

QString ownerName()
{
    return u"مالک"_s;
}
QString staffName()
{
    return u"کارمند"_s;
}
QString siteManagerName()
{
    return u"مدیر سایت"_s;
}
QString choiceSeparator()
{
    return u" — "_s;
}
// The leading space parts the words from the number that newOrderBanner() puts before them.
QString bannerSuffix()
{
    return u" سفارش تازه منتظر پاسخ است — دیدن سفارش‌ها"_s;
}
QString countdownPrefix()
{
    return u"· "_s;
}
QString replyExpired()
{
    return u"مهلت پاسخ تمام شد"_s;
}
QString replyLeftSuffix()
{
    return u" تا پایان مهلت پاسخ"_s;
}

// From a minute before the deadline the countdown is drawn as urgent.
constexpr qint64 urgentSeconds = 60;

} // namespace

// Any role other than the two named here, an empty one included, reads as site manager.
// placeRoleName() therefore gives that name when no place is chosen.
QString Store::roleName(const QString &role)
{
    if (role == u"owner")
        return ownerName();
    if (role == u"staff")
        return staffName();
    return siteManagerName();
}

QString Store::placeRoleName() const
{
    const std::optional<Panel> chosen = place();
    return roleName(chosen ? chosen->role : QString());
}

// Keeps the order of places(), which placeIndex() counts in too, so an index from there points at
// the matching choice here.
QVariantList Store::placeChoices() const
{
    QVariantList choices;
    for (const Panel &panel : places()) {
        choices.append(QVariantMap{
            {u"id"_s, panel.id},
            {u"text"_s, ShortText::name(panel.title) + choiceSeparator() + roleName(panel.role)},
        });
    }
    return choices;
}

// Gives -1 both when no place is chosen and when the chosen one is no longer in the list.
int Store::placeIndex() const
{
    if (!m_placeID)
        return -1;
    const QList<Panel> &all = places();
    const auto found = std::find_if(all.cbegin(), all.cend(),
                                    [&](const Panel &panel) { return panel.id == *m_placeID; });
    return found == all.cend() ? -1 : int(found - all.cbegin());
}

bool Store::showsNewOrderBanner(int waiting, Tab tab, bool historyShown)
{
    // The history also lives on the orders tab but does not show the waiting orders, so the banner
    // stays up over it.
    const bool lookingAtCurrentOrders = tab == Tab::orders && !historyShown;
    return waiting >= 1 && !lookingAtCurrentOrders;
}

QString Store::newOrderBanner() const
{
    return Fa::number(waiting()) + bannerSuffix();
}

// Only the orders tab carries a count, and only from 1 on; at zero the plain title is used.
QString Store::tabLabel(Tab tab, int waiting)
{
    if (tab == Tab::orders && waiting >= 1)
        return tabTitle(tab) + u" ("_s + Fa::number(waiting) + u')';
    return tabTitle(tab);
}

// Fills a throwaway order with just the two fields given here, and corrects for the server's clock
// through m_skew. The texts are made for any status; only the waiting flag depends on it.
CountdownView Store::countdown(const QString &status, double replyBy) const
{
    Order order;
    order.status = status;
    order.replyBy = replyBy;
    const qint64 left = OrderFlow::replySecondsLeft(order, m_services.clock.now(), m_skew);
    // With 61 seconds left the countdown is calm, with 60 it is urgent, and at 0 it is expired,
    // still urgent and without a clock.
    const bool expired = left < 1;
    const QString clock = expired ? QString() : Fa::countdown(left);
    const QString rest = expired ? replyExpired() : replyLeftSuffix();
    // The clock apart from the words around it, so that the card can draw
    // its digits in cells of equal width.
    return {
        .waiting = status == u"submitted",
        .text = countdownPrefix() + clock + rest,
        .lead = countdownPrefix().trimmed(),
        .clock = clock,
        .rest = rest.trimmed(),
        .urgent = left <= urgentSeconds,
    };
}

// Counts graphemes, not UTF-16 units, so the cut never splits a letter from its combining marks.
// If the limit were 3, a text of five graphemes would end at the third boundary. A shorter or
// empty text comes back whole.
QString Store::limitReason(const QString &reason)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, reason);
    int count = 0;
    while (graphemes.toNextBoundary() != -1) {
        // The finder starts at 0 and its first step lands after the first grapheme, so the count
        // equals the graphemes passed.
        if (++count == reasonLimit)
            return reason.left(graphemes.position());
    }
    return reason;
}

bool Store::canSendReason(const QString &reason)
{
    return !ReasonText::isBlank(reason);
}
