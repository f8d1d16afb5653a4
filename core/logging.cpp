#include "logging.h"

// Info lines show by default; debug lines only when turned on
// (QT_LOGGING_RULES="tavrin.*.debug=true").
Q_LOGGING_CATEGORY(lcNet, "tavrin.net", QtInfoMsg)
