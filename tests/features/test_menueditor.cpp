/*
 * Checks the menu editor through the whole store, with a test HTTP server at the other end. A test
 * usually opens the cafe's menu, edits it through MenuEditor, and then compares the list, the
 * dirty state, the messages and the requests the server received. openMenu() brings two saved
 * items, so rows 0 and 1 are theirs and row 2 is the one a test adds. Replies are set with
 * answer() before the action that fetches them. That something did not happen is checked after
 * settle(), since a check made at once would pass before anything could arrive.
 */
#include "features/menu/menutexts.h"
#include "storefixture.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;
using Field = MenuEditor::Field;
using Request = HttpTestServer::Request;
using Reply = HttpTestServer::Reply;

class StoreMenuTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup()
    {
        // Comes before the reset, while the store is still there for whatever a test has left
        // running.
        StoreFixture::settle();
        f.reset();
    }

    void typingTheOldTextBackLeavesTheMenuClean_data();
    void typingTheOldTextBackLeavesTheMenuClean();
    void editsOfAVanishedItemAreIgnored();
    void addAppendsATrimmedItem_data();
    void addAppendsATrimmedItem();
    void addWithoutANameChangesNothing_data();
    void addWithoutANameChangesNothing();
    void addThenRemoveLeavesTheMenuClean();
    void typedPricesReachTheServerInASCII_data();
    void typedPricesReachTheServerInASCII();
    void savedPriceTypedInPersianDigitsIsNoChange();
    void shownPrice_data();
    void shownPrice();
    void saveSendsTheEditedListAndReloads();
    void failedSaveKeepsTheEdits_data();
    void failedSaveKeepsTheEdits();
    void secondSaveWaitsForTheFirst_data();
    void secondSaveWaitsForTheFirst();
    void availabilityOfAnUnsavedItemSendsNothing();
    void availabilityGoesToTheServerAtOnce_data();
    void availabilityGoesToTheServerAtOnce();
    void dirtyMenuAsksBeforeLosingEdits_data();
    void dirtyMenuAsksBeforeLosingEdits();
    void loadForAFormerPlaceIsDropped();
    void loadWithoutTheChosenPlaceChecksTheSignIn();

    void groupsTheMenuByFirstAppearance();
    void typingKeepsTheGroupRows();

private:
    QStringList groupItems(int group) const;
    // Enters the cafe's menu tab with its two saved items loaded.
    void openMenu();
    // Rows shift when an item is removed but keys stay with their items, so a test takes the key
    // before it edits. The row must exist.
    QString keyOf(qsizetype row) const { return f->store->menu()->menu().at(row).key.toString(); }
    // Tests compare this with a count taken earlier, so they do not depend on how many loads
    // opening the menu took.
    qsizetype panelLoads() const { return f->requestsTo("business-panels").size(); }

    std::unique_ptr<StoreFixture> f;
};

// Runs before each data row too, so no row sees the edits or replies of another. The two empty
// replies let a save or a switch succeed unless a test sets its own answer.
void StoreMenuTest::init()
{
    f = std::make_unique<StoreFixture>();
    f->answer("business-menu-save", "{}");
    f->answer("business-item-availability", "{}");
}

// Waits for the load to land, since the tab is requested at once but its items come with a later
// reply. A freshly loaded menu has to be clean, or the dirty checks of the callers would prove
// nothing.
void StoreMenuTest::openMenu()
{
    f->enterWorkspace();
    f->store->requestTab(Store::Tab::menu);
    QTRY_COMPARE(f->store->menu()->menu().size(), 2);
    QVERIFY(!f->store->menu()->dirty());
}

void StoreMenuTest::typingTheOldTextBackLeavesTheMenuClean_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("typed");

    QTest::newRow("name") << Field::name << u"green tea"_s;
    QTest::newRow("price") << Field::price << u"30000"_s;
    QTest::newRow("price cleared") << Field::price << QString();
}

// The dirty state has to come from comparing with the saved menu: a flag raised by the first edit
// would still be up after the old text is back.
void StoreMenuTest::typingTheOldTextBackLeavesTheMenuClean()
{
    QFETCH(Field, field);
    QFETCH(QString, typed);
    openMenu();
    const QString key = keyOf(0);
    const QString old = f->store->menu()->field(key, field);
    QSignalSpy changes(f->store->menu(), &MenuEditor::menuChanged);

    f->store->menu()->setField(key, field, typed);
    QCOMPARE(f->store->menu()->field(key, field), typed);
    QVERIFY(f->store->menu()->dirty());

    f->store->menu()->setField(key, field, old);
    QCOMPARE(f->store->menu()->field(key, field), old);
    QVERIFY(!f->store->menu()->dirty());
    // One signal for each of the two setField() calls, the one that restores the old text
    // included.
    QCOMPARE(changes.size(), 2);
}

// The key of a removed item can still come in, for example from a text field that outlives its
// row. Writing to it must not bring the item back or touch another, and reading it gives an empty
// string.
void StoreMenuTest::editsOfAVanishedItemAreIgnored()
{
    openMenu();
    const QString key = keyOf(0);
    f->store->menu()->remove(key);
    const QList<MenuItem> before = f->store->menu()->menu();

    f->store->menu()->setField(key, Field::name, u"ghost"_s);
    QCOMPARE(f->store->menu()->field(key, Field::name), QString());
    QCOMPARE(f->store->menu()->menu(), before);
}

void StoreMenuTest::addAppendsATrimmedItem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("addedName");
    QTest::addColumn<QString>("addedPrice");
    QTest::addColumn<QString>("addedCategory");

    const QString other = MenuTexts::otherCategory();
    QTest::newRow("spaces around, no category")
        << u"  latte\t"_s << u" 40000 "_s << QString() << u"latte"_s << u"40000"_s << other;
    // Spaces alone count as no price, and the item is added all the same; only the name is
    // required.
    QTest::newRow("price of spaces only")
        << u"latte"_s << u" \t "_s << u"hot"_s << u"latte"_s << QString() << u"hot"_s;
    QTest::newRow("category of spaces only")
        << u"latte"_s << u"1"_s << u"\u00a0 "_s << u"latte"_s << u"1"_s << other;
    // The escape takes exactly four hex digits, so the price here is the digit 1 between two thin
    // spaces.
    QTest::newRow("unicode spaces trimmed") << u"\u2003latte\u00a0"_s << u"\u20091\u2009"_s
                                            << u"\u3000hot "_s << u"latte"_s << u"1"_s << u"hot"_s;
    // Spaces and tabs are trimmed but a line break is not, so QString::trimmed() alone, which
    // strips both, would fail this row.
    QTest::newRow("line breaks kept")
        << u"latte\n"_s << u"1"_s << u"hot"_s << u"latte\n"_s << u"1"_s << u"hot"_s;
}

void StoreMenuTest::addAppendsATrimmedItem()
{
    QFETCH(QString, name);
    QFETCH(QString, price);
    QFETCH(QString, category);
    QFETCH(QString, addedName);
    QFETCH(QString, addedPrice);
    QFETCH(QString, addedCategory);
    openMenu();
    const QList<MenuItem> saved = f->store->menu()->menu();

    QVERIFY(f->store->menu()->add(name, price, category));
    QCOMPARE(f->store->menu()->menu().size(), 3);
    QCOMPARE(f->store->menu()->menu().mid(0, 2), saved);
    const MenuItem added = f->store->menu()->menu().last();
    QCOMPARE(added.name, addedName);
    QCOMPARE(added.price, addedPrice);
    QCOMPARE(added.category, addedCategory);
    // An added item has no server id until a save and the load after it bring one.
    QVERIFY(!added.serverID);
    QVERIFY(!added.image);
    QVERIFY(added.available);
    QVERIFY(f->store->menu()->dirty());
    QVERIFY(!f->store->messages()->toast());
}

void StoreMenuTest::addWithoutANameChangesNothing_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("empty") << QString();
    QTest::newRow("spaces and tabs") << u" \t\u00a0 "_s;
}

// The refusal has to show in three ways: add() returns false, a toast says why, and the list stays
// both equal and clean.
void StoreMenuTest::addWithoutANameChangesNothing()
{
    QFETCH(QString, name);
    openMenu();
    const QList<MenuItem> before = f->store->menu()->menu();

    QVERIFY(!f->store->menu()->add(name, u"1000"_s, u"hot"_s));
    QCOMPARE(f->store->messages()->toast(), MenuTexts::nameMissing());
    QCOMPARE(f->store->menu()->menu(), before);
    QVERIFY(!f->store->menu()->dirty());
}

void StoreMenuTest::addThenRemoveLeavesTheMenuClean()
{
    openMenu();
    QVERIFY(f->store->menu()->add(u"latte"_s, u"40000"_s, QString()));
    QVERIFY(f->store->menu()->dirty());
    // Row 2 is the added item, behind the two saved ones. With it gone the list equals the saved
    // one again.
    f->store->menu()->remove(keyOf(2));
    QVERIFY(!f->store->menu()->dirty());
}

void StoreMenuTest::typedPricesReachTheServerInASCII_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");

    QTest::newRow("Persian digits") << u"۹۵۰۰۰"_s << u"95000"_s;
    QTest::newRow("Arabic-Indic digits") << u"٩٥٠٠٠"_s << u"95000"_s;
    QTest::newRow("ASCII, Persian and Arabic-Indic") << u"9۵٠00"_s << u"95000"_s;
    QTest::newRow("Persian thousands mark") << u"۱٬۲۵۰٬۰۰۰"_s << u"1250000"_s;
    QTest::newRow("Arabic comma and spaces") << u" ۹۵، ۰۰۰ "_s << u"95000"_s;
    // The separators stand in this string as the characters themselves, not as escapes, so an
    // editor that tidies whitespace would quietly change the case.
    QTest::newRow("no-break space and ZWNJ") << u"۱ ۲۵۰‌۰۰۰"_s << u"1250000"_s;
    // Not a number: it goes as typed, for the server to refuse.
    QTest::newRow("words") << u"۹۵ هزار"_s << u"۹۵ هزار"_s;
}

// Typed into an item's price and into a new item's, the number is sent in
// ASCII digits without grouping marks.
void StoreMenuTest::typedPricesReachTheServerInASCII()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    openMenu();

    f->store->menu()->setField(keyOf(0), Field::price, typed);
    QVERIFY(f->store->menu()->add(u"latte"_s, typed, u"hot"_s));
    f->store->menu()->save();

    QTRY_COMPARE(f->requestsTo("business-menu-save").size(), 1);
    const QJsonArray items =
        f->requestsTo("business-menu-save").first().json()[u"menu_items"_s].toArray();
    QCOMPARE(items.size(), 3);
    // Item 0 had its price edited through setField() and item 2 came in through add(); both ways
    // must clean the number alike. For example, 95, an Arabic comma, a space and 000 in Persian
    // digits arrive as 95000.
    QCOMPARE(items[0][u"price"_s], QJsonValue(sent));
    QCOMPARE(items[2][u"price"_s], QJsonValue(sent));
}

void StoreMenuTest::savedPriceTypedInPersianDigitsIsNoChange()
{
    openMenu();
    const QString key = keyOf(0);
    QCOMPARE(f->store->menu()->field(key, Field::price), u"25000"_s);

    f->store->menu()->setField(key, Field::price, u"۲۵٬۰۰۰"_s);
    // The text is turned to ASCII when it is set, not only when it is sent, so the field equals
    // the saved 25000 and the menu stays clean.
    QCOMPARE(f->store->menu()->field(key, Field::price), u"25000"_s);
    QVERIFY(!f->store->menu()->dirty());
}

void StoreMenuTest::shownPrice_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("shown");

    QTest::newRow("thousands") << u"25000"_s << u"۲۵٬۰۰۰"_s;
    QTest::newRow("under a thousand") << u"950"_s << u"۹۵۰"_s;
    QTest::newRow("Persian digits from the server") << u"۱۲۰۰۰"_s << u"۱۲٬۰۰۰"_s;
    QTest::newRow("no price") << QString() << QString();
    QTest::newRow("not a number") << u"95k"_s << u"95k"_s;
    // Twenty digits do not fit a 64-bit integer, so the text is shown unchanged rather than as a
    // wrong number, just as 95k is.
    QTest::newRow("beyond 64 bits") << u"99999999999999999999"_s << u"99999999999999999999"_s;
}

void StoreMenuTest::shownPrice()
{
    QFETCH(QString, price);
    QFETCH(QString, shown);
    QCOMPARE(MenuEditor::shownPrice(price), shown);
}

void StoreMenuTest::saveSendsTheEditedListAndReloads()
{
    openMenu();
    // Copied before the removal, which moves the cake from row 1 to row 0. Its key still finds it
    // afterwards.
    const MenuItem cake = f->store->menu()->menu().at(1);
    f->store->menu()->remove(keyOf(0));
    f->store->menu()->setField(cake.key.toString(), Field::price, u"1000"_s);
    QVERIFY(f->store->menu()->add(u"latte"_s, u"40000"_s, u"hot"_s));
    QVERIFY(f->store->menu()->dirty());

    // The server publishes the menu under a new revision and ids for new items.
    f->answer("business-panels", R"({"items":[
        {"id":"cafe","role":"owner","revision":"r2","data":{"menu_items":[
            {"id":"m2","name":"cake","price":1000,"category":"sweet","available":false},
            {"id":"m3","name":"latte","price":"40000","category":"hot","available":true}]}}]})");
    // The new panels reply is already in place here, because a successful save loads the menu
    // again without being asked.
    const qsizetype loads = panelLoads();
    f->store->menu()->save();

    QTRY_COMPARE(f->store->messages()->toast(), MenuTexts::menuSaved());
    const QList<Request> saves = f->requestsTo("business-menu-save");
    QCOMPARE(saves.size(), 1);
    // The cake keeps its server id, which tells the server that it is an old item. The latte below
    // is sent without one. Prices go as strings.
    const QJsonObject cakeJson{{u"id"_s, u"m2"_s},
                               {u"name"_s, cake.name},
                               {u"price"_s, u"1000"_s},
                               {u"category"_s, cake.category},
                               {u"available"_s, false}};
    const QJsonObject latteJson{{u"name"_s, u"latte"_s},
                                {u"price"_s, u"40000"_s},
                                {u"category"_s, u"hot"_s},
                                {u"available"_s, true}};
    // The revision sent is the one the menu was loaded with, which lets the server notice a change
    // made elsewhere and answer 409. The extra parentheses keep the commas inside the braces from
    // splitting the macro's arguments.
    QCOMPARE(saves.first().json(),
             (QJsonObject{{u"place"_s, u"cafe"_s},
                          {u"revision"_s, u"r1"_s},
                          {u"menu_items"_s, QJsonArray{cakeJson, latteJson}}}));

    // The toast may come before the reload has landed, so the new revision is waited for as well.
    QTRY_COMPARE(f->store->menu()->revision(), u"r2"_s);
    QCOMPARE(panelLoads(), loads + 1);
    QCOMPARE(f->store->menu()->menu().size(), 2);
    QCOMPARE(f->store->menu()->menu().at(1).serverID, u"m3"_s);
    QVERIFY(!f->store->menu()->dirty());
}

void StoreMenuTest::failedSaveKeepsTheEdits_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    // The server sends the same error text in both rows. A 409 must show the app's own conflict
    // message in its place, while a 500 shows what the server said.
    QTest::newRow("changed elsewhere") << 409 << MenuTexts::menuConflict();
    QTest::newRow("server error") << 500 << u"save failed"_s;
}

void StoreMenuTest::failedSaveKeepsTheEdits()
{
    QFETCH(int, status);
    QFETCH(QString, message);
    openMenu();
    const QString key = keyOf(0);
    f->store->menu()->setField(key, Field::name, u"green tea"_s);
    f->answer("business-menu-save", R"({"error":"save failed"})", status);
    const qsizetype loads = panelLoads();
    QSignalSpy toasts(f->store->messages(), &Messages::toastChanged);

    f->store->menu()->save();
    QTRY_COMPARE(f->requestsTo("business-menu-save").size(), 1);
    QTRY_COMPARE(f->store->messages()->toast(), message);
    StoreFixture::settle();
    QCOMPARE(toasts.size(), 1);
    // No load may follow a failed save, not even after a conflict, because it would replace the
    // list and the edits with it.
    QCOMPARE(panelLoads(), loads);
    QCOMPARE(f->store->menu()->field(key, Field::name), u"green tea"_s);
    QVERIFY(f->store->menu()->dirty());
    QCOMPARE(f->store->menu()->revision(), u"r1"_s);
}

void StoreMenuTest::secondSaveWaitsForTheFirst_data()
{
    QTest::addColumn<int>("status");

    QTest::newRow("saved") << 200;
    QTest::newRow("changed elsewhere") << 409;
    QTest::newRow("server error") << 500;
}

// A save called while another is under way is dropped, not queued: when the first has ended, the
// server has still received one request.
void StoreMenuTest::secondSaveWaitsForTheFirst()
{
    QFETCH(int, status);
    openMenu();
    f->store->menu()->setField(keyOf(0), Field::name, u"green tea"_s);
    // The delay of 100 ms keeps the first save open while the second is called. The status is
    // captured by value because the fixture, and the handler with it, lives on until cleanup().
    f->answer("business-menu-save", [status](const Request &) {
        return Reply::json(status, status == 200 ? "{}" : R"({"error":"save failed"})").after(100);
    });

    f->store->menu()->save();
    // Checked without waiting: saving() must be true as soon as save() returns, or a quick second
    // tap would slip through.
    QVERIFY(f->store->menu()->saving());
    f->store->menu()->save();
    QTRY_VERIFY(!f->store->menu()->saving());
    QCOMPARE(f->requestsTo("business-menu-save").size(), 1);

    // However the first one ended, the next tap is sent.
    f->store->menu()->save();
    QTRY_COMPARE(f->requestsTo("business-menu-save").size(), 2);
}

// The item has no server id, so there is nothing to switch on the server. The menu is dirty here,
// yet no question may appear: the missing id has to be noticed before the unsaved edits are.
void StoreMenuTest::availabilityOfAnUnsavedItemSendsNothing()
{
    openMenu();
    QVERIFY(f->store->menu()->add(u"latte"_s, QString(), QString()));
    f->store->menu()->setAvailable(keyOf(2), false);
    QCOMPARE(f->store->messages()->toast(), MenuTexts::itemNotSaved());
    QVERIFY(!f->store->messages()->confirm());
    StoreFixture::settle();
    QVERIFY(f->requestsTo("business-item-availability").isEmpty());
}

void StoreMenuTest::availabilityGoesToTheServerAtOnce_data()
{
    QTest::addColumn<int>("status");

    QTest::newRow("accepted") << 200;
    QTest::newRow("refused") << 500;
}

void StoreMenuTest::availabilityGoesToTheServerAtOnce()
{
    QFETCH(int, status);
    const bool accepted = status == 200;
    openMenu();
    // The body is the same in both rows, so the status alone has to decide whether the switch
    // failed.
    f->answer("business-item-availability", R"({"error":"out of reach"})", status);
    // What the server holds after the switch.
    f->panelsJson.replace(R"("available":false)", R"("available":true)");
    f->answer("business-panels", f->panelsJson);
    // In the refused row the prepared panels reply also says the item is available, so a load made
    // by mistake would show in the list as well as in this count.
    const qsizetype loads = panelLoads();

    f->store->menu()->setAvailable(keyOf(1), true);
    QVERIFY(!f->store->messages()->confirm());
    QTRY_COMPARE(f->requestsTo("business-item-availability").size(), 1);
    QCOMPARE(f->requestsTo("business-item-availability").first().json(),
             (QJsonObject{{u"place"_s, u"cafe"_s}, {u"item"_s, u"m2"_s}, {u"available"_s, true}}));

    if (accepted) {
        // The switch shows once the menu has been loaded again, and a single load must do it.
        QTRY_VERIFY(f->store->menu()->menu().at(1).available);
        QCOMPARE(panelLoads(), loads + 1);
        QVERIFY(!f->store->messages()->toast());
    } else {
        QTRY_COMPARE(f->store->messages()->toast(), u"out of reach"_s);
        StoreFixture::settle();
        QVERIFY(!f->store->menu()->menu().at(1).available);
        QCOMPARE(panelLoads(), loads);
    }
}

// The two actions that load the menu anew and would take unsaved edits with them. Each has a
// question of its own.
enum class Ask { reload, availability };

void StoreMenuTest::dirtyMenuAsksBeforeLosingEdits_data()
{
    QTest::addColumn<Ask>("ask");
    QTest::addColumn<bool>("proceed");
    QTest::addColumn<QString>("question");

    const QString reload = MenuTexts::unsavedMenu();
    const QString availability = MenuTexts::availabilityLosesEdits();
    QTest::newRow("reload declined") << Ask::reload << false << reload;
    QTest::newRow("reload confirmed") << Ask::reload << true << reload;
    QTest::newRow("availability declined") << Ask::availability << false << availability;
    QTest::newRow("availability confirmed") << Ask::availability << true << availability;
}

void StoreMenuTest::dirtyMenuAsksBeforeLosingEdits()
{
    QFETCH(Ask, ask);
    QFETCH(bool, proceed);
    QFETCH(QString, question);
    openMenu();
    const QString key = keyOf(0);
    f->store->menu()->setField(key, Field::name, u"green tea"_s);
    const qsizetype loads = panelLoads();

    if (ask == Ask::reload)
        f->store->menu()->reload();
    else
        f->store->menu()->setAvailable(keyOf(1), true);
    QVERIFY(f->store->messages()->confirm());
    QCOMPARE(f->store->messages()->confirm()->message, question);
    // Until the question is answered, neither the switch nor a load may go out.
    StoreFixture::settle();
    QVERIFY(f->requestsTo("business-item-availability").isEmpty());
    QCOMPARE(panelLoads(), loads);

    f->store->messages()->answerConfirm(proceed);
    QVERIFY(!f->store->messages()->confirm());
    // A confirmed reload drops the edits at once, before the load lands.
    if (ask == Ask::reload)
        QCOMPARE(f->store->menu()->dirty(), !proceed);
    // A declined question leaves everything as it was: no request, no load, and the typed name
    // still in its field.
    if (!proceed) {
        StoreFixture::settle();
        QCOMPARE(panelLoads(), loads);
        QVERIFY(f->requestsTo("business-item-availability").isEmpty());
        QCOMPARE(f->store->menu()->field(key, Field::name), u"green tea"_s);
        return;
    }
    // A confirmed switch is sent first and then followed by one load; a confirmed reload goes
    // straight to the load.
    if (ask == Ask::availability)
        QTRY_COMPARE(f->requestsTo("business-item-availability").size(), 1);
    QTRY_COMPARE(panelLoads(), loads + 1);
    QTRY_VERIFY(!f->store->menu()->dirty());
    // The typed name was never saved, so the first item must be back to the saved one.
    QCOMPARE(f->store->menu()->menu().first().name, f->store->menu()->savedMenu().first().name);
}

void StoreMenuTest::loadForAFormerPlaceIsDropped()
{
    // A reply that comes after the place has changed must be dropped whole. The late one lists the
    // diner too, but as r9 with no items, so taking even that part of it would empty the newer r10
    // menu.
    f->enterWorkspace();
    // The cafe's load is answered late; by then the diner is chosen.
    const QByteArray late = R"({"items":[
        {"id":"cafe","role":"owner","revision":"r5","data":{"menu_items":[{"id":"x","name":"late"}]}},
        {"id":"diner","role":"staff","revision":"r9","data":{"menu_items":[]}}]})";
    const QByteArray current = R"({"items":[
        {"id":"cafe","role":"owner","revision":"r5","data":{"menu_items":[{"id":"x","name":"late"}]}},
        {"id":"diner","role":"staff","revision":"r10","data":{"menu_items":[{"id":"d1","name":"soup"}]}}]})";
    f->answer("business-panels", [this, late, current](const Request &) {
        // The place is looked up when the request arrives, not when the reply leaves. The cafe's
        // load therefore gets the late body 200 ms on, although the diner is chosen by then.
        const bool forCafe = f->store->placeID() == u"cafe"_s;
        return Reply::json(200, forCafe ? late : current).after(forCafe ? 200 : 0);
    });
    f->store->requestTab(Store::Tab::menu);
    QTRY_COMPARE(panelLoads(), 2);
    f->store->requestPlace(u"diner"_s);
    QTRY_COMPARE(f->store->menu()->menu().size(), 1);
    // The late reply has to be in before the checks below, or they would pass without having tried
    // it.
    QVERIFY(f->repliesArrived("business-panels"));
    QCOMPARE(f->store->placeID(), u"diner"_s);
    QCOMPARE(f->store->menu()->menu().first().serverID, u"d1"_s);
    QCOMPARE(f->store->menu()->revision(), u"r10"_s);
    QVERIFY(!f->store->menu()->dirty());
}

// When the chosen cafe is missing from the reply, the store asks the server again who is signed in
// and moves to the diner, the place that is left. The user stays in the workspace and sees no
// error.
void StoreMenuTest::loadWithoutTheChosenPlaceChecksTheSignIn()
{
    f->enterWorkspace();
    f->answer("business-panels", R"({"items":[
        {"id":"diner","role":"staff","revision":"r9","data":{"menu_items":[{"id":"d1","name":"soup"}]}}]})");
    f->store->requestTab(Store::Tab::menu);

    QTRY_COMPARE(f->store->placeID(), u"diner"_s);
    QCOMPARE(f->requestsTo("me").size(), 2);
    QCOMPARE(f->store->phase(), Store::Phase::workspace);
    QCOMPARE(f->store->places().size(), 1);
    QTRY_COMPARE(f->store->menu()->menu().size(), 1);
    QCOMPARE(f->store->menu()->menu().first().serverID, u"d1"_s);
    QVERIFY(!f->store->messages()->toast());
}

// Reads the groups the way a view does: the property by its name, the nested model by its role,
// and the item's name by the role name. The group must exist, since a row out of range gives no
// nested model.
QStringList StoreMenuTest::groupItems(int group) const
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

void StoreMenuTest::groupsTheMenuByFirstAppearance()
{
    // Set before the workspace is entered, so that the loads that follow bring these five items.
    // The categories come as B, A, B, empty, A, which gives the groups B, A and the one for items
    // without a category. The items of B join up although another stands between them.
    f->panelsJson =
        R"({"items":[{"id":"cafe","role":"owner","revision":"r1","data":{"title":"c","menu_items":[
        {"id":"1","name":"b1","category":"B"},{"id":"2","name":"a1","category":"A"},
        {"id":"3","name":"b2","category":"B"},{"id":"4","name":"x","category":""},
        {"id":"5","name":"a2","category":"A"}]}}]})";
    f->enterWorkspace();
    f->store->requestTab(Store::Tab::menu);
    QTRY_COMPARE(f->store->menu()->menu().size(), 5);
    QCOMPARE(f->store->menu()->categories(),
             (QStringList{u"B"_s, u"A"_s, MenuTexts::otherCategory()}));
    QCOMPARE(groupItems(0), (QStringList{u"b1"_s, u"b2"_s}));
    QCOMPARE(groupItems(1), (QStringList{u"a1"_s, u"a2"_s}));
    QCOMPARE(groupItems(2), QStringList{u"x"_s});

    // A new item in a new category makes a new group at the end.
    QVERIFY(f->store->menu()->add(u"c1"_s, QString(), u"C"_s));
    QCOMPARE(f->store->menu()->categories().last(), u"C"_s);
}

// A view builds its rows anew when a model is reset, and the text field being typed into would go
// with them. An edit of a name must therefore arrive as one dataChanged on the same nested model.
void StoreMenuTest::typingKeepsTheGroupRows()
{
    f->enterWorkspace();
    f->store->requestTab(Store::Tab::menu);
    QTRY_COMPARE(f->store->menu()->menu().size(), 2);
    auto *groups = f->store->menu()->property("groups").value<QAbstractItemModel *>();
    auto *items =
        groups->index(0, 0).data(MenuGroupsModel::ItemsRole).value<QAbstractItemModel *>();
    // The spies start after the load, whose own changes to the model must not be counted.
    QSignalSpy resets(items, &QAbstractItemModel::modelReset);
    QSignalSpy removals(items, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changes(items, &QAbstractItemModel::dataChanged);

    f->store->menu()->setField(f->store->menu()->menu().first().key.toString(),
                               MenuEditor::Field::name, u"tea!"_s);
    QCOMPARE(resets.size(), 0);
    QCOMPARE(removals.size(), 0);
    QCOMPARE(changes.size(), 1);
    // The same pointer as before: a new nested model would make the view rebuild the group even
    // without a reset.
    QCOMPARE(groups->index(0, 0).data(MenuGroupsModel::ItemsRole).value<QAbstractItemModel *>(),
             items);
}

// The tests work on the store and its models without any window, so they run without a display.
QTEST_GUILESS_MAIN(StoreMenuTest)
#include "test_menueditor.moc"
