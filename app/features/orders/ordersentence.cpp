/*
 * Puts orders and their events into Persian sentences for a screen reader. Both of() overloads
 * reduce their record to Facts and leave the wording to sentence(), so the two kinds of record
 * read alike. The announcements are built separately and kept shorter, sharing the pause, the
 * shortened names and the Persian digits.
 */
#include "features/orders/ordersentence.h"

#include "fa.h"
#include "features/orders/ordertexts.h"
#include "models/shorttext.h"
#include "orderflow.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace OrderSentence {

namespace {

// The pause between the parts of the sentence.
QString pause()
{
    return u"، "_s;
}

// The server's number may hold Latin digits; a Persian voice reads them
// only as Persian digits.
QString persianDigits(QString text)
{
    // Each Latin digit moves by its distance from zero, so 7 becomes ۷. Letters, signs and digits
    // that are already Persian stay as they are.
    for (QChar &c : text) {
        if (c >= u'0' && c <= u'9')
            c = QChar(u'۰' + (c.unicode() - u'0'));
    }
    return text;
}

// A template because the two records may hold different line types; a line needs qty, name and
// lineTotal.
template <typename Line> QStringList lineParts(const QList<Line> &items)
{
    QStringList parts;
    for (const Line &item : ShortText::shownLines(items))
        parts.append(Fa::number(item.qty) + u' ' + ShortText::name(item.name) + u' ' +
                     Fa::money(item.lineTotal));
    // Zero or negative while the list fits the limit, and then nothing is added; two lines over
    // the limit are told as two more items.
    const qsizetype more = items.size() - ShortText::lineLimit;
    if (more > 0)
        parts.append(OrderTexts::moreItems(more));
    return parts;
}

// What sentence() needs of an order, whichever record it came from. An empty text or a zero time
// means that the part is not told.
struct Facts {
    QString number;
    QString customer;
    OrderStatus status;
    double created = 0;
    QStringList lines;
    qint64 total = 0;
    QString reason;
    QString note;
};

QString sentence(const Facts &facts)
{
    // Empty parts are left out before joining, so no two pauses follow each other. The number, the
    // status and the total are told in any case, even a total of zero.
    QStringList parts{orderNumber(facts.number)};
    if (!facts.customer.isEmpty())
        parts.append(ShortText::name(facts.customer));
    parts.append(OrderFlow::label(facts.status));
    // A record without its time reads as 1970; it is left out.
    if (facts.created > 0)
        parts.append(u"ثبت در "_s + Fa::clock(facts.created));
    if (!facts.reason.isEmpty())
        parts.append(u"دلیل: "_s + ShortText::note(facts.reason));
    parts.append(facts.lines);
    parts.append(u"جمع "_s + Fa::money(facts.total));
    if (!facts.note.isEmpty())
        parts.append(u"یادداشت مشتری: "_s + ShortText::note(facts.note));
    return parts.join(pause());
}

} // namespace

QString of(const Order &order)
{
    return sentence({
        .number = order.number,
        .customer = order.customer,
        .status = order.status,
        .created = order.created,
        .lines = lineParts(order.items),
        .total = order.total,
        .reason = order.lastReason(),
        .note = order.note,
    });
}

QString of(const SalesOrder &order)
{
    return sentence({
        .number = order.number,
        .customer = order.customer,
        .status = order.status,
        .created = order.created,
        .lines = lineParts(order.items),
        .total = order.total,
        .reason = order.lastReason,
        .note = order.note,
    });
}

QString timeLeft(qint64 seconds)
{
    if (seconds < 1)
        return u"مهلت پاسخ تمام شد"_s;
    QStringList parts;
    // 3725 seconds give 1 hour, 2 minutes and 5 seconds; 3600 give the hour alone, since zero
    // parts are skipped. From one second up at least one part is above zero, so the closing words
    // never stand alone.
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const qint64 rest = seconds % 60;
    if (hours > 0)
        parts.append(Fa::number(hours) + u" ساعت"_s);
    if (minutes > 0)
        parts.append(Fa::number(minutes) + u" دقیقه"_s);
    if (rest > 0)
        parts.append(Fa::number(rest) + u" ثانیه"_s);
    return parts.join(u" و "_s) + u" تا پایان مهلت"_s;
}

QString orderNumber(const QString &number)
{
    return u"سفارش "_s + persianDigits(ShortText::name(number));
}

QString arrived(const QList<Order> &fresh, const QString &placeTitle)
{
    if (fresh.isEmpty())
        return {};
    // Without a title the words for "from" go too, and the sentence ends cleanly after the order.
    const QString from = placeTitle.isEmpty() ? QString() : u" از "_s + ShortText::name(placeTitle);
    if (fresh.size() > 1)
        return Fa::number(fresh.size()) + u" سفارش تازه"_s + from;
    // A few lines are enough to tell one order from another by ear.
    constexpr qsizetype linesTold = 3;
    // Exactly one order is left at this point: none and several have returned above.
    const Order &order = fresh.first();
    QStringList parts{u"سفارش تازه "_s + persianDigits(ShortText::name(order.number)) + from};
    // first() must not be asked for more than the list holds, hence the minimum. An order of five
    // items tells three and then counts two more; prices are left out here.
    for (const OrderItem &item : order.items.first(std::min(order.items.size(), linesTold)))
        parts.append(Fa::number(item.qty) + u' ' + ShortText::name(item.name));
    if (order.items.size() > linesTold)
        parts.append(OrderTexts::moreItems(order.items.size() - linesTold));
    return parts.join(pause());
}

QString answered(const Order &order)
{
    // The label comes from the order itself, so the order passed in must already carry its new
    // status.
    return orderNumber(order.number) + u": "_s + OrderFlow::label(order.status);
}

QString expired(const Order &order)
{
    return u"مهلت پاسخ "_s + orderNumber(order.number) + u" تمام شد"_s;
}

} // namespace OrderSentence
