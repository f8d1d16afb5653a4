#pragma once

#include "ticketprinter.h"

#include <functional>

class QWindow;

// Prints through Qt Print Support: the system print dialog lists every
// printer the desktop knows (CUPS) and the ticket goes to the one chosen.
// The dialog is opened without a nested event loop, so the panel keeps
// polling and drawing while it is up; its choices are not remembered.
class DialogTicketPrinter final : public TicketPrinter {
public:
    // `window` gives the window the dialog belongs to, if any.
    explicit DialogTicketPrinter(std::function<QWindow *()> window);

    void print(std::unique_ptr<QTextDocument> ticket) override;

private:
    std::function<QWindow *()> m_window;
};
