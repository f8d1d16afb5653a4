#include "platform/pageprint.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QTextDocument>

#include <memory>

namespace PagePrint {

void print(const QTextDocument &document, QPagedPaintDevice &device)
{
    const std::unique_ptr<QTextDocument> pages(document.clone());
    pages->setDefaultFont(document.defaultFont());
    pages->setDefaultTextOption(document.defaultTextOption());
    // Laid out in the device's own pixels, so that print() scales by one.
    pages->documentLayout()->setPaintDevice(&device);
    pages->setDocumentMargin(0);
    pages->setPageSize(QSizeF(device.width(), device.height()));
    pages->print(&device);
}

} // namespace PagePrint
