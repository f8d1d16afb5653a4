#include "features/sales/salescsv.h"

#include "features/orders/ordertexts.h"
#include "features/sales/salestexts.h"
#include "orderflow.h"
#include "salesrange.h"

#include <QCalendar>
#include <QDateTime>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace SalesCsv {

namespace {

QString quoted(const QString &field)
{
    const bool plain = !field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') &&
                       !field.contains(u'\r');
    if (plain)
        return field;
    QString doubled = field;
    return u'"' + doubled.replace(u'"', u"\"\""_s) + u'"';
}

// A text from the server. A spreadsheet takes a cell that begins with one of
// these characters for a formula and runs it; the apostrophe in front keeps
// it a text.
QString text(const QString &value)
{
    constexpr QStringView formulaStarts = u"=+-@\t\r";
    if (!value.isEmpty() && formulaStarts.contains(value.front()))
        return u'\'' + value;
    return value;
}

QString number(qint64 value)
{
    return QString::number(value);
}

// The day in the Persian calendar, "yyyy<separator>MM<separator>dd" in Latin
// digits; empty for a date the calendar cannot hold.
QString persianDay(QDate date, char separator)
{
    const QCalendar::YearMonthDay parts = QCalendar(QCalendar::System::Jalali).partsFromDate(date);
    if (!parts.isValid())
        return {};
    return QString::asprintf("%04d%c%02d%c%02d", parts.year, separator, parts.month, separator,
                             parts.day);
}

// The Gregorian day that a day text of the server names; invalid when the
// text is unreadable.
QDate dayOf(const QString &dayText)
{
    const auto noon = SalesRange::date(dayText);
    return noon ? SalesRange::tehranTime(*noon).date() : QDate();
}

// The Persian day of a day text of the server; empty when it is unreadable.
QString persianDay(const QString &dayText, char separator)
{
    const QDate date = dayOf(dayText);
    return date.isValid() ? persianDay(date, separator) : QString();
}

QString itemsLine(const QList<SalesOrder::Line> &items)
{
    QStringList lines;
    lines.reserve(items.size());
    for (const SalesOrder::Line &item : items)
        lines.append(number(item.qty) + OrderTexts::itemTimes() + item.name);
    return lines.join(OrderTexts::lineSeparator());
}

void appendRow(QString &out, const QStringList &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += u',';
        out += quoted(fields[i]);
    }
    out += u"\r\n"_s;
}

QStringList dayRow(const Sales::Day &day)
{
    const QDate date = dayOf(day.date);
    if (!date.isValid())
        return {QString(), text(day.date), number(day.count), number(day.value)};
    return {persianDay(date, '/'), date.toString(Qt::ISODate), number(day.count),
            number(day.value)};
}

QStringList orderRow(const SalesOrder &order)
{
    const QDateTime at = SalesRange::tehranTime(order.created);
    const QString iso = at.isValid() ? at.toString(Qt::ISODate) : QString();
    const QString persian =
        at.isValid() ? persianDay(at.date(), '/') + at.toString(u" HH:mm"_s) : QString();
    return {text(order.number),
            iso,
            persian,
            text(OrderFlow::label(order.status)),
            text(order.customer),
            text(itemsLine(order.items)),
            number(order.total)};
}

QString latinSlug(const QString &id)
{
    QString slug;
    for (const QChar c : id.toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            slug += c;
        else if (!slug.isEmpty() && !slug.endsWith(u'-'))
            slug += u'-';
    }
    while (slug.endsWith(u'-'))
        slug.chop(1);
    return slug;
}

} // namespace

QByteArray bytes(const Sales &sales)
{
    QString out;
    appendRow(out, SalesTexts::csvDayColumns());
    for (const Sales::Day &day : sales.days)
        appendRow(out, dayRow(day));
    out += u"\r\n"_s;
    appendRow(out, SalesTexts::csvOrderColumns());
    for (const SalesOrder &order : sales.orders)
        appendRow(out, orderRow(order));
    return "\xEF\xBB\xBF" + out.toUtf8();
}

QString fileName(const QString &placeID, const Sales &sales)
{
    QStringList parts{u"sales"_s, latinSlug(placeID), persianDay(sales.from, '-')};
    if (sales.to != sales.from)
        parts.append(persianDay(sales.to, '-'));
    parts.removeAll(QString());
    return parts.join(u'-') + u".csv"_s;
}

} // namespace SalesCsv
