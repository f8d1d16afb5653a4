// Menus on the local city server: publishing with a revision, stock switches,
// and the public menu page with its QR code.

#include "devserverharness.h"
#include "fa.h"
#include "records.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Publishes and switches the cafe's menu as its owner, then reads the panel back over the API, so
// the checks see what the server kept and not what was sent. The tests share one server and one
// menu: each that changes it restores the seed's items before it ends, and later tests count on
// finding them. Every accepted change moves the revision, so a save must carry the one read last.
// Orders and the public page go through separate clients that never sign in.
class TestDevServerMenu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void publishKeepsWhatItDoesNotKnow();
    void staleRevisionIsRefused();
    void badMenusChangeNothing_data();
    void badMenusChangeNothing();
    void priceRule_data();
    void priceRule();
    void availabilitySwitchesOneItem();
    void publicMenuAndQrCode();

private:
    Panel cafe();
    Response saveCafe(const QJsonArray &items);
    QJsonObject cafeJson();

    DevServerProcess m_server;
    std::unique_ptr<ApiClient> m_owner;
};

void TestDevServerMenu::initTestCase()
{
    QVERIFY2(m_server.start(testSeed()), qPrintable(m_server.failure()));
    // Held by pointer because the client is built from the server, which must be running before
    // the owner can sign in.
    m_owner = std::make_unique<ApiClient>(m_server);
    QVERIFY(m_owner->signIn(u"owner"_s, u"owner-secret"_s));
}

// Gives the panel as raw JSON, so whole panels can be compared and fields outside the record types
// can be seen. If the list has no cafe, the object is empty.
QJsonObject TestDevServerMenu::cafeJson()
{
    for (const QJsonValue &panel : m_owner->get(u"business-panels"_s).json[u"items"].toArray()) {
        if (panel[u"id"].toString() == u"cafe")
            return panel.toObject();
    }
    return {};
}

// A missing or unreadable panel turns into a default Panel, so the caller's own comparison is what
// fails.
Panel TestDevServerMenu::cafe()
{
    return Panel::fromJson(cafeJson()).value_or(Panel());
}

void TestDevServerMenu::publishKeepsWhatItDoesNotKnow()
{
    const Panel before = cafe();
    // Besides fixing the size of the seed's menu, this stops the test before first() is called on
    // an empty list.
    QCOMPARE(before.menu.size(), 4);

    // Starts from the item as the server gave it, so its id stays the same, and adds a field named
    // "extra" that the server has to carry through untouched.
    QJsonObject tea = before.menu.first().toJson();
    tea.insert(u"price"_s, u"55000"_s);
    tea.insert(u"image"_s, u"tea.jpg"_s);
    tea.insert(u"extra"_s, QJsonObject{{u"kept"_s, true}});
    const QJsonObject milk = MenuItem::create(u"شیر"_s, u"۳۰٬۰۰۰"_s, u"نوشیدنی"_s).toJson();
    const Response saved =
        m_owner->post(u"business-menu-save"_s, {{u"place"_s, u"cafe"_s},
                                                {u"revision"_s, before.revision},
                                                {u"menu_items"_s, QJsonArray{tea, milk}}});
    QCOMPARE(saved.status, 200);

    const QJsonObject after = cafeJson();
    QVERIFY(after[u"revision"].toString() != before.revision);
    const QJsonArray items = after[u"data"][u"menu_items"].toArray();
    // A save replaces the whole menu and does not merge: four items went in before, and only the
    // two just sent are left.
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0][u"id"].toString(), u"tea"_s);
    QCOMPARE(items[0][u"price"].toString(), u"55000"_s);
    QCOMPARE(items[0][u"image"].toString(), u"tea.jpg"_s);
    QCOMPARE(items[0][u"extra"][u"kept"].toBool(), true);
    // The price comes back in the Persian digits and separators it was sent with, not turned into
    // a plain number.
    QCOMPARE(items[1][u"price"].toString(), u"۳۰٬۰۰۰"_s);
    QVERIFY(!items[1][u"id"].toString().isEmpty());
    QCOMPARE(items[1][u"available"].toBool(), true);

    // Put the seed's menu back for the tests that follow.
    QJsonArray seedMenu;
    for (const MenuItem &item : before.menu)
        seedMenu.append(item.toJson());
    // The first save moved the revision, so restoring needs the one read after it; before.revision
    // would be refused as stale.
    QCOMPARE(m_owner
                 ->post(u"business-menu-save"_s, {{u"place"_s, u"cafe"_s},
                                                  {u"revision"_s, after[u"revision"].toString()},
                                                  {u"menu_items"_s, seedMenu}})
                 .status,
             200);
    QCOMPARE(cafe().menu, before.menu);
}

void TestDevServerMenu::staleRevisionIsRefused()
{
    const Panel before = cafe();
    // Built before the switch below, so it holds the revision that is about to go out of date. The
    // empty menu makes a wrongly accepted save easy to see: the cafe would lose all its items.
    const QJsonObject save{
        {u"place"_s, u"cafe"_s}, {u"revision"_s, before.revision}, {u"menu_items"_s, QJsonArray()}};
    // Someone else switches an item first, which moves the revision on.
    QCOMPARE(m_owner
                 ->post(u"business-item-availability"_s,
                        {{u"place"_s, u"cafe"_s}, {u"item"_s, u"cake"_s}, {u"available"_s, false}})
                 .status,
             200);
    const Response stale = m_owner->post(u"business-menu-save"_s, save);
    QCOMPARE(stale.status, 409);
    QVERIFY(!stale.error().isEmpty());
    QCOMPARE(cafe().menu.size(), before.menu.size());

    // Turns the cake back on, since the later tests expect the seed's menu.
    QCOMPARE(m_owner
                 ->post(u"business-item-availability"_s,
                        {{u"place"_s, u"cafe"_s}, {u"item"_s, u"cake"_s}, {u"available"_s, true}})
                 .status,
             200);
}

void TestDevServerMenu::badMenusChangeNothing_data()
{
    // The column holds a QJsonValue and not an array because the last row sends an object where
    // the list belongs.
    QTest::addColumn<QJsonValue>("items");

    // A valid item to start from. Each copy below breaks one rule, so a refusal can only come from
    // that rule.
    const QJsonObject tea{{u"id"_s, u"tea"_s}, {u"name"_s, u"چای"_s}, {u"price"_s, u"1"_s}};
    QJsonObject words = tea;
    words.insert(u"price"_s, u"پنجاه"_s);
    QJsonObject nameless = tea;
    nameless.remove(u"name"_s);
    QJsonObject yes = tea;
    yes.insert(u"available"_s, u"yes"_s);
    QJsonObject numberId = tea;
    numberId.insert(u"id"_s, 7);

    QTest::newRow("price in words") << QJsonValue(QJsonArray{words});
    QTest::newRow("no name") << QJsonValue(QJsonArray{nameless});
    QTest::newRow("available as text") << QJsonValue(QJsonArray{yes});
    QTest::newRow("id as number") << QJsonValue(QJsonArray{numberId});
    // Each tea is valid alone; only the repeated id makes this menu bad.
    QTest::newRow("the same id twice") << QJsonValue(QJsonArray{tea, tea});
    QTest::newRow("item not an object") << QJsonValue(QJsonArray{u"tea"_s});
    QTest::newRow("menu not a list") << QJsonValue(tea);
}

void TestDevServerMenu::badMenusChangeNothing()
{
    QFETCH(QJsonValue, items);

    // The current revision is sent along, so the refusal is about the items (400) and not about
    // staleness (409). The panel read here includes the revision, and the comparison at the end
    // therefore also shows that a refused save does not move it.
    const QJsonObject before = cafeJson();
    const Response refused =
        m_owner->post(u"business-menu-save"_s, {{u"place"_s, u"cafe"_s},
                                                {u"revision"_s, before[u"revision"].toString()},
                                                {u"menu_items"_s, items}});
    QCOMPARE(refused.status, 400);
    QVERIFY(!refused.error().isEmpty());
    QCOMPARE(cafeJson(), before);
}

// Reads the panel again on each call to get the newest revision, so callers can save several times
// in a row without keeping track of it.
Response TestDevServerMenu::saveCafe(const QJsonArray &items)
{
    return m_owner->post(
        u"business-menu-save"_s,
        {{u"place"_s, u"cafe"_s}, {u"revision"_s, cafe().revision}, {u"menu_items"_s, items}});
}

void TestDevServerMenu::priceRule_data()
{
    // A QJsonValue column lets a row send the price either as a number or as text; the same limits
    // hold for both.
    QTest::addColumn<QJsonValue>("price");
    QTest::addColumn<int>("httpStatus");
    // Refused rows put 0 here as a filler, because priceRule returns before it reads the value.
    QTest::addColumn<qint64>("toman"); // what one ordered costs, when saved

    QTest::newRow("1e15") << QJsonValue(1e15) << 400 << qint64(0);
    QTest::newRow("-1") << QJsonValue(-1) << 400 << qint64(0);
    QTest::newRow("1.5") << QJsonValue(1.5) << 400 << qint64(0);
    QTest::newRow("0") << QJsonValue(0) << 400 << qint64(0);
    QTest::newRow("the text 0") << QJsonValue(u"0"_s) << 400 << qint64(0);
    QTest::newRow("the text 12") << QJsonValue(u"12"_s) << 200 << qint64(12);
    QTest::newRow("1") << QJsonValue(1) << 200 << qint64(1);
    // Whole prices from 1 to 1,000,000,000 are accepted. The next row is one above that, which a
    // double still holds exactly, so the server really receives 1000000001.
    QTest::newRow("the most") << QJsonValue(1e9) << 200 << qint64(1'000'000'000);
    QTest::newRow("one over the most") << QJsonValue(1e9 + 1) << 400 << qint64(0);
    // Persian digits and their thousands separators are read as the number 1000000000, although
    // the price is text.
    QTest::newRow("the most in Persian digits")
        << QJsonValue(u"۱٬۰۰۰٬۰۰۰٬۰۰۰"_s) << 200 << qint64(1'000'000'000);
    QTest::newRow("the text one over the most") << QJsonValue(u"1000000001"_s) << 400 << qint64(0);
    QTest::newRow("the text 1e15") << QJsonValue(u"1000000000000000"_s) << 400 << qint64(0);
}

// A price is saved only when every order and every later save can use it.
void TestDevServerMenu::priceRule()
{
    QFETCH(QJsonValue, price);
    QFETCH(int, httpStatus);
    QFETCH(qint64, toman);

    const Panel before = cafe();
    QJsonArray seedMenu;
    for (const MenuItem &item : before.menu)
        seedMenu.append(item.toJson());
    // Only the first item's price changes and the rest is the menu the server already accepted, so
    // a refusal can only be about that price.
    QJsonArray menu = seedMenu;
    QJsonObject tea = menu.first().toObject();
    tea.insert(u"price"_s, price);
    menu.replace(0, tea);

    const Response saved = saveCafe(menu);
    QCOMPARE(saved.status, httpStatus);
    if (httpStatus != 200) {
        // The message has to contain the Persian word for price, so a refusal for some other
        // reason does not pass.
        QVERIFY2(saved.error().contains(u"قیمت"), qPrintable(saved.error()));
        QCOMPARE(cafe().menu, before.menu);
        return;
    }

    // Ordering needs no sign-in. One tea is ordered, so the total must equal the price as the
    // server reads it: the text "12" gives a total of 12.
    ApiClient customer(m_server);
    const auto order = OrderReply::fromJson(
        customer
            .post(u"customer-order"_s,
                  {{u"place"_s, u"cafe"_s},
                   {u"items"_s, QJsonArray{QJsonObject{{u"id"_s, u"tea"_s}, {u"qty"_s, 1}}}}})
            .json);
    QVERIFY(order);
    QCOMPARE(order->order.total, toman);
    // The menu as the panel reads it saves again unchanged.
    QJsonArray reread;
    // Takes the accepted price through MenuItem and back, as an owner's next save would. A price
    // that was stored but could not be sent again would fail here.
    for (const MenuItem &item : cafe().menu)
        reread.append(item.toJson());
    QCOMPARE(saveCafe(reread).status, 200);
    // Only accepted rows reach this point; refused ones have left the seed's menu in place.
    QCOMPARE(saveCafe(seedMenu).status, 200);
}

void TestDevServerMenu::availabilitySwitchesOneItem()
{
    const Panel before = cafe();
    // Takes a QJsonValue and not a bool, so the same helper can also send text where a boolean
    // belongs.
    const auto setCake = [&](const QJsonValue &available) {
        return m_owner
            ->post(u"business-item-availability"_s,
                   {{u"place"_s, u"cafe"_s}, {u"item"_s, u"cake"_s}, {u"available"_s, available}})
            .status;
    };
    QCOMPARE(setCake(false), 200);
    const Panel after = cafe();
    // Switching an item moves the revision just as a save does, which is why an older save is
    // refused afterwards.
    QVERIFY(after.revision != before.revision);
    // The cake is the second item of the seed's menu. The tea before it must stay exactly as it
    // was.
    QCOMPARE(after.menu[1].available, false);
    QCOMPARE(after.menu[0], before.menu[0]);

    ApiClient customer(m_server);
    // The cake is still on the menu but switched off, and ordering it is answered as a conflict.
    QCOMPARE(customer
                 .post(u"customer-order"_s,
                       {{u"place"_s, u"cafe"_s},
                        {u"items"_s, QJsonArray{QJsonObject{{u"id"_s, u"cake"_s}, {u"qty"_s, 1}}}}})
                 .status,
             409);

    // Only a JSON boolean counts; the text "true" is refused and not converted.
    QCOMPARE(setCake(u"true"_s), 400);
    QCOMPARE(m_owner
                 ->post(u"business-item-availability"_s,
                        {{u"place"_s, u"cafe"_s}, {u"item"_s, u"nope"_s}, {u"available"_s, true}})
                 .status,
             404);
    // The comparison after this also shows that the two refused requests above left nothing
    // behind.
    QCOMPARE(setCake(true), 200);
    QCOMPARE(cafe().menu, before.menu);
}

void TestDevServerMenu::publicMenuAndQrCode()
{
    // Has no session, so both the page and the code must be open to anyone who has the link.
    ApiClient browser(m_server);
    const Response page = browser.fetch(u"/velmo/menu?id=cafe"_s);
    QCOMPARE(page.status, 200);
    QVERIFY(page.header("Content-Type").startsWith("text/html"));
    const QString html = QString::fromUtf8(page.body);
    QVERIFY(html.contains(u"dir=\"rtl\""));
    QVERIFY(html.contains(u"کافه آزمایش"));
    // The expected text comes from Fa::money itself, so the page must show prices in the same
    // format as that function.
    QVERIFY(html.contains(Fa::money(120000)));
    QCOMPARE(browser.fetch(u"/velmo/menu?id=nowhere"_s).status, 404);

    const Response code = browser.fetch(u"/velmo/menu/qr?id=cafe"_s);
    QCOMPARE(code.status, 200);
    QCOMPARE(code.header("Content-Type"), "image/png");
    // These eight bytes are the signature that opens every PNG file. The \x89 escape ends where it
    // should because P is not a hexadecimal digit.
    QVERIFY(code.body.startsWith("\x89PNG\r\n\x1a\n"));
    QCOMPARE(browser.fetch(u"/velmo/menu/qr?id=nowhere"_s).status, 404);
}

QTEST_GUILESS_MAIN(TestDevServerMenu)
#include "test_devserver_menu.moc"
