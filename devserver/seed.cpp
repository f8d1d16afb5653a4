/*
 * Fills the database from a JSON file inside one transaction. The order of the steps matters:
 * accounts come first because the staff of a place are looked up among them, and orders come last
 * because they need the places, menus and staff. Each step hands back an error text on failure,
 * and loadSeed() then returns before the commit. The accounts gather their roles along the way and
 * are returned for display.
 */
#include "seed.h"

#include "accounts.h"
#include "fields.h"
#include "menu.h"
#include "places.h"
#include "seedorders.h"
#include "sql.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace DevServer {

namespace {

using Loaded = std::expected<void, QString>;

// Both texts go in through one arg() call, so a "%2" inside `where` is not taken for a
// placeholder.
std::unexpected<QString> seedError(const QString &where, const QString &problem)
{
    return std::unexpected(u"seed: %1: %2"_s.arg(where, problem));
}

// Adds the accounts and returns them by username, the key by which addPlace() finds them again. An
// account without an id uses its username as id.
std::expected<QHash<QString, SeedAccount>, QString> addAccounts(const QJsonArray &accounts)
{
    QHash<QString, SeedAccount> added;
    for (const QJsonValue &value : accounts) {
        Fields fields(value.toObject());
        const QString username = fields.text(u"username"_s);
        const QString password = fields.text(u"password"_s);
        const QString id = fields.optionalText(u"id"_s).value_or(username);
        // One check after all the reads is enough, as `fields` keeps the problem it met.
        if (fields.problem())
            return seedError(u"accounts"_s, fields.problem()->message);
        if (username.isEmpty() || !Accounts::add({id, username}, password))
            return seedError(u"accounts"_s, u"account %1 is empty or taken"_s.arg(username));
        added.insert(username, SeedAccount{username, password, {}});
    }
    return added;
}

// Stores one place and grants its staff their roles, also noting each role in `accounts` for the
// announcement.
Loaded addPlace(const QJsonObject &source, QHash<QString, SeedAccount> &accounts)
{
    Fields fields(source);
    Place place;
    place.id = fields.text(u"id"_s);
    place.title = fields.text(u"title"_s);
    // Without a value in the seed, the default that Place itself sets stays.
    place.replySeconds =
        int(fields.optionalInteger(u"replySeconds"_s).value_or(place.replySeconds));
    place.orderingEnabled = fields.optionalBoolean(u"orderingEnabled"_s).value_or(true);
    if (fields.problem())
        return seedError(u"places"_s, fields.problem()->message);
    const QString where = u"place %1"_s.arg(place.id);
    if (place.replySeconds < 1)
        return seedError(where, u"replySeconds must be positive"_s);

    const auto hours = WorkingHours::fromJson(source.value(u"hours"));
    if (!hours)
        return seedError(where, u"hours must map sat..fri to lists of \"HH:MM-HH:MM\""_s);
    place.hours = *hours;
    const auto menu = Menu::normalise(source.value(u"menu").toArray());
    if (!menu)
        return seedError(where, menu.error().message);
    place.menu = *menu;
    // The place is added before the loop below grants roles on it.
    if (place.id.isEmpty() || !Places::add(place))
        return seedError(where, u"the id is empty or taken"_s);

    for (const QJsonValue &value : source.value(u"staff").toArray()) {
        const QString username = value[u"username"].toString();
        const QString role = value[u"role"].toString();
        const auto account = Accounts::byUsername(username);
        if (!account || (role != u"owner" && role != u"staff"))
            return seedError(where, u"staff needs a known username and the role owner or staff"_s);
        // Grants go by account id, which may differ from the username the seed gives.
        Places::grant(place.id, account->id, role);
        accounts[username].access.append(u"%1 of %2"_s.arg(role, place.title));
    }
    return {};
}

} // namespace

std::expected<QList<SeedAccount>, QString> loadSeed(const QString &path, double now)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(u"seed: cannot read %1"_s.arg(path));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // A document that failed to parse is not an object either, so this covers broken JSON as well
    // as a top-level array.
    if (!document.isObject())
        return std::unexpected(
            u"seed: %1 is not a JSON object (%2)"_s.arg(path, error.errorString()));
    const QJsonObject seed = document.object();

    // Opened before the first write, so that accounts, places and orders are committed together.
    Sql::Transaction transaction;
    auto accounts = addAccounts(seed.value(u"accounts").toArray());
    if (!accounts)
        return std::unexpected(accounts.error());
    for (const QJsonValue &place : seed.value(u"places").toArray()) {
        if (const auto added = addPlace(place.toObject(), *accounts); !added)
            return std::unexpected(added.error());
    }
    const auto orders =
        seedOrders(seed.value(u"orders").toArray(), seed.value(u"deliveredHistory").toArray(), now);
    if (!orders)
        return std::unexpected(orders.error());
    if (!transaction.commit())
        return std::unexpected(u"seed: the database refused it"_s);

    // Follows the file again, since the hash does not keep the order of the accounts.
    QList<SeedAccount> announced;
    for (const QJsonValue &value : seed.value(u"accounts").toArray())
        announced.append(accounts->value(value[u"username"].toString()));
    return announced;
}

} // namespace DevServer
