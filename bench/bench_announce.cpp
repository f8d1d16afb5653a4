// Announcing a new order: the time from the poll's reply reaching the panel to
// the desktop notification's Notify call leaving it, with 200 open orders on
// screen. Target: a median of at most 5 ms. Two cases: the new order at the
// place on screen, and at the account's other place, watched in the
// background, while the 200 orders of the place on screen stay as they are.
//
// How it is measured. The real store, with the real FreedesktopNotifier on
// the session bus and the real launcher badge (the sound player is silent),
// drives the whole window, loaded from Main.qml and showing the orders tab
// offscreen with the software renderer. The city server is a loopback HTTP
// server on a thread of its own; the notification service is a stand-in
// answering as GNOME Shell does, on a bus connection and a thread of its own.
// The store's clock is a manual one, moved on five seconds a round so that the
// store's own five-second tick sends each poll; the server's clock moves with
// it, off by a few milliseconds that differ from poll to poll, so that every
// reply changes the skew as a real one does and the countdowns on screen
// follow it. Each poll starts, as five seconds after the last one would,
// with the window at rest, and the server holds its answer for 100 ms, a
// network's round trip, in which the frame of the countdowns' tick is drawn.
//
// A round starts when the server hands the reply's last byte to the kernel
// (read just before the one write that hands over the whole reply) and ends
// when the panel's D-Bus connection hands the Notify call for the round's new
// order to the kernel (see busdeparture.h). All instants are read on the
// steady clock (CLOCK_MONOTONIC, one clock for all threads). In each round 200
// open orders are on screen and the poll brings 200 again: one has left, and
// one new order waits for an answer. The figure is the median of 41 rounds
// after 8 rounds of warm-up.
//
// The new order elsewhere: the account has a second place, which the store
// polls on the same tick as the place on screen. The place on screen lists
// the same 200 orders every round (its server clock moves on, so its
// countdowns follow); the other place lists the last few orders it had, all
// answered but the round's new one. The server holds both answers for the
// same round trip; the round runs from the other place's reply's last byte
// to the Notify call for its new order leaving, so whatever the store does
// with the larger reply of the place on screen in between counts.
//
// For reference, the rounds split where the panel's main thread can be
// watched: the reply read by the network thread and finished on the main
// thread; from there to the notification asked for (reading the JSON into
// records and the rest of the poll that comes first); and from there to the
// call leaving the process, on the D-Bus connection's own thread. Also when the
// stand-in service has the call, relayed by the bus daemon, when the list of
// open orders has taken the poll, when the window has drawn its next frame
// (which shows the new order), and how long reading such a reply alone takes.

#include "../tests/fakes/fakeplatform.h"
#include "apiclient.h"
#include "busdeparture.h"
#include "features/orders/ordertexts.h"
#include "figure.h"
#include "median.h"
#include "notificationrecorder.h"
#include "orderstream.h"
#include "pairs.h"
#include "platform/allocatortuning.h"
#include "platform/freedesktopnotifier.h"
#include "platform/launcherbadge.h"
#include "replybody.h"
#include "replyserver.h"
#include "screens/theme.h"
#include "session/store.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

Q_IMPORT_QML_PLUGIN(Tavrin_CorePlugin)
Q_IMPORT_QML_PLUGIN(TavrinPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Instant = std::chrono::steady_clock::time_point;

namespace {

constexpr int shownOrders = 200;
constexpr int warmUpRounds = 8;
constexpr int rounds = 41;
constexpr auto roundTrip = 100ms;
constexpr auto roundTimeout = 10s;
constexpr auto idleWindow = 200ms;

const QByteArray ordersPath = "business-orders"_ba;

const QByteArray meJson = R"({"me":{"id":"u1","username":"owner"}})"_ba;
const QByteArray panelsJson = R"({"items":[
    {"id":"cafe","role":"owner","revision":"r1","data":{"title":"کافه فردوسی","menu_items":[
        {"id":"m1","name":"چای ماسالا","price":45000,"category":"نوشیدنی","available":true},
        {"id":"m2","name":"کیک شکلاتی","price":95000,"category":"شیرینی","available":true}]}}]})"_ba;
const QByteArray twoPlacesJson = R"({"items":[
    {"id":"cafe","role":"owner","revision":"r1","data":{"title":"کافه فردوسی","menu_items":[
        {"id":"m1","name":"چای ماسالا","price":45000,"category":"نوشیدنی","available":true},
        {"id":"m2","name":"کیک شکلاتی","price":95000,"category":"شیرینی","available":true}]}},
    {"id":"anar","role":"owner","revision":"r2","data":{"title":"رستوران انار","menu_items":[]}}]})"_ba;
const QByteArray elsewhereID = "anar"_ba;
const QString elsewhereTitle = u"رستوران انار"_s;
// Orders the other place lists at every poll: the new one and those before it.
constexpr int elsewhereListed = 5;

// Where each round's new order waits.
enum class Where { onScreen, elsewhere };

// The other place's number for the order new at `poll` (from 1 on).
QString elsewhereNumber(int poll)
{
    return QString::number(5000 + poll);
}

// The other place's open orders at `poll`, newest first: the order new at
// this poll waits, those of the polls before were accepted.
QByteArray elsewhereReply(int poll)
{
    QJsonArray items;
    for (int arrival = poll; arrival > std::max(0, poll - elsewhereListed); --arrival) {
        const double created = OrderStream::serverTime(arrival);
        const QJsonObject line{{u"id"_s, u"l1"_s},
                               {u"name"_s, u"کباب کوبیده"_s},
                               {u"qty"_s, 2},
                               {u"price"_s, 320000},
                               {u"lineTotal"_s, 640000}};
        items.append(QJsonObject{
            {u"id"_s, u"anar-order-%1"_s.arg(arrival)},
            {u"number"_s, elsewhereNumber(arrival)},
            {u"status"_s, arrival == poll ? u"submitted"_s : u"accepted"_s},
            {u"items"_s, QJsonArray{line}},
            {u"total"_s, 640000},
            {u"customer"_s, u"مهسا کاظمی"_s},
            {u"created"_s, created},
            {u"updated"_s, arrival == poll ? created : OrderStream::serverTime(arrival + 1)},
            {u"replyBy"_s, created + 600},
        });
    }
    const QJsonObject reply{{u"items"_s, items}, {u"serverTime"_s, OrderStream::serverTime(poll)}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

double milliseconds(Instant from, Instant to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Hands every call on to the desktop's notifier, and runs `onShow` first
// whenever the store asks for a notification.
class NotingNotifier final : public Notifier {
public:
    explicit NotingNotifier(Notifier &notifier)
        : m_notifier(notifier)
    {
    }

    std::function<void()> onShow;

    QCoro::Task<bool> request() override { return m_notifier.request(); }
    QCoro::Task<bool> refresh() override { return m_notifier.refresh(); }
    void show(const Notification &notification) override
    {
        if (onShow)
            onShow();
        m_notifier.show(notification);
    }
    void close(const QString &id) override { m_notifier.close(id); }

private:
    Notifier &m_notifier;
};

// The steps of one round on the steady clock, from the reply's last byte
// written to the new order's Notify call leaving the process, and on to the
// service.
struct Round {
    Instant written;
    // The reply has finished on the main thread.
    std::optional<Instant> replyFinished;
    // The store asked for its first notification after that.
    std::optional<Instant> shown;
    // Its Notify call handed to the kernel, and received by the service.
    std::optional<Instant> left;
    std::optional<Instant> notified;
    // The list of open orders has taken the poll, and the window has drawn
    // its next frame after that.
    std::optional<Instant> listed;
    std::optional<Instant> drawn;
};

class Bench {
public:
    explicit Bench(Where where)
        : m_where(where)
        , m_measured(where == Where::elsewhere ? elsewhereID : QByteArray())
        , m_stream(shownOrders, warmUpRounds + rounds)
    {
        m_server.answer("me", meJson);
        m_server.answer("business-panels", where == Where::elsewhere ? twoPlacesJson : panelsJson);
        m_server.answer(ordersPath, m_stream.reply(0));
        if (where == Where::elsewhere)
            m_server.answer(ordersPath, elsewhereReply(0), {}, elsewhereID);
        m_clock.instant = OrderStream::firstServerTime;
        m_store.start();
        Store::setInstance(&m_store);
    }

    ~Bench()
    {
        // The window goes before the store it shows.
        m_engine.reset();
        Store::setInstance(nullptr);
    }

    // The window on the orders tab of a place with its first 200 orders.
    bool ready()
    {
        if (!m_recorder.registered() || m_server.apiBase().isEmpty()) {
            std::fprintf(stderr, "the fake services did not start\n");
            return false;
        }
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->load(QUrl(u"qrc:/qt/qml/Tavrin/Main.qml"_s));
        const QList<QObject *> roots = m_engine->rootObjects();
        m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
        if (!m_window || !QTest::qWaitForWindowExposed(m_window)) {
            std::fprintf(stderr, "the window did not show\n");
            return false;
        }
        QObject::connect(m_window, &QQuickWindow::frameSwapped, m_window, [this] {
            m_lastFrame = std::chrono::steady_clock::now();
            if (m_round && m_round->listed && !m_round->drawn)
                note(m_round->drawn);
        });
        QObject::connect(&m_recorder, &NotificationRecorder::notified, m_window, [this] {
            if (m_wake)
                m_wake();
        });
        QObject::connect(m_store.orders(), &OpenOrders::lastUpdateChanged, m_window, [this] {
            if (m_round && !m_round->listed)
                note(m_round->listed);
        });
        m_notifier.onShow = [this] {
            if (m_round && m_round->replyFinished && !m_round->shown)
                note(m_round->shown);
        };

        // Most places keep the new-order sound on.
        m_store.notifications()->setSound(true);
        m_store.setServerText(m_server.apiBase().toString());
        m_store.connect();
        Store &store = m_store;
        if (!QTest::qWaitFor(
                [&store] {
                    return store.phase() == Store::Phase::workspace &&
                           store.orders()->active().size() == shownOrders &&
                           store.notifications()->allowed();
                },
                10'000)) {
            std::fprintf(stderr, "the workspace was not reached\n");
            return false;
        }
        watchReplies();
        // The first poll after the permission sums up the waiting orders;
        // from the next on, each new order is announced.
        return play(0).has_value();
    }

    // Has the store poll once more, `poll` of the order stream; the round, or
    // nothing if the poll's new order was not announced (and, on screen,
    // drawn) in time. Poll 0 brings no new order: its round ends once the
    // list has it, or elsewhere once its reply has been handled.
    std::optional<Round> play(int poll)
    {
        const bool onScreen = m_where == Where::onScreen;
        // As five seconds after the last poll, the window is idle: the list
        // has made the cards it keeps out of sight, a frame at a time.
        settle();
        if (onScreen) {
            m_server.answer(ordersPath, m_stream.reply(poll), roundTrip);
        } else {
            m_server.answer(ordersPath, m_stream.unchanged(poll), roundTrip);
            m_server.answer(ordersPath, elsewhereReply(poll), roundTrip, elsewhereID);
        }
        const int repliesBefore = m_server.written(ordersPath, m_measured).count;
        const qsizetype notifiedBefore = m_recorder.arrivals().size();
        const QString title =
            onScreen ? OrderTexts::freshOrderTitle() + m_stream.newNumber(poll)
                     : elsewhereTitle + OrderTexts::freshOrderTitle() + elsewhereNumber(poll);
        m_round = Round{};

        m_clock.advance(std::chrono::seconds(OrderStream::pollSeconds));
        const auto announced = [&] {
            if (poll > 0 && !m_round->notified) {
                const QList<NotificationRecorder::Arrival> arrivals = m_recorder.arrivals();
                const auto found = std::find_if(
                    arrivals.cbegin() + notifiedBefore, arrivals.cend(),
                    [&title](const auto &arrival) { return arrival.summary.endsWith(title); });
                if (found != arrivals.cend())
                    m_round->notified = found->at;
            }
            if (poll == 0)
                return onScreen ? m_round->listed.has_value() : m_round->replyFinished.has_value();
            return m_round->notified && (m_round->drawn || !onScreen);
        };
        const bool done = waitUntil(announced);
        const ReplyServer::Written written = m_server.written(ordersPath, m_measured);
        m_round->written = written.at;
        if (m_round->shown) {
            const auto departures = BusDeparture::notifyCalls();
            const auto departure =
                std::ranges::find_if(departures, [&](Instant at) { return at >= *m_round->shown; });
            if (departure != departures.end())
                m_round->left = *departure;
        }
        const Round round = *std::exchange(m_round, std::nullopt);
        const bool complete = poll == 0 || (round.replyFinished && round.shown && round.left &&
                                            (round.listed || !onScreen));
        if (!done || !complete || written.count != repliesBefore + 1) {
            std::fprintf(stderr, "poll %d: no announcement or not one reply\n", poll);
            return std::nullopt;
        }
        return round;
    }

    const OrderStream &stream() const { return m_stream; }

private:
    // The end of each reply of open orders measured, as the main thread sees it.
    void watchReplies()
    {
        const std::shared_ptr<APIClient> client = m_store.client();
        auto *manager = qobject_cast<QNetworkAccessManager *>(client->cookieStorage()->parent());
        if (!manager)
            qFatal("the client's network manager is out of sight");
        QObject::connect(
            manager, &QNetworkAccessManager::finished, m_window, [this](QNetworkReply *reply) {
                const QUrl url = reply->url();
                if (m_round && url.path().endsWith(QLatin1StringView(ordersPath)) &&
                    (m_measured.isEmpty() ||
                     url.query().contains(u"place="_s + QString::fromLatin1(m_measured))))
                    note(m_round->replyFinished);
            });
    }

    // Waits, for at most five seconds, until the window has drawn no frame
    // for a while.
    void settle()
    {
        const auto since = [this] { return std::chrono::steady_clock::now() - m_lastFrame; };
        static_cast<void>(QTest::qWaitFor([&] { return since() >= idleWindow; }, 5000));
    }

    void note(std::optional<Instant> &step)
    {
        step = std::chrono::steady_clock::now();
        if (m_wake)
            m_wake();
    }

    // Runs the event loop until `done` holds, checked whenever a step is
    // noted: no sleeping in between, so the panel is never held up.
    bool waitUntil(const std::function<bool()> &done)
    {
        QEventLoop loop;
        m_wake = [&] {
            if (done())
                loop.quit();
        };
        QTimer::singleShot(roundTimeout, &loop, &QEventLoop::quit);
        if (!done())
            loop.exec();
        m_wake = nullptr;
        return done();
    }

    Where m_where;
    // The place whose reply starts a round; empty for the one on screen.
    QByteArray m_measured;
    ReplyServer m_server;
    NotificationRecorder m_recorder;
    OrderStream m_stream;
    MemoryPreferences m_preferences;
    FakeSoundPlayer m_sound;
    FreedesktopNotifier m_desktopNotifier{
        m_sound, [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }};
    NotingNotifier m_notifier{m_desktopNotifier};
    LauncherBadge m_badge;
    ManualClock m_clock;
    MemoryAutostart m_autostart;
    FakeTicketPrinter m_ticketPrinter;
    Store m_store{StoreServices{
        m_preferences, m_notifier, m_badge, m_sound, m_clock, m_autostart, m_ticketPrinter,
        [](const QUrl &base) { return std::make_shared<APIClient>(base, false); }}};
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    Instant m_lastFrame;
    std::optional<Round> m_round;
    std::function<void()> m_wake;
};

struct Steps {
    std::vector<double> total, read, announce, leave, relay, listed, drawn;

    void add(const Round &round)
    {
        total.push_back(milliseconds(round.written, *round.left));
        read.push_back(milliseconds(round.written, *round.replyFinished));
        announce.push_back(milliseconds(*round.replyFinished, *round.shown));
        leave.push_back(milliseconds(*round.shown, *round.left));
        relay.push_back(milliseconds(round.written, *round.notified));
        // A round elsewhere waits for neither.
        if (round.listed && round.drawn) {
            listed.push_back(milliseconds(round.written, *round.listed));
            drawn.push_back(milliseconds(round.written, *round.drawn));
        }
    }
};

// Reading a reply of the benchmark into records alone, hot, as the client
// does on the main thread: the share of the round that is JSON.
Spread readMilliseconds(const OrderStream &stream)
{
    const QByteArray body = stream.reply(1);
    std::vector<double> times;
    for (int run = 0; run < 21; ++run) {
        times.push_back(millisecondsOf([&] {
            if (!readReplyBody<OrdersReply>(body))
                std::abort();
        }));
    }
    return spreadOf(times);
}

// Runs the rounds of one case and prints its figures; whether the target was
// met, or nothing when a round did not complete.
std::optional<bool> runCase(Where where)
{
    Bench bench(where);
    if (!bench.ready())
        return std::nullopt;

    Steps steps;
    for (int poll = 1; poll <= warmUpRounds + rounds; ++poll) {
        const std::optional<Round> round = bench.play(poll);
        if (!round)
            return std::nullopt;
        if (poll > warmUpRounds)
            steps.add(*round);
    }

    const auto line = [](const char *label, const Spread &ms) {
        std::printf("%-44s %8.3f ms (spread %.3f to %.3f)\n", label, ms.median, ms.lower, ms.upper);
    };
    if (where == Where::onScreen) {
        std::printf("a new order among %d open orders on screen (median of %d rounds)\n",
                    shownOrders, rounds);
    } else {
        std::printf("a new order at the other place, watched in the background, with %d open "
                    "orders on screen (median of %d rounds)\n",
                    shownOrders, rounds);
    }
    line("reply's last byte to Notify leaving:", spreadOf(steps.total));
    std::printf("  (fastest %.3f ms, slowest %.3f ms)\n", *std::ranges::min_element(steps.total),
                *std::ranges::max_element(steps.total));
    std::printf("by step (medians and quartiles of each):\n");
    line("  reply read, finished on the main thread:", spreadOf(steps.read));
    line("  then the notification asked for:", spreadOf(steps.announce));
    line("  then its Notify call left the process:", spreadOf(steps.leave));
    std::printf("for reference, from the reply's last byte (medians and quartiles):\n");
    line("  the service has the call, through the bus:", spreadOf(steps.relay));
    if (where == Where::onScreen) {
        line("  the list of open orders has the poll:", spreadOf(steps.listed));
        line("  the window has drawn the next frame:", spreadOf(steps.drawn));
        line("reading such a reply alone, hot:", readMilliseconds(bench.stream()));
        return reportFigure("new order, reply to its Notify call leaving", spreadOf(steps.total),
                            " ms", Bound::atMost, 5);
    }
    return reportFigure("new order elsewhere, reply to its Notify call leaving",
                        spreadOf(steps.total), " ms", Bound::atMost, 5);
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

    bool met = true;
    for (const Where where : {Where::onScreen, Where::elsewhere}) {
        const std::optional<bool> caseMet = runCase(where);
        if (!caseMet)
            return EXIT_FAILURE;
        met = met && *caseMet;
    }
    return met ? EXIT_SUCCESS : EXIT_FAILURE;
}
