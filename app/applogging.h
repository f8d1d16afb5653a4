#pragma once

// The panel's log categories besides the network's (core/logging.h).
// Included only by the sources that log.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcOrders)   // polls, outages, answers
Q_DECLARE_LOGGING_CATEGORY(lcNotify)   // orders announced, reminded, withdrawn
Q_DECLARE_LOGGING_CATEGORY(lcSession)  // sign-in, sign-out, the chosen place
Q_DECLARE_LOGGING_CATEGORY(lcPlatform) // the desktop's services
