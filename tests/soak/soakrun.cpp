#include "soakrun.h"

#include "features/orders/ordertexts.h"
#include "processstats.h"
#include "screens/theme.h"
#include "session/store.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QUrl>

#include <QCoroTimer>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

std::optional<qint64> residentBytes()
{
    const std::optional<ProcessStats::Memory> memory =
        ProcessStats::memory(QCoreApplication::applicationPid());
    return memory ? std::optional(memory->resident) : std::nullopt;
}

double cpuSeconds()
{
    return ProcessStats::cpuSeconds(QCoreApplication::applicationPid()).value_or(0);
}

// Bounds of waits on the panel and the server; generous, since a wait ends
// as soon as its condition holds.
constexpr auto setUpBound = 30s;
constexpr auto drainBound = 120s;
// How often the staff takes the next step of each open order.
constexpr auto staffPace = 1s;
constexpr auto shortestWarmUp = 15s;
constexpr qint64 growthLimit = 5'000'000;

#ifdef __SANITIZE_ADDRESS__
// AddressSanitizer keeps freed memory in quarantine, so the resident set
// grows by design.
constexpr bool memoryJudged = false;
#else
constexpr bool memoryJudged = true;
#endif

QString placeID()
{
    return u"cafe"_s;
}

QCoro::Task<bool> waitUntil(std::function<bool()> done, std::chrono::milliseconds bound)
{
    const QDeadlineTimer deadline(bound);
    while (!done()) {
        if (deadline.hasExpired())
            co_return false;
        co_await QCoro::sleepFor(50ms);
    }
    co_return true;
}

// Sleeps until the deadline in steps of at most a second: a long single
// timer may fire a few percent early.
QCoro::Task<> sleepUntil(QDeadlineTimer deadline)
{
    while (!deadline.hasExpired()) {
        co_await QCoro::sleepFor(std::min<std::chrono::milliseconds>(
            std::chrono::milliseconds(deadline.remainingTime()), 1s));
    }
}

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / 1e6, 'f', 1);
}

void say(const QString &line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

} // namespace

SoakRun::SoakRun(SoakOptions options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
}

SoakRun::~SoakRun()
{
    m_engine.reset();
    Store::setInstance(nullptr);
}

QCoro::Task<int> SoakRun::run()
{
    const bool ready = co_await setUp();
    if (ready) {
        co_await soak();
        co_await audit();
        judgeMemory();
    }
    printSummary();
    co_return m_failures.isEmpty() ? 0 : 1;
}

void SoakRun::fail(const QString &what)
{
    m_failures.append(what);
}

QCoro::Task<bool> SoakRun::setUp()
{
    if (!m_server.start(QStringLiteral(SOAK_SEED))) {
        fail(u"the city server did not start: "_s + m_server.failure());
        co_return false;
    }
    m_preferences.serverURLValue = m_server.origin();
    m_store = std::make_unique<Store>(StoreServices{
        m_preferences, m_notifier, m_badge, m_sound, m_clock, m_autostart, m_ticketPrinter,
        [](const QUrl &base) { return std::make_shared<APIClient>(base, false); }});
    Store::setInstance(m_store.get());
    if (!loadScreens())
        co_return false;
    const bool entered = co_await enterWorkspace();
    if (!entered)
        co_return false;

    const QUrl apiBase(m_server.apiBase());
    m_otherDevice = std::make_shared<APIClient>(apiBase, false);
    const APIResult<void> signedIn =
        co_await m_otherDevice->login(u"counter"_s, u"counter-secret"_s);
    if (!signedIn) {
        fail(u"the other device could not sign in: "_s + signedIn.error().message);
        co_return false;
    }

    QStringList menuItems;
    const std::optional<Panel> place = m_store->place();
    for (const MenuItem &item : place->menu) {
        if (item.serverID && item.available && !item.price.isEmpty())
            menuItems.append(*item.serverID);
    }
    m_customers = std::make_unique<Customers>(apiBase, placeID(), menuItems, m_options.orderEvery);
    m_driver = std::make_unique<OrderDriver>(*m_store, m_otherDevice, staffPace);
    connect(m_customers.get(), &Customers::orderPlaced, m_driver.get(), &OrderDriver::expect);
    watchStore();
    co_return true;
}

// The whole window as the panel shows it.
bool SoakRun::loadScreens()
{
    Theme::installFonts();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->load(QUrl(u"qrc:/qt/qml/Tavrin/Main.qml"_s));
    const QList<QObject *> roots = m_engine->rootObjects();
    auto *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!window || !window->findChild<QObject *>(u"root"_s)) {
        fail(u"the screens did not load"_s);
        return false;
    }
    connect(window, &QQuickWindow::frameSwapped, this, [this] { ++m_frames; });
    return true;
}

QCoro::Task<bool> SoakRun::reach(std::function<bool()> condition, QString failure)
{
    const bool reached = co_await waitUntil(std::move(condition), setUpBound);
    if (!reached)
        fail(failure);
    co_return reached;
}

QCoro::Task<bool> SoakRun::enterWorkspace()
{
    Store &store = *m_store;
    store.start();
    store.connect();
    const bool signInShown =
        co_await reach([&store] { return store.phase() == Store::Phase::signIn; },
                       u"the sign-in screen did not show"_s);
    if (!signInShown)
        co_return false;

    store.signIn(u"owner"_s, u"owner-secret"_s);
    const bool signedIn =
        co_await reach([&store] { return store.phase() == Store::Phase::workspace; },
                       u"the owner's sign-in did not lead to the workspace"_s);
    if (!signedIn)
        co_return false;

    // Orders start only once the first poll has landed, so that each of
    // them is announced on its own rather than in the summary of a start.
    store.requestPlace(placeID());
    const QObject *root = m_engine->rootObjects().first()->findChild<QObject *>(u"root"_s);
    const bool shown = co_await reach(
        [&store, root] {
            return store.placeID() == placeID() && store.orders()->loaded() &&
                   root->property("screen").toInt() == int(Store::Phase::workspace);
        },
        u"the place's open orders did not show"_s);
    co_return shown;
}

void SoakRun::watchStore()
{
    connect(m_store->messages(), &Messages::toastChanged, this, [this] {
        const std::optional<QString> &toast = m_store->messages()->toast();
        if (!toast)
            return;
        if (*toast == OrderTexts::orderChangedElsewhere())
            ++m_conflictNotices;
        else
            ++m_otherToasts[*toast];
    });
    connect(m_store->orders(), &OpenOrders::offlineChanged, this, [this] {
        if (m_store->orders()->offline())
            ++m_offlineSpells;
    });
}

QCoro::Task<> SoakRun::soak()
{
    const std::chrono::milliseconds duration = m_options.duration;
    m_warmUp =
        std::min(std::max<std::chrono::milliseconds>(duration / 5, shortestWarmUp), duration);
    QElapsedTimer wall;
    wall.start();
    const double cpuAtStart = cpuSeconds();

    const QDeadlineTimer warmedUp(m_warmUp, Qt::PreciseTimer);
    const QDeadlineTimer lastOrder(duration, Qt::PreciseTimer);
    m_driver->start();
    m_customers->start();
    co_await sleepUntil(warmedUp);
    m_residentAfterWarmUp = residentBytes();
    co_await sleepUntil(lastOrder);
    m_customers->stop();

    const bool drained = co_await waitUntil([this] { return finished(); }, drainBound);
    if (!drained) {
        QStringList open;
        for (const Order &order : m_store->orders()->active())
            open.append(u"%1 %2"_s.arg(order.id, order.status.wire()));
        fail(u"orders still open %1 s after the last order: %2"_s
                 .arg(std::chrono::seconds(drainBound).count())
                 .arg(open.isEmpty() ? u"none shown, but not every order was seen"_s
                                     : open.join(u", ")));
    }
    m_driver->stop();
    m_residentAtEnd = residentBytes();
    m_cpuSeconds = cpuSeconds() - cpuAtStart;
    m_wallSeconds = double(wall.elapsed()) / 1000.0;
}

// Every order placed has been shown and has left the open orders again.
bool SoakRun::finished() const
{
    if (!m_customers->settled() || !m_driver->idle() || !m_store->orders()->active().isEmpty() ||
        !m_store->orders()->busy().isEmpty())
        return false;
    return std::ranges::all_of(m_customers->placed(),
                               [this](const QString &id) { return m_notifier.posts.contains(id); });
}

QCoro::Task<> SoakRun::audit()
{
    const QStringList &refusals = m_customers->refusals();
    if (!refusals.isEmpty())
        fail(u"orders the server refused (%1), first: %2"_s.arg(refusals.size())
                 .arg(refusals.first()));
    for (const QString &problem : m_driver->problems())
        fail(problem);

    const APIResult<QHash<QString, QString>> statuses =
        co_await readStatuses(m_otherDevice, placeID());
    if (!statuses) {
        fail(u"the server's orders could not be read: "_s + statuses.error().message);
        co_return;
    }
    m_audit = auditOrders(m_customers->placed(), m_notifier.posts, *statuses,
                          [this](const QString &id) { return m_driver->intendedStatus(id); });
    for (const QString &failure : std::as_const(m_audit.failures))
        fail(failure);
}

void SoakRun::judgeMemory()
{
    if (!m_residentAfterWarmUp || !m_residentAtEnd) {
        fail(u"the resident set could not be read"_s);
        return;
    }
    const qint64 growth = *m_residentAtEnd - *m_residentAfterWarmUp;
    if (memoryJudged && growth >= growthLimit) {
        fail(u"resident memory grew by %1 MB after the warm-up (limit %2 MB)"_s.arg(
            megabytes(growth), megabytes(growthLimit)));
    }
}

void SoakRun::printSummary() const
{
    const auto seconds = [](std::chrono::milliseconds duration) {
        return QString::number(double(duration.count()) / 1000.0, 'g', 4);
    };
    const double minutes = double(m_options.duration.count()) / 60'000.0;
    say(u"soak: %1 min of orders, one every %2 s; the staff takes a step every %3 s"_s.arg(
        QString::number(minutes, 'g', 4), seconds(m_options.orderEvery), seconds(staffPace)));
    if (m_customers) {
        QStringList endings;
        for (auto ending = m_audit.endings.cbegin(); ending != m_audit.endings.cend(); ++ending)
            endings.append(u"%1 %2"_s.arg(ending.key()).arg(ending.value()));
        say(u"orders: placed %1, announced once %2, final %3 (%4)"_s.arg(m_audit.placed)
                .arg(m_audit.announcedOnce)
                .arg(m_audit.final)
                .arg(endings.join(u", ")));
        say(u"conflicts: %1 answers refused as answered elsewhere (%2 orders accepted on the "
            u"other device first)"_s.arg(m_conflictNotices)
                .arg(m_driver->acceptedElsewhere()));
        QStringList toasts;
        int toastCount = 0;
        for (auto toast = m_otherToasts.cbegin(); toast != m_otherToasts.cend(); ++toast) {
            toasts.append(u"%1 ×%2"_s.arg(toast.key()).arg(toast.value()));
            toastCount += toast.value();
        }
        say(u"other toasts: %1%2; offline %3 times"_s.arg(
            QString::number(toastCount),
            toasts.isEmpty() ? QString() : u" ("_s + toasts.join(u" | ") + u')',
            QString::number(m_offlineSpells)));
        if (m_residentAfterWarmUp && m_residentAtEnd) {
            say(u"memory: resident %1 MB after the warm-up of %2 s, %3 MB at the end, growth %4 MB "
                u"(limit %5 MB%6)"_s.arg(
                    megabytes(*m_residentAfterWarmUp), seconds(m_warmUp),
                    megabytes(*m_residentAtEnd),
                    megabytes(*m_residentAtEnd - *m_residentAfterWarmUp), megabytes(growthLimit),
                    memoryJudged ? QString() : u", not judged under AddressSanitizer"_s));
        }
        say(u"screens: %1 frames drawn"_s.arg(m_frames));
        say(u"cpu: %1 s over %2 s (%3%)"_s.arg(
            QString::number(m_cpuSeconds, 'f', 1), QString::number(m_wallSeconds, 'f', 1),
            QString::number(m_wallSeconds > 0 ? 100.0 * m_cpuSeconds / m_wallSeconds : 0.0, 'f',
                            1)));
    }
    if (m_failures.isEmpty()) {
        say(u"soak: passed"_s);
        return;
    }
    for (const QString &failure : m_failures)
        say(u"soak: FAILED: "_s + failure);
}
