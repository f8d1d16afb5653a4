#pragma once

class QPagedPaintDevice;
class QTextDocument;

namespace PagePrint {

// Prints `document` across the printable area of `device`'s pages (inside
// the device's own margins), laid out at the device's resolution, on as many
// pages as it takes. Unlike QTextDocument::print() on a document without a
// page size, it adds no margins of its own and no page numbers, so a narrow
// receipt roll keeps its whole width. The document itself is left as it was.
void print(const QTextDocument &document, QPagedPaintDevice &device);

} // namespace PagePrint
