/*
 * Reads and changes the settings of the chosen place. load() fetches the ordering settings and,
 * for an owner, the staff, and fills the shared state that the properties read. Changes never
 * write that state themselves: they send a request, show a confirmation and call load() again, so
 * what is shown comes from the server. After a wait, the call is checked for still being current
 * before its result is used here.
 */
#include "features/settings/placesettings.h"

#include "features/settings/settingstexts.h"
#include "models/recordroles.h"
#include "models/shorttext.h"
#include "session/messages.h"
#include "session/placecontext.h"
#include "trimspaces.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A forced open or closed state holds for two hours.
constexpr qint64 forcedStateMinutes = 120;

// Lets a staff reply fit Change, which carries no value. The returned list can be dropped because
// change() loads the settings again.
APIResult<void> withoutValue(const APIResult<QList<StaffMember>> &result)
{
    if (!result)
        return std::unexpected(result.error());
    return {};
}

} // namespace

PlaceSettings::PlaceSettings(PlaceContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_staff(RecordRoles::staffKey, RecordRoles::staffMember())
{
    // Both links are built from the chosen place's id, so they change along with the place.
    connect(&context, &PlaceContext::placeChanged, this, &PlaceSettings::linksChanged);
}

void PlaceSettings::setOrderingValue(const std::optional<Ordering> &ordering)
{
    if (m_ordering == ordering)
        return;
    m_ordering = ordering;
    Q_EMIT orderingChanged();
}

void PlaceSettings::setStaffList(const QList<StaffMember> &staff)
{
    // The parameter hides the method of the same name, hence this->.
    if (this->staff() == staff)
        return;
    m_staff.apply(staff);
    Q_EMIT staffChanged();
}

void PlaceSettings::clear()
{
    setOrderingValue(std::nullopt);
    setStaffList({});
}

void PlaceSettings::load()
{
    // Only an owner's load asks for the staff; for others the list ends up empty.
    const bool owner = m_context.isOwner();
    m_context.run([this, owner](PlaceCall call) -> QCoro::Task<APIResult<void>> {
        const APIResult<Ordering> ordering = co_await call.client->ordering(call.placeID);
        if (!call.isCurrent())
            co_return {};
        if (!ordering)
            co_return std::unexpected(ordering.error());
        QList<StaffMember> staff;
        if (owner) {
            const APIResult<QList<StaffMember>> list = co_await call.client->staff(call.placeID);
            if (!call.isCurrent())
                co_return {};
            if (!list)
                co_return std::unexpected(list.error());
            staff = *list;
        }
        // Stored only after every request has succeeded, so a failed staff request leaves the
        // former ordering and staff untouched.
        setOrderingValue(*ordering);
        setStaffList(staff);
        co_return {};
    });
}

void PlaceSettings::change(const QString &confirmation, Change send)
{
    m_context.run([this, confirmation, send](PlaceCall call) -> QCoro::Task<APIResult<void>> {
        const APIResult<void> done = co_await send(call);
        // A failure is handed back for run() to deal with; a success for a place since left ends
        // here, without confirmation or reload.
        if (!done || !call.isCurrent())
            co_return done;
        m_context.messages().show(confirmation);
        load();
        co_return {};
    });
}

void PlaceSettings::setOpen(const OpenState &value)
{
    // The change must carry the revision the server holds now, not the one
    // the menu was loaded with. When the place is no longer the account's,
    // nothing is sent: the sign-in check reads the places again instead of
    // confirming a change that never happened.
    m_context.run([this, value](PlaceCall call) -> QCoro::Task<APIResult<void>> {
        const auto listed = co_await m_context.listChosenPlace(call);
        if (!listed)
            co_return std::unexpected(listed.error());
        if (!*listed)
            co_return {};
        const APIResult<void> done = co_await call.client->setOpenState(
            call.placeID, (*listed)->chosen.revision, value, forcedStateMinutes);
        if (!call.isCurrent())
            co_return {};
        if (!done)
            co_return done;
        m_context.messages().show(SettingsTexts::openStateSaved());
        load();
        co_return {};
    });
}

void PlaceSettings::setOrdering(bool enabled)
{
    change(SettingsTexts::orderingSaved(),
           [enabled](PlaceCall call) -> QCoro::Task<APIResult<void>> {
               // Passes only the switch. The empty last argument is the reply time, which
               // setReply() fills while leaving the switch empty.
               co_return co_await call.client->setOrdering(call.placeID, enabled, std::nullopt);
           });
}

void PlaceSettings::setReply(int minutes)
{
    // Both ends are allowed: 1 minute is sent as 60 seconds and 30 as 1800.
    if (minutes < 1 || minutes > 30) {
        m_context.messages().show(SettingsTexts::replyOutOfRange());
        return;
    }
    change(SettingsTexts::replySaved(), [minutes](PlaceCall call) -> QCoro::Task<APIResult<void>> {
        co_return co_await call.client->setOrdering(call.placeID, std::nullopt,
                                                    qint64(minutes) * 60);
    });
}

void PlaceSettings::setStaff(const QString &username, const PlaceRole &role)
{
    // Trimmed before the test, so a name of spaces alone is refused and nothing is sent.
    const QString name = trimSpaces(username);
    if (name.isEmpty()) {
        m_context.messages().show(SettingsTexts::staffNameMissing());
        return;
    }
    change(SettingsTexts::staffSaved(),
           [name, role](PlaceCall call) -> QCoro::Task<APIResult<void>> {
               co_return withoutValue(co_await call.client->setStaff(call.placeID, name, role));
           });
}

void PlaceSettings::removeStaff(const QString &username)
{
    // The ticket is taken before the question is shown, so that the answer can be matched to the
    // place it was asked about. Removal itself is a setStaff() with the role None, with the same
    // confirmation and reload.
    const std::optional<PlaceCall> asked = m_context.call();
    if (!asked)
        return;
    // A yes given after the place was left is not for the place chosen now.
    const auto remove = [this, username, ticket = asked->ticket] {
        if (ticket.isCurrent())
            setStaff(username, PlaceRole::Kind::None);
    };
    m_context.messages().ask(SettingsTexts::staffRemoval(ShortText::name(username)), remove);
}

QUrl PlaceSettings::publicLink(const QString &path) const
{
    const std::shared_ptr<APIClient> &client = m_context.client();
    const std::optional<QString> &placeID = m_context.placeID();
    if (!client || !placeID)
        return {};
    QUrl link = client->apiBase();
    QString base = link.path(QUrl::FullyEncoded);
    // Replaces the last segment of the base path: "/api/v1" is cut to "/api" and becomes
    // "/api/menu", while "/api" becomes "/menu".
    base.truncate(base.lastIndexOf(u'/'));
    link.setPath(base + u'/' + path, QUrl::TolerantMode);
    // The id is encoded before it joins the query, so a character such as & can't start another
    // parameter: "a&b" gives id=a%26b.
    link.setQuery(u"id="_s + QString::fromLatin1(QUrl::toPercentEncoding(*placeID)),
                  QUrl::StrictMode);
    return link.isValid() ? link : QUrl();
}

QUrl PlaceSettings::publicMenuLink() const
{
    return publicLink(u"menu"_s);
}

QUrl PlaceSettings::qrLink() const
{
    return publicLink(u"menu/qr"_s);
}

qint64 PlaceSettings::replyMinutesOf(const std::optional<Ordering> &ordering)
{
    // Rounds down: 90 seconds show as 1 minute, 59 as 0.
    return ordering ? ordering->replySeconds / 60 : 0;
}

int PlaceSettings::stepperValueOf(const std::optional<Ordering> &ordering)
{
    // The stepper can't start below 1, so missing settings or a deadline under a minute give 1,
    // unlike replyMinutesOf().
    if (!ordering || ordering->replySeconds < 60)
        return 1;
    return int(std::min<qint64>(ordering->replySeconds / 60, std::numeric_limits<int>::max()));
}
