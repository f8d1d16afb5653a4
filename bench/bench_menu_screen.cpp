// The menu tab of a menu of 300 items in 12 groups against one of 30 items
// in the same 12 groups: the time from creating the screen to its first
// frame, with the menu already held by the store. The screen builds only the
// rows near what it shows, so the large menu may take at most three times
// as long: the median of the per-pair ratios of openings taken as
// interleaved pairs (pairs.h). Then, on the large menu, the time from a key typed into a price
// field to the frame that shows it; and whether polls and reloads of the
// menu landing between the keys ever move the cursor, take the focus or
// lose what was typed.

#include "figure.h"
#include "framewait.h"
#include "median.h"
#include "pairs.h"
#include "quick/screenharness.h"
#include "screens/theme.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

Q_IMPORT_QML_PLUGIN(Tavrin_CorePlugin)
Q_IMPORT_QML_PLUGIN(TavrinPlugin)

using namespace Qt::StringLiterals;

namespace {

constexpr int groupCount = 12;
constexpr int smallMenu = 30;
constexpr int largeMenu = 300;
constexpr int runs = 12;
constexpr int keystrokes = 50;
// A poll and a reload of the menu land after every this many keys.
constexpr int keysBetweenReloads = 5;
// The item whose price is typed into: the sixth of the first group, in sight
// when the screen opens.
constexpr int typedItem = 5;

// The screen as the workspace shows it: right to left, filling the window.
constexpr auto screenQml = R"(
import QtQuick
import Tavrin

MenuView {
    anchors.fill: parent
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
}
)";

const QString categories[groupCount] = {
    u"نوشیدنی گرم"_s, u"نوشیدنی سرد"_s, u"صبحانه"_s, u"پیش‌غذا"_s,
    u"سالاد"_s,       u"ساندویچ"_s,     u"پیتزا"_s,  u"غذای اصلی"_s,
    u"پاستا"_s,       u"کیک"_s,         u"بستنی"_s,  u"دسر"_s,
};

QJsonObject menuItem(int item, int itemCount)
{
    return QJsonObject{
        {u"id"_s, u"m%1"_s.arg(item)},
        {u"name"_s, u"%1 %2"_s.arg(categories[item * groupCount / itemCount]).arg(item + 1)},
        {u"price"_s, QString::number(45'000 + 5'000 * (item % 20))},
        {u"category"_s, categories[item * groupCount / itemCount]},
        {u"available"_s, item % 7 != 3},
    };
}

// `itemCount` items spread evenly over the twelve groups.
QJsonArray sampleMenu(int itemCount)
{
    QJsonArray menu;
    for (int item = 0; item < itemCount; ++item)
        menu.append(menuItem(item, itemCount));
    return menu;
}

// The large menu as another device has changed it: an item of the first
// group before the typed one gone, a new one at the top of that group, and
// another's price, according to `round`.
QJsonArray changedMenu(int round)
{
    QJsonArray menu = sampleMenu(largeMenu);
    QJsonObject other = menu[typedItem + 3].toObject();
    other[u"price"_s] = QString::number(10'000 + round);
    menu[typedItem + 3] = other;
    if (round % 2) {
        menu.removeAt(typedItem - 2);
        QJsonObject added = menu[0].toObject();
        added[u"id"_s] = u"new%1"_s.arg(round);
        added[u"name"_s] = u"تازه %1"_s.arg(round);
        menu.insert(0, added);
    }
    return menu;
}

QString panels(const QJsonArray &menu, const QString &revision)
{
    const QJsonObject cafe{
        {u"id"_s, u"cafe"_s},
        {u"role"_s, u"owner"_s},
        {u"revision"_s, revision},
        {u"data"_s, QJsonObject{{u"title"_s, u"کافه"_s}, {u"menu_items"_s, menu}}},
    };
    const QJsonObject diner{
        {u"id"_s, u"diner"_s},
        {u"role"_s, u"staff"_s},
        {u"revision"_s, u"r9"_s},
        {u"data"_s, QJsonObject{{u"title"_s, u"رستوران"_s}, {u"menu_items"_s, QJsonArray()}}},
    };
    return QString::fromUtf8(QJsonDocument(QJsonObject{{u"items"_s, QJsonArray{cafe, diner}}})
                                 .toJson(QJsonDocument::Compact));
}

// The items under `item` named `name`, down the visual tree.
void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
{
    if (item->objectName() == name)
        found.append(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collect(child, name, found);
}

// Sends `key` to the window; the milliseconds from sending it to the first
// frame swapped once `shows` holds (the window may draw while the key is
// being delivered), or a negative number if no such frame came.
double keyToFrame(QQuickWindow &window, char key, const std::function<bool()> &shows)
{
    QEventLoop loop;
    QElapsedTimer timer;
    double shown = -1;
    const auto swapped = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (shown >= 0 || !shows())
            return;
        shown = double(timer.nsecsElapsed()) / 1e6;
        loop.quit();
    });
    timer.start();
    QTest::keyClick(&window, key);
    if (shown < 0) {
        QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QObject::disconnect(swapped);
    return shown;
}

double elapsedMilliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

class Bench {
public:
    Bench()
        : m_component(&m_engine)
    {
        m_engine.addImportPath(u"qrc:/qt/qml"_s);
        m_component.setData(screenQml, QUrl(u"bench:MenuScreen.qml"_s));
        m_window.resize(980, 780);
        m_window.show();
    }

    bool ready()
    {
        if (m_component.isError()) {
            std::fprintf(stderr, "%s\n", qPrintable(m_component.errorString()));
            return false;
        }
        if (!QTest::qWaitForWindowExposed(&m_window) || !m_harness.enterWorkspace())
            return false;
        m_harness.store().requestTab(Store::Tab::menu);
        return true;
    }

    // Has the store read `menu` from the server; false if it never did.
    bool load(const QJsonArray &menu)
    {
        const QString revision = u"r%1"_s.arg(++m_loads);
        m_harness.answer(u"business-panels"_s, panels(menu, revision));
        MenuEditor &editor = *m_harness.store().menu();
        editor.load();
        return QTest::qWaitFor([&] { return editor.revision() == revision; }, 10'000);
    }

    // Has a poll of the orders land; false if none did.
    bool poll()
    {
        const int before = m_harness.requestCount(u"business-orders"_s);
        m_harness.advance(5000);
        return QTest::qWaitFor(
            [&] { return m_harness.requestCount(u"business-orders"_s) > before; }, 10'000);
    }

    // Creates the screen and waits for its first frame; the milliseconds
    // taken, or a negative number if it did not show.
    double open()
    {
        QElapsedTimer timer;
        timer.start();
        QObject *object = m_component.beginCreate(m_engine.rootContext());
        m_screen.reset(qobject_cast<QQuickItem *>(object));
        if (!m_screen) {
            delete object;
            return -1;
        }
        m_screen->setParentItem(m_window.contentItem());
        m_component.completeCreate();
        if (!waitForFrame(m_window))
            return -1;
        return elapsedMilliseconds(timer);
    }

    void close()
    {
        m_screen.reset();
        waitForFrame(m_window);
    }

    // The price field of the menu's item `row`, once the screen is open.
    QQuickItem *priceField(qsizetype row)
    {
        const QString key =
            m_harness.store().menu()->menu().at(row).key.toString(QUuid::WithoutBraces);
        QList<QQuickItem *> fields;
        collect(m_screen.get(), u"priceField"_s, fields);
        const auto found = std::ranges::find_if(fields, [&](QQuickItem *field) {
            return field->parentItem()->property("key").toString() == key;
        });
        return found == fields.end() ? nullptr : *found;
    }

    // The rows the open screen has built.
    qsizetype builtRows()
    {
        QList<QQuickItem *> fields;
        collect(m_screen.get(), u"priceField"_s, fields);
        return fields.size();
    }

    QQuickWindow &window() { return m_window; }
    ScreenHarness &harness() { return m_harness; }

private:
    ScreenHarness m_harness;
    QQmlEngine m_engine;
    QQmlComponent m_component;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_screen;
    int m_loads = 0;
};

struct Openings {
    std::optional<Pairs> times; // subject: the large menu, baseline: the small one
    qsizetype smallRows = 0;
    qsizetype largeRows = 0;
};

// Opens the screen on each menu in turn, `rounds` pairs.
bool openBoth(Bench &bench, int rounds, Openings &openings)
{
    const auto opening = [&](int itemCount) -> std::optional<double> {
        if (!bench.load(sampleMenu(itemCount)))
            return std::nullopt;
        const double ms = bench.open();
        if (ms < 0)
            return std::nullopt;
        (itemCount == smallMenu ? openings.smallRows : openings.largeRows) = bench.builtRows();
        bench.close();
        return ms;
    };
    openings.times = measurePairs(
        rounds, [&] { return opening(largeMenu); }, [&] { return opening(smallMenu); });
    return openings.times.has_value();
}

struct Typing {
    std::vector<double> frames;
    // Keys after which the field had lost the focus, its cursor or its
    // text, or the store did not hold the text.
    int disturbed = 0;
};

// Types into the price field of the open large menu, with a poll and a
// changed menu landing now and then.
bool type(Bench &bench, Typing &typing)
{
    const QPointer<QQuickItem> field = bench.priceField(typedItem);
    if (!field)
        return false;
    field->forceActiveFocus(Qt::MouseFocusReason);
    QString typed = field->property("text").toString();
    field->setProperty("cursorPosition", typed.size());
    MenuEditor &editor = *bench.harness().store().menu();
    QQuickWindow &window = bench.window();
    auto shown = [&] {
        return field && window.activeFocusItem() == field &&
               field->property("text").toString() == typed &&
               field->property("cursorPosition").toInt() == typed.size();
    };
    auto held = [&] {
        const QString itemKey = field->parentItem()->property("key").toString();
        return editor.field(itemKey, MenuEditor::Field::price) == typed;
    };

    for (int key = 0; key < keystrokes; ++key) {
        if (key > 0 && key % keysBetweenReloads == 0) {
            if (!bench.poll() || !bench.load(changedMenu(key / keysBetweenReloads)) ||
                !waitForFrame(window))
                return false;
            // The reload put the server's price back in the store; the field
            // still shows what was typed, and the next key sends it all.
            if (!shown()) {
                ++typing.disturbed;
                if (!field)
                    return true;
            }
        }
        const char digit = char('0' + key % 10);
        typed.append(QLatin1Char(digit));
        const double ms = keyToFrame(
            window, digit, [&] { return field && field->property("text").toString() == typed; });
        if (ms < 0)
            return false;
        typing.frames.push_back(ms);
        if (!shown() || !held())
            ++typing.disturbed;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QSG_RENDER_LOOP", "basic");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    QQuickStyle::setStyle(u"Basic"_s);
    Theme::installFonts();

    Bench bench;
    if (!bench.ready()) {
        std::fprintf(stderr, "the workspace was not reached\n");
        return EXIT_FAILURE;
    }

    // The first round loads, compiles and caches every type of the screen.
    Openings warmUp;
    Openings openings;
    if (!openBoth(bench, 2, warmUp) || !openBoth(bench, runs, openings)) {
        std::fprintf(stderr, "a menu was not loaded or the screen did not show\n");
        return EXIT_FAILURE;
    }

    Typing typing;
    if (!bench.load(sampleMenu(largeMenu)) || bench.open() < 0 || !type(bench, typing)) {
        std::fprintf(stderr, "the price field could not be typed into\n");
        return EXIT_FAILURE;
    }

    const Pairs &times = *openings.times;
    std::printf("menu tab, menu already held by the store (%d interleaved pairs of openings)\n",
                runs);
    const Spread small = spreadOf(times.baseline);
    const Spread large = spreadOf(times.subject);
    std::printf("%4d items in %d groups: first frame %7.2f ms (spread %.2f to %.2f), %3lld rows "
                "built\n",
                smallMenu, groupCount, small.median, small.lower, small.upper,
                qlonglong(openings.smallRows));
    std::printf("%4d items in %d groups: first frame %7.2f ms (spread %.2f to %.2f), %3lld rows "
                "built\n",
                largeMenu, groupCount, large.median, large.lower, large.upper,
                qlonglong(openings.largeRows));
    std::printf("typing into a price field of %d items, a poll and a reload after every %d "
                "keys: median %.2f ms, worst %.2f ms from key to frame\n",
                largeMenu, keysBetweenReloads, median(typing.frames),
                *std::ranges::max_element(typing.frames));

    const bool opening = reportFigure("menu tab first frame, 300 / 30 items in 12 groups",
                                      spreadOf(times.ratios()), "", Bound::atMost, 3);
    const bool keying = reportFigure("menu price field, key to frame with 300 items",
                                     spreadOf(typing.frames), " ms", Bound::atMost, 16);
    const bool kept = reportFigure("menu keys disturbed by polls and reloads while typing",
                                   Spread::once(typing.disturbed), "", Bound::atMost, 0);
    return opening && keying && kept ? EXIT_SUCCESS : EXIT_FAILURE;
}
