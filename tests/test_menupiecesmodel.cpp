/*
 * Checks that MenuPiecesModel cuts a menu group into pieces, each with an items model of its own,
 * and that later edits leave the surviving items in the piece that held them. The tests build a
 * list, hand it to apply, change the list and apply it again; the model has to find the difference
 * by itself. Helpers read the result back through the roles as names, sizes and model pointers.
 * Each test draws its items from one Items store, since an item can be followed from one call to
 * the next only if it stays the same item.
 */
#include "models/menupiecesmodel.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int size = int(MenuPiecesModel::pieceSize);

// Items named "i0", "i1", …; the same name is the same item (same key)
// every time it is asked for.
class Items {
public:
    // Creates the item on the first request and stores it; later calls return a copy of the stored
    // one, so i3 in a second list is the i3 of the first.
    MenuItem item(const QString &name)
    {
        auto found = m_items.constFind(name);
        if (found == m_items.cend())
            found = m_items.insert(name, MenuItem::create(name, u"1000"_s, u"drinks"_s));
        return *found;
    }

    // Items `from` to `to` - 1.
    QList<MenuItem> range(int from, int to)
    {
        QList<MenuItem> list;
        for (int at = from; at < to; ++at)
            list.append(item(u"i%1"_s.arg(at)));
        return list;
    }

private:
    QHash<QString, MenuItem> m_items;
};

// The pointer also serves as the identity of the piece: itemsStayInTheirPieces compares it before
// and after a change.
QAbstractItemModel *itemsOf(const MenuPiecesModel &model, int piece)
{
    return model.index(piece).data(MenuPiecesModel::ItemsRole).value<QAbstractItemModel *>();
}

// The names of each piece's items.
QList<QStringList> pieces(const MenuPiecesModel &model)
{
    QList<QStringList> all;
    for (int piece = 0; piece < model.rowCount(); ++piece) {
        const QAbstractItemModel *items = itemsOf(model, piece);
        // The role number is looked up by its name, as the items model is seen only through its
        // base class.
        const int nameRole = items->roleNames().key("name");
        QStringList names;
        for (int row = 0; row < items->rowCount(); ++row)
            names.append(items->index(row, 0).data(nameRole).toString());
        all.append(names);
    }
    return all;
}

QList<int> sizes(const MenuPiecesModel &model)
{
    QList<int> all;
    for (int piece = 0; piece < model.rowCount(); ++piece)
        all.append(model.index(piece).data(MenuPiecesModel::SizeRole).toInt());
    return all;
}

// The piece (its items model) that holds each item, by name.
QHash<QString, QAbstractItemModel *> homes(const MenuPiecesModel &model)
{
    QHash<QString, QAbstractItemModel *> home;
    const QList<QStringList> names = pieces(model);
    for (int piece = 0; piece < names.size(); ++piece) {
        for (const QString &name : names[piece])
            home.insert(name, itemsOf(model, piece));
    }
    return home;
}

QStringList namesOf(const QList<MenuItem> &items)
{
    QStringList names;
    for (const MenuItem &item : items)
        names.append(item.name);
    return names;
}

} // namespace

class MenuPiecesModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cutsANewGroupIntoPieces_data();
    void cutsANewGroupIntoPieces();
    void itemsStayInTheirPieces_data();
    void itemsStayInTheirPieces();
    void typingChangesOneRowOfOnePiece();
    void aPieceSplitsOnlyOnceDoubled();
    void randomEditsKeepTheOrderAndTheBound();
};

void MenuPiecesModelTest::cutsANewGroupIntoPieces_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("sizes");

    QTest::newRow("empty") << 0 << QList<int>{};
    QTest::newRow("one") << 1 << QList<int>{1};
    QTest::newRow("one piece full") << size << QList<int>{size};
    QTest::newRow("one more") << size + 1 << QList<int>{size, 1};
    // Pieces are filled from the front and only the last may fall short: with a size of 10, 25
    // items would give 10, 10 and 5.
    QTest::newRow("two and a half") << 2 * size + size / 2 << QList<int>{size, size, size / 2};
}

void MenuPiecesModelTest::cutsANewGroupIntoPieces()
{
    QFETCH(int, count);
    QFETCH(QList<int>, sizes);
    MenuPiecesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Items items;

    // The second argument is the row at which the group starts. Each piece reports its own first
    // row, so after one full piece the next begins at 40 + size.
    model.apply(items.range(0, count), 40);
    // The :: picks the helper function, which the fetched column sizes hides here.
    QCOMPARE(::sizes(model), sizes);
    int firstRow = 40;
    for (int piece = 0; piece < model.rowCount(); ++piece) {
        QCOMPARE(model.index(piece).data(MenuPiecesModel::FirstRowRole).toInt(), firstRow);
        firstRow += sizes[piece];
    }
}

void MenuPiecesModelTest::itemsStayInTheirPieces_data()
{
    QTest::addColumn<int>("count");
    // Item numbers of the group after the change; -1 is a new item.
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<QList<int>>("sizes");

    // Gives the numbers 0 to count - 1, the group before its change. The two helpers below take
    // their list by value and return the changed copy.
    auto upTo = [](int count) {
        QList<int> list;
        for (int at = 0; at < count; ++at)
            list.append(at);
        return list;
    };
    auto without = [](QList<int> list, int item) {
        list.removeOne(item);
        return list;
    };
    auto inserted = [](QList<int> list, qsizetype at, int item) {
        list.insert(at, item);
        return list;
    };

    const int half = size / 2;
    QTest::newRow("unchanged") << 2 * size << upTo(2 * size) << QList<int>{size, size};
    // The gap is not filled from the next piece: item 3 leaves and the first piece shrinks by one.
    QTest::newRow("one gone from the middle of a piece")
        << 2 * size + half << without(upTo(2 * size + half), 3) << QList<int>{size - 1, size, half};
    QTest::newRow("the first of a piece gone")
        << 2 * size << without(upTo(2 * size), size) << QList<int>{size, size - 1};
    // Items 0 to size - 1 and those from 2 * size on remain, which empties the middle piece. It
    // has to go and not stay behind with a size of 0.
    QTest::newRow("a whole piece gone")
        << 2 * size + half << upTo(2 * size).mid(0, size) + upTo(2 * size + half).mid(2 * size)
        << QList<int>{size, half};
    QTest::newRow("a new one after a piece not full")
        << size + half << upTo(size + half) + QList<int>{-1} << QList<int>{size, half + 1};
    // At the end of the group a full piece takes in no more, whereas in the next row a new item
    // between two items of a full piece joins it.
    QTest::newRow("a new one after a full piece")
        << 2 * size << upTo(2 * size) + QList<int>{-1} << QList<int>{size, size, 1};
    QTest::newRow("a new one inside a full piece joins it")
        << 2 * size << inserted(upTo(2 * size), 2, -1) << QList<int>{size + 1, size};
    // No item comes before the new one, so it gets a piece of its own and the old first piece is
    // left alone.
    QTest::newRow("a new one at the top")
        << 2 * size << inserted(upTo(2 * size), 0, -1) << QList<int>{1, size, size};
    QTest::newRow("two swapped within a piece")
        << size << QList<int>{1, 0} + upTo(size).mid(2) << QList<int>{size};
}

// Every item that stays keeps the piece that held it, and every piece keeps
// its row model, whatever else changes in the group.
void MenuPiecesModelTest::itemsStayInTheirPieces()
{
    QFETCH(int, count);
    QFETCH(QList<int>, after);
    QFETCH(QList<int>, sizes);
    MenuPiecesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Items items;
    model.apply(items.range(0, count), 0);
    const QHash<QString, QAbstractItemModel *> before = homes(model);

    QList<MenuItem> changed;
    int added = 0;
    for (const int item : after)
        changed.append(item < 0 ? items.item(u"new%1"_s.arg(added++))
                                : items.item(u"i%1"_s.arg(item)));
    model.apply(changed, 0);

    QCOMPARE(::sizes(model), sizes);
    QStringList order;
    for (const QStringList &piece : pieces(model))
        order += piece;
    QCOMPARE(order, namesOf(changed));
    const QHash<QString, QAbstractItemModel *> now = homes(model);
    for (auto kept = before.cbegin(); kept != before.cend(); ++kept) {
        // An item absent from now was removed by the change and has no piece to compare.
        if (now.contains(kept.key()))
            QVERIFY2(now.value(kept.key()) == kept.value(), qPrintable(kept.key()));
    }
}

void MenuPiecesModelTest::typingChangesOneRowOfOnePiece()
{
    MenuPiecesModel model;
    Items items;
    QList<MenuItem> group = items.range(0, 2 * size);
    model.apply(group, 0);
    QSignalSpy piecesChanged(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy piecesInserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy piecesRemoved(&model, &QAbstractItemModel::rowsRemoved);
    // The second piece exists only after the first apply, and its spies must be attached before
    // the price changes.
    QAbstractItemModel *second = itemsOf(model, 1);
    QSignalSpy rowsChanged(second, &QAbstractItemModel::dataChanged);
    QSignalSpy rowsReset(second, &QAbstractItemModel::modelReset);

    // Only the price of the copy in group changes, so the model should see the same item with new
    // data, not a removal and an insertion. Index size + 2 is row 2 of the second piece.
    group[size + 2].price = u"12345"_s;
    model.apply(group, 0);

    QCOMPARE(piecesChanged.size(), 0);
    QCOMPARE(piecesInserted.size(), 0);
    QCOMPARE(piecesRemoved.size(), 0);
    QCOMPARE(rowsReset.size(), 0);
    QCOMPARE(rowsChanged.size(), 1);
    QCOMPARE(rowsChanged.first().first().value<QModelIndex>().row(), 2);
}

// A piece that has taken in new items keeps them all until it holds twice
// its size; the item that would make it more starts a piece of its own.
void MenuPiecesModelTest::aPieceSplitsOnlyOnceDoubled()
{
    MenuPiecesModel model;
    Items items;
    const QList<MenuItem> first = items.range(0, size);
    const QList<MenuItem> second = items.range(size, 2 * size);
    model.apply(first + second, 0);

    QList<MenuItem> grown = first;
    // Inserting at index 1 keeps the first item in front and the last one at the end. The size + 1
    // new items bring the list to 2 * size + 1, one over the bound.
    for (int added = 0; added < size + 1; ++added)
        grown.insert(1, items.item(u"new%1"_s.arg(added)));
    model.apply(grown + second, 0);

    // The one item that does not fit gets a piece to itself and is not pushed into the full piece
    // after it.
    QCOMPARE(sizes(model), (QList<int>{2 * size, 1, size}));
    QCOMPARE(pieces(model).at(1), QStringList{first.last().name});
}

// Whatever the edits, the pieces hold the group in order, none holds more
// than twice its size, and the model stays consistent.
void MenuPiecesModelTest::randomEditsKeepTheOrderAndTheBound()
{
    MenuPiecesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Items items;
    QList<MenuItem> group = items.range(0, 3 * size);
    model.apply(group, 0);
    // The fixed seed gives the same edits on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    int added = 0;
    for (int round = 0; round < 300; ++round) {
        const int edits = 1 + random.bounded(4);
        for (int edit = 0; edit < edits; ++edit) {
            // An empty group has no index to draw, and 0 is still a valid place to insert.
            const int at = group.isEmpty() ? 0 : random.bounded(int(group.size()));
            switch (random.bounded(3)) {
            case 0:
                group.insert(at, items.item(u"new%1"_s.arg(added++)));
                break;
            case 1:
                if (!group.isEmpty())
                    group.removeAt(at);
                break;
            default:
                if (group.size() > 1)
                    group.move(at, random.bounded(int(group.size())));
            }
        }
        // One apply covers one to four edits, so the model can meet insertions, removals and moves
        // together.
        model.apply(group, 0);

        QStringList order;
        for (const QStringList &piece : pieces(model)) {
            QVERIFY(!piece.isEmpty());
            QVERIFY(piece.size() <= 2 * size);
            order += piece;
        }
        QCOMPARE(order, namesOf(group));
    }
}

QTEST_GUILESS_MAIN(MenuPiecesModelTest)
#include "test_menupiecesmodel.moc"
