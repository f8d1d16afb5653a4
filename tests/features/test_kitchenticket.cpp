// The kitchen ticket as the printer gets it: each order is laid out, printed
// to PDF on an 80 mm receipt page and on A4, and read back with pdftotext.

#include "fa.h"
#include "features/orders/kitchenticket.h"
#include "orderflow.h"
#include "platform/pageprint.h"
#include "screens/theme.h"

#include <QFontDatabase>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// What a test expects on one line of the ticket: every piece must be on that
// line, in any order (pdftotext may reorder the runs of a right-to-left line).
using Line = QStringList;

struct Pdf {
    QStringList lines; // non-empty lines, whitespace collapsed
    int pages = 0;
};

OrderItem item(const QString &name, qint64 qty, qint64 lineTotal)
{
    return OrderItem{.id = name, .name = name, .qty = qty, .price = 0, .lineTotal = lineTotal};
}

// A status label as pdftotext gives it back: without the zero-width
// non-joiner, which has no glyph to read.
QString label(const QString &status)
{
    return OrderFlow::label(status).remove(QChar(0x200C));
}

// 2024-03-19 23:56:40 Iran time: ۲۹ اسفند ۱۴۰۲، ۲۳:۵۶.
constexpr double created = 1'710'880'000;

// An order of `count` items, "Dish 1" to "Dish <count>", at 1,000 toman each.
Order orderOf(int count)
{
    Order order;
    order.id = u"o2"_s;
    order.number = u"1043"_s;
    order.status = u"preparing"_s;
    for (int i = 1; i <= count; ++i)
        order.items.append(item(u"Dish %1"_s.arg(i), 1, 1000));
    order.total = count * 1000LL;
    return order;
}

Order cafeOrder()
{
    Order order;
    order.id = u"o1"_s;
    order.number = u"1042"_s;
    order.status = u"preparing"_s;
    order.customer = u"سارا"_s;
    order.created = created;
    order.items = {item(u"کیک"_s, 2, 190000), item(u"سالاد"_s, 1, 85000)};
    order.total = 275000;
    return order;
}

} // namespace

class KitchenTicketTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void ticket_data();
    void ticket();
    void typicalOrderFitsOnePage_data();
    void typicalOrderFitsOnePage();
    void itemLinesAreCapped_data();
    void itemLinesAreCapped();
    void hugeOrderPrintsAsACappedOne();
    void orderTextsStayPlainText();

private:
    Pdf print(const QTextDocument &document, const QPageSize &page);

    QString m_pdftotext;
    QTemporaryDir m_dir;
};

void KitchenTicketTest::initTestCase()
{
    m_pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (m_pdftotext.isEmpty())
        QSKIP(
            "pdftotext (Debian package poppler-utils) is not installed; scripts/setup installs it");
    Theme::installFonts();
    QVERIFY(QFontDatabase::families().contains(QString::fromLatin1(KitchenTicket::fontFamily)));
    QVERIFY(m_dir.isValid());
}

Pdf KitchenTicketTest::print(const QTextDocument &document, const QPageSize &page)
{
    static int count = 0;
    const QString path = m_dir.filePath(u"ticket-%1.pdf"_s.arg(++count));
    {
        QPdfWriter writer(path);
        writer.setResolution(300);
        writer.setPageSize(page);
        // What a receipt printer's driver leaves unprinted at the edges.
        writer.setPageMargins(QMarginsF(3, 3, 3, 3), QPageLayout::Millimeter);
        PagePrint::print(document, writer);
    }
    QProcess pdftotext;
    pdftotext.start(m_pdftotext, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, path, u"-"_s});
    if (!pdftotext.waitForFinished(20000) || pdftotext.exitCode() != 0)
        return {};
    // pdftotext writes letters in their joined forms and wraps right-to-left
    // runs in direction marks; what is compared is the letters themselves.
    QString text = QString::fromUtf8(pdftotext.readAllStandardOutput())
                       .normalized(QString::NormalizationForm_KC);
    text.remove(QRegularExpression(u"[\u200C\u200E\u200F\u202A-\u202E\u2066-\u2069]"_s));
    Pdf pdf;
    pdf.pages = int(text.count(u'\f'));
    for (const QString &line : text.split(QRegularExpression(u"[\n\f]"_s))) {
        if (!line.trimmed().isEmpty())
            pdf.lines.append(line.simplified());
    }
    return pdf;
}

// The orders are written with words that pdftotext reads back from
// Vazirmatn. Qt's PDF output maps a glyph back to a letter only through the
// font's character map, so a few joined forms that the font picks by context
// (the Persian yeh inside "چین", the teh before an alef) come back as
// nothing; those words would print fine but could not be checked here. For
// the same reason the statuses are those whose labels read back whole.
void KitchenTicketTest::ticket_data()
{
    QTest::addColumn<Order>("order");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QList<Line>>("lines");

    const Order typical = cafeOrder();
    QTest::newRow("typical") << typical << u"کافه باران"_s
                             << QList<Line>{{u"کافه"_s, u"باران"_s},
                                            {u"سفارش"_s, u"1042"_s},
                                            {u"مشتری"_s, u"سارا"_s},
                                            {u"۲۹"_s, u"اسفند"_s, u"۱۴۰۲"_s, u"۲۳"_s, u"۵۶"_s},
                                            {Fa::number(2), u"کیک"_s, Fa::number(190000)},
                                            {Fa::number(1), u"سالاد"_s, Fa::number(85000)},
                                            {u"جمع"_s, Fa::number(275000)},
                                            {u"وضعیت"_s, label(u"preparing"_s)}};

    Order noCustomer = cafeOrder();
    noCustomer.customer.clear();
    noCustomer.note = u"Leave the cake in the box, no candles"_s;
    noCustomer.status = u"cancelled"_s;
    QTest::newRow("no customer, a note") << noCustomer << u"کافه"_s
                                         << QList<Line>{{u"کافه"_s},
                                                        {u"سفارش"_s},
                                                        {u"اسفند"_s},
                                                        {u"کیک"_s, Fa::number(190000)},
                                                        {u"سالاد"_s, Fa::number(85000)},
                                                        {u"جمع"_s, Fa::number(275000)},
                                                        {u"یادداشت"_s, u"مشتری"_s, u"Leave"_s},
                                                        {u"candles"_s},
                                                        {u"وضعیت"_s, label(u"cancelled"_s)}};

    Order longNames = cafeOrder();
    longNames.items = {
        item(u"Iced caramel macchiato with oat milk and two extra shots of espresso"_s, 3,
             1'234'500),
        item(u"کیک"_s, 12, 2'280'000)};
    longNames.total = 3'514'500;
    longNames.status = u"rejected"_s;
    QTest::newRow("long names") << longNames << u"کافه"_s
                                << QList<Line>{{u"سفارش"_s},
                                               {Fa::number(3), u"Iced"_s, Fa::number(1'234'500)},
                                               {u"espresso"_s},
                                               {Fa::number(12), u"کیک"_s, Fa::number(2'280'000)},
                                               {u"جمع"_s, Fa::number(3'514'500)},
                                               {u"وضعیت"_s, label(u"rejected"_s)}};

    Order many = cafeOrder();
    many.items.clear();
    QList<Line> manyLines{{u"سفارش"_s}};
    for (int i = 1; i <= 40; ++i) {
        const QString name = u"Dish %1"_s.arg(i);
        many.items.append(item(name, i, i * 1000));
        manyLines.append({name, Fa::number(i * 1000)});
    }
    many.total = 820'000;
    manyLines.append({u"جمع"_s, Fa::number(820'000)});
    QTest::newRow("many items, over pages") << many << u"کافه"_s << manyLines;
}

// Every field is printed, in ticket order, line by line, on the receipt
// roll and on A4 alike.
void KitchenTicketTest::ticket()
{
    QFETCH(Order, order);
    QFETCH(QString, place);
    QFETCH(QList<Line>, lines);

    const std::unique_ptr<QTextDocument> ticket = KitchenTicket::layout(order, place);
    for (const QPageSize &page :
         {QPageSize(QSizeF(80, 200), QPageSize::Millimeter), QPageSize(QPageSize::A4)}) {
        const Pdf pdf = print(*ticket, page);
        QVERIFY2(pdf.pages > 0, "pdftotext read nothing");
        qsizetype at = 0;
        for (const Line &expected : lines) {
            const auto found = std::find_if(
                pdf.lines.cbegin() + at, pdf.lines.cend(), [&expected](const QString &line) {
                    return std::all_of(
                        expected.cbegin(), expected.cend(),
                        [&line](const QString &piece) { return line.contains(piece); });
                });
            QVERIFY2(found != pdf.lines.cend(),
                     qPrintable(u"no line with \"%1\" after line %2 of:\n%3"_s.arg(
                         expected.join(u" | "_s), QString::number(at), pdf.lines.join(u'\n'))));
            // The next may be on the same line: a long text goes on on the
            // next line of a narrow roll but on the same line of A4.
            at = found - pdf.lines.cbegin();
        }
    }
}

void KitchenTicketTest::typicalOrderFitsOnePage_data()
{
    QTest::addColumn<QPageSize>("page");
    QTest::newRow("80 mm roll") << QPageSize(QSizeF(80, 200), QPageSize::Millimeter);
    QTest::newRow("A4") << QPageSize(QPageSize::A4);
}

void KitchenTicketTest::typicalOrderFitsOnePage()
{
    QFETCH(QPageSize, page);
    Order order = cafeOrder();
    order.note = u"Leave the cake in the box, no candles"_s;
    const Pdf pdf = print(*KitchenTicket::layout(order, u"کافه باران"_s), page);
    QCOMPARE(pdf.pages, 1);
}

// As many item lines as the order's card shows, then one line that counts
// the rest; the total is the whole order's.
void KitchenTicketTest::itemLinesAreCapped_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("more");

    QTest::newRow("100 items") << 100 << 100 << QString();
    QTest::newRow("101 items") << 101 << 100 << u"و ۱ قلم دیگر"_s;
    QTest::newRow("10,000 items") << 10'000 << 100 << u"و ۹٬۹۰۰ قلم دیگر"_s;
}

void KitchenTicketTest::itemLinesAreCapped()
{
    QFETCH(int, items);
    QFETCH(int, shown);
    QFETCH(QString, more);

    const Order order = orderOf(items);
    const QStringList lines = KitchenTicket::layout(order, u"کافه"_s)->toPlainText().split(u'\n');
    const QStringList itemLines = lines.filter(u"Dish "_s);
    QCOMPARE(itemLines.size(), shown);
    QVERIFY(itemLines.last().contains(u"Dish %1"_s.arg(shown)));
    const qsizetype lastItem = lines.indexOf(itemLines.last());
    const QStringList moreLines = lines.filter(u"قلم دیگر"_s);
    qsizetype beforeTotal = lastItem;
    if (more.isEmpty()) {
        QVERIFY2(moreLines.isEmpty(), qPrintable(moreLines.join(u'\n')));
    } else {
        QCOMPARE(moreLines, QStringList{more});
        beforeTotal = lines.indexOf(more);
        QVERIFY(beforeTotal > lastItem);
    }
    // The total's cells come after the items, in either order.
    QVERIFY(lines.indexOf(Fa::money(order.total)) > beforeTotal);
    QVERIFY(lines.indexOf(u"جمع"_s) > beforeTotal);
}

// Ten thousand items print on as few pages as a hundred and one, with the
// whole order's total.
void KitchenTicketTest::hugeOrderPrintsAsACappedOne()
{
    const QPageSize roll(QSizeF(80, 200), QPageSize::Millimeter);
    const Pdf capped = print(*KitchenTicket::layout(orderOf(101), u"کافه"_s), roll);
    QVERIFY2(capped.pages > 0, "pdftotext read nothing");
    const Order huge = orderOf(10'000);
    const Pdf pdf = print(*KitchenTicket::layout(huge, u"کافه"_s), roll);
    QCOMPARE(pdf.pages, capped.pages);
    QCOMPARE(pdf.lines.filter(u"Dish "_s).size(), 100);
    QVERIFY2(!pdf.lines.filter(u"جمع"_s).filter(Fa::number(huge.total)).isEmpty(),
             qPrintable(pdf.lines.join(u'\n')));
}

// Markup in a name or a note is printed as it is written.
void KitchenTicketTest::orderTextsStayPlainText()
{
    Order order = cafeOrder();
    order.customer = u"<b>Sara</b>"_s;
    order.items = {item(u"<img src=\"file:///etc/passwd\"> &amp; tea"_s, 1, 1000)};
    order.note = u"<h1>hot</h1>"_s;
    const std::unique_ptr<QTextDocument> ticket = KitchenTicket::layout(order, u"<i>Cafe</i>"_s);
    const QString text = ticket->toPlainText();
    for (const QString &written :
         {u"<b>Sara</b>"_s, u"<img src=\"file:///etc/passwd\"> &amp; tea"_s, u"<h1>hot</h1>"_s,
          u"<i>Cafe</i>"_s})
        QVERIFY2(text.contains(written), qPrintable(written));
    const Pdf pdf = print(*ticket, QPageSize(QSizeF(80, 200), QPageSize::Millimeter));
    QVERIFY(pdf.lines.join(u'\n').contains(u"<b>Sara</b>"_s));
}

QTEST_MAIN(KitchenTicketTest)
#include "test_kitchenticket.moc"
