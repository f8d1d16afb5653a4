#pragma once

#include "models/menupiecesmodel.h"
#include "models/recordlistmodel.h"
#include "records.h"

#include <QAbstractListModel>

#include <memory>
#include <vector>

// The menu grouped by category for the menu screen: groups in the order their
// category first appears (an empty category is the group "سایر"), items in
// menu order within a group. Each group's items are a list model of their
// own, updated row by row, so that typing into an item's field never
// recreates the row that holds the focus; the same items also come in
// pieces, from which the screen builds only the rows near what it shows.
class MenuGroupsModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { NameRole = Qt::UserRole, ItemsRole, PiecesRole };

    explicit MenuGroupsModel(QObject *parent = nullptr);
    ~MenuGroupsModel() override;

    void apply(const QList<MenuItem> &menu);

    // The group names, in order.
    QStringList names() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Group {
        QString name;
        std::unique_ptr<RecordListModel<MenuItem>> items;
        std::unique_ptr<MenuPiecesModel> pieces;
    };

    std::vector<Group> m_groups;
};
