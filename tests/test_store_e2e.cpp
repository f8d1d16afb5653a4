// One working evening of a café owner, with the store driven headless against
// the real local city server: sign-in, a customer's order announced and
// answered to the end, the history, the menu, the stock, sales and settings,
// and sign-out.

#include "cityserverpanel.h"
#include "features/menu/menutexts.h"
#include "features/orders/ordertexts.h"
#include "features/settings/settingstexts.h"
#include "salesrange.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Phase = Store::Phase;

class StoreEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void anEvening();
    void theServerAwayForAMinute();

private:
    QString placeOrder();
    void tick();
    std::optional<Order> activeOrder(const QString &id) const;
    const MenuItem *menuItem(const QString &name) const;

    CityServerPanel m_panel;
};

void StoreEndToEndTest::initTestCase()
{
    const QJsonObject seed{
        {u"accounts"_s, QJsonArray{QJsonObject{{u"id"_s, u"u1"_s},
                                               {u"username"_s, u"owner"_s},
                                               {u"password"_s, u"owner-secret"_s}},
                                   QJsonObject{{u"id"_s, u"u2"_s},
                                               {u"username"_s, u"barista"_s},
                                               {u"password"_s, u"barista-secret"_s}}}},
        {u"places"_s,
         QJsonArray{QJsonObject{
             {u"id"_s, u"cafe"_s},
             {u"title"_s, u"کافه"_s},
             {u"replySeconds"_s, 600},
             {u"staff"_s,
              QJsonArray{QJsonObject{{u"username"_s, u"owner"_s}, {u"role"_s, u"owner"_s}},
                         QJsonObject{{u"username"_s, u"barista"_s}, {u"role"_s, u"staff"_s}}}},
             {u"menu"_s, QJsonArray{QJsonObject{{u"id"_s, u"tea"_s},
                                                {u"name"_s, u"tea"_s},
                                                {u"price"_s, u"50000"_s},
                                                {u"category"_s, u"drinks"_s}},
                                    QJsonObject{{u"id"_s, u"cake"_s},
                                                {u"name"_s, u"cake"_s},
                                                {u"price"_s, u"120000"_s},
                                                {u"category"_s, u"sweets"_s}}}}}}},
    };
    QVERIFY2(m_panel.start(seed), qPrintable(m_panel.server.failure()));
}

QString StoreEndToEndTest::placeOrder()
{
    const QJsonObject line{{u"id"_s, u"tea"_s}, {u"qty"_s, 2}};
    const Response placed = m_panel.customer->post(
        u"customer-order"_s, {{u"place"_s, u"cafe"_s}, {u"items"_s, QJsonArray{line}}});
    const std::optional<OrderReply> reply = OrderReply::fromJson(placed.json);
    return reply ? reply->order.id : QString();
}

void StoreEndToEndTest::tick()
{
    m_panel.clock.advance(5s);
}

std::optional<Order> StoreEndToEndTest::activeOrder(const QString &id) const
{
    for (const Order &order : m_panel.store->orders()->active()) {
        if (order.id == id)
            return order;
    }
    return std::nullopt;
}

const MenuItem *StoreEndToEndTest::menuItem(const QString &name) const
{
    for (const MenuItem &item : m_panel.store->menu()->menu()) {
        if (item.name == name)
            return &item;
    }
    return nullptr;
}

void StoreEndToEndTest::anEvening()
{
    Store &store = *m_panel.store;
    store.start();
    store.connect();
    QTRY_COMPARE(store.phase(), Phase::signIn);

    store.signIn(u"owner"_s, u"wrong"_s);
    QTRY_VERIFY(!store.signingIn());
    QCOMPARE(store.phase(), Phase::signIn);
    QVERIFY(store.messages()->toast());

    store.signIn(u"owner"_s, u"owner-secret"_s);
    QTRY_COMPARE(store.phase(), Phase::workspace);
    QCOMPARE(store.placeID(), u"cafe"_s);
    QTRY_VERIFY(store.orders()->loaded());
    QVERIFY(store.orders()->active().isEmpty());

    // A customer orders; the next tick announces it.
    const QString id = placeOrder();
    QVERIFY(!id.isEmpty());
    tick();
    QTRY_VERIFY(activeOrder(id));
    QCOMPARE(store.orders()->waiting(), 1);
    QCOMPARE(m_panel.badge.label, u"۱"_s);
    QTRY_COMPARE(m_panel.notifier.posts.size(), 1);
    QCOMPARE(m_panel.notifier.posts.first().id, id);
    QVERIFY(
        m_panel.notifier.posts.first().title.startsWith(u"کافه"_s + OrderTexts::freshOrderTitle()));
    QVERIFY(store.orders()->secondsLeft(id) > 500);

    // Answered step by step until it leaves the open orders.
    for (const QString &status : {u"accepted"_s, u"preparing"_s, u"ready"_s}) {
        store.orders()->act(id, status);
        QTRY_VERIFY(store.orders()->busy().isEmpty());
        QCOMPARE(activeOrder(id)->status, status);
    }
    QVERIFY(!m_panel.badge.label);
    store.orders()->act(id, u"completed"_s);
    QTRY_VERIFY(!activeOrder(id));

    // A second order is rejected with a reason.
    const QString second = placeOrder();
    tick();
    QTRY_VERIFY(activeOrder(second));
    store.orders()->act(second, u"rejected"_s);
    QVERIFY(store.orders()->reasonRequest());
    store.orders()->sendReason(u"  no milk left  "_s);
    QTRY_VERIFY(!activeOrder(second));

    // Both are in the history, newest first.
    store.history()->toggle();
    QTRY_VERIFY(store.history()->orders());
    QCOMPARE(store.history()->orders()->size(), 2);
    QCOMPARE(store.history()->orders()->first().id, second);
    QCOMPARE(store.history()->orders()->first().lastReason(), u"no milk left"_s);
    QVERIFY(!store.history()->more());

    // The menu: edit, add, save, reload.
    store.requestTab(Store::Tab::menu);
    QTRY_COMPARE(store.menu()->menu().size(), 2);
    store.menu()->setField(menuItem(u"tea"_s)->key.toString(), MenuEditor::Field::price,
                           u"55000"_s);
    QVERIFY(store.menu()->add(u"coffee"_s, u"80000"_s, QString()));
    QVERIFY(store.menu()->dirty());
    store.menu()->save();
    QTRY_COMPARE(store.messages()->toast(), MenuTexts::menuSaved());
    QTRY_VERIFY(menuItem(u"coffee"_s) && menuItem(u"coffee"_s)->serverID);
    QVERIFY(!store.menu()->dirty());
    QCOMPARE(menuItem(u"tea"_s)->price, u"55000"_s);
    QCOMPARE(menuItem(u"coffee"_s)->category, MenuTexts::otherCategory());

    // The stock switch goes to the server at once.
    store.menu()->setAvailable(menuItem(u"cake"_s)->key.toString(), false);
    QTRY_VERIFY(!menuItem(u"cake"_s)->available);

    // Sales of today hold the completed order; this week too.
    store.requestTab(Store::Tab::sales);
    QTRY_VERIFY(store.sales()->sales());
    QCOMPARE(store.sales()->sales()->completed.count, 1);
    QCOMPARE(store.sales()->sales()->statusTotals.value(u"rejected"_s), 1);
    store.sales()->showThisWeek();
    const SalesRange::Range week = SalesRange::thisWeek(m_panel.clock.now());
    QTRY_COMPARE(store.sales()->sales()->from, week.from);
    QCOMPARE(store.sales()->sales()->to, week.to);

    // Settings: open state, online ordering, reply deadline and staff.
    store.requestTab(Store::Tab::settings);
    QTRY_VERIFY(store.settings()->ordering());
    QCOMPARE(store.settings()->staff().size(), 2);
    store.settings()->setOpen(u"closed"_s);
    QTRY_COMPARE(store.messages()->toast(), SettingsTexts::openStateSaved());
    QTRY_VERIFY(!store.settings()->ordering()->open);
    store.settings()->setOrdering(false);
    QTRY_VERIFY(!store.settings()->ordering()->enabled);
    store.settings()->setReply(5);
    QTRY_COMPARE(store.settings()->ordering()->replySeconds, 300);
    store.settings()->setStaff(u" barista "_s, u"none"_s);
    QTRY_COMPARE(store.settings()->staff().size(), 1);

    store.signOut();
    QCOMPARE(store.phase(), Phase::signIn);
    QVERIFY(!store.me());
}

void StoreEndToEndTest::theServerAwayForAMinute()
{
    Store &store = *m_panel.store;
    store.signIn(u"owner"_s, u"owner-secret"_s);
    QTRY_COMPARE(store.phase(), Phase::workspace);
    store.settings()->setOrdering(true);
    QTRY_COMPARE(store.messages()->toast(), SettingsTexts::orderingSaved());
    store.settings()->setOpen(u"open"_s);
    QTRY_COMPARE(store.messages()->toast(), SettingsTexts::openStateSaved());
    store.requestTab(Store::Tab::menu);
    QTRY_VERIFY(menuItem(u"tea"_s));
    const QString tea = menuItem(u"tea"_s)->key.toString();
    store.menu()->setField(tea, MenuEditor::Field::name, u"green tea"_s);

    const qsizetype announced = m_panel.notifier.posts.size();
    const QString before = placeOrder();
    QVERIFY(!before.isEmpty());
    tick();
    QTRY_COMPARE(m_panel.notifier.posts.size(), announced + 1);
    QCOMPARE(m_panel.notifier.posts.last().id, before);

    m_panel.server.stop();
    tick();
    QTRY_VERIFY(store.orders()->offline());
    for (int polls = 1; polls < 12; ++polls) {
        tick();
        QTest::qWait(20);
    }
    QVERIFY(store.orders()->offline());
    QCOMPARE(m_panel.notifier.orderPosts().size(), announced + 1);
    // A minute without the server is told once, and stays until it is over.
    QCOMPARE(m_panel.notifier.shownAs(u"connection"_s).size(), 1);
    QCOMPARE(m_panel.notifier.shownAs(u"connection"_s).first().urgency,
             Notification::Urgency::critical);
    QVERIFY(activeOrder(before)); // what was open stays on screen

    // Back with the session and the state it had; customers order again.
    QVERIFY2(m_panel.server.restart(), qPrintable(m_panel.server.failure()));
    const QString first = placeOrder();
    const QString second = placeOrder();
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    tick();
    QTRY_VERIFY(!store.orders()->offline());
    QTRY_COMPARE(m_panel.notifier.orderPosts().size(), announced + 2);
    QCOMPARE(m_panel.notifier.orderPosts().last().id, u"waiting"_s);
    QCOMPARE(m_panel.notifier.orderPosts().last().body, u"۳"_s + OrderTexts::waitingSuffix());
    QCOMPARE(m_panel.notifier.shownAs(u"connection"_s).size(), 2);
    QCOMPARE(m_panel.notifier.shownAs(u"connection"_s).last().body, OrderTexts::connectionBack());
    for (const QString &id : {before, first, second})
        QVERIFY(activeOrder(id));
    QCOMPARE(store.menu()->field(tea, MenuEditor::Field::name), u"green tea"_s);
    QVERIFY(store.menu()->dirty());

    // Nothing is announced twice, and the orders can be answered as before.
    tick();
    QTRY_VERIFY(m_panel.exchangesOver());
    QCOMPARE(m_panel.notifier.orderPosts().size(), announced + 2);
    store.orders()->act(before, u"accepted"_s);
    QTRY_VERIFY(store.orders()->busy().isEmpty());
    QCOMPARE(activeOrder(before)->status, u"accepted"_s);
}

QTEST_GUILESS_MAIN(StoreEndToEndTest)
#include "test_store_e2e.moc"
