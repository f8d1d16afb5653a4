// The sales tab and a report of 20,000 orders, three figures:
//
// - Opening the tab on the report against opening it on one of 20: the time
//   from creating the screen to its first frame, with the report already held
//   by the store. The orders are a list that creates only the cards in sight,
//   so the large report may take at most three times as long. Each opening
//   follows a fetch of its report, and the two are taken as interleaved pairs
//   (pairs.h); the figure is the median of the per-pair ratios.
//
// - What the store holds for the large report against the size of its reply:
//   the heap in use (mallinfo2, every arena) after the report has arrived and
//   the reply, the client's exchange and everything made while reading have
//   been released, less the heap in use before it was asked for (with the
//   store cleared and the test server's copy of the reply already made). At
//   most twice the reply; measured at every fetch of the large report.
//
// - Showing the report against parsing its reply: the screen is open on the
//   spinner of an empty store when the report is asked for. The clock starts
//   when the last byte of the reply has reached the client: the store's
//   QNetworkAccessManager emits finished() for the reply, which it does before
//   the client's own handlers of the reply run, so all of the client's work is
//   inside. It stops at the first frameSwapped of the window after which the
//   list holds every order of the report and the card of its first order is
//   laid out: the frame that shows the report. Against it, the same reply
//   bytes parsed by QJsonDocument::fromJson alone, on the main thread. The two
//   are taken as interleaved pairs, the report cleared from the store between
//   showings; the figure is the median of the per-pair ratios, at most 1.5.
//
// Also printed: what fetching and holding each report costs, and the frame
// times of scrolling through the large one.

#include "figure.h"
#include "framewait.h"
#include "median.h"
#include "pairs.h"
#include "platform/allocatortuning.h"
#include "quick/screenharness.h"
#include "replybody.h"
#include "samplereply.h"
#include "screens/theme.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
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
#include <optional>
#include <vector>

Q_IMPORT_QML_PLUGIN(Tavrin_CorePlugin)
Q_IMPORT_QML_PLUGIN(TavrinPlugin)

using namespace Qt::StringLiterals;

namespace {

constexpr int warmUpReport = 10;
constexpr int smallReport = 20;
constexpr int largeReport = 20'000;
constexpr int warmUpOpenings = 2;
constexpr int runs = 10;
constexpr int showings = 10;
constexpr int reads = 5;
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

    // The store holds no report, as when the place was left.
    void clearReport()
    {
        m_harness.store().sales()->clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The next report that the server sends.
    void serve(const QByteArray &report) { m_harness.fixture().answer("business-sales", report); }

    // Has the store fetch the report being served, of `orderCount` orders;
    // the milliseconds from asking to holding it, or a negative number if it
    // never arrived. Returns once the exchange is over and what it made
    // besides the report released.
    double load(int orderCount)
    {
        Store &store = m_harness.store();
        QElapsedTimer timer;
        timer.start();
        store.sales()->showToday();
        const bool held = QTest::qWaitFor([&] { return holds(orderCount); }, 60'000);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (!held || !m_harness.fixture().repliesArrived("business-sales"))
            return -1;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(50);
        return ms;
    }

    // With the screen open on an empty store, has the store fetch the report
    // being served; the milliseconds from the last byte of the reply reaching
    // the client to the first frame that shows the report, or a negative
    // number if it did not show.
    double show(int orderCount)
    {
        Store &store = m_harness.store();
        store.sales()->clear();
        if (!waitForFrame(m_window))
            return -1;

        QNetworkAccessManager *network = m_harness.fixture().managers.last();
        QElapsedTimer sinceLastByte;
        const auto replied = QObject::connect(
            network, &QNetworkAccessManager::finished, network, [&](QNetworkReply *reply) {
                if (reply->url().path().endsWith(u"/business-sales"_s))
                    sinceLastByte.start();
            });
        QEventLoop loop;
        double ms = -1;
        const auto swapped = QObject::connect(&m_window, &QQuickWindow::frameSwapped, &loop, [&] {
            if (sinceLastByte.isValid() && showsReport(orderCount)) {
                ms = double(sinceLastByte.nsecsElapsed()) / 1e6;
                loop.quit();
            }
        });
        QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
        store.sales()->showToday();
        loop.exec();
        QObject::disconnect(swapped);
        QObject::disconnect(replied);
        if (ms < 0 || !m_harness.fixture().repliesArrived("business-sales"))
            return -1;
        return ms;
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
    bool holds(int orderCount)
    {
        const std::optional<Sales> &report = m_harness.store().sales()->sales();
        return report && report->orders.size() == orderCount;
    }

    // The open screen lists every order of the held report, the first one's
    // card laid out.
    bool showsReport(int orderCount)
    {
        QQuickItem *list = m_screen ? m_screen->findChild<QQuickItem *>(u"salesList"_s) : nullptr;
        if (!list || !holds(orderCount) || list->property("count").toInt() != orderCount)
            return false;
        QQuickItem *first = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, first),
                                  Q_ARG(int, 0));
        return first && first->height() > 0;
    }

    ScreenHarness m_harness;
    QQmlEngine m_engine;
    QQmlComponent m_component;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_screen;
};

// Reading the report's reply into records alone, as the client does.
Spread readMilliseconds(const QByteArray &body)
{
    std::vector<double> times;
    for (int run = 0; run < reads; ++run) {
        times.push_back(millisecondsOf([&] {
            if (!readReplyBody<Sales>(body))
                std::abort();
        }));
    }
    return spreadOf(times);
}

// A report and what each fetch of it and each opening on it measured.
struct Report {
    int orderCount = 0;
    QByteArray body;
    std::vector<double> loadMs;
    std::vector<double> heldBytes;
    std::vector<double> addedBytes;
};

Report reportOf(int orderCount)
{
    return Report{orderCount, reportJson(orderCount), {}, {}, {}};
}

// Has the store fetch the report, from nothing held, then opens the screen
// on it; the milliseconds from creating the screen to its first frame, or
// nothing when the report did not arrive or the screen did not show.
std::optional<double> openOn(Bench &bench, Report &report)
{
    bench.clearReport();
    bench.serve(report.body);
    const double before = heapBytes();
    const double loadMs = bench.load(report.orderCount);
    if (loadMs < 0)
        return std::nullopt;
    report.loadMs.push_back(loadMs);
    report.heldBytes.push_back(heapBytes() - before);

    const double heap = heapBytes();
    const double ms = bench.open();
    if (ms < 0)
        return std::nullopt;
    report.addedBytes.push_back(heapBytes() - heap);
    bench.close();
    return ms;
}

// Showing the large report on the open screen against parsing its reply,
// taken as interleaved pairs.
std::optional<Pairs> measureShowing(Bench &bench, const Report &large)
{
    bench.serve(large.body);
    if (bench.open() < 0)
        return std::nullopt;
    const auto show = [&]() -> std::optional<double> {
        const double ms = bench.show(large.orderCount);
        return ms < 0 ? std::nullopt : std::optional(ms);
    };
    const auto parse = [&]() -> std::optional<double> {
        bool parsed = false;
        const double ms =
            millisecondsOf([&] { parsed = QJsonDocument::fromJson(large.body).isObject(); });
        return parsed ? std::optional(ms) : std::nullopt;
    };
    std::optional<Pairs> pairs = measurePairs(showings, show, parse);
    bench.close();
    return pairs;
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
    Report warmUp = reportOf(warmUpReport);
    Report small = reportOf(smallReport);
    Report large = reportOf(largeReport);
    std::optional<Pairs> openings;
    for (int run = 0; run < warmUpOpenings; ++run) {
        if (!openOn(bench, warmUp)) {
            std::fprintf(stderr, "a report was not loaded or the screen did not show\n");
            return EXIT_FAILURE;
        }
    }
    openings = measurePairs(
        runs, [&] { return openOn(bench, large); }, [&] { return openOn(bench, small); });
    if (!openings) {
        std::fprintf(stderr, "a report was not loaded or the screen did not show\n");
        return EXIT_FAILURE;
    }
    const std::optional<Pairs> showing = measureShowing(bench, large);
    if (!showing) {
        std::fprintf(stderr, "the report did not show on the open screen\n");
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

    const auto spreadLine = [](const char *label, const Spread &value, const char *unit) {
        std::printf("%s %.2f%s (spread %.2f to %.2f)", label, value.median, unit, value.lower,
                    value.upper);
    };
    std::printf("sales tab, report already held by the store (%d interleaved pairs of "
                "openings)\n",
                runs);
    for (const auto &[report, times] :
         {std::pair{&small, spreadOf(openings->baseline)}, {&large, spreadOf(openings->subject)}}) {
        std::printf("%6d orders:", report->orderCount);
        spreadLine(" first frame", times, " ms");
        spreadLine(", screen adds", spreadOf(report->addedBytes).scaled(1 / (1024.0 * 1024.0)),
                   " MiB");
        std::printf("\n");
    }
    std::printf("for reference, fetching and holding the report, reading its JSON alone, and "
                "what the store holds:\n");
    for (const Report *report : {&small, &large}) {
        std::printf("%6d orders:", report->orderCount);
        spreadLine(" fetch and hold", spreadOf(report->loadMs), " ms");
        spreadLine(", read", readMilliseconds(report->body), " ms");
        spreadLine(", held", spreadOf(report->heldBytes).scaled(1 / (1024.0 * 1024.0)), " MiB");
        std::printf(" of a %.2f MiB reply\n", mebibytes(double(report->body.size())));
    }
    std::printf("%6d orders on the open screen (%d interleaved pairs):", largeReport, showings);
    spreadLine(" last byte to first frame", spreadOf(showing->subject), " ms");
    spreadLine(", parsing the reply alone", spreadOf(showing->baseline), " ms");
    std::printf("\n");
    std::printf("scrolling %d orders, %d windows down: median frame %.2f ms, worst %.2f ms\n",
                largeReport, scrollSteps, median(frames), *std::ranges::max_element(frames));
    bool met = reportFigure("sales tab first frame, 20,000 / 20 orders",
                            spreadOf(openings->ratios()), "", Bound::under, 3);
    met = reportFigure("sales report of 20,000 orders held / reply bytes",
                       spreadOf(large.heldBytes).scaled(1 / double(large.body.size())), "",
                       Bound::atMost, 2) &&
          met;
    met = reportFigure("sales report of 20,000 orders, last byte to first frame / parse only",
                       spreadOf(showing->ratios()), "", Bound::atMost, 1.5) &&
          met;
    return met ? EXIT_SUCCESS : EXIT_FAILURE;
}
