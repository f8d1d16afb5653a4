// Publishing the menu and switching an item's stock.

#include "apihandlers.h"
#include "menu.h"
#include "sql.h"
#include "texts.h"

using namespace Qt::StringLiterals;

namespace DevServer::Api {

// Replaces the whole menu, provided the revision the caller sends is still the place's own;
// otherwise it answers 409 and writes nothing.
Reply saveMenu(const Request &request)
{
    auto call = placeCall(request, Need::owner);
    if (!call)
        return Reply::refusal(call.error());
    const QString revision = call->fields.text(u"revision"_s);
    const QJsonArray items = call->fields.list(u"menu_items"_s);
    if (call->fields.problem())
        return Reply::refusal(*call->fields.problem());
    const Place &place = call->access.place;
    if (revision != place.revisionText())
        return Reply::error(409, Text::menuChanged());

    // Opened before the menu is normalised, so that step and the publishing fall under one commit.
    // A refused menu returns without reaching it.
    Sql::Transaction transaction;
    const auto menu = Menu::normalise(items);
    if (!menu)
        return Reply::refusal(menu.error());
    // The commit is tried only once publishing has succeeded, and success is reported only after
    // both.
    if (!Places::publishMenu(place.id, *menu) || !transaction.commit())
        return Reply::error(500, Text::internalError());
    // The place was read before publishing and still holds the old revision, so the reply counts
    // one on: read at 7, it answers "8".
    return Reply::json({{u"ok"_s, true}, {u"revision"_s, QString::number(place.revision + 1)}});
}

// Changes one item inside the menu just read and publishes the whole array again. Any member may
// do this, and no revision is asked for.
Reply setAvailability(const Request &request)
{
    auto call = placeCall(request, Need::member);
    if (!call)
        return Reply::refusal(call.error());
    const QString itemId = call->fields.text(u"item"_s);
    const bool available = call->fields.boolean(u"available"_s);
    if (call->fields.problem())
        return Reply::refusal(*call->fields.problem());

    const Place &place = call->access.place;
    const auto index = Menu::indexOf(place.menu, itemId);
    if (!index)
        return Reply::error(404, Text::unknownItem());
    // This is a copy of the item. An item without an "available" member counts as available, so
    // switching it on returns early, while switching it off writes the member.
    QJsonObject item = place.menu.at(*index).toObject();
    // Switching to the state an item already has changes nothing, so it does
    // not disturb a menu being edited elsewhere.
    if (item.value(u"available").toBool(true) == available)
        return Reply::ok();
    item.insert(u"available"_s, available);
    QJsonArray menu = place.menu;
    // Both the item and the array are copies, so the edit has to be put back before publishing;
    // the item keeps its position.
    menu.replace(*index, item);
    if (!Places::publishMenu(place.id, menu))
        return Reply::error(500, Text::internalError());
    return Reply::ok();
}

} // namespace DevServer::Api
