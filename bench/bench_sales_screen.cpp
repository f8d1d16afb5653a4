// Opening the sales tab on a report of 20,000 orders against one of 20: the
// time from creating the screen to its first frame, and the heap the screen
// adds, with the report already held by the store. The orders are a list that
// creates only the cards in sight, so the large report may take at most three
// times as long. Also printed: what holding each report costs the store, and
// the frame times of scrolling through the large one.

#include "figure.h"
#include "platform/allocatortuning.h"
#include "quick/screenharness.h"
#include "samplereply.h"
#include "screens/theme.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(Tavrin_CorePlugin)
Q_IMPORT_QML_PLUGIN(TavrinPlugin)

using namespace Qt::StringLiterals;

namespace {

constexpr int warmUpReport = 10;
constexpr int smallReport = 20;
constexpr int largeReport = 20'000;
constexpr int runs = 9;
constexpr int scrollSteps = 60;

// The screen as the workspace shows it: right to left, filling the window.
constexpr auto screenQml = R"(
import QtQuick
import Tavrin

SalesView {
    anchors.fill: parent
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
}
)";

// A week's report with `orderCount` orders of five lines and three events.
QByteArray reportJson(int orderCount)
{
    const QJsonArray orders = QJsonDocument::fromJson(Sample::ordersReplyJson(orderCount, 0))
                                  .object()[u"items"_s]
                                  .toArray();
    QJsonArray days;
    for (int day = 0; day < 7; ++day) {
        days.append(QJsonObject{{u"date"_s, u"2024-03-%1"_s.arg(16 + day)},
                                {u"count"_s, orderCount / 7},
                                {u"value"_s, 150'000 * (day + 1)}});
    }
    const QJsonArray topItems{QJsonObject{{u"id"_s, u"m1"_s},
                                          {u"name"_s, Sample::dishes[0]},
                                          {u"qty"_s, orderCount},
                                          {u"value"_s, 45'000 * orderCount}}};
    const QJsonObject report{
        {u"from"_s, u"2024-03-16"_s},
        {u"to"_s, u"2024-03-22"_s},
        {u"completed"_s, QJsonObject{{u"count"_s, orderCount},
                                     {u"value"_s, 95'000 * orderCount},
                                     {u"average"_s, 95'000}}},
        {u"statusTotals"_s, QJsonObject{{u"completed"_s, orderCount}, {u"rejected"_s, 3}}},
        {u"days"_s, days},
        {u"topItems"_s, topItems},
        {u"orders"_s, orders},
        {u"notRecorded"_s, QJsonArray()},
    };
    return QJsonDocument(report).toJson(QJsonDocument::Compact);
}

// Bytes of heap in use, mapped blocks included.
double heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

double mebibytes(double bytes)
{
    return bytes / (1024.0 * 1024.0);
}

bool waitForFrame(QQuickWindow &window)
{
    QEventLoop loop;
    bool shown = false;
    const auto swapped = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        shown = true;
        loop.quit();
    });
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    window.requestUpdate();
    loop.exec();
    QObject::disconnect(swapped);
    return shown;
}

double median(std::vector<double> values)
{
    std::ranges::nth_element(values, values.begin() + values.size() / 2);
    return values[values.size() / 2];
}

class Bench {
public:
    Bench()
        : m_component(&m_engine)
    {
        m_engine.addImportPath(u"qrc:/qt/qml"_s);
        m_component.setData(screenQml, QUrl(u"bench:SalesScreen.qml"_s));
        m_window.resize(980, 780);
        m_window.show();
    }

    bool ready()
    {
        if (m_component.isError()) {
            std::fprintf(stderr, "%s\n", qPrintable(m_component.errorString()));
            return false;
        }
        return QTest::qWaitForWindowExposed(&m_window) && m_harness.enterWorkspace();
    }

    // Has the store fetch a report of `orderCount` orders; the milliseconds
    // from asking to holding it, or a negative number if it never arrived.
    double load(int orderCount)
    {
        m_harness.answer(u"business-sales"_s, QString::fromUtf8(reportJson(orderCount)));
        Store &store = m_harness.store();
        QElapsedTimer timer;
        timer.start();
        store.sales()->showToday();
        const bool held = QTest::qWaitFor(
            [&] {
                return store.sales()->sales() &&
                       store.sales()->sales()->orders.size() == orderCount;
            },
            60'000);
        return held ? double(timer.nsecsElapsed()) / 1e6 : -1;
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
        return double(timer.nsecsElapsed()) / 1e6;
    }

    void close()
    {
        m_screen.reset();
        waitForFrame(m_window);
    }

    // Scrolls the open screen down one window at a time; the milliseconds
    // each frame took.
    std::vector<double> scroll()
    {
        std::vector<double> frames;
        QQuickItem *list = m_screen->findChild<QQuickItem *>(u"salesList"_s);
        if (!list)
            return frames;
        for (int step = 1; step <= scrollSteps; ++step) {
            QElapsedTimer timer;
            timer.start();
            list->setProperty("contentY", list->property("originY").toDouble() +
                                              step * m_window.height() * 0.9);
            if (!waitForFrame(m_window))
                return {};
            frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        return frames;
    }

    QQuickItem *screen() const { return m_screen.get(); }

private:
    ScreenHarness m_harness;
    QQmlEngine m_engine;
    QQmlComponent m_component;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_screen;
};

// Reading the report's JSON into records alone, as the client does.
double readMilliseconds(int orderCount)
{
    const QByteArray body = reportJson(orderCount);
    return Sample::medianMilliseconds(3, [&] {
        const auto report = Sales::fromJson(QJsonDocument::fromJson(body).object());
        if (!report)
            std::abort();
    });
}

struct Opening {
    double loadMs = 0;
    double readMs = 0;
    double heldBytes = 0;
    double openMs = 0;
    double addedBytes = 0;
};

bool measure(Bench &bench, int orderCount, Opening &result)
{
    const double before = heapBytes();
    result.loadMs = bench.load(orderCount);
    result.heldBytes = heapBytes() - before;
    if (result.loadMs < 0)
        return false;
    result.readMs = readMilliseconds(orderCount);

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const double heap = heapBytes();
        const double ms = bench.open();
        if (ms < 0)
            return false;
        times.push_back(ms);
        result.addedBytes = heapBytes() - heap;
        bench.close();
    }
    result.openMs = median(times);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    keepFreedMemoryForReuse();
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

    // Loads, compiles and caches every type of the screen.
    Opening warmUp;
    Opening small;
    Opening large;
    if (!measure(bench, warmUpReport, warmUp) || !measure(bench, smallReport, small) ||
        !measure(bench, largeReport, large)) {
        std::fprintf(stderr, "a report was not loaded or the screen did not show\n");
        return EXIT_FAILURE;
    }
    if (bench.open() < 0) {
        std::fprintf(stderr, "the screen did not show\n");
        return EXIT_FAILURE;
    }
    const std::vector<double> frames = bench.scroll();
    if (frames.empty()) {
        std::fprintf(stderr, "the orders could not be scrolled\n");
        return EXIT_FAILURE;
    }

    const double ratio = large.openMs / small.openMs;
    std::printf("sales tab, report already held by the store (median of %d openings)\n", runs);
    std::printf("%6d orders: first frame %8.2f ms, screen adds %7.2f MiB\n", smallReport,
                small.openMs, mebibytes(small.addedBytes));
    std::printf("%6d orders: first frame %8.2f ms, screen adds %7.2f MiB\n", largeReport,
                large.openMs, mebibytes(large.addedBytes));
    std::printf("for reference, fetching and holding the report (of which reading its JSON):\n");
    for (const auto &[count, opening] : {std::pair{smallReport, small}, {largeReport, large}}) {
        std::printf("%6d orders: %8.2f ms (%8.2f ms), store holds %7.2f MiB\n", count,
                    opening.loadMs, opening.readMs, mebibytes(opening.heldBytes));
    }
    std::printf("scrolling %d orders, %d windows down: median frame %.2f ms, worst %.2f ms\n",
                largeReport, scrollSteps, median(frames), *std::ranges::max_element(frames));
    return reportFigure("sales tab first frame, 20,000 / 20 orders", ratio, "", Bound::under, 3)
               ? EXIT_SUCCESS
               : EXIT_FAILURE;
}
