/*
 * Cuts one group's items into pieces, each with a child list model, and changes that cut as little
 * as it can. apply first has plan work out the new cut, which must happen while the old pieces are
 * all there, as plan reads them to see where each item was. It then removes the pieces the plan
 * dropped and calls place for the rest in order. Ids link planned and live pieces; they count up
 * from 1 and are not reused, which leaves 0 free to mean new.
 */
#include "models/menupiecesmodel.h"

#include "models/recordroles.h"

#include <QHash>
#include <QSet>

MenuPiecesModel::MenuPiecesModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

MenuPiecesModel::~MenuPiecesModel() = default;

// Goes through the items once, deciding for each whether it stays in the current piece or begins
// another. The live pieces are only read; m_lastID is the one member that changes.
QList<MenuPiecesModel::Plan> MenuPiecesModel::plan(const QList<MenuItem> &items)
{
    QHash<QString, int> pieceOf;
    for (const Piece &piece : m_pieces) {
        for (const MenuItem &item : piece.items->records())
            pieceOf.insert(RecordRoles::menuItemKey(item), piece.id);
    }
    // The piece each item was in (0 for a new item), and where the last
    // item that stays of each piece now stands.
    QList<int> was(items.size());
    QHash<int, qsizetype> lastOf;
    for (qsizetype at = 0; at < items.size(); ++at) {
        was[at] = pieceOf.value(RecordRoles::menuItemKey(items[at]));
        if (was[at])
            lastOf.insert(was[at], at);
    }

    QList<Plan> pieces;
    // A piece can begin only once in a plan. If piece 1 holds a b c, piece 2 holds d e f and d
    // moves to just after a, the cut becomes a and d b c e f: b and c find piece 1 already begun
    // and stay in the current one.
    QSet<int> started;
    for (qsizetype at = 0; at < items.size(); ++at) {
        const int old = was[at];
        const Plan *current = pieces.isEmpty() ? nullptr : &pieces.last();
        // The piece to go on with: the item's own, a new one (0), or the
        // current one (-1).
        int next = -1;
        if (!current) {
            next = old && !started.contains(old) ? old : 0;
        } else if (old && old != current->id && !started.contains(old)) {
            next = old;
        } else if (current->items.size() >= 2 * pieceSize) {
            // The hard limit, for old and new items alike: after 16 items the next one begins a
            // new piece.
            next = 0;
        } else if (!old && current->items.size() >= pieceSize &&
                   lastOf.value(current->id, -1) < at) {
            // A new item begins a piece once the current one has 8 items and none of its old items
            // is still to come; before that it is taken in, so as not to part them. A piece made
            // in this plan has no entry in lastOf, so -1 always passes and 20 new items are cut
            // into 8, 8 and 4.
            next = 0;
        }
        if (next >= 0) {
            pieces.append(Plan{next ? next : ++m_lastID, {}});
            started.insert(pieces.last().id);
        }
        // Asked for again because the append above may have moved what `current` points to.
        pieces.last().items.append(items[at]);
    }
    return pieces;
}

void MenuPiecesModel::apply(const QList<MenuItem> &items, int firstRow)
{
    QList<Plan> next = plan(items);

    for (qsizetype row = qsizetype(m_pieces.size()) - 1; row >= 0; --row) {
        const int id = m_pieces[size_t(row)].id;
        const bool kept = std::any_of(next.cbegin(), next.cend(),
                                      [id](const Plan &planned) { return planned.id == id; });
        if (!kept) {
            beginRemoveRows({}, int(row), int(row));
            m_pieces.erase(m_pieces.begin() + row);
            endRemoveRows();
        }
    }
    int rowOfMenu = firstRow;
    for (qsizetype row = 0; row < next.size(); ++row) {
        // Read before the plan is given away by std::move.
        const int size = int(next[row].items.size());
        place(std::move(next[row]), row, rowOfMenu);
        rowOfMenu += size;
    }
}

// Puts the planned piece at `row`: in place, moved up from further down, or
// new.
void MenuPiecesModel::place(Plan &&planned, qsizetype row, int firstRow)
{
    const auto found = std::find_if(m_pieces.begin() + row, m_pieces.end(),
                                    [&](const Piece &piece) { return piece.id == planned.id; });
    if (found == m_pieces.end()) {
        Piece piece{planned.id,
                    std::make_unique<RecordListModel<MenuItem>>(RecordRoles::menuItemKey,
                                                                RecordRoles::menuItem(), this),
                    firstRow};
        // Filled before the insertion is announced, so views first meet the piece with its items
        // and size in place.
        piece.items->apply(planned.items);
        beginInsertRows({}, int(row), int(row));
        m_pieces.insert(m_pieces.begin() + row, std::move(piece));
        endInsertRows();
        return;
    }
    if (const qsizetype at = found - m_pieces.begin(); at != row) {
        beginMoveRows({}, int(at), int(at), {}, int(row));
        std::rotate(m_pieces.begin() + row, found, found + 1);
        endMoveRows();
    }
    Piece &piece = m_pieces[size_t(row)];
    // Taken before the child model changes, to tell afterwards whether this row must be announced
    // too. The child reports its own rows; here only the size and first row count. One item added
    // to the first of two pieces of 8 announces the first for its size, now 9, and the second for
    // its first row, 8 to 9.
    const int oldSize = piece.items->rowCount();
    piece.items->apply(planned.items);
    if (oldSize != piece.items->rowCount() || piece.firstRow != firstRow) {
        piece.firstRow = firstRow;
        Q_EMIT dataChanged(index(int(row)), index(int(row)), {SizeRole, FirstRowRole});
    }
}

int MenuPiecesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_pieces.size());
}

QVariant MenuPiecesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Piece &piece = m_pieces[size_t(index.row())];
    switch (role) {
    case ItemsRole:
        return QVariant::fromValue<QObject *>(piece.items.get());
    case SizeRole:
        // Read from the child model rather than stored, so it cannot drift from the items.
        return piece.items->rowCount();
    case FirstRowRole:
        return piece.firstRow;
    }
    return {};
}

QHash<int, QByteArray> MenuPiecesModel::roleNames() const
{
    return {{ItemsRole, "items"}, {SizeRole, "size"}, {FirstRowRole, "firstRow"}};
}
