/*
 * Checks that RecordListModel::apply turns one list of records into another by moving, inserting,
 * removing and updating rows rather than starting afresh. Lists are written as words, one letter
 * per row. checkApply fills a model, takes persistent indexes of its rows, applies the second list
 * and then looks at what became of those indexes and which rows were announced as changed. A table
 * of chosen pairs and 300 random pairs both go through it.
 */
#include "models/recordlistmodel.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Equality covers key and text, so comparing lists of rows finds changed content as well as a
// changed order.
struct Row {
    QString key;
    QString text;
    bool operator==(const Row &) const = default;
};

// One letter per row: the letter is the key; a capital letter is the same key
// with changed content.
QList<Row> rows(QStringView letters)
{
    // "aB" gives the rows a/old and b/new.
    QList<Row> list;
    for (const QChar letter : letters)
        list.append({QString(letter.toLower()), letter.isUpper() ? u"new"_s : u"old"_s});
    return list;
}

using Model = RecordListModel<Row>;

std::unique_ptr<Model> makeModel()
{
    // Roles are numbered from Qt::UserRole in the order listed: key first, then text. checkApply
    // relies on that.
    return std::make_unique<Model>([](const Row &row) { return row.key; },
                                   QList<Model::Role>{
                                       {"key", [](const Row &row) { return row.key; }},
                                       {"text", [](const Row &row) { return row.text; }},
                                   });
}

// Only `after` may hold capitals, so its letters are lowered and those of `before` are taken as
// they are.
bool sharesAKey(QStringView before, QStringView after)
{
    return std::any_of(after.cbegin(), after.cend(),
                       [&](QChar letter) { return before.contains(letter.toLower()); });
}

// Applies `after` to a model holding `before`, and checks that the model ends
// up holding `after` and that, unless `resetAllowed`, every row that stays
// kept its identity and every changed row was announced.
void checkApply(QStringView before, QStringView after, bool resetAllowed)
{
    const auto model = makeModel();
    model->apply(rows(before));
    // Watches the signals during apply and reports an inconsistent model as a test failure.
    QAbstractItemModelTester tester(model.get(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Persistent indexes follow their rows through moves, insertions and removals, which makes
    // them the measure of identity. With duplicate keys just one index per key is kept, but those
    // cases allow a reset and do not use it.
    QHash<QString, QPersistentModelIndex> kept;
    for (int row = 0; row < model->rowCount(); ++row)
        kept.insert(model->records().at(row).key, QPersistentModelIndex(model->index(row)));
    QSet<QString> announced;
    QObject::connect(model.get(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex &first, const QModelIndex &last) {
                         // The keys are looked up while the signal is handled, since later moves
                         // could put other records on these row numbers.
                         for (int row = first.row(); row <= last.row(); ++row)
                             announced.insert(model->records().at(row).key);
                     });
    // Made after the first apply, so filling the model does not count as a reset.
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);

    const QList<Row> target = rows(after);
    model->apply(target);

    QCOMPARE(model->records(), target);
    QCOMPARE(model->rowCount(), target.size());
    for (int row = 0; row < target.size(); ++row) {
        QCOMPARE(model->data(model->index(row), Qt::UserRole).toString(), target[row].key);
        QCOMPARE(model->data(model->index(row), Qt::UserRole + 1).toString(), target[row].text);
    }
    // A reset may drop all persistent indexes, so from here on there is nothing to check.
    if (resetAllowed)
        return;

    QCOMPARE(resets.size(), 0);
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        const qsizetype at = std::find_if(target.cbegin(), target.cend(),
                                          [&](const Row &row) { return row.key == it.key(); }) -
                             target.cbegin();
        // The key is not in the new list, so its row must be gone and the index with it.
        if (at == target.size()) {
            QVERIFY2(!it.value().isValid(), qPrintable(u"row %1 was removed"_s.arg(it.key())));
        } else {
            QVERIFY2(it.value().isValid(), qPrintable(u"row %1 lost its identity"_s.arg(it.key())));
            QCOMPARE(it.value().row(), at);
        }
    }
    // Only rows that were there before need an announced change; a capital letter that is new
    // arrives as an inserted row.
    for (const QChar letter : after) {
        if (letter.isUpper() && kept.contains(QString(letter.toLower())))
            QVERIFY2(announced.contains(QString(letter.toLower())),
                     qPrintable(u"change of %1 not announced"_s.arg(letter.toLower())));
    }
}

} // namespace

class RecordListModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void applyKeepsRowIdentity_data();
    void applyKeepsRowIdentity();
    void randomEditsKeepRowIdentity();
};

void RecordListModelTest::applyKeepsRowIdentity_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("resetAllowed");

    QTest::newRow("unchanged") << u"abc"_s << u"abc"_s << false;
    QTest::newRow("reversed") << u"abcde"_s << u"edcba"_s << false;
    QTest::newRow("one row changed") << u"abc"_s << u"aBc"_s << false;
    QTest::newRow("last moved to the front") << u"abcd"_s << u"dabc"_s << false;
    QTest::newRow("first moved to the back") << u"abcd"_s << u"bcda"_s << false;
    // All four rows stay: d and c change, b keeps its place, and a and d swap ends with c moving
    // last.
    QTest::newRow("reordered and changed") << u"abcd"_s << u"DbaC"_s << false;
    QTest::newRow("grown at both ends") << u"bc"_s << u"abcd"_s << false;
    QTest::newRow("shrunk") << u"abcde"_s << u"bd"_s << false;
    // b and d go, x, y and z come, and a, c and e keep their identity, c with new content.
    QTest::newRow("interleaved removals and insertions") << u"abcde"_s << u"xaCyez"_s << false;
    QTest::newRow("removed, inserted and reversed") << u"abcdef"_s << u"fxDyb"_s << false;
    QTest::newRow("one row left") << u"abc"_s << u"B"_s << false;
    QTest::newRow("emptied") << u"abc"_s << QString() << true;
    QTest::newRow("filled") << QString() << u"abc"_s << true;
    QTest::newRow("no key shared") << u"abc"_s << u"xyz"_s << true;
    // A repeated key no longer tells rows apart, so a reset is accepted here and in the next row.
    QTest::newRow("duplicates in the new list") << u"abc"_s << u"abab"_s << true;
    QTest::newRow("duplicates in the old list") << u"abca"_s << u"cab"_s << true;
}

void RecordListModelTest::applyKeepsRowIdentity()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, resetAllowed);
    checkApply(before, after, resetAllowed);
}

void RecordListModelTest::randomEditsKeepRowIdentity()
{
    // The fixed seed gives the same lists in each run, so a failure can be repeated.
    QRandomGenerator random(2024);
    const QString letters = u"abcdefghij"_s;
    auto pick = [&] {
        QString list = letters;
        std::shuffle(list.begin(), list.end(), random);
        // The bound is exclusive: with ten letters the length is 0 to 10, so empty and full lists
        // both occur.
        list.truncate(random.bounded(letters.size() + 1));
        return list;
    };
    for (int round = 0; round < 300; ++round) {
        const QString before = pick();
        QString after = pick();
        for (QChar &letter : after) {
            // About a third of the rows get changed content.
            if (random.bounded(3) == 0)
                letter = letter.toUpper();
        }
        // With no key in common, as when either list is empty, no row has an identity to keep. The
        // picked letters never repeat, so duplicates need no exception.
        checkApply(before, after, !sharesAKey(before, after));
        // A failed check returns from checkApply only, so the loop has to stop itself; the warning
        // names the pair that failed.
        if (QTest::currentTestFailed()) {
            qWarning("from \"%s\" to \"%s\"", qPrintable(before), qPrintable(after));
            return;
        }
    }
}

QTEST_GUILESS_MAIN(RecordListModelTest)
#include "test_recordlistmodel.moc"
