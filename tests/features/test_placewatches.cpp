// Every place of the account watched at once: the chosen one on screen and
// the other in the background, its orders announced under its own title,
// counted on the badge and in the place switcher, and left alone once the
// owner turns its watch off or the account loses it. Two places: the café
// (chosen) and the restaurant.

#include "features/menu/menutexts.h"
#include "features/orders/ordertexts.h"
#include "models/rolename.h"
#include "storefixture.h"

#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Reply = HttpTestServer::Reply;
using Request = HttpTestServer::Request;

namespace {

// These ids travel in the `place` parameter of each poll and key `Listing`, so placeOf() and
// pollsOf() can compare them directly.
const QString cafe = u"cafe"_s;
const QString diner = u"diner"_s;
const QString cafeTitle = u"کافه"_s;
const QString dinerTitle = u"رستوران"_s;

// The three parts are joined with no separator, so any spacing between them has to come from the
// fresh-order text itself.
QString orderTitle(const QString &placeTitle, const QString &number)
{
    return placeTitle + OrderTexts::freshOrderTitle() + number;
}

// Both places are polled at the same endpoint; only this query parameter tells them apart. A
// request without it gives an empty string, which matches neither place.
QString placeOf(const Request &request)
{
    return QUrlQuery(QString::fromUtf8(request.query)).queryItemValue(u"place"_s);
}

// A waiting order to be answered by `replyBy`.
QByteArray dueOrder(const char *id, const char *number, double replyBy)
{
    // The order comes from the shared orderJson() and is parsed again only to add the one field.
    // `replyBy` is in seconds on the fixture's fake clock, as in `f->clock.now() + 80`.
    QJsonObject order = QJsonDocument::fromJson(orderJson(id, "submitted", number)).object();
    order.insert(u"replyBy"_s, replyBy);
    return QJsonDocument(order).toJson(QJsonDocument::Compact);
}

// Takes its list by value, so the caller's stays as it was. Notifications of two places come from
// separate polls, so the tests compare ids sorted instead of relying on which reply landed first.
QStringList sorted(QStringList ids)
{
    ids.sort();
    return ids;
}

// What the server does about each place's open orders: lists them, or
// answers with an error status instead.
struct Listing {
    // Raw JSON orders by place id. A place with no entry lists nothing.
    QHash<QString, QList<QByteArray>> orders;
    // HTTP status by place id. A place with an entry here is refused whatever `orders` holds for
    // it; removing the entry brings its orders back.
    QHash<QString, int> failing;
};

} // namespace

// A test fills `listing`, calls enter(), then alternates between changing `listing` and calling
// tick(). The first poll of a place matters: what already waits then is summed up in one
// notification, and only orders that appear in later polls are told one by one. That is why most
// tests tick once with empty lists first.
class PlaceWatchesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<StoreFixture>();
        f->preferences.quietPlacesValue.clear(); // the restaurant is watched
        // One test object serves all tests and data rows, so what the last one listed has to be
        // emptied here.
        listing = {};
    }
    void cleanup()
    {
        StoreFixture::settle();
        f.reset();
    }

    void anOrderElsewhereIsToldOnceUnderItsPlace();
    void clickingItShowsThatPlacesOrders_data();
    void clickingItShowsThatPlacesOrders();
    void switcherAndBadgeCountEveryPlace_data();
    void switcherAndBadgeCountEveryPlace();
    void switchingPlacesTellsNothingTwice();
    void turningAPlaceOffStopsItsWatch();
    void watchingStopsWithThePlace_data();
    void watchingStopsWithThePlace();
    void aRefusedPlaceComesBackWithANewListing();
    void anOutageIsToldOnce_data();
    void anOutageIsToldOnce();

private:
    // The workspace of the café, the server answering as `listing` says.
    void enter()
    {
        // The handler captures `this` and reads `listing` at each request, so a change made
        // between two ticks is what the next poll sees.
        f->enterWorkspace([this](const Request &request) {
            const QString place = placeOf(request);
            if (const int status = listing.failing.value(place))
                return Reply::json(status, R"({"error":"نه"})");
            // The reply is built with the fake clock's time, the same clock that dueOrder()'s
            // deadlines are counted from.
            return Reply::json(200, ordersJson(listing.orders.value(place), f->clock.now()));
        });
    }
    // Five seconds on: the chosen place's poll and the background one land.
    void tick()
    {
        // Moving the clock makes the polls due; waiting for the replies keeps the caller's checks
        // from running before they land. A failed QVERIFY returns from tick() alone: the caller
        // goes on, with the test already marked as failed.
        f->clock.advance(5s);
        QVERIFY(f->repliesArrived("business-orders"));
    }
    int pollsOf(const QString &place) const
    {
        // Counts the requests the server remembers, so after `forgetRequests()` it starts from
        // zero again.
        const QList<Request> polls = f->requestsTo("business-orders");
        return int(std::count_if(polls.cbegin(), polls.cend(),
                                 [&place](const Request &poll) { return placeOf(poll) == place; }));
    }
    // The ids of the order notifications posted, each once, sorted.
    QStringList toldIDs() const
    {
        QStringList ids;
        for (const FakeNotifier::Post &post : f->notifier.orderPosts()) {
            // An order's reminder is posted under the order's own id, so an id can turn up twice
            // among the posts.
            if (!ids.contains(post.id))
                ids.append(post.id);
        }
        return sorted(ids);
    }
    QVariant placeData(const QString &place, const QByteArray &role) const
    {
        // Reads the `places` property as a view would, through the item model and its role names,
        // so the tests see the text the switcher gets and not only the data behind it.
        const auto *places = f->store->property("places").value<QAbstractItemModel *>();
        for (int row = 0; row < places->rowCount(); ++row) {
            const QModelIndex index = places->index(row, 0);
            // Role names are looked up backwards, from name to number. Rows are matched by their
            // `id` role, so the caller needs no row number.
            if (places->data(index, places->roleNames().key("id")) == place)
                return places->data(index, places->roleNames().key(role));
        }
        return {};
    }

    std::unique_ptr<StoreFixture> f;
    Listing listing;
};

void PlaceWatchesTest::anOrderElsewhereIsToldOnceUnderItsPlace()
{
    f->store->notifications()->setSound(true);
    enter();
    tick(); // the restaurant's first poll: nothing waits there
    // The chosen place is never in watched(): its orders are polled by `orders()`, and the watches
    // cover the others.
    QCOMPARE(f->store->watches()->watched(), QStringList{diner});
    QVERIFY(f->notifier.orderPosts().isEmpty());

    // The order has 80 seconds to run and is told at the next tick with 75 left. The minute mark
    // is then 15 one-second steps into the first loop below, which ends with 35 left.
    listing.orders[diner] = {dueOrder("d1", "7", f->clock.now() + 80)};
    tick();
    QCOMPARE(f->notifier.orderPosts().size(), 1);
    const Notification told = f->notifier.shown.last();
    QCOMPARE(told.id, u"d1"_s);
    QCOMPARE(told.title, orderTitle(dinerTitle, u"7"_s));
    QVERIFY(told.sound);
    QCOMPARE(told.urgency, Notification::Urgency::critical);
    QVERIFY(told.resident);
    // `orders()` holds the chosen place's orders only, so one at the restaurant must not show up
    // there.
    QVERIFY(f->store->orders()->active().isEmpty()); // the café's orders stay on screen
    QCOMPARE(f->store->watches()->elsewhereBanner(), u"۱ سفارش منتظر در رستوران — رفتن"_s);

    // Polls go on; a minute before the deadline comes its one reminder.
    for (int second = 0; second < 40; ++second) {
        f->clock.advance(1s);
        QVERIFY(f->repliesArrived("business-orders"));
    }
    // Two showings under one id: the first announcement and the reminder, which differs in its
    // title's suffix.
    const QList<Notification> shown = f->notifier.shownAs(u"d1"_s);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.last().title, orderTitle(dinerTitle, u"7"_s) + OrderTexts::reminderSuffix());
    QVERIFY(shown.last().sound);

    // Its time runs out while the server still lists it: it goes, untold again.
    for (int second = 0; second < 40; ++second) {
        f->clock.advance(1s);
        QVERIFY(f->repliesArrived("business-orders"));
    }
    QCOMPARE(f->notifier.shownAs(u"d1"_s).size(), 2);
    QCOMPARE(f->notifier.orderPosts().size(), 2);
    // An expired order's notification is withdrawn, not just left without further reminders.
    QVERIFY(!f->notifier.onScreen.contains(u"d1"_s));
}

void PlaceWatchesTest::clickingItShowsThatPlacesOrders_data()
{
    // `clicked` is a notification id: an order's own, or `waiting:` and the place id for a
    // summary. `agree` is the answer to the unsaved-menu question and is read only in rows where
    // `menuEdited` is true.
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<bool>("menuEdited");
    QTest::addColumn<bool>("agree");
    QTest::addColumn<QString>("shownPlace");
    QTest::addColumn<Store::Tab>("shownTab");

    QTest::newRow("its order") << u"d1"_s << false << true << diner << Store::Tab::orders;
    QTest::newRow("its summary") << u"waiting:diner"_s << false << true << diner
                                 << Store::Tab::orders;
    QTest::newRow("its order, menu edits given up")
        << u"d1"_s << true << true << diner << Store::Tab::orders;
    QTest::newRow("its order, menu edits kept")
        << u"d1"_s << true << false << cafe << Store::Tab::menu;
}

void PlaceWatchesTest::clickingItShowsThatPlacesOrders()
{
    QFETCH(QString, clicked);
    QFETCH(bool, menuEdited);
    QFETCH(bool, agree);
    QFETCH(QString, shownPlace);
    QFETCH(Store::Tab, shownTab);

    // Waiting before the first poll, the order is summed up; after it, told.
    const bool summedUp = clicked.startsWith(u"waiting"_s);
    if (summedUp)
        listing.orders[diner] = {orderJson("d1", "submitted", "7")};
    enter();
    tick();
    // For the rows that click an order this is its first appearance, so the second poll tells it.
    // For the summary row it repeats what is already listed.
    listing.orders[diner] = {orderJson("d1", "submitted", "7")};
    tick();
    QVERIFY(f->notifier.onScreen.contains(clicked));

    QString edited;
    if (menuEdited) {
        f->store->requestTab(Store::Tab::menu);
        // The menu arrives from the server after the tab is asked for, so there is no first entry
        // to edit until both have loaded.
        QTRY_COMPARE(f->store->menu()->menu().size(), 2);
        edited = f->store->menu()->menu().first().key.toString();
        // An edit left unsaved is what makes the store ask before it leaves the café.
        f->store->menu()->setField(edited, MenuEditor::Field::name, u"چای سبز"_s);
    }
    int opened = 0;
    // The hook has to be in place before the click, since opening the window is the first thing
    // checked after it.
    f->store->openWindow = [&opened] { ++opened; };
    f->notifier.onOpen(clicked);
    // The window opens at the click itself, before any question is answered; otherwise the
    // question would be asked in a window nobody sees.
    QCOMPARE(opened, 1);
    if (menuEdited) {
        // Nothing changes before the question is answered.
        QVERIFY(f->store->messages()->confirm());
        QCOMPARE(f->store->messages()->confirm()->message, MenuTexts::unsavedMenu());
        QCOMPARE(f->store->placeID(), cafe);
        f->store->messages()->answerConfirm(agree);
    }
    QCOMPARE(f->store->placeID(), shownPlace);
    QCOMPARE(f->store->tab(), shownTab);
    QVERIFY(!f->store->history()->shown());
    if (shownPlace == diner) {
        // The switch itself is immediate, but the restaurant's orders have to be fetched, so the
        // list is read only once loaded.
        QTRY_VERIFY(f->store->orders()->loaded());
        QCOMPARE(f->store->orders()->active().size(), 1);
        QCOMPARE(f->store->orders()->active().first().id, u"d1"_s);
    } else {
        // Refusing leaves the café chosen and the edited name as typed.
        QCOMPARE(f->store->menu()->field(edited, MenuEditor::Field::name), u"چای سبز"_s);
    }
}

void PlaceWatchesTest::switcherAndBadgeCountEveryPlace_data()
{
    QTest::addColumn<int>("atCafe");
    QTest::addColumn<int>("atDiner");
    QTest::addColumn<QString>("cafeChoice");
    QTest::addColumn<QString>("dinerChoice");
    QTest::addColumn<QString>("badge");

    // With nothing waiting, a choice ends in the account's role at that place; otherwise the count
    // takes the role's place.
    const QString cafeIdle = cafeTitle + u" — "_s + roleName(u"owner"_s);
    const QString dinerIdle = dinerTitle + u" — "_s + roleName(u"staff"_s);
    QTest::newRow("none waits") << 0 << 0 << cafeIdle << dinerIdle << QString();
    QTest::newRow("at the chosen place") << 2 << 0 << u"کافه — ۲ منتظر"_s << dinerIdle << u"۲"_s;
    QTest::newRow("at the other place") << 0 << 1 << cafeIdle << u"رستوران — ۱ منتظر"_s << u"۱"_s;
    // The badge adds both places, 2 + 1 = 3, while each choice shows its own count.
    QTest::newRow("at both") << 2 << 1 << u"کافه — ۲ منتظر"_s << u"رستوران — ۱ منتظر"_s << u"۳"_s;
}

void PlaceWatchesTest::switcherAndBadgeCountEveryPlace()
{
    QFETCH(int, atCafe);
    QFETCH(int, atDiner);
    QFETCH(QString, cafeChoice);
    QFETCH(QString, dinerChoice);
    QFETCH(QString, badge);

    // Both are open orders the place has already replied to, so they are listed but must not be
    // counted.
    const QList<QByteArray> answered{orderJson("c0", "accepted"), orderJson("d0", "ready")};
    for (int n = 0; n < atCafe; ++n)
        listing.orders[cafe].append(orderJson(qPrintable(u"c%1"_s.arg(n + 1)), "submitted"));
    for (int n = 0; n < atDiner; ++n)
        listing.orders[diner].append(orderJson(qPrintable(u"d%1"_s.arg(n + 1)), "submitted"));
    listing.orders[cafe].append(answered.first()); // only orders that wait are counted
    listing.orders[diner].append(answered.last());
    enter();
    const QAbstractItemModel *places = f->store->property("places").value<QAbstractItemModel *>();
    // The spy starts after the workspace is entered and before the first poll, so it records the
    // changes that come with the counts.
    QSignalSpy rowsChanged(places, &QAbstractItemModel::dataChanged);
    tick();
    QCOMPARE(placeData(cafe, "choice").toString(), cafeChoice);
    QCOMPARE(placeData(diner, "choice").toString(), dinerChoice);
    // With nothing waiting there is no label at all; value_or() turns that into the empty string
    // the first row expects.
    QCOMPARE(f->badge.label.value_or(QString()), badge);
    // The switcher was told of the other place's count as it came.
    if (atDiner > 0) {
        QVERIFY(std::any_of(rowsChanged.cbegin(), rowsChanged.cend(),
                            [](const QList<QVariant> &change) {
                                // The restaurant is row 1. A change covers it when its range
                                // starts at or before 1 and ends at or after 1, so a signal for
                                // that row alone and one for the whole list both count.
                                return change.at(0).toModelIndex().row() <= 1 &&
                                       change.at(1).toModelIndex().row() >= 1;
                            }));
    }

    // All answered: both read their role again and the badge goes.
    listing.orders[cafe] = {answered.first()};
    listing.orders[diner] = {answered.last()};
    tick();
    QCOMPARE(placeData(cafe, "choice").toString(), cafeTitle + u" — "_s + roleName(u"owner"_s));
    QCOMPARE(placeData(diner, "choice").toString(), dinerTitle + u" — "_s + roleName(u"staff"_s));
    QVERIFY(!f->badge.label);
}

void PlaceWatchesTest::switchingPlacesTellsNothingTwice()
{
    enter();
    tick();
    listing.orders[cafe] = {orderJson("c1", "submitted", "11")};
    listing.orders[diner] = {orderJson("d1", "submitted", "21")};
    tick();
    QCOMPARE(toldIDs(), (QStringList{u"c1"_s, u"d1"_s}));
    // toldIDs() drops repeats, so the plain number of posts is kept as well: an order told again
    // under the same id would raise it.
    const qsizetype told = f->notifier.orderPosts().size();

    // Each place is left and entered, and the restaurant is entered a second time, so both orders
    // pass between the chosen place's poll and the background one in both directions.
    for (const QString &place : {diner, cafe, diner}) {
        f->store->requestPlace(place);
        QTRY_VERIFY(f->store->orders()->loaded());
        // The watch list is always the place that was not chosen, so the two swap roles at each
        // switch.
        QCOMPARE(f->store->watches()->watched(), QStringList{place == cafe ? diner : cafe});
        tick();
        tick();
        // One order waits at each place, so the sum stays 2 whichever is chosen.
        QCOMPARE(f->badge.label, u"۲"_s);
    }
    // Each order was told once and stays on screen under its own place.
    QCOMPARE(f->notifier.orderPosts().size(), told);
    QCOMPARE(sorted(f->notifier.onScreen), (QStringList{u"c1"_s, u"d1"_s}));
    QCOMPARE(f->notifier.shownAs(u"c1"_s).last().title, orderTitle(cafeTitle, u"11"_s));
}

void PlaceWatchesTest::turningAPlaceOffStopsItsWatch()
{
    enter();
    tick();
    listing.orders[cafe] = {orderJson("c1", "submitted")};
    listing.orders[diner] = {orderJson("d1", "submitted")};
    tick();
    QCOMPARE(sorted(f->notifier.onScreen), (QStringList{u"c1"_s, u"d1"_s}));
    QVERIFY(placeData(diner, "announced").toBool());

    f->store->watches()->setAnnounces(diner, false);
    // The preference stores the places turned off, so an empty list means that all are watched.
    QCOMPARE(f->preferences.quietPlacesValue, QStringList{diner});
    QVERIFY(!f->store->watches()->announces(diner));
    QVERIFY(!placeData(diner, "announced").toBool());
    // No tick comes between turning the watch off and these checks: the watch, the banner, the
    // notifications and the badge all have to follow at once.
    QCOMPARE(f->store->watches()->watched(), QStringList());
    QCOMPARE(f->store->watches()->elsewhereBanner(), QString());
    // Its notifications go; the café's stay.
    QCOMPARE(f->notifier.onScreen, QStringList{u"c1"_s});
    QCOMPARE(f->badge.label, u"۱"_s);

    const int polled = pollsOf(diner);
    const qsizetype told = f->notifier.posts.size();
    // A new order at the restaurant gives a poll something to tell, so the unchanged counts below
    // mean more than an idle server.
    listing.orders[diner].append(orderJson("d2", "submitted"));
    for (int poll = 0; poll < 3; ++poll)
        tick();
    QCOMPARE(pollsOf(diner), polled);
    QCOMPARE(f->notifier.posts.size(), told);

    // On again: its first poll sums up what waits there.
    f->store->watches()->setAnnounces(diner, true);
    QCOMPARE(f->preferences.quietPlacesValue, QStringList());
    tick();
    QCOMPARE(pollsOf(diner), polled + 1);
    // d1 and d2 share one summary, though d1 had been told on its own before. Turned on again, the
    // watch starts afresh, and the badge is 1 at the café plus 2 here.
    QCOMPARE(f->notifier.posts.size(), told + 1);
    const FakeNotifier::Post summary = f->notifier.posts.last();
    QCOMPARE(summary.id, u"waiting:diner"_s);
    QCOMPARE(summary.title, dinerTitle);
    QCOMPARE(summary.body, u"۲"_s + OrderTexts::waitingSuffix());
    QCOMPARE(f->badge.label, u"۳"_s);
    // A second poll with the same orders adds nothing to the summary.
    tick();
    QCOMPARE(f->notifier.posts.size(), told + 1);
}

void PlaceWatchesTest::watchingStopsWithThePlace_data()
{
    using Leave = std::function<void(PlaceWatchesTest &)>;
    // Each row carries the way the place is lost as a function run in mid-test. The lambdas are
    // written inside a member function, which lets them reach the private fixture and listing.
    QTest::addColumn<Leave>("leave");
    QTest::addColumn<bool>("cafeWatched");

    QTest::newRow("signed out") << Leave([](PlaceWatchesTest &t) {
        t.f->store->signOut();
        QCOMPARE(t.f->store->phase(), Store::Phase::signIn);
    }) << false;
    QTest::newRow("no longer listed") << Leave([](PlaceWatchesTest &t) {
        t.f->answer("business-panels", R"({"items":[{"id":"cafe","role":"owner","revision":"r1",
            "data":{"title":"کافه","menu_items":[]}}]})");
        t.f->store->requestTab(Store::Tab::menu); // which lists the places anew
        // The new listing arrives later, so the row waits until the café is the only place left.
        QTRY_COMPARE(t.f->store->places().size(), 1);
    }) << true;
    for (const int status : {403, 404}) {
        QTest::addRow("refused with %d", status) << Leave([status](PlaceWatchesTest &t) {
            // The status stays set after this tick, so the test also shows that a refused place is
            // not polled again.
            t.listing.failing[diner] = status;
            t.tick();
        }) << true;
    }
}

void PlaceWatchesTest::watchingStopsWithThePlace()
{
    using Leave = std::function<void(PlaceWatchesTest &)>;
    QFETCH(Leave, leave);
    QFETCH(bool, cafeWatched);

    enter();
    tick();
    listing.orders[cafe] = {orderJson("c1", "submitted")};
    listing.orders[diner] = {orderJson("d1", "submitted")};
    tick();
    QCOMPARE(sorted(f->notifier.onScreen), (QStringList{u"c1"_s, u"d1"_s}));

    leave(*this);
    // A failed check inside `leave` returns from the lambda only, so the test has to look for the
    // failure itself.
    if (QTest::currentTestFailed())
        return;
    // Forgetting what was polled so far makes the counts below cover only the three ticks after
    // the loss.
    f->server.forgetRequests();
    for (int poll = 0; poll < 3; ++poll)
        tick();
    QCOMPARE(pollsOf(diner), 0);
    QCOMPARE(pollsOf(cafe), cafeWatched ? 3 : 0);
    QCOMPARE(f->store->watches()->watched(), QStringList());
    QCOMPARE(f->notifier.onScreen, cafeWatched ? QStringList{u"c1"_s} : QStringList());
    // Signed out, the badge has no label at all; otherwise it shows the café's one order.
    QCOMPARE(f->badge.label, cafeWatched ? std::optional(u"۱"_s) : std::nullopt);
    QVERIFY(!f->store->messages()->toast());
}

void PlaceWatchesTest::aRefusedPlaceComesBackWithANewListing()
{
    // Set before the workspace opens, so the restaurant is refused at its very first poll and
    // dropped from the watch.
    listing.failing[diner] = 403;
    enter();
    tick();
    QCOMPARE(f->store->watches()->watched(), QStringList());

    // The account has the place again, in another role.
    listing.failing.clear();
    listing.orders[diner] = {orderJson("d1", "submitted")};
    // The revision picks out the restaurant's entry. The changed role also gives the test
    // something to wait for, as the place's id and title stay the same.
    f->panelsJson.replace(R"("role":"staff","revision":"r9")", R"("role":"owner","revision":"r9")");
    f->answer("business-panels", f->panelsJson);
    f->store->requestTab(Store::Tab::menu);
    QTRY_VERIFY(f->store->places().last().isOwner());
    // The new listing alone restores the watch; the tick after it brings the count.
    QCOMPARE(f->store->watches()->watched(), QStringList{diner});
    tick();
    QCOMPARE(f->store->watches()->waitingAt(diner), 1);
}

void PlaceWatchesTest::anOutageIsToldOnce_data()
{
    QTest::addColumn<bool>("cafeDown");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<bool>("dinerPolledMeanwhile");

    // A long outage gives exactly this pair, in this order. The 10-second row expects neither
    // text, so a short gap passes unmentioned.
    const QStringList lostAndBack{OrderTexts::connectionLost(), OrderTexts::connectionBack()};
    QTest::newRow("out of reach 10 s") << true << 10 << QStringList() << false;
    QTest::newRow("out of reach 65 s") << true << 65 << lostAndBack << false;
    // The chosen place's polls tell whether the server is there.
    QTest::newRow("only the restaurant's polls fail, 65 s") << false << 65 << QStringList() << true;
}

void PlaceWatchesTest::anOutageIsToldOnce()
{
    QFETCH(bool, cafeDown);
    QFETCH(int, seconds);
    QFETCH(QStringList, told);
    QFETCH(bool, dinerPolledMeanwhile);

    enter();
    tick();
    listing.orders[diner] = {orderJson("d1", "submitted")};
    tick();
    QCOMPARE(f->notifier.orderPosts().size(), 1);

    // The café's answer decides what the store makes of the failure: with 503 there too the server
    // counts as gone, otherwise only the restaurant's polls are failing.
    if (cafeDown)
        listing.failing[cafe] = 503;
    listing.failing[diner] = 503;
    tick(); // the first poll that fails
    QCOMPARE(f->store->orders()->offline(), cafeDown);
    // The poll that met the failure is forgotten, so pollsOf(diner) tells whether the restaurant
    // is still asked during the outage.
    f->server.forgetRequests();
    // Five seconds have passed with the first failed tick, so 10 adds one more failing tick and 65
    // adds twelve.
    for (int passed = 5; passed < seconds; passed += 5)
        tick();
    QCOMPARE(pollsOf(diner) > 0, dinerPolledMeanwhile);

    // Back, with an order that came at the restaurant meanwhile: summed up.
    listing.failing.clear();
    listing.orders[diner].append(orderJson("d2", "submitted"));
    // Two rounds leave room for the café's poll to succeed first and the restaurant's watch to
    // resume after it.
    tick();
    tick();
    QVERIFY(!f->store->orders()->offline());
    QStringList connection;
    for (const Notification &notification : f->notifier.shownAs(u"connection"_s)) {
        // Connection notices carry the chosen place's title, as its polls are the ones that
        // decide.
        QCOMPARE(notification.title, cafeTitle);
        connection.append(notification.body);
    }
    QCOMPARE(connection, told);
    // After the gap d2 is not told on its own: it is counted with d1 in a new summary of two.
    QVERIFY(f->notifier.shownAs(u"d2"_s).isEmpty());
    QCOMPARE(f->notifier.orderPosts().last().id, u"waiting:diner"_s);
    QCOMPARE(f->notifier.orderPosts().last().body, u"۲"_s + OrderTexts::waitingSuffix());
}

QTEST_GUILESS_MAIN(PlaceWatchesTest)
#include "test_placewatches.moc"
