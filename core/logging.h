#pragma once

// The log category of the exchanges with the city server. Included only by
// the sources that log, so that no widely shared header depends on it.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcNet)
