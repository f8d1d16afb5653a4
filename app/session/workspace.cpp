// The workspace frame: the chosen place and tab, and the rules that span the
// features.

#include "session/store.h"

#include "fa.h"
#include "features/menu/menutexts.h"
#include "platform/clock.h"
#include "platform/preferences.h"
#include "salesrange.h"
#include "session/sessiontexts.h"
#include "trimspaces.h"

using namespace Qt::StringLiterals;

namespace {

// The row of the place `id` in `places`; -1 when it is not listed.
qsizetype rowOf(const QList<Panel> &places, const std::optional<QString> &id)
{
    if (!id)
        return -1;
    const auto found = std::find_if(places.cbegin(), places.cend(),
                                    [&](const Panel &panel) { return panel.id == *id; });
    return found == places.cend() ? -1 : found - places.cbegin();
}

// Returns a copy, so the result stays valid when the list is replaced.
std::optional<Panel> listed(const QList<Panel> &places, const std::optional<QString> &id)
{
    const qsizetype row = rowOf(places, id);
    return row < 0 ? std::nullopt : std::optional(places[row]);
}

} // namespace

void Store::setPlaces(const QList<Panel> &places)
{
    if (this->places() == places)
        return;
    m_places.apply(places);
    // Renews the chosen place's record, or passes none if the new list lacks it, before
    // placesChanged makes followPlaces() read it.
    m_context.updatePlace(listed(places, placeID()));
    Q_EMIT placesChanged();
}

int Store::placeIndex() const
{
    return int(rowOf(places(), placeID()));
}

QList<Store::Tab> Store::tabs() const
{
    if (isOwner())
        return {Tab::orders, Tab::menu, Tab::sales, Tab::settings};
    return {Tab::orders, Tab::menu, Tab::settings};
}

QList<int> Store::tabList() const
{
    QList<int> list;
    // The values are not bar positions: without the sales tab the list is 0, 1, 3.
    for (const Tab tab : tabs())
        list.append(int(tab));
    return list;
}

void Store::setTab(Tab tab)
{
    if (m_tab == tab)
        return;
    m_tab = tab;
    Q_EMIT tabChanged();
}

void Store::requestPlace(const QString &id)
{
    if (placeID() && *placeID() == id)
        return;
    // The id is captured by value, since the action may wait for the user's answer.
    guardDirty([this, id] { select(id); });
}

void Store::requestTab(Tab tab)
{
    if (tab == m_tab)
        return;
    guardDirty([this, tab] {
        m_history.close();
        // The tab is set first because loadTab() loads whichever tab m_tab names.
        setTab(tab);
        loadTab();
    });
}

void Store::showOrders()
{
    if (m_phase != Phase::workspace)
        return;
    // Nothing would change, so the user is not asked about unsaved edits.
    if (m_tab == Tab::orders && !m_history.shown())
        return;
    guardDirty([this] {
        m_history.close();
        setTab(Tab::orders);
    });
}

void Store::showOrdersOf(const QString &placeID)
{
    // A notification can name a place that the account no longer lists; it is ignored.
    if (m_phase != Phase::workspace || rowOf(places(), placeID) < 0)
        return;
    if (placeID == this->placeID()) {
        showOrders();
        return;
    }
    guardDirty([this, placeID] {
        m_history.close();
        // Set before select(), which loads the current tab: otherwise the new place's menu or
        // settings would be loaded for nothing.
        setTab(Tab::orders);
        select(placeID);
    });
}

void Store::followPlaces()
{
    if (m_phase == Phase::workspace)
        m_watches.follow(client(), places(), placeID());
    else
        m_watches.stopAll();
}

int Store::waitingAt(const QString &placeID) const
{
    // With no place chosen the comparison is false, and the count comes from the watches.
    return placeID == this->placeID() ? m_orders.waiting() : m_watches.waitingAt(placeID);
}

void Store::refreshPlaceCounts()
{
    // The counts are computed by waitingAt() and are not part of the records, so setPlaces() would
    // not notice a change in them.
    for (const Panel &place : places())
        m_places.touch(place.id);
}

void Store::guardDirty(std::function<void()> action)
{
    if (!m_menu.dirty()) {
        action();
        return;
    }
    m_messages.ask(MenuTexts::unsavedMenu(), [this, action] {
        // Reverting first leaves the menu clean, so an action that passes through guardDirty()
        // again does not ask twice.
        m_menu.revert();
        action();
    });
}

void Store::leave()
{
    // Empties the features only; the phase, the account and the list of places are up to the
    // caller.
    m_context.leave();
    m_orders.clear();
    m_history.clear();
    m_menu.clear();
    m_sales.clear();
    m_settings.clear();
}

void Store::select(const QString &id)
{
    leave();
    m_context.choose(id, listed(places(), id));
    m_services.preferences.setPlace(id);
    m_context.reportUnsavedPreferences();
    // Must follow choose(), since isOwner() then speaks of the new place: moving from an owned
    // place to another can take the sales tab away.
    if (!isOwner() && m_tab == Tab::sales)
        setTab(Tab::orders);
    loadTab();
    // Fetches the new place's orders now instead of at the next five-second tick.
    m_orders.poll();
}

void Store::loadTab()
{
    switch (m_tab) {
    case Tab::orders:
        // Orders arrive by polling, so there is nothing to load.
        break;
    case Tab::menu:
        m_menu.load();
        break;
    case Tab::settings:
        m_settings.load();
        break;
    case Tab::sales: {
        // requestTab() does not check its tab against tabs(), so the rule is kept here as well.
        if (!isOwner())
            break;
        const QString today = SalesRange::day(m_services.clock.now());
        // The same day as start and end gives a report of today alone.
        m_sales.load(today, today);
        break;
    }
    }
}

bool Store::blank(const QString &text)
{
    return trimSpaces(text).isEmpty();
}

QString Store::tabTitle(Tab tab)
{
    switch (tab) {
    case Tab::orders:
        return SessionTexts::ordersTab();
    case Tab::menu:
        return SessionTexts::menuTab();
    case Tab::sales:
        return SessionTexts::salesTab();
    case Tab::settings:
        return SessionTexts::settingsTab();
    }
    return {};
}

QString Store::tabLabel(Tab tab, int waiting)
{
    // Three waiting orders add " (", the number from Fa::number(3) and ")" to the title; with none
    // the title stands alone.
    if (tab == Tab::orders && waiting >= 1)
        return tabTitle(tab) + u" ("_s + Fa::number(waiting) + u')';
    return tabTitle(tab);
}

bool Store::showsNewOrderBanner(int waiting, Tab tab, bool historyShown)
{
    // With two orders waiting, the banner shows on the menu tab or over the history, but not on
    // the plain orders tab.
    const bool lookingAtCurrentOrders = tab == Tab::orders && !historyShown;
    return waiting >= 1 && !lookingAtCurrentOrders;
}
