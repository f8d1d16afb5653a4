#pragma once

#include "http.h"

#include <QCoroTask>
#include <QString>

namespace DevServer::Api {

// Serves one operation of the interface under /velmo/api/, named by the path
// segment after it ("login", "business-orders", ...): the method must fit the
// operation, and the reply is JSON with an "error" text when it is refused.
// Most operations answer at once; sign-in waits for its password check. The
// request must outlive the task.
QCoro::Task<Reply> handle(const QString &operation, const Request &request);

} // namespace DevServer::Api
