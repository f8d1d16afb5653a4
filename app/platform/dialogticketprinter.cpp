/*
 * Shows a print dialog for a ticket and prints once it is accepted. print() returns while the
 * dialog is still open.
 */
#include "dialogticketprinter.h"

#include "pageprint.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QWindow>

DialogTicketPrinter::DialogTicketPrinter(std::function<QWindow *()> window)
    : m_window(std::move(window))
{
}

void DialogTicketPrinter::print(std::unique_ptr<QTextDocument> ticket)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(ticket->metaInformation(QTextDocument::DocumentTitle));
    auto *dialog = new QPrintDialog(printer.get());
    // Deleting the dialog drops the connection below, and with it the captured printer and ticket,
    // also after a cancel.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (QWindow *parent = m_window ? m_window() : nullptr) {
        // Forces the native window to be created; before that windowHandle() can be null.
        dialog->winId();
        dialog->windowHandle()->setTransientParent(parent);
    }
    // The dialog owns the printer and the ticket until it closes.
    QObject::connect(dialog, &QDialog::accepted, dialog,
                     [printer, ticket = std::shared_ptr<QTextDocument>(std::move(ticket))] {
                         PagePrint::print(*ticket, *printer);
                     });
    dialog->open();
}
