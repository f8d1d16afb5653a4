#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

// A list of records for the screens, with a stable identity per row. A new
// list is applied by moving, inserting, removing and changing rows rather
// than by a reset, so that a view keeps its scroll position, its current
// item and whatever is being typed into a row.
template <typename Record> class RecordListModel : public QAbstractListModel {
public:
    using Key = std::function<QString(const Record &)>;
    using Role = std::pair<QByteArray, std::function<QVariant(const Record &)>>;

    RecordListModel(Key key, QList<Role> roles, QObject *parent = nullptr)
        : QAbstractListModel(parent)
        , m_key(std::move(key))
        , m_roles(std::move(roles))
    {
    }

    const QList<Record> &records() const { return m_records; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_records.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const qsizetype column = role - Qt::UserRole;
        if (!checkIndex(index, CheckIndexOption::IndexIsValid) || column < 0 ||
            column >= m_roles.size())
            return {};
        return m_roles[column].second(m_records[index.row()]);
    }

    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> names;
        for (qsizetype i = 0; i < m_roles.size(); ++i)
            names.insert(Qt::UserRole + int(i), m_roles[i].first);
        return names;
    }

    // Makes the model hold `next`, row for row, with the fewest changes that
    // keep the identity of rows whose key is in both lists.
    void apply(const QList<Record> &next)
    {
        // Rows cannot keep an identity that is not unique; the server never
        // sends such lists, but a reset is the safe answer if it does.
        if (!sharesKeysWith(next) || hasDuplicateKeys(next) || hasDuplicateKeys(m_records)) {
            beginResetModel();
            m_records = next;
            endResetModel();
            return;
        }
        removeRowsMissingFrom(next);
        for (qsizetype row = 0; row < next.size(); ++row)
            place(next[row], row);
        // Row for row the same list now: hold the caller's copy rather than
        // one of its own.
        m_records = next;
    }

    // Tells the views that the row with `key` shows something new, for roles
    // that read state kept outside the record.
    void touch(const QString &key)
    {
        for (qsizetype row = 0; row < m_records.size(); ++row) {
            if (m_key(m_records[row]) == key)
                Q_EMIT dataChanged(index(int(row)), index(int(row)));
        }
    }

private:
    bool sharesKeysWith(const QList<Record> &next) const
    {
        if (m_records.isEmpty() || next.isEmpty())
            return false;
        QSet<QString> current;
        for (const Record &record : m_records)
            current.insert(m_key(record));
        return std::any_of(next.cbegin(), next.cend(),
                           [&](const Record &record) { return current.contains(m_key(record)); });
    }

    bool hasDuplicateKeys(const QList<Record> &list) const
    {
        QSet<QString> seen;
        for (const Record &record : list) {
            const QString key = m_key(record);
            if (seen.contains(key))
                return true;
            seen.insert(key);
        }
        return false;
    }

    void removeRowsMissingFrom(const QList<Record> &next)
    {
        QSet<QString> kept;
        for (const Record &record : next)
            kept.insert(m_key(record));
        for (qsizetype row = m_records.size() - 1; row >= 0; --row) {
            if (kept.contains(m_key(m_records[row])))
                continue;
            qsizetype first = row;
            while (first > 0 && !kept.contains(m_key(m_records[first - 1])))
                --first;
            beginRemoveRows({}, int(first), int(row));
            m_records.remove(first, row - first + 1);
            endRemoveRows();
            row = first;
        }
    }

    // Puts `record` at `row`: in place, moved up from further down, or new.
    void place(const Record &record, qsizetype row)
    {
        const QString key = m_key(record);
        qsizetype found = row < m_records.size() && m_key(m_records[row]) == key ? row : -1;
        for (qsizetype at = row + 1; found < 0 && at < m_records.size(); ++at) {
            if (m_key(m_records[at]) == key) {
                found = at;
                break;
            }
        }
        if (found < 0) {
            beginInsertRows({}, int(row), int(row));
            m_records.insert(row, record);
            endInsertRows();
            return;
        }
        if (found != row) {
            beginMoveRows({}, int(found), int(found), {}, int(row));
            m_records.move(found, row);
            endMoveRows();
        }
        if (!(m_records[row] == record)) {
            m_records[row] = record;
            Q_EMIT dataChanged(index(int(row)), index(int(row)));
        }
    }

    Key m_key;
    QList<Role> m_roles;
    QList<Record> m_records;
};
