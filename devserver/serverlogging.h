#pragma once

// The city server's log category. Included only by the sources that log.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcServer)
