// What the menu, sales and settings screens show that follows a rule: the
// menu's groups, the day bars, the reply deadline's two readings and the
// public menu links.

#include "storefixture.h"
#include "storetexts.h"

using namespace Qt::StringLiterals;

// Every test gets its own StoreFixture. A test that needs particular server data sets it before
// entering the workspace, opens the tab, and waits with QTRY_ macros, which keep the event loop
// running until the data has arrived.
class StoreScreenRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { f = std::make_unique<StoreFixture>(); }
    void cleanup()
    {
        // Comes before the reset, while the store and server that late work may still refer to
        // exist.
        StoreFixture::settle();
        f.reset();
    }

    void groupsTheMenuByFirstAppearance();
    void typingKeepsTheGroupRows();
    void dayBars_data();
    void dayBars();
    void replyDeadline_data();
    void replyDeadline();
    void publicMenuLinks_data();
    void publicMenuLinks();
    void reasonNeedsSomethingVisible_data();
    void reasonNeedsSomethingVisible();

private:
    QStringList groupItems(int group) const;
    std::unique_ptr<StoreFixture> f;
};

// Reads the names through the item model nested in the group's row, the way a view would, not from
// the editor's own list. The role number is looked up by its name, so the test does not depend on
// the enum. `group` must be an existing row: for another one the variant holds no model and
// `items` is null.
QStringList StoreScreenRulesTest::groupItems(int group) const
{
    const QAbstractItemModel *groups =
        f->store->menu()->property("groups").value<QAbstractItemModel *>();
    const auto *items =
        groups->index(group, 0).data(MenuGroupsModel::ItemsRole).value<QAbstractItemModel *>();
    const int nameRole = items->roleNames().key("name");
    QStringList names;
    for (int row = 0; row < items->rowCount(); ++row)
        names.append(items->index(row, 0).data(nameRole).toString());
    return names;
}

void StoreScreenRulesTest::groupsTheMenuByFirstAppearance()
{
    // The categories come in the order B, A, B, none, A. Sorting would put A first, and grouping
    // only neighbours would give B and A twice.
    f->panelsJson =
        R"({"items":[{"id":"cafe","role":"owner","revision":"r1","data":{"title":"c","menu_items":[
        {"id":"1","name":"b1","category":"B"},{"id":"2","name":"a1","category":"A"},
        {"id":"3","name":"b2","category":"B"},{"id":"4","name":"x","category":""},
        {"id":"5","name":"a2","category":"A"}]}}]})";
    f->enterWorkspace();
    f->store->requestTab(Store::Tab::menu);
    QTRY_COMPARE(f->store->menu()->menu().size(), 5);
    // Item 4 has an empty category and is shown under the "other" title. That group stands third
    // because item 4 comes after the first B and the first A; item 5 then joins the existing A.
    QCOMPARE(f->store->menu()->categories(),
             (QStringList{u"B"_s, u"A"_s, StoreTexts::otherCategory()}));
    QCOMPARE(groupItems(0), (QStringList{u"b1"_s, u"b2"_s}));
    QCOMPARE(groupItems(1), (QStringList{u"a1"_s, u"a2"_s}));
    QCOMPARE(groupItems(2), QStringList{u"x"_s});

    // A new item in a new category makes a new group at the end.
    QVERIFY(f->store->menu()->add(u"c1"_s, QString(), u"C"_s));
    QCOMPARE(f->store->menu()->categories().last(), u"C"_s);
}

void StoreScreenRulesTest::typingKeepsTheGroupRows()
{
    f->enterWorkspace();
    f->store->requestTab(Store::Tab::menu);
    QTRY_COMPARE(f->store->menu()->menu().size(), 2);
    auto *groups = f->store->menu()->property("groups").value<QAbstractItemModel *>();
    auto *items =
        groups->index(0, 0).data(MenuGroupsModel::ItemsRole).value<QAbstractItemModel *>();
    // The spies are attached after the menu has loaded, so they count only what the edit below
    // causes.
    QSignalSpy resets(items, &QAbstractItemModel::modelReset);
    QSignalSpy removals(items, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changes(items, &QAbstractItemModel::dataChanged);

    f->store->menu()->setField(f->store->menu()->menu().first().key.toString(),
                               MenuEditor::Field::name, u"tea!"_s);
    QCOMPARE(resets.size(), 0);
    QCOMPARE(removals.size(), 0);
    // One changed row is all a keystroke may cause. A reset or a removal would make a view rebuild
    // its rows, and the field being typed in would lose its focus.
    QCOMPARE(changes.size(), 1);
    // The group must also keep the same model object: the spies watch the old one and would not
    // notice a replacement.
    QCOMPARE(groups->index(0, 0).data(MenuGroupsModel::ItemsRole).value<QAbstractItemModel *>(),
             items);
}

void StoreScreenRulesTest::dayBars_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QList<double>>("widths");

    // Widths scale with the largest day, which gets 220: 50 of 100 gives 220 * 50 / 100 = 110. A
    // zero day still gets a bar of 2.
    QTest::newRow("0, 50 and 100") << QList<int>{0, 50, 100} << QList<double>{2, 110, 220};
    QTest::newRow("all 1") << QList<int>{1, 1} << QList<double>{220, 220};
    // The largest value is 0 here, so there is nothing to divide by and each bar falls back to 2.
    QTest::newRow("all 0") << QList<int>{0, 0} << QList<double>{2, 2};
}

void StoreScreenRulesTest::dayBars()
{
    QFETCH(QList<int>, values);
    QFETCH(QList<double>, widths);

    QByteArray days;
    for (int i = 0; i < values.size(); ++i) {
        // The index is the last digit of the date, giving 2024-03-10, 2024-03-11 and so on. A row
        // with more than ten values would produce invalid dates.
        days += (i ? "," : "") + QByteArray(R"({"date":"2024-03-1)") + QByteArray::number(i) +
                R"(","count":1,"value":)" + QByteArray::number(values[i]) + "}";
    }
    f->answer(
        "business-sales",
        R"({"from":"2024-03-10","to":"2024-03-12","completed":{"count":0,"value":0,"average":0},)"
        R"("statusTotals":{},"days":[)" +
            days + R"(],"topItems":[],"orders":[],"notRecorded":[]})");
    f->enterWorkspace();
    f->store->requestTab(Store::Tab::sales);
    // The bar width depends on the largest loaded day, so the sales must be there before any width
    // is asked for.
    QTRY_VERIFY(f->store->sales()->sales());
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(f->store->sales()->dayBarWidth(values[i]), widths[i]);
}

void StoreScreenRulesTest::replyDeadline_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<qint64>("minutes");
    QTest::addColumn<int>("stepper");

    QTest::newRow("ten minutes") << 600 << qint64(10) << 10;
    // 45 seconds is 45 / 60 = 0 whole minutes. The plain reading says 0, while the stepper starts
    // at 1.
    QTest::newRow("under a minute") << 45 << qint64(0) << 1;
    // An hour is kept as 60 in both readings, so the stepper shows the real deadline and not a
    // lower limit.
    QTest::newRow("beyond the stepper") << 3600 << qint64(60) << 60;
}

void StoreScreenRulesTest::replyDeadline()
{
    QFETCH(int, seconds);
    QFETCH(qint64, minutes);
    QFETCH(int, stepper);

    f->answer("ordering",
              R"({"enabled":true,"open":true,"replySeconds":)" + QByteArray::number(seconds) + "}");
    f->answer("business-staff", R"({"staff":[]})");
    f->enterWorkspace();
    f->store->requestTab(Store::Tab::settings);
    QTRY_VERIFY(f->store->settings()->ordering());
    QCOMPARE(f->store->settings()->replyMinutes(), minutes);
    QCOMPARE(f->store->settings()->replyStepperValue(), stepper);
}

void StoreScreenRulesTest::publicMenuLinks_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("qr");

    // The trailing "/api" gives way to "/menu" or "/menu/qr", and whatever stands before it, such
    // as "/velmo/city/c1", stays in the link.
    QTest::newRow("plain base") << u"/velmo/api"_s << u"/velmo/menu?id=cafe"_s
                                << u"/velmo/menu/qr?id=cafe"_s;
    QTest::newRow("city base") << u"/velmo/city/c1/api"_s << u"/velmo/city/c1/menu?id=cafe"_s
                               << u"/velmo/city/c1/menu/qr?id=cafe"_s;
}

void StoreScreenRulesTest::publicMenuLinks()
{
    QFETCH(QString, address);
    QFETCH(QString, menu);
    QFETCH(QString, qr);

    QVERIFY(f->store->settings()->publicMenuLink().isEmpty()); // no client, no place
    const QString root = f->server.root().toString();
    f->preferences.serverURLValue = root + address;
    // The store is built anew after the address changes, so that it starts with the new one. The
    // assignment destroys the old store only once the new one is complete.
    f->store = std::make_unique<Store>(
        StoreServices{f->preferences, f->notifier, f->badge, f->sound, f->clock,
                      [](const QUrl &base) { return std::make_shared<APIClient>(base, false); }});
    f->enterWorkspace();
    QCOMPARE(f->store->settings()->publicMenuLink().toString(), root + menu);
    QCOMPARE(f->store->settings()->qrLink().toString(), root + qr);
}

void StoreScreenRulesTest::reasonNeedsSomethingVisible_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("sendable");

    QTest::newRow("empty") << QString() << false;
    QTest::newRow("spaces and line breaks") << u" \n\t\r\u00a0\u3000 "_s << false;
    // Zero-width and direction marks are format characters, not spaces, so trimming alone would
    // leave them and let an empty-looking reason through.
    QTest::newRow("zero-width space") << u"\u200b"_s << false;
    QTest::newRow("zero-width non-joiner and joiner") << u"\u200c\u200d"_s << false;
    QTest::newRow("word joiner and byte order mark") << u"\u2060\ufeff"_s << false;
    QTest::newRow("direction marks") << u"\u200e\u200f\u061c"_s << false;
    QTest::newRow("embeddings and overrides") << u"\u202a\u202b\u202c\u202d\u202e"_s << false;
    QTest::newRow("isolates") << u"\u2066\u2067\u2068\u2069"_s << false;
    QTest::newRow("invisible among spaces") << u" \u200b \u200f\n"_s << false;
    QTest::newRow("a word") << u"تمام شد"_s << true;
    // Such marks are ordinary in Persian text, so they must not block a reason that also has a
    // visible character.
    QTest::newRow("a word between marks") << u"\u200f\u200bتمام\u200c\u200b"_s << true;
    QTest::newRow("one digit") << u"\u200b۰"_s << true;
    // This emoji lies outside the 16-bit range and takes two QChars, so a check that looks at
    // single QChars would see only surrogates.
    QTest::newRow("an emoji") << u"\U0001F622"_s << true;
}

void StoreScreenRulesTest::reasonNeedsSomethingVisible()
{
    QFETCH(QString, reason);
    QFETCH(bool, sendable);
    QCOMPARE(OpenOrders::canSendReason(reason), sendable);

    f->enterWorkspace(ordersJson({orderJson("o1", "submitted", "12")}));
    f->answer("order-status", "{\"order\":" + orderJson("o1", "rejected") + "}");
    // Rejecting does not send anything yet: it opens a reason request, and sendReason() decides
    // whether the order is changed.
    f->store->orders()->act(u"o1"_s, u"rejected"_s);
    QVERIFY(f->store->orders()->reasonRequest());
    f->store->orders()->sendReason(reason);
    // A refused reason leaves the request open, so the user can still type another.
    QCOMPARE(!f->store->orders()->reasonRequest(), sendable);
    // Gives a request sent by mistake time to reach the server; without it a count of 0 would
    // prove nothing.
    StoreFixture::settle();
    QCOMPARE(f->requestsTo("order-status").size(), sendable ? 1 : 0);
}

// The guiless main provides a QCoreApplication, whose event loop the requests and the QTRY_ waits
// need.
QTEST_GUILESS_MAIN(StoreScreenRulesTest)
#include "test_store_screenrules.moc"
