#pragma once

#include "models/menugroupsmodel.h"
#include "models/recordlistmodel.h"
#include "records.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QStringList>

class PlaceContext;

// Editing the chosen place's menu on the device, publishing it, and
// switching an item's stock.
class MenuEditor : public QObject {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel *items READ itemsModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel *groups READ groupsModel CONSTANT)
    Q_PROPERTY(QStringList categories READ categories NOTIFY menuChanged)
    Q_PROPERTY(bool dirty READ dirty NOTIFY menuChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

public:
    enum class Field { name, price };
    Q_ENUM(Field)

    explicit MenuEditor(PlaceContext &context, QObject *parent = nullptr);

    const QList<MenuItem> &menu() const { return m_menu.records(); }
    const QList<MenuItem> &savedMenu() const { return m_savedMenu; }
    const QString &revision() const { return m_revision; }
    // The menu on screen differs from the one last loaded.
    bool dirty() const { return menu() != m_savedMenu; }
    // A save is on its way; another one waits until it has landed.
    bool saving() const { return m_saving; }
    QStringList categories() const { return m_groups.names(); }

    Q_INVOKABLE void load();
    // Loads again, asking first when there are unsaved edits.
    Q_INVOKABLE void reload();
    Q_INVOKABLE QString field(const QString &key, MenuEditor::Field which) const;
    // A price typed as a whole number is held in ASCII digits without
    // grouping marks, as the server reads it; any other text as typed.
    Q_INVOKABLE void setField(const QString &key, MenuEditor::Field which, const QString &text);
    // A price as it reads when not being edited: a whole number grouped in
    // Persian digits, any other text as it is.
    Q_INVOKABLE static QString shownPrice(const QString &price);
    // The name and category trimmed; the price as setField holds it.
    Q_INVOKABLE bool add(const QString &name, const QString &price, const QString &category);
    Q_INVOKABLE void remove(const QString &key);
    Q_INVOKABLE void save();
    Q_INVOKABLE void setAvailable(const QString &key, bool available);

    // Throws the unsaved edits away.
    void revert() { setMenu(m_savedMenu); }
    // The place was left.
    void clear();

Q_SIGNALS:
    void menuChanged();
    void savingChanged();

private:
    void setMenu(const QList<MenuItem> &menu);
    void setSaved(const QList<MenuItem> &menu, const QString &revision);
    void setSaving(bool saving);
    QAbstractItemModel *itemsModel() { return &m_menu; }
    QAbstractItemModel *groupsModel() { return &m_groups; }

    PlaceContext &m_context;
    RecordListModel<MenuItem> m_menu;
    MenuGroupsModel m_groups;
    QList<MenuItem> m_savedMenu;
    QString m_revision;
    bool m_saving = false;
};
