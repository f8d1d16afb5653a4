#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <optional>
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

    // While a list is being applied, the rows as the views have been told of
    // them so far.
    const QList<Record> &records() const
    {
        if (m_applying && m_recordsStale) {
            m_records.clear();
            for (const Record *record : m_rows)
                m_records.append(*record);
            m_recordsStale = false;
        }
        return m_records;
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_applying ? m_rows.size() : m_records.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const qsizetype column = role - Qt::UserRole;
        if (!checkIndex(index, CheckIndexOption::IndexIsValid) || column < 0 ||
            column >= m_roles.size())
            return {};
        return m_roles[column].second(recordAt(index.row()));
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
        // The lists are held (shared, not copied) for the whole apply: the rows
        // point into them, and `next` may be this model's own list.
        const QList<Record> previous = m_records;
        const QList<Record> target = next;
        const std::optional<QList<const Record *>> matches = matchKeys(previous, target);
        // Rows cannot keep an identity that is not unique; the server never
        // sends such lists, but a reset is the safe answer if it does.
        if (!matches) {
            beginResetModel();
            m_records = target;
            endResetModel();
            return;
        }
        // The rows are moved about as pointers to the records, not as the
        // records themselves: moving a row past a hundred orders then shifts a
        // hundred pointers rather than a hundred orders.
        m_rows.clear();
        m_rows.reserve(std::max(previous.size(), target.size()));
        for (const Record &record : previous)
            m_rows.append(&record);
        m_applying = true;
        m_recordsStale = true;
        removeRowsMissingFrom(*matches);
        for (qsizetype row = 0; row < target.size(); ++row)
            place(target[row], (*matches)[row], row);
        // Row for row the same list now: hold the caller's copy rather than
        // one of its own.
        m_records = target;
        m_applying = false;
        m_rows.clear();
    }

    // Tells the views that the row with `key` shows something new, for roles
    // that read state kept outside the record.
    void touch(const QString &key)
    {
        for (int row = 0; row < rowCount(); ++row) {
            if (m_key(recordAt(row)) == key)
                Q_EMIT dataChanged(index(row), index(row));
        }
    }

private:
    const Record &recordAt(qsizetype row) const
    {
        return m_applying ? *m_rows[row] : m_records[row];
    }

    // For each record of `next`, the record of `previous` with its key, or
    // null for a new one; nothing when the rows cannot keep their identity:
    // a key twice in either list, or no key in both.
    std::optional<QList<const Record *>> matchKeys(const QList<Record> &previous,
                                                   const QList<Record> &next) const
    {
        if (previous.isEmpty() || next.isEmpty())
            return std::nullopt;
        QHash<QString, const Record *> byKey;
        byKey.reserve(previous.size());
        for (const Record &record : previous) {
            QString key = m_key(record);
            if (byKey.contains(key))
                return std::nullopt;
            byKey.insert(std::move(key), &record);
        }
        QSet<QString> seen;
        seen.reserve(next.size());
        QList<const Record *> matches;
        matches.reserve(next.size());
        bool shared = false;
        for (const Record &record : next) {
            QString key = m_key(record);
            const Record *match = byKey.value(key);
            if (seen.contains(key))
                return std::nullopt;
            seen.insert(std::move(key));
            shared = shared || match;
            matches.append(match);
        }
        if (!shared)
            return std::nullopt;
        return matches;
    }

    void removeRowsMissingFrom(const QList<const Record *> &matches)
    {
        const QSet<const Record *> kept(matches.cbegin(), matches.cend());
        for (qsizetype row = m_rows.size() - 1; row >= 0; --row) {
            if (kept.contains(m_rows[row]))
                continue;
            qsizetype first = row;
            while (first > 0 && !kept.contains(m_rows[first - 1]))
                --first;
            beginRemoveRows({}, int(first), int(row));
            m_rows.remove(first, row - first + 1);
            m_recordsStale = true;
            endRemoveRows();
            row = first;
        }
    }

    // Puts `record` at `row`: in place, moved up from further down, or new.
    // `match` is the old record with its key, if any.
    void place(const Record &record, const Record *match, qsizetype row)
    {
        const auto found =
            match ? std::find(m_rows.cbegin() + row, m_rows.cend(), match) : m_rows.cend();
        if (found == m_rows.cend()) {
            beginInsertRows({}, int(row), int(row));
            m_rows.insert(row, &record);
            m_recordsStale = true;
            endInsertRows();
            return;
        }
        const qsizetype from = found - m_rows.cbegin();
        if (from != row) {
            beginMoveRows({}, int(from), int(from), {}, int(row));
            m_rows.move(from, row);
            m_recordsStale = true;
            endMoveRows();
        }
        const bool changed = !(*match == record);
        m_rows[row] = &record;
        if (changed) {
            m_recordsStale = true;
            Q_EMIT dataChanged(index(int(row)), index(int(row)));
        }
    }

    Key m_key;
    QList<Role> m_roles;
    // The applied list; while a list is being applied, made from the rows
    // when asked for.
    mutable QList<Record> m_records;
    mutable bool m_recordsStale = false;
    bool m_applying = false;
    // While a list is being applied, the rows, each the record of the old
    // list or of the new one.
    QList<const Record *> m_rows;
};
