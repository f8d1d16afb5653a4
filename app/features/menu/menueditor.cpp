/*
 * Keeps two copies of a menu: the one on screen, in m_menu and m_groups, and the one last loaded,
 * in m_savedMenu with its revision. Edits copy the shown list, change the copy and hand it to
 * setMenu. Server work runs as coroutines through m_context, and a successful save or stock change
 * ends in load, which replaces both copies with what the server holds.
 */
#include "features/menu/menueditor.h"

#include "fa.h"
#include "features/menu/menutexts.h"
#include "models/recordroles.h"
#include "session/messages.h"
#include "session/placecontext.h"
#include "trimspaces.h"
#include "typednumber.h"

#include <QHash>

namespace {

qsizetype indexOfKey(const QList<MenuItem> &menu, const QString &key)
{
    // The key arrives from QML as text and is compared as a QUuid, so its letter case makes no
    // difference.
    const QUuid uuid = QUuid::fromString(key);
    for (qsizetype i = 0; i < menu.size(); ++i) {
        if (menu[i].key == uuid)
            return i;
    }
    return -1;
}

// A reloaded item keeps the key it has on screen (the same server id), so
// that the screen changes its row in place and a field being typed into
// keeps its focus and cursor, and its edits still reach the item.
void keepKeys(QList<MenuItem> &loaded, const QList<MenuItem> &shown)
{
    QHash<QString, QUuid> keys;
    for (const MenuItem &item : shown) {
        if (item.serverID)
            keys.insert(*item.serverID, item.key);
    }
    for (MenuItem &item : loaded) {
        if (!item.serverID)
            continue;
        const auto found = keys.constFind(*item.serverID);
        if (found == keys.cend())
            continue;
        item.key = *found;
        // A key is used up once given, so two loaded items with the same server id cannot both
        // take it.
        keys.erase(found);
    }
}

} // namespace

MenuEditor::MenuEditor(PlaceContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_menu(RecordRoles::menuItemKey, RecordRoles::menuItem())
{
}

// The one way to change the menu on screen. Both models are updated before menuChanged, so a
// listener that reads the categories finds them in step with the items. An identical list, keys
// included, causes no model change or signal.
void MenuEditor::setMenu(const QList<MenuItem> &menu)
{
    const bool sameItems =
        this->menu().size() == menu.size() &&
        std::equal(menu.cbegin(), menu.cend(), this->menu().cbegin(),
                   [](const MenuItem &a, const MenuItem &b) { return a.key == b.key && a == b; });
    if (sameItems)
        return;
    m_menu.apply(menu);
    m_groups.apply(menu);
    Q_EMIT menuChanged();
}

void MenuEditor::setSaved(const QList<MenuItem> &menu, const QString &revision)
{
    m_savedMenu = menu;
    m_revision = revision;
}

void MenuEditor::clear()
{
    setSaved({}, QString());
    setMenu({});
    // A save whose call is no longer current returns without touching m_saving, so the flag is
    // lowered here; left up, it would block the next place's saves.
    setSaving(false);
}

// Replaces the shown menu without asking, so callers deal with unsaved edits first.
void MenuEditor::load()
{
    m_context.run([this](PlaceCall call) -> QCoro::Task<APIResult<void>> {
        const auto listed = co_await m_context.listChosenPlace(call);
        if (!listed)
            co_return std::unexpected(listed.error());
        // With no place listed, the menu and its revision stay as they are.
        if (!*listed)
            co_return {};
        QList<MenuItem> loaded = (*listed)->chosen.menu;
        // Done before the list is stored, so that the saved and the shown menu carry the same
        // keys.
        keepKeys(loaded, menu());
        m_context.relistPlaces((*listed)->places);
        setSaved(loaded, (*listed)->chosen.revision);
        setMenu(loaded);
        co_return {};
    });
}

void MenuEditor::reload()
{
    if (!dirty()) {
        load();
        return;
    }
    m_context.messages().ask(MenuTexts::unsavedMenu(), [this] {
        // The edits go before the load starts, so if it fails the screen shows the last saved
        // menu.
        revert();
        load();
    });
}

QString MenuEditor::field(const QString &key, Field which) const
{
    const qsizetype at = indexOfKey(menu(), key);
    if (at < 0)
        return {};
    return which == Field::name ? menu()[at].name : menu()[at].price;
}

QString MenuEditor::shownPrice(const QString &price)
{
    // Text that is not a whole number has no value here and is shown as typed, so a half-written
    // price does not vanish.
    const std::optional<qint64> toman = TypedNumber::value(price);
    return toman ? Fa::number(*toman) : price;
}

void MenuEditor::setField(const QString &key, Field which, const QString &text)
{
    // menu() gives read-only access to the model's records, so the edit is made on a copy and
    // setMenu applies it.
    QList<MenuItem> edited = menu();
    const qsizetype at = indexOfKey(edited, key);
    if (at < 0)
        return;
    if (which == Field::name)
        edited[at].name = text;
    else
        edited[at].price = TypedNumber::plain(text);
    setMenu(edited);
}

// Returns false, with the menu untouched, only when the name is blank. The price is not checked,
// and a blank category falls back to a shared one.
bool MenuEditor::add(const QString &name, const QString &price, const QString &category)
{
    const QString trimmedName = trimSpaces(name);
    if (trimmedName.isEmpty()) {
        m_context.messages().show(MenuTexts::nameMissing());
        return false;
    }
    QString trimmedCategory = trimSpaces(category);
    if (trimmedCategory.isEmpty())
        trimmedCategory = MenuTexts::otherCategory();
    QList<MenuItem> edited = menu();
    edited.append(
        MenuItem::create(trimmedName, TypedNumber::plain(trimSpaces(price)), trimmedCategory));
    setMenu(edited);
    return true;
}

void MenuEditor::remove(const QString &key)
{
    const QUuid uuid = QUuid::fromString(key);
    QList<MenuItem> edited = menu();
    edited.removeIf([&](const MenuItem &item) { return item.key == uuid; });
    // If no item had the key, the list is unchanged and setMenu signals nothing.
    setMenu(edited);
}

void MenuEditor::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    Q_EMIT savingChanged();
}

void MenuEditor::save()
{
    // A second save of the same revision while the first is out could only
    // end in a conflict with our own save, so it is not sent.
    if (m_saving || !m_context.call())
        return;
    // The revision and items are copied now, so the request carries the menu as it stood when the
    // save was asked for.
    const QString revision = m_revision;
    const QList<MenuItem> items = menu();
    // Raised only after the check for a call, since apart from clear() only the reply lowers it
    // again.
    setSaving(true);
    m_context.run([this, revision, items](PlaceCall call) -> QCoro::Task<APIResult<void>> {
        const APIResult<void> saved = co_await call.client->saveMenu(call.placeID, revision, items);
        // A reply for a place no longer current must not touch the menu, the flag or the messages
        // of the one now shown.
        if (!call.isCurrent())
            co_return {};
        setSaving(false);
        if (saved) {
            m_context.messages().show(MenuTexts::menuSaved());
            // Loading again fetches the revision that the next save has to send.
            load();
            co_return {};
        }
        // On a conflict nothing is loaded: the edits stay on screen and m_revision stays old until
        // the user reloads. Other failures are returned to m_context.
        if (saved.error().status == 409) {
            m_context.messages().show(MenuTexts::menuConflict());
            co_return {};
        }
        co_return saved;
    });
}

// Stock is switched on the server at once rather than edited in the list, so the item needs a
// server id. The change appears through the load that follows.
void MenuEditor::setAvailable(const QString &key, bool available)
{
    const qsizetype at = indexOfKey(menu(), key);
    if (at < 0)
        return;
    const std::optional<QString> serverID = menu()[at].serverID;
    if (!serverID) {
        m_context.messages().show(MenuTexts::itemNotSaved());
        return;
    }
    // The item's id and the new state are captured by value, so the change can run after this
    // method has returned.
    auto change = [this, item = *serverID, available] {
        m_context.run([this, item, available](PlaceCall call) -> QCoro::Task<APIResult<void>> {
            const APIResult<void> done =
                co_await call.client->setAvailability(call.placeID, item, available);
            if (!call.isCurrent())
                co_return {};
            if (!done)
                co_return done;
            load();
            co_return {};
        });
    };
    if (!dirty()) {
        change();
        return;
    }
    // The load after the change would replace the unsaved edits, hence the question.
    m_context.messages().ask(MenuTexts::availabilityLosesEdits(), change);
}
