#include "applogging.h"

// Info lines show by default; debug lines only when turned on
// (QT_LOGGING_RULES="tavrin.*.debug=true").
Q_LOGGING_CATEGORY(lcOrders, "tavrin.orders", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNotify, "tavrin.notify", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSession, "tavrin.session", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlatform, "tavrin.platform", QtInfoMsg)
