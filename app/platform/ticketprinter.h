#pragma once

#include <memory>

class QTextDocument;

// Prints a laid-out order ticket on one of the desktop's printers.
class TicketPrinter {
public:
    virtual ~TicketPrinter() = default;

    // Offers `ticket` for printing and returns at once; the user may still
    // choose the printer or decline. The ticket is kept as long as needed.
    virtual void print(std::unique_ptr<QTextDocument> ticket) = 0;
};
