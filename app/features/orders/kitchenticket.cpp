/*
 * Builds the ticket of one order by moving a single cursor from top to bottom through a new
 * QTextDocument: headings, customer and time, a table of items, the total, the note and the
 * status. The helpers hold the shared paragraph, text and table formats, so layout() only decides
 * what comes next and which parts are left out when the order has nothing for them. Tables are
 * filled through cursors of their own cells, so the main cursor has to be moved to the end of the
 * document before the next line is inserted. The caller owns the returned document.
 */
#include "features/orders/kitchenticket.h"

#include "fa.h"
#include "features/orders/ordertexts.h"
#include "features/orders/tickettexts.h"
#include "models/shorttext.h"
#include "orderflow.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace KitchenTicket {

namespace {

// Point sizes: body for ordinary lines and items, title for the place and the total, number for
// the order's number.
constexpr qreal bodyPoints = 9;
constexpr qreal titlePoints = 11;
constexpr qreal numberPoints = 16;

QTextBlockFormat paragraph(Qt::Alignment alignment)
{
    QTextBlockFormat format;
    format.setLayoutDirection(Qt::RightToLeft);
    // Absolute, so that right means the right edge of the paper.
    format.setAlignment(alignment | Qt::AlignAbsolute);
    format.setBottomMargin(2);
    return format;
}

QTextCharFormat text(qreal points, bool bold = false)
{
    QTextCharFormat format;
    format.setFontFamilies({QString::fromLatin1(fontFamily)});
    format.setFontPointSize(points);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setForeground(Qt::black);
    return format;
}

// A thin black rule across the paper.
void insertRule(QTextCursor &cursor)
{
    // The rule is drawn as the trailing ruler of an empty paragraph. The 2 point text format keeps
    // that empty line low; at body size it would leave a wide gap.
    QTextBlockFormat rule = paragraph(Qt::AlignRight);
    rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                     QTextLength(QTextLength::PercentageLength, 100));
    cursor.insertBlock(rule, text(2));
}

void insertLine(QTextCursor &cursor, Qt::Alignment alignment, const QString &line,
                const QTextCharFormat &format)
{
    cursor.insertBlock(paragraph(alignment), format);
    cursor.insertText(line, format);
}

// Rows of two cells across the paper: the text on the right and its amount
// on the left. Tables are laid out left to right, so the amount comes first.
QTextTable *insertAmountRows(QTextCursor &cursor, int rows)
{
    QTextTableFormat format;
    format.setBorder(0);
    format.setCellPadding(0);
    format.setCellSpacing(0);
    format.setTopMargin(2);
    format.setBottomMargin(2);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // Column 0 is the left one and holds the amount in 38 percent of the width; column 1 holds the
    // text in the other 62.
    format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 38),
                                      QTextLength(QTextLength::PercentageLength, 62)});
    return cursor.insertTable(rows, 2, format);
}

void fillAmountRow(QTextTable &table, int row, const QString &what, const QString &amount,
                   const QTextCharFormat &format)
{
    // A new cell already has one empty block, so its format is set in place. Inserting a block
    // here would leave a blank line above the text.
    QTextCursor whatCell = table.cellAt(row, 1).firstCursorPosition();
    whatCell.setBlockFormat(paragraph(Qt::AlignRight));
    whatCell.insertText(what, format);
    QTextCursor amountCell = table.cellAt(row, 0).firstCursorPosition();
    amountCell.setBlockFormat(paragraph(Qt::AlignLeft));
    amountCell.insertText(amount, format);
}

} // namespace

std::unique_ptr<QTextDocument> layout(const Order &order, const QString &placeTitle)
{
    auto document = std::make_unique<QTextDocument>();
    const QString title = TicketTexts::orderPrefix() + ShortText::name(order.number);
    document->setMetaInformation(QTextDocument::DocumentTitle, title);
    QFont font(QString::fromLatin1(fontFamily));
    font.setPointSizeF(bodyPoints);
    document->setDefaultFont(font);
    QTextOption option = document->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    // A long name without spaces is broken inside the word when it has to be, instead of running
    // past the edge of a narrow roll.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);

    QTextCursor cursor(document.get());
    // A new document starts with one empty block. The place's title takes it over, so the ticket
    // doesn't begin with a blank line.
    cursor.setBlockFormat(paragraph(Qt::AlignHCenter));
    cursor.insertText(ShortText::name(placeTitle), text(titlePoints, true));
    insertLine(cursor, Qt::AlignHCenter, title, text(numberPoints, true));
    if (!order.customer.isEmpty()) {
        insertLine(cursor, Qt::AlignRight,
                   TicketTexts::customerPrefix() + ShortText::name(order.customer),
                   text(bodyPoints));
    }
    // When formatting the time gives no text, the line is left out rather than printed empty.
    const QString time = Fa::format(order.created, TicketTexts::timePattern());
    if (!time.isEmpty())
        insertLine(cursor, Qt::AlignRight, time, text(bodyPoints));
    insertRule(cursor);

    if (!order.items.isEmpty()) {
        // As on the card: an order of thousands of lines would print
        // hundreds of pages and hold the window while they are laid out.
        const QList<OrderItem> shown = ShortText::shownLines(order.items);
        QTextTable *items = insertAmountRows(cursor, int(shown.size()));
        for (int row = 0; row < shown.size(); ++row) {
            const OrderItem &item = shown[row];
            fillAmountRow(*items, row,
                          Fa::number(item.qty) + TicketTexts::itemTimes() +
                              ShortText::name(item.name),
                          Fa::money(item.lineTotal), text(bodyPoints));
        }
        // insertTable() left this cursor inside the table. Without the move, the next line would
        // be inserted into a cell.
        cursor.movePosition(QTextCursor::End);
        // If 45 items came and 40 are shown, more is 5 and one line tells of them; if all are
        // shown, more is 0 and no line is added.
        if (const qsizetype more = order.items.size() - shown.size(); more > 0)
            insertLine(cursor, Qt::AlignRight, OrderTexts::moreItems(more), text(bodyPoints));
        // This second rule belongs to the items. An order without items gets only the rule above,
        // not two in a row.
        insertRule(cursor);
    }
    // A table of one row with the same column widths, so the total stands under the amounts of the
    // items.
    QTextTable *total = insertAmountRows(cursor, 1);
    fillAmountRow(*total, 0, TicketTexts::total(), Fa::money(order.total), text(titlePoints, true));
    cursor.movePosition(QTextCursor::End);

    if (!order.note.isEmpty()) {
        insertLine(cursor, Qt::AlignRight, TicketTexts::notePrefix() + ShortText::note(order.note),
                   text(bodyPoints, true));
    }
    insertLine(cursor, Qt::AlignRight, TicketTexts::statusPrefix() + OrderFlow::label(order.status),
               text(bodyPoints));
    return document;
}

} // namespace KitchenTicket
