/*
 * Checks that a sales report becomes a CSV file which a strict reader gets back cell by cell, and
 * that exporting it leaves either the whole file or nothing. The format tests need no store: they
 * build a `Sales` by hand, turn it into bytes and compare what sectionsOf() and readCsv() make of
 * them with the expected rows. The export tests load a report into a store, hand over a path as
 * the save dialog would, and then look at the toast, the busy flag and the folder. Writing
 * finishes after the call returns, so they wait for its result before they check the disk.
 */
#include "features/sales/csvdestination.h"
#include "features/sales/salescsv.h"
#include "features/sales/salestexts.h"
#include "salesreportfixture.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

using Table = QList<QStringList>;

// The instant of a wall-clock time in Iran (UTC+03:30 all year).
double iranTime(QDate date, QTime time)
{
    // 12600 seconds are the 3.5 hours of the offset. Half past midnight on 20 March 2024 is
    // therefore 21:00 UTC on the 19th.
    return double(QDateTime(date, time, QTimeZone(12600)).toSecsSinceEpoch());
}

// Reads CSV as RFC 4180 lays it down, strictly: records end with CRLF (the
// last one too), a field with a quote, comma or line break is quoted and
// its quotes doubled. Nothing for text that breaks a rule.
std::optional<Table> readCsv(QStringView text)
{
    Table records;
    QStringList record;
    QString field;
    qsizetype i = 0;
    // Past the end this gives a null character, which equals no separator, so looking one
    // character ahead needs no bounds check.
    const auto at = [&](qsizetype k) { return k < text.size() ? text[k] : QChar(); };
    while (i < text.size()) {
        if (at(i) == u'"') {
            for (++i;; ++i) {
                if (i >= text.size())
                    return std::nullopt; // no closing quote
                // The doubled quote has to be tried before the single one, or the first of a pair
                // would close the field. The extra step here and the loop's own one pass both
                // quotes.
                if (at(i) == u'"' && at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else if (at(i) == u'"') {
                    ++i;
                    break;
                } else {
                    field += at(i);
                }
            }
        } else {
            // A carriage return stops an unquoted field even when no line feed follows; the check
            // after the field then refuses it.
            for (; i < text.size() && at(i) != u',' && at(i) != u'\r'; ++i) {
                if (at(i) == u'"' || at(i) == u'\n')
                    return std::nullopt; // unquoted quote or bare line feed
                field += at(i);
            }
        }
        // Empty fields are kept, so a blank line becomes a record of one empty string.
        // sectionsOf() relies on this to find the gap.
        record.append(std::exchange(field, QString()));
        if (at(i) == u',') {
            ++i;
            continue;
        }
        if (at(i) != u'\r' || at(i + 1) != u'\n')
            return std::nullopt; // not at a field's end, or an unfinished last record
        records.append(std::exchange(record, QStringList()));
        i += 2;
    }
    // Reached with fields left over only when the text ends right after a comma.
    if (!record.isEmpty())
        return std::nullopt;
    return records;
}

// The two sections of a file: each with its header row, parted by an empty
// record.
struct Sections {
    Table days;
    Table orders;
};

// Gives nothing as soon as the byte-order mark, the encoding, the CSV rules or the blank line
// between the sections is not as expected.
std::optional<Sections> sectionsOf(const QByteArray &bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return std::nullopt;
    // Stateless, the decoder reports a character cut off at the end as an error instead of waiting
    // for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes.sliced(3));
    if (utf8.hasError() || text.startsWith(QChar::ByteOrderMark))
        return std::nullopt;
    const std::optional<Table> records = readCsv(text);
    if (!records)
        return std::nullopt;
    // The blank line itself belongs to neither section. Real rows have several fields, so none of
    // them can be taken for it, even when all are empty.
    const qsizetype gap = records->indexOf(QStringList{QString()});
    if (gap < 0)
        return std::nullopt;
    return Sections{records->first(gap), records->sliced(gap + 1)};
}

// The total is passed in and not summed from the items, so a row can use any amount, a negative
// one included.
Order order(const QString &number, const QString &status, const QString &customer,
            const QList<OrderItem> &items, qint64 total, double created)
{
    Order made;
    made.id = u"id-"_s + number;
    made.number = number;
    made.status = status;
    made.customer = customer;
    made.items = items;
    made.total = total;
    made.created = created;
    return made;
}

// At a price of 1 the line total equals the quantity. The expected rows show only quantity and
// name, so the price never matters here.
OrderItem item(qint64 qty, const QString &name)
{
    return {.id = name, .name = name, .qty = qty, .price = 1, .lineTotal = qty};
}

Sales report(const QList<Sales::Day> &days, const QList<Order> &orders)
{
    Sales sales;
    sales.from = u"2024-03-19"_s;
    sales.to = u"2024-03-20"_s;
    sales.days = days;
    sales.orders = QList<SalesOrder>(orders.cbegin(), orders.cend());
    return sales;
}

const QString delivered = u"تحویل شد"_s;

} // namespace

// Needed to use these types as test data columns. The macro has to stand outside any namespace, so
// it comes after the anonymous one.
Q_DECLARE_METATYPE(Sales)
Q_DECLARE_METATYPE(std::function<QString(const QString &)>)

class SalesCsvTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // The format tests never make a fixture, and storeGoneWhileWriting() destroys its own, so
        // there may be nothing to settle.
        if (!f)
            return;
        StoreFixture::settle();
        f.reset();
    }

    void fileHoldsTheReport_data();
    void fileHoldsTheReport();
    void proposedFileName_data();
    void proposedFileName();

    void exportLeavesExactlyTheFile();
    void failedExportLeavesNothing_data();
    void failedExportLeavesNothing();
    void exportWithoutAReportDoesNothing();
    void storeGoneWhileWriting();

private:
    // The owner's workspace showing a report of two days with these orders.
    void showReport(const QList<QByteArray> &orders = {});
    void exportTo(const QString &path);

    std::unique_ptr<StoreFixture> f;
};

// Day cells are the Persian date, the ISO date, the count and the revenue; order cells are number,
// ISO time, Persian time, status, customer, items and total. In the formula row only texts that
// begin like a formula gain an apostrophe: `1 × @a` starts with a digit, and the total -5 is a
// number, so both stay as they are.
void SalesCsvTest::fileHoldsTheReport_data()
{
    QTest::addColumn<Sales>("sales");
    QTest::addColumn<Table>("days");
    QTest::addColumn<Table>("orders");

    // Already the 20th in Iran, still the 19th in UTC: 1 Farvardin 1403.
    const double newYear = iranTime(QDate(2024, 3, 20), QTime(0, 30));
    const QString newYearISO = u"2024-03-20T00:30:00+03:30"_s;
    const QString newYearPersian = u"1403/01/01 00:30"_s;

    // The total of 9,000,000,000 does not fit in 32 bits, so this row also shows that amounts keep
    // their full width.
    QTest::newRow("days and an order, numbers ungrouped")
        << report({{u"2024-03-19"_s, 3, 1234567}, {u"2024-03-20"_s, 0, 0}},
                  {order(u"41"_s, u"completed"_s, u"مریم"_s, {item(2, u"چای"_s), item(1, u"کیک"_s)},
                         9000000000, newYear)})
        << Table{{u"1402/12/29"_s, u"2024-03-19"_s, u"3"_s, u"1234567"_s},
                 {u"1403/01/01"_s, u"2024-03-20"_s, u"0"_s, u"0"_s}}
        << Table{{u"41"_s, newYearISO, newYearPersian, delivered, u"مریم"_s, u"2 × چای، 1 × کیک"_s,
                  u"9000000000"_s}};
    QTest::newRow("names with a comma")
        << report({}, {order(u"7"_s, u"completed"_s, u"Ali, Reza"_s, {item(1, u"tea, large"_s)},
                             500, newYear)})
        << Table{}
        << Table{{u"7"_s, newYearISO, newYearPersian, delivered, u"Ali, Reza"_s,
                  u"1 × tea, large"_s, u"500"_s}};
    QTest::newRow("names with quotes")
        << report({}, {order(u"8"_s, u"completed"_s, u"Sara \"the\" boss"_s,
                             {item(3, u"12\" pizza"_s)}, 500, newYear)})
        << Table{}
        << Table{{u"8"_s, newYearISO, newYearPersian, delivered, u"Sara \"the\" boss"_s,
                  u"3 × 12\" pizza"_s, u"500"_s}};
    // Both kinds of line break must come back unchanged: a bare line feed in the customer, a CRLF
    // inside the item name. Neither may end the record.
    QTest::newRow("names with line breaks")
        << report({}, {order(u"9"_s, u"completed"_s, u"first line\nsecond line"_s,
                             {item(1, u"a\r\nb"_s)}, 500, newYear)})
        << Table{}
        << Table{{u"9"_s, newYearISO, newYearPersian, delivered, u"first line\nsecond line"_s,
                  u"1 × a\r\nb"_s, u"500"_s}};
    QTest::newRow("empty range") << report({}, {}) << Table{} << Table{};
    // `2024-3-5` is understood and written out padded, as 15 Esfand 1402. `=soon` is no date, so
    // its Persian cell is empty and the text is kept, with an apostrophe because it starts with an
    // equals sign.
    QTest::newRow("day texts loosely written or unreadable")
        << report({{u"2024-3-5"_s, 1, 10}, {u"=soon"_s, 2, 20}}, {})
        << Table{{u"1402/12/15"_s, u"2024-03-05"_s, u"1"_s, u"10"_s},
                 {QString(), u"'=soon"_s, u"2"_s, u"20"_s}}
        << Table{};
    // One second before midnight: the ISO cell keeps the seconds and the Persian one cuts them
    // off, so neither rounds into the next day. A missing customer and an empty item list give
    // empty cells.
    QTest::newRow("waiting order without items")
        << report({{u"2024-03-20"_s, 0, 0}},
                  {order(u"10"_s, u"submitted"_s, QString(), {}, 0,
                         iranTime(QDate(2024, 3, 19), QTime(23, 59, 59)))})
        << Table{{u"1403/01/01"_s, u"2024-03-20"_s, u"0"_s, u"0"_s}}
        << Table{{u"10"_s, u"2024-03-19T23:59:59+03:30"_s, u"1402/12/29 23:59"_s,
                  u"تازه؛ منتظر پاسخ شما"_s, QString(), QString(), u"0"_s}};
    // A spreadsheet would run a cell that starts like a formula.
    QTest::newRow("server texts that look like formulas")
        << report({}, {order(u"+98"_s, u"=cmd"_s, u"=HYPERLINK(\"x\")"_s, {item(1, u"@a"_s)}, -5,
                             newYear)})
        << Table{}
        << Table{{u"'+98"_s, newYearISO, newYearPersian, u"'=cmd"_s, u"'=HYPERLINK(\"x\")"_s,
                  u"1 × @a"_s, u"-5"_s}};

    QList<Order> many;
    Table manyRows;
    // Number, customer, quantity and total all follow from `i`, so no two rows are alike and a
    // lost or swapped one shows.
    for (int i = 1; i <= 20'000; ++i) {
        const QString number = QString::number(i);
        many.append(order(number, u"completed"_s, u"مشتری "_s + number, {item(i, u"نان"_s)},
                          i * 1000LL, newYear));
        manyRows.append({number, newYearISO, newYearPersian, delivered, u"مشتری "_s + number,
                         number + u" × نان"_s, QString::number(i * 1000LL)});
    }
    // The day's revenue is the sum of the orders: 1000 × (20,000 × 20,001 / 2) = 200,010,000,000.
    QTest::newRow("20,000 orders")
        << report({{u"2024-03-20"_s, 20'000, 200'010'000'000}}, many)
        << Table{{u"1403/01/01"_s, u"2024-03-20"_s, u"20000"_s, u"200010000000"_s}} << manyRows;
}

void SalesCsvTest::fileHoldsTheReport()
{
    QFETCH(Sales, sales);
    QFETCH(Table, days);
    QFETCH(Table, orders);

    const QByteArray bytes = SalesCsv::bytes(sales);
    const std::optional<Sections> read = sectionsOf(bytes);
    QVERIFY2(read, "a UTF-8 file with one byte-order mark, CRLF records and RFC 4180 quoting");
    // Each section has at least its header row, even for an empty range; first() and sliced(1)
    // below need it.
    QVERIFY(!read->days.isEmpty() && !read->orders.isEmpty());
    QCOMPARE(read->days.first(), SalesTexts::csvDayColumns());
    QCOMPARE(read->orders.first(), SalesTexts::csvOrderColumns());
    QCOMPARE(read->days.sliced(1), days);
    // The sizes are compared first so that the loop stays within both tables. The index is shifted
    // by one because the read table still has its header.
    QCOMPARE(read->orders.sliced(1).size(), orders.size());
    for (qsizetype i = 0; i < orders.size(); ++i)
        QCOMPARE(read->orders[i + 1], orders[i]);
}

void SalesCsvTest::proposedFileName_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("name");

    // The days come in as Gregorian and appear in the name as Persian dates, with hyphens because
    // a slash cannot stand in a file name.
    QTest::newRow("range") << u"cafe-baran"_s << u"2026-11-22"_s << u"2026-12-16"_s
                           << u"sales-cafe-baran-1405-09-01-1405-09-25.csv"_s;
    // When both ends are the same day, the date is written once.
    QTest::newRow("one day") << u"cafe"_s << u"2024-03-20"_s << u"2024-03-20"_s
                             << u"sales-cafe-1403-01-01.csv"_s;
    // `é_` becomes one hyphen, `/../` another, and the spaces at the ends leave none, so the id
    // turns into `caf-baran-2` and cannot lead into another folder.
    QTest::newRow("id reduced to Latin letters, digits and hyphens")
        << u" Café_Baran/../2 "_s << u"2024-03-19"_s << u"2024-03-20"_s
        << u"sales-caf-baran-2-1402-12-29-1403-01-01.csv"_s;
    // Nothing of this id survives, so its part is left out together with its hyphen.
    QTest::newRow("id without Latin letters")
        << u"کافه"_s << u"2024-03-20"_s << u"2024-03-20"_s << u"sales-1403-01-01.csv"_s;
    QTest::newRow("unreadable days") << u"cafe"_s << u"soon"_s << u"later"_s << u"sales-cafe.csv"_s;
}

void SalesCsvTest::proposedFileName()
{
    QFETCH(QString, place);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, name);
    // The name depends on the place and the two ends of the range alone, so days and orders stay
    // empty.
    Sales sales;
    sales.from = from;
    sales.to = to;
    QCOMPARE(SalesCsv::fileName(place, sales), name);
}

void SalesCsvTest::showReport(const QList<QByteArray> &orders)
{
    f = std::make_unique<StoreFixture>();
    showSalesReport(*f, orders);
}

// As the desktop's save dialog hands over a chosen file.
void SalesCsvTest::exportTo(const QString &path)
{
    f->store->sales()->saving()->saveChosen(QUrl::fromLocalFile(path));
}

void SalesCsvTest::exportLeavesExactlyTheFile()
{
    showReport({orderJson("o1", "completed", "41")});
    // The name is built from the id of the chosen place and the two days of the report, 19 and 20
    // March 2024.
    QCOMPARE(f->store->sales()->proposedFileName(), u"sales-cafe-1402-12-29-1403-01-01.csv"_s);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(u"report.csv"_s);
    {
        // The old file is over a megabyte, so a write that did not cut it off would leave a tail
        // of x behind the new text. The block closes it before the export begins.
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier export, longer than this one will be\n" +
                      QByteArray(1 << 20, 'x'));
    }

    exportTo(path);
    // Saving is still under way when the call returns; the toast awaited next marks its end.
    QVERIFY(f->store->sales()->saving()->busy());
    QTRY_COMPARE(f->store->messages()->toast(), SalesTexts::exported(CsvDestination::shown(path)));
    QVERIFY(!f->store->sales()->saving()->busy());
    // Hidden entries are listed too, so a leftover working file would show up here whatever its
    // name.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"report.csv"_s});
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), SalesCsv::bytes(*f->store->sales()->sales()));
}

void SalesCsvTest::failedExportLeavesNothing_data()
{
    // A path below the temporary folder. Its full form is known only once the test has made that
    // folder, so the expected toast is a function of it.
    QTest::addColumn<QString>("where");
    // The toast's text, given the temporary folder.
    QTest::addColumn<std::function<QString(const QString &)>>("told");

    // Root writes into any folder, whatever its mode: these fail for everyone.
    QTest::newRow("parent is a regular file")
        << u"blocker/report.csv"_s << std::function([](const QString &dir) {
               return SalesTexts::notAFolder(CsvDestination::shown(dir + u"/blocker"_s));
           });
    // The folder must not be created on the way: the test's listing of the folder afterwards has
    // no `missing` in it.
    QTest::newRow("missing folder")
        << u"missing/report.csv"_s << std::function([](const QString &dir) {
               return SalesTexts::noFolder(CsvDestination::shown(dir + u"/missing"_s));
           });
    QTest::newRow("a folder in the file's place")
        << u"taken.csv"_s << std::function([](const QString &dir) {
               return SalesTexts::isAFolder(CsvDestination::shown(dir + u"/taken.csv"_s));
           });
}

void SalesCsvTest::failedExportLeavesNothing()
{
    QFETCH(QString, where);
    QFETCH(std::function<QString(const QString &)>, told);
    showReport({orderJson("o1", "completed", "41")});
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Both obstacles are made for each row, whichever one it uses, so the folder's contents
    // afterwards can be compared with the same list.
    QFile blocker(folder.filePath(u"blocker"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(QDir(folder.path()).mkdir(u"taken.csv"_s));

    exportTo(folder.filePath(where));
    QTRY_COMPARE(f->store->messages()->toast(), told(folder.path()));
    QVERIFY(!f->store->sales()->saving()->busy());
    QDir dir(folder.path());
    QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{u"blocker"_s, u"taken.csv"_s}));
    // The regular file is still there and still empty, so nothing was written into it in place of
    // a folder.
    QCOMPARE(QFileInfo(blocker).size(), 0);
    // The folder standing where the file should go is still a folder, with nothing put inside it.
    QVERIFY(QDir(folder.filePath(u"taken.csv"_s))
                .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void SalesCsvTest::exportWithoutAReportDoesNothing()
{
    f = std::make_unique<StoreFixture>();
    // The workspace is open but no report has been loaded, so there is nothing to name or write.
    f->enterWorkspace();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(f->store->sales()->proposedFileName().isEmpty());

    // Both ways into an export are tried: a path handed over directly, and start(), which must not
    // bring up its own view either.
    exportTo(folder.filePath(u"report.csv"_s));
    f->store->sales()->saving()->start();
    QVERIFY(!f->store->sales()->saving()->busy());
    QVERIFY(!f->store->sales()->saving()->shown());
    // Gives anything that was started after all the time to show itself before the toast and the
    // folder are checked.
    StoreFixture::settle();
    QVERIFY(!f->store->messages()->toast());
    QVERIFY(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void SalesCsvTest::storeGoneWhileWriting()
{
    // Two thousand orders make the export larger, so that the store is more likely to go while it
    // is still being written.
    QList<QByteArray> orders;
    for (int i = 0; i < 2000; ++i)
        orders.append(orderJson(QByteArray::number(i).constData(), "completed"));
    showReport(orders);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(u"report.csv"_s);

    exportTo(path);
    // Destroys the store right after the export begins, so the writing cannot lean on anything the
    // store owns. It also leaves `f` null, and cleanup() then has nothing to do.
    f.reset();
    // The write goes on to its end; its result finds nobody to tell.
    QTRY_VERIFY(QFileInfo::exists(path));
    // The file may appear before all else is tidied up, so this waits until it is the only entry,
    // hidden ones included.
    QTRY_COMPARE(
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{u"report.csv"_s});
    // Keeps the event loop running a little longer, so that a late result would be delivered while
    // the store is already gone.
    QTest::qWait(50);
}

QTEST_GUILESS_MAIN(SalesCsvTest)
#include "test_salescsv.moc"
