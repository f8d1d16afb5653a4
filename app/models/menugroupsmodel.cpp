/*
 * Turns the flat menu into one row per category and updates those rows in place. apply groups the
 * new menu, removes the groups whose name is gone, then walks the new order, inserting or moving
 * groups and passing each one's items to its two child models. The name is a group's whole
 * identity, so a renamed category is a removal and an insertion, with new child models.
 */
#include "models/menugroupsmodel.h"

#include "features/menu/menutexts.h"
#include "models/recordroles.h"

namespace {

struct Grouping {
    QString name;
    QList<MenuItem> items;
};

QList<Grouping> groupsOf(const QList<MenuItem> &menu)
{
    QList<Grouping> groups;
    for (const MenuItem &item : menu) {
        // An item whose category is spelled like the fallback name lands in the same group as the
        // items with none. Categories Tea, empty, Tea, Cake give Tea with two items, then the
        // fallback, then Cake.
        const QString name = item.category.isEmpty() ? MenuTexts::otherCategory() : item.category;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const Grouping &g) { return g.name == name; });
        if (group == groups.end()) {
            groups.append({name, {}});
            // append may move the list's storage, so the iterator is taken afresh.
            group = groups.end() - 1;
        }
        group->items.append(item);
    }
    return groups;
}

} // namespace

MenuGroupsModel::MenuGroupsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

// The child models have both a unique_ptr and this object as parent. Members are destroyed before
// the QObject base, so each has left the parent by then and is deleted once.
MenuGroupsModel::~MenuGroupsModel() = default;

void MenuGroupsModel::apply(const QList<MenuItem> &menu)
{
    const QList<Grouping> next = groupsOf(menu);

    // Groups that are gone, then new groups and moves, keyed by name.
    for (qsizetype row = qsizetype(m_groups.size()) - 1; row >= 0; --row) {
        // Rows are checked from the last one up, so an erase does not shift those still to come.
        const bool kept = std::any_of(next.cbegin(), next.cend(), [&](const Grouping &g) {
            return g.name == m_groups[size_t(row)].name;
        });
        if (!kept) {
            beginRemoveRows({}, int(row), int(row));
            m_groups.erase(m_groups.begin() + row);
            endRemoveRows();
        }
    }
    int firstRow = 0;
    for (qsizetype row = 0; row < next.size(); ++row) {
        // Rows above `row` are already final and names in `next` are unique, so the search can
        // start here.
        const auto found = std::find_if(m_groups.begin() + row, m_groups.end(),
                                        [&](const Group &g) { return g.name == next[row].name; });
        if (found == m_groups.end()) {
            beginInsertRows({}, int(row), int(row));
            m_groups.insert(m_groups.begin() + row,
                            Group{next[row].name,
                                  std::make_unique<RecordListModel<MenuItem>>(
                                      RecordRoles::menuItemKey, RecordRoles::menuItem(), this),
                                  std::make_unique<MenuPiecesModel>(this)});
            endInsertRows();
        } else if (const qsizetype at = found - m_groups.begin(); at != row) {
            beginMoveRows({}, int(at), int(at), {}, int(row));
            // With at = 3 and row = 1, a b c d becomes a d b c: one row moves up and the others
            // keep their order, as the views were just told.
            std::rotate(m_groups.begin() + row, found, found + 1);
            endMoveRows();
        }
        m_groups[size_t(row)].items->apply(next[row].items);
        // Given to every group, changed or not, since a longer group shifts all below it: sizes 3,
        // 5 and 2 start at rows 0, 3 and 8.
        m_groups[size_t(row)].pieces->apply(next[row].items, firstRow);
        firstRow += int(next[row].items.size());
    }
}

QStringList MenuGroupsModel::names() const
{
    QStringList names;
    for (const Group &group : m_groups)
        names.append(group.name);
    return names;
}

int MenuGroupsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_groups.size());
}

QVariant MenuGroupsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Group &group = m_groups[size_t(index.row())];
    switch (role) {
    case NameRole:
        return group.name;
    case ItemsRole:
        // The group keeps ownership, so the pointer holds until its row is removed. It stays the
        // same for the group's life, which is why apply sends no dataChanged.
        return QVariant::fromValue<QObject *>(group.items.get());
    case PiecesRole:
        return QVariant::fromValue<QObject *>(group.pieces.get());
    }
    return {};
}

QHash<int, QByteArray> MenuGroupsModel::roleNames() const
{
    return {{NameRole, "name"}, {ItemsRole, "items"}, {PiecesRole, "pieces"}};
}
