// tavrin-screenshots DIR: renders the window offscreen in every screen state,
// in the light and the dark appearance, to DIR/<state>-<light|dark>.png, so
// that anyone can see what a user sees. Exits non-zero only when a state
// cannot be reached or a screen cannot be rendered.

#include "screenharness.h"
#include "screens/theme.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>
#include <functional>

Q_IMPORT_QML_PLUGIN(Tavrin_CorePlugin)
Q_IMPORT_QML_PLUGIN(TavrinPlugin)

using namespace Qt::StringLiterals;

namespace {

// The window once shown, for what the user does before a picture.
struct Scene {
    QQuickWindow &window;
    Theme &theme;
    ScreenHarness &harness;
};

struct Shot {
    QString name;
    // Brings a new store to the state before the window is built.
    std::function<bool(ScreenHarness &)> prepare;
    // What the user does once the window is shown: scrolls, switches the
    // desktop's appearance, asks for another report.
    std::function<bool(Scene &)> then = {};
    // The window's size; its default size when empty.
    QSize size = {};
    // Taken once, in the appearance `then` ends in, rather than in both.
    bool oneAppearance = false;
};

// Open orders as the server sends them, for the workspace pictures: two
// waiting (one in its last minute), one accepted with a note, one ready.
QString sampleOrders(double serverTime)
{
    auto line = [](const QString &name, int qty, int price) {
        return QJsonObject{{u"id"_s, name},
                           {u"name"_s, name},
                           {u"qty"_s, qty},
                           {u"price"_s, price},
                           {u"lineTotal"_s, qty * price}};
    };
    auto order = [&](const QString &id, const QString &status, const QString &customer,
                     const QString &note, double replyIn) {
        const QJsonArray lines{line(u"چای"_s, 2, 25000), line(u"کیک"_s, 1, 95000)};
        return QJsonObject{{u"id"_s, id},
                           {u"number"_s, id.mid(1)},
                           {u"status"_s, status},
                           {u"items"_s, lines},
                           {u"total"_s, 145000},
                           {u"note"_s, note},
                           {u"customer"_s, customer},
                           {u"created"_s, serverTime - 300},
                           {u"updated"_s, serverTime - 60},
                           {u"replyBy"_s, serverTime + replyIn}};
    };
    const QJsonArray items{
        order(u"o1041"_s, u"submitted"_s, u"Sara"_s, QString(), 135),
        order(u"o1040"_s, u"submitted"_s, QString(), QString(), 42),
        order(u"o1038"_s, u"accepted"_s, u"Reza"_s, u"۲ چای"_s, 0),
        order(u"o1037"_s, u"ready"_s, QString(), QString(), 0),
    };
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{u"items"_s, items}, {u"serverTime"_s, serverTime}})
            .toJson(QJsonDocument::Compact));
}

// The workspace with the sample orders loaded.
bool enterWithOrders(ScreenHarness &h)
{
    return h.enterWorkspace(sampleOrders(h.fixture().clock.now()));
}

// The sample orders at the chosen place and at the account's other place,
// which is watched in the background; the menu tab is shown.
bool enterWithOrdersElsewhere(ScreenHarness &h)
{
    h.fixture().preferences.quietPlacesValue.clear();
    if (!enterWithOrders(h))
        return false;
    h.store().requestTab(Store::Tab::menu);
    h.advance(5000);
    PlaceWatches &watches = *h.store().watches();
    return QTest::qWaitFor([&watches] { return watches.waitingElsewhere() > 0; }, 5000);
}

// The sample orders with `count` new ones waiting above them, as a busy
// evening brings them in one poll.
QString burstOrders(double serverTime, int count)
{
    QJsonObject sample = QJsonDocument::fromJson(sampleOrders(serverTime).toUtf8()).object();
    QJsonArray items = sample[u"items"_s].toArray();
    const QJsonObject waiting = items.first().toObject();
    for (int i = 0; i < count; ++i) {
        QJsonObject order = waiting;
        order[u"id"_s] = u"o%1"_s.arg(1100 + i);
        order[u"number"_s] = QString::number(1100 + i);
        order[u"replyBy"_s] = serverTime + 120 + 10 * i;
        items.insert(0, order);
    }
    sample[u"items"_s] = items;
    return QString::fromUtf8(QJsonDocument(sample).toJson(QJsonDocument::Compact));
}

// Menu and settings screens

// The places with "cafe" as `role` and a menu of several groups: an item
// without a price, one out of stock, one without a category.
QString samplePanels(const QString &role)
{
    auto item = [](const QString &id, const QString &name, const QString &price,
                   const QString &category, bool available) {
        return QJsonObject{{u"id"_s, id},
                           {u"name"_s, name},
                           {u"price"_s, price},
                           {u"category"_s, category},
                           {u"available"_s, available}};
    };
    const QJsonArray menu{
        item(u"m1"_s, u"چای"_s, u"25000"_s, u"نوشیدنی"_s, true),
        item(u"m2"_s, u"قهوه"_s, u"60000"_s, u"نوشیدنی"_s, true),
        item(u"m3"_s, u"کیک شکلاتی"_s, u"95000"_s, u"شیرینی"_s, false),
        item(u"m4"_s, u"آب"_s, QString(), u"نوشیدنی"_s, true),
        item(u"m5"_s, u"نان"_s, u"20000"_s, QString(), true),
    };
    auto place = [](const QString &id, const QString &title, const QString &role,
                    const QJsonArray &items) {
        return QJsonObject{{u"id"_s, id},
                           {u"role"_s, role},
                           {u"revision"_s, u"r1"_s},
                           {u"data"_s, QJsonObject{{u"title"_s, title}, {u"menu_items"_s, items}}}};
    };
    const QJsonArray places{place(u"cafe"_s, u"کافه"_s, role, menu),
                            place(u"diner"_s, u"رستوران"_s, u"staff"_s, {})};
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{u"items"_s, places}}).toJson(QJsonDocument::Compact));
}

// The menu tab with the sample menu; the owner's has an unsaved price.
bool showMenu(ScreenHarness &h, bool staff)
{
    if (!h.enterWorkspace(QString(), staff))
        return false;
    h.answer(u"business-panels"_s, samplePanels(staff ? u"staff"_s : u"owner"_s));
    h.store().requestTab(Store::Tab::menu);
    Store &store = h.store();
    if (!QTest::qWaitFor([&store] { return store.menu()->menu().size() == 5; }, 5000))
        return false;
    if (!staff)
        store.menu()->setField(store.menu()->menu().at(1).key.toString(), MenuEditor::Field::price,
                               u"65000"_s);
    return true;
}

// The settings tab with online ordering on and two accounts with access.
bool showSettings(ScreenHarness &h, bool staff)
{
    if (!h.enterWorkspace(QString(), staff))
        return false;
    h.answer(u"ordering"_s, u"{\"enabled\":true,\"open\":true,\"replySeconds\":300}"_s);
    h.answer(u"business-staff"_s, u"{\"staff\":[{\"username\":\"owner\",\"role\":\"owner\"},"
                                  u"{\"username\":\"sara\",\"role\":\"staff\"}]}"_s);
    h.store().requestTab(Store::Tab::settings);
    Store &store = h.store();
    return QTest::qWaitFor([&store] { return store.settings()->ordering().has_value(); }, 5000);
}

// Sales screen

// A week's report of "cafe" as the server sends it: seven days, two best
// sellers and the sample orders, delivered or not.
QString sampleReport(double serverTime)
{
    QJsonArray days;
    const int values[] = {420000, 0, 1185000, 760000, 1530000, 95000, 880000};
    for (int i = 0; i < 7; ++i) {
        days.append(QJsonObject{{u"date"_s, u"2024-03-%1"_s.arg(16 + i)},
                                {u"count"_s, values[i] / 95000},
                                {u"value"_s, values[i]}});
    }
    const QJsonArray topItems{
        QJsonObject{
            {u"id"_s, u"m1"_s}, {u"name"_s, u"چای"_s}, {u"qty"_s, 84}, {u"value"_s, 2100000}},
        QJsonObject{
            {u"id"_s, u"m3"_s}, {u"name"_s, u"کیک"_s}, {u"qty"_s, 21}, {u"value"_s, 1995000}},
    };
    QJsonArray orders =
        QJsonDocument::fromJson(sampleOrders(serverTime).toUtf8()).object()[u"items"_s].toArray();
    const QString statuses[] = {u"completed"_s, u"rejected"_s, u"completed"_s, u"cancelled"_s};
    for (qsizetype i = 0; i < orders.size(); ++i) {
        QJsonObject order = orders[i].toObject();
        order[u"status"_s] = statuses[i % std::size(statuses)];
        orders[i] = order;
    }
    const QJsonObject report{
        {u"from"_s, u"2024-03-16"_s},
        {u"to"_s, u"2024-03-22"_s},
        {u"completed"_s,
         QJsonObject{{u"count"_s, 51}, {u"value"_s, 4870000}, {u"average"_s, 95490}}},
        {u"statusTotals"_s,
         QJsonObject{{u"completed"_s, 51}, {u"rejected"_s, 3}, {u"expired"_s, 1}}},
        {u"days"_s, days},
        {u"topItems"_s, topItems},
        {u"orders"_s, orders},
        {u"notRecorded"_s, QJsonArray()},
    };
    return QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Compact));
}

// The orders tab's history: a full page of 50 orders.
bool showHistory(ScreenHarness &h)
{
    if (!enterWithOrders(h))
        return false;
    QJsonArray page;
    for (int i = 0; i < 50; ++i) {
        const QByteArray id = "h" + QByteArray::number(1000 - i);
        const char *status = i % 7 == 3 ? "rejected" : "completed";
        page.append(
            QJsonDocument::fromJson(orderJson(id.constData(), status, id.mid(1).constData()))
                .object());
    }
    h.answer(u"business-orders"_s,
             QString::fromUtf8(QJsonDocument(QJsonObject{{u"items"_s, page}}).toJson()));
    h.store().history()->toggle();
    return QTest::qWaitFor([&h] { return h.store().history()->orders().has_value(); }, 5000);
}

// The owner on the sales tab with the sample week.
bool showSales(ScreenHarness &h)
{
    if (!h.enterWorkspace())
        return false;
    h.answer(u"business-sales"_s, sampleReport(h.fixture().clock.now()));
    h.store().requestTab(Store::Tab::sales);
    Store &store = h.store();
    return QTest::qWaitFor([&store] { return store.sales()->sales().has_value(); }, 5000);
}

// A home folder of the pictures' own, the same on every machine, for the
// sales report's save dialog: Documents with two folders and a report saved
// before.
const QString &pictureHome()
{
    static const QTemporaryDir home;
    static const bool filled = [] {
        QDir documents(home.path());
        QFile earlier(home.filePath(u"Documents/sales-cafe-1402-12-26-1403-01-03.csv"_s));
        return documents.mkpath(u"Documents/گزارش‌های ماهانه"_s) &&
               documents.mkpath(u"Documents/old"_s) && earlier.open(QIODevice::WriteOnly);
    }();
    static const QString path = filled ? home.path() : QString();
    return path;
}

// While it lives, the home folder is the pictures' own.
class InPictureHome {
public:
    InPictureHome()
    {
        qputenv("HOME", QFile::encodeName(pictureHome()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(pictureHome() + u"/.config"_s));
    }
    ~InPictureHome()
    {
        qputenv("HOME", m_home);
        qputenv("XDG_CONFIG_HOME", m_config);
    }
    InPictureHome(const InPictureHome &) = delete;
    InPictureHome &operator=(const InPictureHome &) = delete;

private:
    QByteArray m_home = qgetenv("HOME");
    QByteArray m_config = qgetenv("XDG_CONFIG_HOME");
};

// The panel's save dialog on the report, opened in the picture's home.
bool openSaveDialog(Scene &scene)
{
    if (pictureHome().isEmpty())
        return false;
    const InPictureHome home;
    CsvSaving &saving = *scene.harness.store().sales()->saving();
    saving.start();
    QTest::qWait(400); // the folder's listing
    return saving.shown() && saving.folder() == pictureHome() + u"/Documents"_s;
}

// The dialog asking before it replaces the report saved before.
bool askToReplace(Scene &scene)
{
    if (!openSaveDialog(scene))
        return false;
    const InPictureHome home;
    CsvSaving &saving = *scene.harness.store().sales()->saving();
    saving.setName(u"sales-cafe-1402-12-26-1403-01-03"_s);
    saving.save();
    const bool asked = QTest::qWaitFor([&saving] { return saving.replacing(); }, 5000);
    QTest::qWait(200);
    return asked;
}

// In motion

// The first visible item, root first and then down the visual tree, for
// which `test` holds.
QQuickItem *findItem(QQuickItem *root, const std::function<bool(QQuickItem *)> &test)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (test(root))
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, test))
            return found;
    }
    return nullptr;
}

// The scrolling area of the current tab: the outermost visible flickable
// below the tab content.
QQuickItem *scrollArea(QQuickWindow &window)
{
    QQuickItem *content = findItem(window.contentItem(), [](QQuickItem *item) {
        return item->objectName() == u"tabContent"_s;
    });
    return findItem(content, [](QQuickItem *item) { return item->inherits("QQuickFlickable"); });
}

// Scrolls the current tab to `fraction` of its height (0 top, 1 bottom).
bool scrollTo(Scene &scene, double fraction)
{
    QQuickItem *area = scrollArea(scene.window);
    if (!area)
        return false;
    const double origin = area->property("originY").toDouble();
    const double range = area->property("contentHeight").toDouble() +
                         area->property("topMargin").toDouble() +
                         area->property("bottomMargin").toDouble() - area->height();
    if (range <= 0)
        return false;
    area->setProperty("contentY",
                      origin - area->property("topMargin").toDouble() + fraction * range);
    QTest::qWait(200);
    return true;
}

bool scrollToMiddle(Scene &scene)
{
    return scrollTo(scene, 0.5);
}

// Scrolled a little, a click on the first «پذیرفتن» in sight; the server
// accepts it. The list should stay where it was scrolled.
bool answerByMouse(Scene &scene)
{
    if (!scrollTo(scene, 0.15))
        return false;
    QQuickItem *content = scene.window.contentItem();
    QTest::qWait(600); // cards that just came into sight take no click yet
    QQuickItem *accept = findItem(content, [content](QQuickItem *item) {
        const QPointF at = item->mapToItem(content, QPointF(0, 0));
        return item->property("text").toString() == u"پذیرفتن"_s && at.y() > 0 &&
               at.y() + item->height() < content->height();
    });
    if (!accept) {
        std::fprintf(stderr, "no «پذیرفتن» in sight\n");
        return false;
    }
    const double now = scene.harness.fixture().clock.now();
    QJsonObject answered = QJsonDocument::fromJson(sampleOrders(now).toUtf8())
                               .object()[u"items"_s]
                               .toArray()
                               .first()
                               .toObject();
    answered[u"status"_s] = u"accepted"_s;
    scene.harness.answer(
        u"order-status"_s,
        QString::fromUtf8(
            QJsonDocument(QJsonObject{{u"order"_s, answered}}).toJson(QJsonDocument::Compact)));
    const QPoint at =
        accept->mapToScene(QPointF(accept->width() / 2, accept->height() / 2)).toPoint();
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, at);
    ScreenHarness &harness = scene.harness;
    const bool sent =
        QTest::qWaitFor([&] { return harness.requestCount(u"order-status"_s) == 1; }, 5000);
    QTest::qWait(300);
    return sent;
}

// The window's menu, opened by a click on its button.
bool openPanelMenu(Scene &scene)
{
    QQuickItem *button = findItem(scene.window.contentItem(), [](QQuickItem *item) {
        return item->objectName() == u"panelMenuButton"_s;
    });
    if (!button)
        return false;
    const QPoint at =
        button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, at);
    QTest::qWait(300);
    return true;
}

// The place switcher opened, its list over the orders, the chosen place
// highlighted as the list opens on it.
bool openPlaceSwitcher(Scene &scene)
{
    QQuickItem *switcher = findItem(scene.window.contentItem(), [](QQuickItem *item) {
        return item->objectName() == u"placeSwitcher"_s;
    });
    QObject *popup = switcher ? switcher->property("popup").value<QObject *>() : nullptr;
    if (!popup || !QMetaObject::invokeMethod(popup, "open"))
        return false;
    QTest::qWait(400); // the list's opening transition
    return popup->property("opened").toBool();
}

// A one-day report, which the week's then replaces.
QString dayReport()
{
    const QJsonObject report{
        {u"from"_s, u"2024-03-22"_s},
        {u"to"_s, u"2024-03-22"_s},
        {u"completed"_s, QJsonObject{{u"count"_s, 2}, {u"value"_s, 190000}, {u"average"_s, 95000}}},
        {u"statusTotals"_s, QJsonObject{{u"completed"_s, 2}}},
        {u"days"_s, QJsonArray{QJsonObject{
                        {u"date"_s, u"2024-03-22"_s}, {u"count"_s, 2}, {u"value"_s, 190000}}}},
        {u"topItems"_s, QJsonArray()},
        {u"orders"_s, QJsonArray()},
        {u"notRecorded"_s, QJsonArray()},
    };
    return QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Compact));
}

const QSize smallest(640, 520);

const QList<Shot> &shots()
{
    static const QList<Shot> list{
        {u"loading"_s, [](ScreenHarness &) { return true; }},
        {u"server"_s, [](ScreenHarness &h) { return h.showServer(); }},
        {u"unreachable"_s,
         [](ScreenHarness &h) {
             // The store's own text for a server out of reach.
             h.store().setServerText(h.serverAddress());
             h.fixture().server.close();
             h.store().connect();
             return QTest::qWaitFor([&h] { return h.store().phase() == Store::Phase::unreachable; },
                                    5000);
         }},
        {u"sign-in"_s, [](ScreenHarness &h) { return h.showSignIn(); }},
        {u"no-places"_s, [](ScreenHarness &h) { return h.showNoPlaces(); }},
        {u"toast"_s,
         [](ScreenHarness &h) {
             h.showServer();
             h.store().setServerText(u"http://example.com"_s);
             h.store().saveServer();
             return !h.store().messages()->toast().value_or(QString()).isEmpty();
         }},
        {u"confirmation"_s,
         [](ScreenHarness &h) {
             if (!h.enterWorkspace() || !h.editMenu())
                 return false;
             h.store().signOut();
             return h.store().messages()->confirm().has_value();
         }},
        // Workspace states.
        {u"workspace-orders"_s, enterWithOrders},
        {u"workspace-banner"_s,
         [](ScreenHarness &h) {
             if (!enterWithOrders(h))
                 return false;
             h.store().requestTab(Store::Tab::menu);
             return h.store().tab() == Store::Tab::menu;
         }},
        {u"workspace-history"_s, showHistory},
        {u"workspace-burst"_s,
         [](ScreenHarness &h) {
             return h.enterWorkspace(burstOrders(h.fixture().clock.now(), 20));
         }},
        {u"panel-menu"_s, enterWithOrders, openPanelMenu},
        {u"sign-out-question"_s,
         [](ScreenHarness &h) {
             if (!enterWithOrders(h))
                 return false;
             h.store().requestSignOut();
             return h.store().messages()->confirm().has_value();
         }},
        {u"workspace-reason"_s,
         [](ScreenHarness &h) {
             if (!enterWithOrders(h))
                 return false;
             h.store().orders()->act(u"o1041"_s, u"rejected"_s);
             return h.store().orders()->reasonRequest().has_value();
         }},
        {u"workspace-offline"_s,
         [](ScreenHarness &h) {
             if (!enterWithOrders(h))
                 return false;
             h.answer(u"business-orders"_s, u"{\"error\":\"down\"}"_s, 502);
             h.advance(5000);
             return QTest::qWaitFor([&h] { return h.store().orders()->offline(); }, 5000);
         }},
        // Menu and settings screens.
        {u"menu-owner"_s, [](ScreenHarness &h) { return showMenu(h, false); }},
        {u"menu-staff"_s, [](ScreenHarness &h) { return showMenu(h, true); }},
        {u"settings-owner"_s, [](ScreenHarness &h) { return showSettings(h, false); }},
        {u"settings-staff"_s, [](ScreenHarness &h) { return showSettings(h, true); }},
        // Sales screen.
        {u"sales-owner"_s, showSales},
        {u"sales-save-dialog"_s, showSales, openSaveDialog},
        {u"sales-save-replace"_s, showSales, askToReplace, smallest},
        // In motion: scrolled half way, at the smallest size, after a larger
        // report, and after the desktop switched to dark.
        {u"orders-scrolled"_s, enterWithOrders, scrollToMiddle, smallest},
        {u"orders-answered-by-mouse"_s, enterWithOrders, answerByMouse, smallest, true},
        {u"history-scrolled"_s, showHistory, scrollToMiddle},
        {u"menu-scrolled"_s, [](ScreenHarness &h) { return showMenu(h, false); }, scrollToMiddle,
         smallest},
        {u"settings-scrolled"_s, [](ScreenHarness &h) { return showSettings(h, false); },
         scrollToMiddle, smallest},
        {u"sales-scrolled"_s, showSales, scrollToMiddle},
        {u"sales-grown"_s,
         [](ScreenHarness &h) {
             if (!h.enterWorkspace())
                 return false;
             h.answer(u"business-sales"_s, dayReport());
             h.store().requestTab(Store::Tab::sales);
             Store &store = h.store();
             return QTest::qWaitFor([&store] { return store.sales()->sales().has_value(); }, 5000);
         },
         [](Scene &scene) {
             Store &store = scene.harness.store();
             scene.harness.answer(u"business-sales"_s,
                                  sampleReport(scene.harness.fixture().clock.now()));
             store.sales()->showThisWeek();
             if (!QTest::qWaitFor([&store] { return store.sales()->sales()->days.size() == 7; },
                                  5000))
                 return false;
             QTest::qWait(200);
             return true;
         }},
        {u"place-switcher-open"_s, enterWithOrders, openPlaceSwitcher},
        // Orders wait at the other place too, on the menu tab: both banners,
        // and the counts in the switcher.
        {u"workspace-elsewhere"_s, enterWithOrdersElsewhere, openPlaceSwitcher},
        {u"orders-dark-switched"_s,
         enterWithOrders,
         [](Scene &scene) {
             scene.theme.setDark(true);
             QTest::qWait(200);
             return true;
         },
         {},
         true},
    };
    return list;
}

QQuickWindow *load(QQmlApplicationEngine &engine)
{
    engine.addImportPath(u"qrc:/qt/qml"_s);
    engine.load(QUrl(u"qrc:/qt/qml/Tavrin/Main.qml"_s));
    const QList<QObject *> roots = engine.rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
}

Theme *themeOf(QQmlEngine &engine)
{
    return engine.singletonInstance<Theme *>(qmlTypeId("Tavrin", 1, 0, "Theme"));
}

// One picture; an empty text when it was written, else what went wrong.
QString render(const Shot &shot, bool dark, const QDir &folder)
{
    ScreenHarness harness;
    if (!shot.prepare(harness))
        return u"the state was not reached"_s;
    QQmlApplicationEngine engine;
    QQuickWindow *window = load(engine);
    Theme *theme = themeOf(engine);
    if (!window || !theme)
        return u"the window did not load"_s;
    theme->setDark(dark);
    if (!shot.size.isEmpty())
        window->resize(shot.size);
    if (!QTest::qWaitForWindowExposed(window))
        return u"the window was not shown"_s;
    // Lets layouts, popups and the first frames settle.
    QTest::qWait(300);
    Scene scene{*window, *theme, harness};
    if (shot.then && !shot.then(scene))
        return u"the user's steps did not work"_s;
    const QImage image = window->grabWindow();
    const QString file =
        folder.filePath(shot.name + (theme->dark() ? u"-dark.png"_s : u"-light.png"_s));
    if (image.isNull() || !image.save(file))
        return u"the picture could not be written"_s;
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    QQuickStyle::setStyle(u"Basic"_s);
    Theme::installFonts();

    const QStringList arguments = app.arguments();
    const QDir folder(arguments.size() > 1 ? arguments.at(1) : u"screens"_s);
    if (!folder.mkpath(u"."_s)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder.path()));
        return 1;
    }

    int failures = 0;
    int written = 0;
    for (const Shot &shot : shots()) {
        const QList<bool> appearances =
            shot.oneAppearance ? QList<bool>{false} : QList<bool>{false, true};
        for (const bool dark : appearances) {
            const QString failure = render(shot, dark, folder);
            if (!failure.isEmpty()) {
                std::fprintf(stderr, "%s (%s): %s\n", qPrintable(shot.name),
                             dark ? "dark" : "light", qPrintable(failure));
                ++failures;
            } else {
                ++written;
            }
        }
    }
    std::printf("%d screens written to %s\n", written, qPrintable(folder.absolutePath()));
    return failures ? 1 : 0;
}
