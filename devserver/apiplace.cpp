// The place's online ordering, open state, staff access and sales report.

#include "apihandlers.h"
#include "clock.h"
#include "salesreport.h"
#include "sql.h"
#include "texts.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace DevServer::Api {

namespace {

// Both ends of these ranges are allowed: a reply time from one second to a day, and a forced open
// state of up to 10080 minutes, seven days.
constexpr int minReplySeconds = 1;
constexpr int maxReplySeconds = 24 * 3600;
constexpr int maxForcedMinutes = 7 * 24 * 60;

// Reads the list afresh on each call, so setStaff() can use it after a change to show the new
// state.
QJsonObject staffJson(const QString &placeId)
{
    QJsonArray list;
    for (const StaffEntry &entry : Places::staff(placeId))
        list.append(QJsonObject{{u"username"_s, entry.username}, {u"role"_s, entry.role}});
    return {{u"staff"_s, list}};
}

} // namespace

Reply ordering(const Request &request)
{
    const auto call = placeCall(request, Need::member);
    if (!call)
        return Reply::refusal(call.error());
    const Place &place = call->access.place;
    // "enabled" is the stored setting, while "open" is worked out for the present moment; the two
    // are reported separately and may differ.
    return Reply::json({
        {u"enabled"_s, place.orderingEnabled},
        {u"open"_s, place.isOpen(now())},
        {u"replySeconds"_s, place.replySeconds},
    });
}

// Changes the ordering switch, the reply time or both. A member left out is passed on as an empty
// optional, not as a default: {"enabled": false} sends no reply time along.
Reply setOrdering(const Request &request)
{
    auto call = placeCall(request, Need::owner);
    if (!call)
        return Reply::refusal(call.error());
    const auto enabled = call->fields.optionalBoolean(u"enabled"_s);
    const auto replySeconds = call->fields.optionalInteger(u"replySeconds"_s);
    if (call->fields.problem())
        return Reply::refusal(*call->fields.problem());
    // The range is checked on the 64-bit value, before it is narrowed to int below. Narrowed
    // first, 4294967297 would turn into 1 and pass.
    if (replySeconds && (*replySeconds < minReplySeconds || *replySeconds > maxReplySeconds))
        return Reply::error(400, Text::badReplySeconds(minReplySeconds, maxReplySeconds));

    Sql::Transaction transaction;
    const auto seconds = replySeconds ? std::optional<int>(int(*replySeconds)) : std::nullopt;
    if (!Places::setOrdering(call->access.place.id, enabled, seconds) || !transaction.commit())
        return Reply::error(500, Text::internalError());
    return Reply::ok();
}

// Forces the place open or closed for a number of minutes, or returns it to its schedule. Any
// member may do so.
Reply setOpenState(const Request &request)
{
    auto call = placeCall(request, Need::member);
    if (!call)
        return Reply::refusal(call.error());
    const QString revision = call->fields.text(u"revision"_s);
    const QString value = call->fields.text(u"value"_s);
    if (call->fields.problem())
        return Reply::refusal(*call->fields.problem());
    // The value is judged first because it decides whether "minutes" is needed at all.
    if (value != u"open" && value != u"closed" && value != u"schedule")
        return Reply::error(400, Text::badOpenValue());
    const bool forced = value != u"schedule";
    // Read only for "open" and "closed", so a request for "schedule" may leave it out. This read
    // can add a new problem, which is why the fields are checked a second time.
    const qint64 minutes = forced ? call->fields.integer(u"minutes"_s) : 0;
    if (call->fields.problem())
        return Reply::refusal(*call->fields.problem());
    if (forced && (minutes < 1 || minutes > maxForcedMinutes))
        return Reply::error(400, Text::badMinutes(maxForcedMinutes));
    // The revision guards against acting on a stale view of the place; the
    // open state is not part of the published data, so it does not move it.
    const Place &place = call->access.place;
    if (revision != place.revisionText())
        return Reply::error(409, Text::placeChanged());

    // An empty state stands for the schedule. The end time is then simply the present, since
    // minutes is 0; a forced state of 90 minutes ends 5400 seconds from now.
    const QString state = forced ? value : QString();
    if (!Places::setOpenState(place.id, state, now() + double(minutes) * 60))
        return Reply::error(500, Text::internalError());
    return Reply::ok();
}

Reply staff(const Request &request)
{
    const auto call = placeCall(request, Need::owner);
    if (!call)
        return Reply::refusal(call.error());
    return Reply::json(staffJson(call->access.place.id));
}

// Gives an account a role in the place or, with "none", takes its access away. The reply is the
// staff list after the change.
Reply setStaff(const Request &request)
{
    auto call = placeCall(request, Need::owner);
    if (!call)
        return Reply::refusal(call.error());
    // Spaces around the username are dropped, but the role must match one of its three words
    // exactly.
    const QString username = call->fields.text(u"username"_s).trimmed();
    const QString role = call->fields.text(u"role"_s);
    if (call->fields.problem())
        return Reply::refusal(*call->fields.problem());
    if (role != u"owner" && role != u"staff" && role != u"none")
        return Reply::error(400, Text::badRole());
    // Access is stored by account id, so the username has to belong to an existing account before
    // anything is granted or revoked.
    const auto target = Accounts::byUsername(username);
    if (!target)
        return Reply::error(404, Text::unknownAccount());
    // An owner may not lock themselves out, nor leave the place without an
    // owner by stepping down.
    if (target->id == call->account.id && role != u"owner")
        return Reply::error(400, Text::ownAccess());

    // Refers into call, which lives until the function returns, so it is still valid for the list
    // built at the end.
    const QString &placeId = call->access.place.id;
    const bool done = role == u"none" ? Places::revoke(placeId, target->id)
                                      : Places::grant(placeId, target->id, role);
    if (!done)
        return Reply::error(500, Text::internalError());
    return Reply::json(staffJson(placeId));
}

// Hands the two ends of the range on as texts. Only their presence as texts is checked here;
// salesReport() judges what they say, and its refusal becomes the reply. Unlike the order lists,
// the report is for owners only.
Reply sales(const Request &request)
{
    auto call = placeCall(request, Need::owner);
    if (!call)
        return Reply::refusal(call.error());
    const QString from = call->fields.text(u"from"_s);
    const QString to = call->fields.text(u"to"_s);
    if (call->fields.problem())
        return Reply::refusal(*call->fields.problem());
    const auto report = salesReport(call->access.place.id, from, to);
    if (!report)
        return Reply::refusal(report.error());
    return Reply::json(*report);
}

} // namespace DevServer::Api
