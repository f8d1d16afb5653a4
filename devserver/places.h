#pragma once

#include "workinghours.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace DevServer {

struct Place {
    QString id;
    QString title;
    qint64 revision = 1; // moves on with every change to the published menu
    QJsonArray menu;
    bool orderingEnabled = true;
    int replySeconds = 300;
    QString forcedState; // "open" or "closed" until forcedUntil; empty to follow the hours
    double forcedUntil = 0;
    WorkingHours hours;

    QString revisionText() const { return QString::number(revision); }
    // Open to customers now: a forced state while it lasts, else the hours.
    bool isOpen(double now) const;
    // The place as the panel reads it, with the account's role.
    QJsonObject panelJson(const QString &role) const;
};

struct StaffEntry {
    QString username;
    QString role;
};

namespace Places {

bool add(const Place &place);
std::optional<Place> find(const QString &id);
QList<Place> all();

// The places an account has access to, with its role in each, by id.
QList<std::pair<Place, QString>> managedBy(const QString &accountId);
std::optional<QString> roleOf(const QString &placeId, const QString &accountId);

bool publishMenu(const QString &placeId, const QJsonArray &menu);
bool setOrdering(const QString &placeId, std::optional<bool> enabled,
                 std::optional<int> replySeconds);
// An empty state follows the working hours again.
bool setOpenState(const QString &placeId, const QString &state, double until);

// Owners first, then by username.
QList<StaffEntry> staff(const QString &placeId);
bool grant(const QString &placeId, const QString &accountId, const QString &role);
bool revoke(const QString &placeId, const QString &accountId);

// The next order number of the place.
qint64 takeNumber(const QString &placeId);

} // namespace Places

} // namespace DevServer
