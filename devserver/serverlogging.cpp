#include "serverlogging.h"

// Info lines show by default; debug lines only when turned on
// (QT_LOGGING_RULES="tavrin.server.debug=true").
Q_LOGGING_CATEGORY(lcServer, "tavrin.server", QtInfoMsg)
