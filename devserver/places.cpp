/*
 * Keeps places and the roles accounts have in them, as rows of the places and access tables. The
 * functions in Places go to the database at each call, so a Place is a snapshot from when it was
 * read. Menu and hours are stored as JSON text, which compact() writes and parsed() reads back
 * when placeFrom() turns a row into a Place. The writers that return bool tell whether the
 * statement ran, not whether it matched a row.
 */
#include "places.h"

#include "sql.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace DevServer {

namespace {

// placeFrom() reads these by position, so the order here and its indexes have to change together.
const QString placeColumns = u"id, title, revision, menu, ordering_enabled, reply_seconds,"
                             u" forced_state, forced_until, hours"_s;

QString compact(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return QString();
    // Only arrays and objects keep their content; a plain string or number would become an empty
    // object.
    const QJsonDocument document =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

QJsonValue parsed(const QString &text)
{
    if (text.isEmpty())
        return QJsonValue();
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    // Text that does not parse gives an empty object, not null, so a broken menu is read as an
    // empty array.
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

Place placeFrom(const QSqlQuery &query)
{
    Place place;
    place.id = query.value(0).toString();
    place.title = query.value(1).toString();
    place.revision = query.value(2).toLongLong();
    place.menu = parsed(query.value(3).toString()).toArray();
    place.orderingEnabled = query.value(4).toBool();
    place.replySeconds = query.value(5).toInt();
    place.forcedState = query.value(6).toString();
    place.forcedUntil = query.value(7).toDouble();
    place.hours =
        WorkingHours::fromJson(parsed(query.value(8).toString())).value_or(WorkingHours());
    return place;
}

} // namespace

bool Place::isOpen(double now) const
{
    // With forcedUntil = 100 the forced state rules at 99.9 and the hours again at 100; the
    // comparison alone ends it, with no write needed. A forced state other than "open" counts as
    // closed.
    if (!forcedState.isEmpty() && now < forcedUntil)
        return forcedState == u"open";
    return hours.isOpen(now);
}

QJsonObject Place::panelJson(const QString &role) const
{
    return {
        {u"id"_s, id},
        {u"role"_s, role},
        {u"revision"_s, revisionText()},
        {u"data"_s, QJsonObject{{u"title"_s, title}, {u"menu_items"_s, menu}}},
    };
}

namespace Places {

bool add(const Place &place)
{
    // The forced state, its end and next_number are not listed, so a new row takes the table's
    // defaults for them, whatever the given place holds.
    return Sql::run(u"INSERT INTO places (id, title, revision, menu, ordering_enabled, "
                    u"reply_seconds, hours)"
                    u" VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                    {place.id, place.title, place.revision, compact(place.menu),
                     place.orderingEnabled, place.replySeconds, compact(place.hours.toJson())})
        .isActive();
}

std::optional<Place> find(const QString &id)
{
    QSqlQuery query = Sql::run(u"SELECT %1 FROM places WHERE id = ?"_s.arg(placeColumns), {id});
    if (!query.next())
        return std::nullopt;
    return placeFrom(query);
}

QList<Place> all()
{
    QList<Place> places;
    QSqlQuery query = Sql::run(u"SELECT %1 FROM places ORDER BY id"_s.arg(placeColumns));
    while (query.next())
        places.append(placeFrom(query));
    return places;
}

QList<std::pair<Place, QString>> managedBy(const QString &accountId)
{
    QList<std::pair<Place, QString>> places;
    QSqlQuery query =
        Sql::run(u"SELECT place, role FROM access WHERE account = ? ORDER BY place"_s, {accountId});
    while (query.next()) {
        // An access row whose place cannot be found is left out.
        if (const auto place = find(query.value(0).toString()))
            places.append({*place, query.value(1).toString()});
    }
    return places;
}

std::optional<QString> roleOf(const QString &placeId, const QString &accountId)
{
    const QVariant role = Sql::value(u"SELECT role FROM access WHERE place = ? AND account = ?"_s,
                                     {placeId, accountId});
    if (!role.isValid())
        return std::nullopt;
    return role.toString();
}

bool publishMenu(const QString &placeId, const QJsonArray &menu)
{
    // Menu and revision change in one statement, so no reader sees a new menu under the old
    // revision.
    return Sql::run(u"UPDATE places SET menu = ?, revision = revision + 1 WHERE id = ?"_s,
                    {compact(menu), placeId})
        .isActive();
}

bool setOrdering(const QString &placeId, std::optional<bool> enabled,
                 std::optional<int> replySeconds)
{
    // An option that is not given leaves its column as it is; with neither given nothing runs and
    // the answer is true.
    if (enabled &&
        !Sql::run(u"UPDATE places SET ordering_enabled = ? WHERE id = ?"_s, {*enabled, placeId})
             .isActive())
        return false;
    if (replySeconds &&
        !Sql::run(u"UPDATE places SET reply_seconds = ? WHERE id = ?"_s, {*replySeconds, placeId})
             .isActive())
        return false;
    return true;
}

bool setOpenState(const QString &placeId, const QString &state, double until)
{
    // An empty state writes NULL to both columns, whatever until is, and placeFrom() reads that
    // back as an empty text and 0.
    return Sql::run(u"UPDATE places SET forced_state = ?, forced_until = ? WHERE id = ?"_s,
                    {state.isEmpty() ? QVariant() : QVariant(state),
                     state.isEmpty() ? QVariant() : QVariant(until), placeId})
        .isActive();
}

QList<StaffEntry> staff(const QString &placeId)
{
    QList<StaffEntry> entries;
    // The comparison is 0 for an owner and 1 for others, which puts owners first.
    QSqlQuery query =
        Sql::run(u"SELECT accounts.username, access.role FROM access"
                 u" JOIN accounts ON accounts.id = access.account WHERE access.place = ?"
                 u" ORDER BY access.role != 'owner', accounts.username"_s,
                 {placeId});
    while (query.next())
        entries.append({query.value(0).toString(), query.value(1).toString()});
    return entries;
}

bool grant(const QString &placeId, const QString &accountId, const QString &role)
{
    // Granting again changes the role of the existing row; the conflict clause needs place and
    // account to be unique together.
    return Sql::run(u"INSERT INTO access (place, account, role) VALUES (?, ?, ?)"
                    u" ON CONFLICT (place, account) DO UPDATE SET role = excluded.role"_s,
                    {placeId, accountId, role})
        .isActive();
}

bool revoke(const QString &placeId, const QString &accountId)
{
    return Sql::run(u"DELETE FROM access WHERE place = ? AND account = ?"_s, {placeId, accountId})
        .isActive();
}

qint64 takeNumber(const QString &placeId)
{
    // Read before the increment: with 17 stored the caller gets 17 and 18 stays for the next. No
    // other taker may come between the two statements, or both would get the same number.
    const qint64 number =
        Sql::value(u"SELECT next_number FROM places WHERE id = ?"_s, {placeId}).toLongLong();
    Sql::run(u"UPDATE places SET next_number = next_number + 1 WHERE id = ?"_s, {placeId});
    return number;
}

} // namespace Places

} // namespace DevServer
