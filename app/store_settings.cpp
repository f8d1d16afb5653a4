// The chosen place's settings: open state, online ordering, reply deadline and
// staff access.

#include "store.h"

#include "storetexts.h"
#include "trimspaces.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A forced open or closed state holds for two hours.
constexpr qint64 forcedStateMinutes = 120;

} // namespace

// Signals only when the value really differs, so rereading unchanged settings wakes no listener.
// An empty optional stands for settings that are not loaded.
void Store::setOrderingValue(const std::optional<Ordering> &ordering)
{
    if (m_ordering == ordering)
        return;
    m_ordering = ordering;
    Q_EMIT orderingChanged();
}

void Store::setStaffList(const QList<StaffMember> &staff)
{
    // The parameter hides the method of the same name, hence the explicit this.
    if (this->staff() == staff)
        return;
    m_staff.apply(staff);
    Q_EMIT staffChanged();
}

// Reads the ordering settings and then, for an owner only, the staff list. Both values are set
// after the last request has succeeded, so a failure of either request leaves the earlier pair
// untouched.
void Store::loadSettings()
{
    // Read before the first request, so the role stays the one held when loading began.
    const bool owner = isOwner();
    run([this, owner](std::shared_ptr<APIClient> client, QString placeID,
                      std::function<bool()> isCurrent) -> QCoro::Task<std::optional<APIError>> {
        const APIResult<Ordering> ordering = co_await client->ordering(placeID);
        // The store may be gone or its generation over after each await, so this test must come
        // before any member is touched. A stale reply ends without an error.
        if (!isCurrent())
            co_return std::nullopt;
        if (!ordering)
            co_return ordering.error();
        // Stays empty for anyone but an owner, which clears a list left from before.
        QList<StaffMember> staff;
        if (owner) {
            const APIResult<QList<StaffMember>> list = co_await client->staff(placeID);
            if (!isCurrent())
                co_return std::nullopt;
            if (!list)
                co_return list.error();
            staff = *list;
        }
        setOrderingValue(*ordering);
        setStaffList(staff);
        co_return std::nullopt;
    });
}

// Runs one change through run(), then confirms it and reads the settings again, so the screen
// shows what the server holds and not what was sent. A failure goes back to runTask(), which
// reports it, and then neither the confirmation nor the reload happens.
void Store::setting(const QString &confirmation, Work work)
{
    run([this, confirmation,
         work](std::shared_ptr<APIClient> client, QString placeID,
               std::function<bool()> isCurrent) -> QCoro::Task<std::optional<APIError>> {
        const std::optional<APIError> failure = co_await work(client, placeID, isCurrent);
        if (failure || !isCurrent())
            co_return failure;
        show(confirmation);
        loadSettings();
        co_return std::nullopt;
    });
}

// Does not go through setting(), which would take the quiet end without a chosen place for success
// and show the confirmation.
void Store::setOpen(const QString &value)
{
    // The change must carry the revision the server holds now, not the one
    // the menu was loaded with. When the place is no longer the account's,
    // nothing is sent: the sign-in check reads the places again instead of
    // confirming a change that never happened.
    run([this, value](std::shared_ptr<APIClient> client, QString placeID,
                      std::function<bool()> isCurrent) -> QCoro::Task<std::optional<APIError>> {
        const auto listed = co_await listChosenPlace(client, placeID, isCurrent);
        if (!listed)
            co_return listed.error();
        if (!*listed)
            co_return std::nullopt;
        const APIResult<void> done = co_await client->setOpenState(
            placeID, (*listed)->chosen.revision, value, forcedStateMinutes);
        if (!isCurrent())
            co_return std::nullopt;
        if (!done)
            co_return done.error();
        show(StoreTexts::openStateSaved());
        loadSettings();
        co_return std::nullopt;
    });
}

// Sends the switch alone, with nullopt in the deadline's place; setReply() does the reverse. The
// inner work captures no store, so it leaves the currency test to setting().
void Store::setOrdering(bool enabled)
{
    setting(StoreTexts::orderingSaved(),
            [enabled](std::shared_ptr<APIClient> client, QString placeID,
                      std::function<bool()>) -> QCoro::Task<std::optional<APIError>> {
                const APIResult<void> done =
                    co_await client->setOrdering(placeID, enabled, std::nullopt);
                co_return done ? std::nullopt : std::optional(done.error());
            });
}

void Store::setReply(int minutes)
{
    // Both ends are allowed: 1 and 30 pass, 0 and 31 show the message and send nothing.
    if (minutes < 1 || minutes > 30) {
        show(StoreTexts::replyOutOfRange());
        return;
    }
    setting(StoreTexts::replySaved(),
            [minutes](std::shared_ptr<APIClient> client, QString placeID,
                      std::function<bool()>) -> QCoro::Task<std::optional<APIError>> {
                // The server takes seconds, so 5 minutes go out as 300.
                const APIResult<void> done =
                    co_await client->setOrdering(placeID, std::nullopt, qint64(minutes) * 60);
                co_return done ? std::nullopt : std::optional(done.error());
            });
}

// A name of nothing but spaces is refused before any request. The list that the server returns is
// not used, since setting() loads it afresh.
void Store::setStaff(const QString &username, const QString &role)
{
    const QString name = trimSpaces(username);
    if (name.isEmpty()) {
        show(StoreTexts::staffNameMissing());
        return;
    }
    setting(StoreTexts::staffSaved(),
            [name, role](std::shared_ptr<APIClient> client, QString placeID,
                         std::function<bool()>) -> QCoro::Task<std::optional<APIError>> {
                const APIResult<QList<StaffMember>> done =
                    co_await client->setStaff(placeID, name, role);
                co_return done ? std::nullopt : std::optional(done.error());
            });
}

// Builds a link beside the API by replacing the last segment of its path: a base path of /app/api
// with "menu" gives /app/menu. Returns an empty URL without a client or a chosen place, or when
// the result is invalid.
QUrl Store::publicLink(const QString &path) const
{
    if (!m_client || !m_placeID)
        return {};
    QUrl link = m_client->apiBase();
    // Taken fully encoded so that escapes already in the path survive being cut and set again.
    QString base = link.path(QUrl::FullyEncoded);
    base.truncate(base.lastIndexOf(u'/'));
    link.setPath(base + u'/' + path, QUrl::TolerantMode);
    // The ID is percent-encoded, so a character such as & or # in it cannot end the parameter
    // early.
    link.setQuery(u"id="_s + QString::fromLatin1(QUrl::toPercentEncoding(*m_placeID)),
                  QUrl::StrictMode);
    return link.isValid() ? link : QUrl();
}

QUrl Store::publicMenuLink() const
{
    return publicLink(u"menu"_s);
}

QUrl Store::qrLink() const
{
    return publicLink(u"menu/qr"_s);
}

// Whole minutes, rounded down: 90 seconds give 1. Zero also stands for settings not loaded.
qint64 Store::replyMinutes() const
{
    return m_ordering ? m_ordering->replySeconds / 60 : 0;
}

// Unlike replyMinutes(), never below 1, the least that setReply() accepts. The upper bound is
// applied before the cast, so a huge value cannot overflow int.
int Store::replyStepperValue() const
{
    if (!m_ordering || m_ordering->replySeconds < 60)
        return 1;
    return int(std::min<qint64>(m_ordering->replySeconds / 60, std::numeric_limits<int>::max()));
}
