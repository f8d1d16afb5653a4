#pragma once

#include "models/recordlistmodel.h"
#include "records.h"

#include <QAbstractListModel>

#include <memory>
#include <vector>

// One group of the menu in pieces of a few items each, for the menu screen,
// which builds the rows of a piece only while the piece is near what it
// shows. Each piece's items are a list model of their own, updated row by
// row. An item stays in its piece as the menu changes: a new item joins the
// piece it follows until that piece is full, and a piece that has taken in
// items is split only once it holds twice as many; so the row of an item
// being typed into lives on through edits, polls and reloads.
class MenuPiecesModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { ItemsRole = Qt::UserRole, SizeRole, FirstRowRole };

    // The items a piece is cut to when it is made.
    static constexpr qsizetype pieceSize = 8;

    explicit MenuPiecesModel(QObject *parent = nullptr);
    ~MenuPiecesModel() override;

    // Makes the pieces hold `items`, the group's items in order, whose first
    // is row `firstRow` of the whole menu as shown.
    void apply(const QList<MenuItem> &items, int firstRow);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Piece {
        int id = 0;
        std::unique_ptr<RecordListModel<MenuItem>> items;
        int firstRow = 0;
    };
    struct Plan {
        int id = 0;
        QList<MenuItem> items;
    };

    QList<Plan> plan(const QList<MenuItem> &items);
    void place(Plan &&planned, qsizetype row, int firstRow);

    std::vector<Piece> m_pieces;
    int m_lastID = 0;
};
