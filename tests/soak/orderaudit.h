#pragma once

// The end of a soak run as the server and the desktop saw it: every order the
// customers placed was announced exactly once, nothing else was announced,
// and every order reached a final status, the one it was meant to reach.

#include "apiclient.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>

struct OrderAudit {
    qsizetype placed = 0;
    qsizetype announcedOnce = 0;
    qsizetype final = 0;
    QMap<QString, int> endings; // final status → orders of the run
    QStringList failures;
};

// `posts` counts the notifications per identifier, `statuses` holds the
// server's status of every order it knows, and `intended` tells the status
// an order was meant to end in.
OrderAudit auditOrders(const QStringList &placed, const QHash<QString, int> &posts,
                       const QHash<QString, QString> &statuses,
                       const std::function<QString(const QString &)> &intended);

// The status of every order of the place on the server: the open ones and
// the whole history, page by page.
QCoro::Task<APIResult<QHash<QString, QString>>> readStatuses(std::shared_ptr<APIClient> client,
                                                             QString place);
