// Editing the menu on the device, publishing it, and switching stock.

#include "store.h"

#include "storetexts.h"
#include "trimspaces.h"

#include <QHash>

namespace {

// Keeps the menu being edited apart from the copy last loaded from the server. Edits copy the
// shown menu, change the copy and hand it to setMenu, which refreshes both models and signals if
// something differs. A load fills the saved copy, its revision and the shown menu together; a save
// sends the shown menu with that revision and then loads again. Requests name an item by server
// id, the screen by its local UUID key.
qsizetype indexOfKey(const QList<MenuItem> &menu, const QString &key)
{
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
        // Each key is given out once, so two loaded items with the same server id can't end up
        // sharing a key.
        keys.erase(found);
    }
}

} // namespace

void Store::setMenu(const QList<MenuItem> &menu)
{
    // Keys are compared besides the items themselves, because an item with equal content under a
    // new key is still a different row for the screen.
    const bool sameItems =
        this->menu().size() == menu.size() &&
        std::equal(menu.cbegin(), menu.cend(), this->menu().cbegin(),
                   [](const MenuItem &a, const MenuItem &b) { return a.key == b.key && a == b; });
    if (sameItems)
        return;
    m_menu.apply(menu);
    m_menuGroups.apply(menu);
    Q_EMIT menuChanged();
}

void Store::setSavedMenu(const QList<MenuItem> &menu, const QString &revision)
{
    m_savedMenu = menu;
    m_revision = revision;
}

void Store::loadMenu()
{
    run([this](std::shared_ptr<APIClient> client, QString placeID,
               std::function<bool()> isCurrent) -> QCoro::Task<std::optional<APIError>> {
        const auto listed = co_await listChosenPlace(client, placeID, isCurrent);
        if (!listed)
            co_return listed.error();
        // An empty inner value ends the load without an error and leaves the menu as it is.
        if (!*listed)
            co_return std::nullopt;
        QList<MenuItem> loaded = (*listed)->chosen.menu;
        // This must come before the two setters below, so that the saved and the shown menu carry
        // the same keys.
        keepKeys(loaded, menu());
        setPlaces((*listed)->places);
        // The saved menu and its revision are in place before setMenu emits menuChanged, so
        // whoever reacts to the signal sees them up to date.
        setSavedMenu(loaded, (*listed)->chosen.revision);
        setMenu(loaded);
        co_return std::nullopt;
    });
}

void Store::reloadMenu()
{
    if (!menuDirty()) {
        loadMenu();
        return;
    }
    // The edits are dropped when the user confirms, not when the load succeeds: if loading then
    // fails, the last saved menu stays on screen.
    setConfirm(Confirm{QUuid::createUuid(), StoreTexts::unsavedMenu(), [this] {
                           setMenu(m_savedMenu);
                           loadMenu();
                       }});
}

QString Store::field(const QString &key, Field which) const
{
    const qsizetype at = indexOfKey(menu(), key);
    if (at < 0)
        return {};
    return which == Field::name ? menu()[at].name : menu()[at].price;
}

void Store::setField(const QString &key, Field which, const QString &text)
{
    QList<MenuItem> edited = menu();
    const qsizetype at = indexOfKey(edited, key);
    if (at < 0)
        return;
    (which == Field::name ? edited[at].name : edited[at].price) = text;
    setMenu(edited);
}

bool Store::add(const QString &name, const QString &price, const QString &category)
{
    // Only the name is required. A blank category falls back to otherCategory, and the price is
    // stored trimmed but otherwise as typed.
    const QString trimmedName = trimSpaces(name);
    if (trimmedName.isEmpty()) {
        show(StoreTexts::nameMissing());
        return false;
    }
    QString trimmedCategory = trimSpaces(category);
    if (trimmedCategory.isEmpty())
        trimmedCategory = StoreTexts::otherCategory();
    QList<MenuItem> edited = menu();
    edited.append(MenuItem::create(trimmedName, trimSpaces(price), trimmedCategory));
    setMenu(edited);
    return true;
}

void Store::remove(const QString &key)
{
    const QUuid uuid = QUuid::fromString(key);
    QList<MenuItem> edited = menu();
    // An unknown key removes nothing, and setMenu then returns without a signal.
    edited.removeIf([&](const MenuItem &item) { return item.key == uuid; });
    setMenu(edited);
}

void Store::setSavingMenu(bool saving)
{
    if (m_savingMenu == saving)
        return;
    m_savingMenu = saving;
    Q_EMIT savingMenuChanged();
}

void Store::saveMenu()
{
    // A second save of the same revision while the first is out could only
    // end in a conflict with our own save, so it is not sent.
    if (m_savingMenu || !m_client || !m_placeID)
        return;
    // Both are copied before the request goes out, so the revision sent belongs to the items sent
    // even if the menu changes while the reply is awaited.
    const QString revision = m_revision;
    const QList<MenuItem> items = menu();
    setSavingMenu(true);
    run([this, revision,
         items](std::shared_ptr<APIClient> client, QString placeID,
                std::function<bool()> isCurrent) -> QCoro::Task<std::optional<APIError>> {
        const APIResult<void> saved = co_await client->saveMenu(placeID, revision, items);
        if (!isCurrent())
            co_return std::nullopt;
        setSavingMenu(false);
        if (saved) {
            show(StoreTexts::menuSaved());
            loadMenu();
            co_return std::nullopt;
        }
        // A conflict leaves the shown items and m_revision untouched, so the edits survive. Saving
        // again sends the same old revision until a reload brings a new one.
        if (saved.error().status == 409) {
            show(StoreTexts::menuConflict());
            co_return std::nullopt;
        }
        co_return saved.error();
    });
}

void Store::setAvailable(const QString &key, bool available)
{
    const qsizetype at = indexOfKey(menu(), key);
    if (at < 0)
        return;
    // The server knows the item by this id alone, so an item without one can't have its stock
    // switched yet.
    const std::optional<QString> serverID = menu()[at].serverID;
    if (!serverID) {
        show(StoreTexts::itemNotSaved());
        return;
    }
    // The server id and the flag are captured by value because this may run much later, from the
    // confirmation, when the row or its key may be gone.
    auto change = [this, item = *serverID, available] {
        run([this, item,
             available](std::shared_ptr<APIClient> client, QString placeID,
                        std::function<bool()> isCurrent) -> QCoro::Task<std::optional<APIError>> {
            const APIResult<void> done = co_await client->setAvailability(placeID, item, available);
            if (!isCurrent())
                co_return std::nullopt;
            if (!done)
                co_return done.error();
            loadMenu();
            co_return std::nullopt;
        });
    };
    // A successful change ends in loadMenu, which replaces the shown menu. With unsaved edits the
    // user is therefore asked first, and nothing is sent until they agree.
    if (!menuDirty()) {
        change();
        return;
    }
    setConfirm(Confirm{QUuid::createUuid(), StoreTexts::availabilityLosesEdits(), change});
}

QStringList Store::menuCategories() const
{
    return m_menuGroups.names();
}
