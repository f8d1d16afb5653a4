// Idle: the panel in the workspace of a place whose orders do not change,
// polling the local city server every five seconds. After a warm-up of three
// polls, a window of 60 s is measured: the CPU time of every thread of the
// panel, and its memory at the start and the end of the window. Targets:
// under 1% of one core, and no memory growth (see growthLimit).
// For reference, the same with one order waiting for an answer, whose
// countdown the orders screen redraws every second. In both the account's
// other place is kept quiet, so that one place is watched. Then an account
// with six places: the panel on one where nothing waits, the five others
// watched in the background, one of them with an order waiting; the same
// targets.
//
// The data is idle-seed.json, the demo data cut down: in "cafe-baran" every
// open order is accepted, being prepared or ready; in "restaurant-anar" one
// order waits for an answer with an hour left to its deadline. The six places
// of "golnar" are alike, with one order waiting in "ash-mahalle". The panel
// talks to the server through a PollCounter, so that the polls in the window
// are counted for each place and the figures are known to come from a
// workspace that polls every place it watches.

#include "benchprofile.h"
#include "figure.h"
#include "median.h"
#include "pollcounter.h"
#include "processstats.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int pollSeconds = 5;
constexpr int warmUpPolls = 3;
constexpr int startTimeoutMs = 60'000;
constexpr double mebibyte = 1024.0 * 1024.0;
// A leak in the poll would add to the anonymous memory outside the QML script
// heap in every window: a poll leaking 5 KiB would add 60 KiB. That memory
// still moves by some pages as the allocator settles and when the script heap
// is collected, so the median of the runs may grow by at most this much. The
// script heap grows between collections and shrinks at the next, so its growth
// is shown but not judged; the soak run follows memory over half an hour.
constexpr double growthLimit = 64 * 1024;
constexpr double kibibyte = 1024.0;

// What the panel is given and what it should be seen polling.
struct Case {
    // Its name for --case, and its heading.
    const char *name;
    const char *label;
    Account account;
    // The place the panel opens on.
    QString place;
    // The places it watches in the background.
    QStringList background;
    // The places whose orders it is told not to watch.
    QStringList quiet;
    // The names of its figures; none for a case shown for reference.
    const char *cpuFigure = nullptr;
    const char *memoryFigure = nullptr;
};

const Account owner{u"maryam"_s, u"anar-baran-1403"_s};
const Case idleCase{"idle",     "idle, no order waiting",
                    owner,      u"cafe-baran"_s,
                    {},         {u"restaurant-anar"_s},
                    "idle CPU", "idle growth of anonymous memory outside the script heap"};
const Case waitingCase{
    "waiting", "for reference, one order waiting (its countdown redrawn every second)",
    owner,     u"restaurant-anar"_s,
    {},        {u"cafe-baran"_s}};
const Case placesCase{"places",
                      "six places: one on screen, five watched in the background, one order "
                      "waiting at one of those",
                      {u"golnar"_s, u"shesh-makan-1403"_s},
                      u"kafe-nastaran"_s,
                      {u"shirini-gol"_s, u"sandwich-sahel"_s, u"pizza-nakhl"_s, u"ash-mahalle"_s,
                       u"abmiveh-baharan"_s},
                      {},
                      "idle CPU, six places watched",
                      "idle growth of anonymous memory, six places watched"};

struct Window {
    double cpuPercent = 0;
    ProcessStats::Memory start;
    ProcessStats::Memory end;
    // Of the place on screen, and the fewest of a place in the background.
    int polls = 0;
    std::optional<int> backgroundPolls;
};

// tavrin-devserver with the idle data on a free port; its origin, or nothing.
std::optional<QUrl> startServer(QProcess &server, const QString &binaries)
{
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(binaries + u"/tavrin-devserver"_s,
                 {u"--port"_s, u"0"_s, u"--seed"_s, QString::fromUtf8(IDLE_SEED)});
    if (!server.waitForReadyRead(startTimeoutMs) && !server.canReadLine())
        return std::nullopt;
    const QUrl base(QString::fromUtf8(server.readLine().trimmed()));
    if (!base.isValid() || base.port() <= 0)
        return std::nullopt;
    return base.adjusted(QUrl::RemovePath);
}

void stop(QProcess &process)
{
    process.terminate();
    if (!process.waitForFinished(10'000)) {
        process.kill();
        process.waitForFinished();
    }
}

// The fewest polls of any of `places` since `before`; nothing without places.
std::optional<int> fewestPolls(const PollCounter &counter, const QStringList &places,
                               const QHash<QString, int> &before)
{
    std::optional<int> fewest;
    for (const QString &place : places) {
        const int polls = counter.polls(place) - before.value(place);
        fewest = std::min(fewest.value_or(polls), polls);
    }
    return fewest;
}

QHash<QString, int> pollsOf(const PollCounter &counter, const QStringList &places)
{
    QHash<QString, int> polls;
    for (const QString &place : places)
        polls.insert(place, counter.polls(place));
    return polls;
}

// Runs the panel on a fresh profile as `run` says and measures one window of
// `seconds`; nothing when the panel did not reach a polling workspace, did
// not poll every place it watches through the window, or polled a quiet one.
std::optional<Window> measure(const QUrl &server, PollCounter &counter, const QString &binaries,
                              const Case &run, int seconds)
{
    QTemporaryDir profile;
    if (!profile.isValid())
        return std::nullopt;
    // The server refuses a sign-in from an origin not its own, so the profile
    // signs in there directly; only the panel goes through the relay.
    if (const auto error = signIn(profile.path(), server.toString(), run.account)) {
        std::fprintf(stderr, "signing in failed: %s\n", qPrintable(*error));
        return std::nullopt;
    }
    choosePlace(profile.path(), counter.origin(), run.place, run.quiet);

    QProcessEnvironment environment =
        profileEnvironment(QProcessEnvironment::systemEnvironment(), profile.path());
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    QProcess panel;
    panel.setProcessEnvironment(environment);
    panel.setStandardOutputFile(QProcess::nullDevice());
    panel.setStandardErrorFile(profile.filePath(u"panel.log"_s));
    const int pollsBefore = counter.polls(run.place);
    panel.start(binaries + u"/tavrin-panel"_s);

    // The window starts midway between two polls, so that no poll's work is
    // cut in two by its edges.
    const bool warm = QTest::qWaitFor(
        [&] { return counter.polls(run.place) >= pollsBefore + warmUpPolls; }, startTimeoutMs);
    QTest::qWait(pollSeconds * 1000 / 2);
    const qint64 pid = panel.processId();
    const auto cpuStart = ProcessStats::cpuSeconds(pid);
    const auto memoryStart = ProcessStats::memory(pid);
    const int pollsStart = counter.polls(run.place);
    const QHash<QString, int> backgroundStart = pollsOf(counter, run.background);
    const QHash<QString, int> quietStart = pollsOf(counter, run.quiet);
    QElapsedTimer elapsed;
    elapsed.start();

    std::optional<Window> window;
    if (warm && cpuStart && memoryStart) {
        QTest::qWait(seconds * 1000);
        const double wallSeconds = double(elapsed.nsecsElapsed()) / 1e9;
        const auto cpuEnd = ProcessStats::cpuSeconds(pid);
        const auto memoryEnd = ProcessStats::memory(pid);
        const int polls = counter.polls(run.place) - pollsStart;
        const std::optional<int> background = fewestPolls(counter, run.background, backgroundStart);
        const bool quiet = pollsOf(counter, run.quiet) == quietStart;
        const int expected = seconds / pollSeconds - 1;
        if (cpuEnd && memoryEnd && panel.state() == QProcess::Running && polls >= expected &&
            background.value_or(expected) >= expected && quiet) {
            window = Window{100 * (*cpuEnd - *cpuStart) / wallSeconds, *memoryStart, *memoryEnd,
                            polls, background};
        }
    }
    stop(panel);
    if (!window) {
        QFile log(profile.filePath(u"panel.log"_s));
        log.open(QIODevice::ReadOnly);
        std::fprintf(stderr, "the panel did not poll for the whole window (%d polls seen)\n%s\n",
                     counter.polls(run.place) - pollsBefore, log.readAll().constData());
    }
    return window;
}

// The windows of each case, in the order of `cases`.
using Windows = std::vector<std::vector<Window>>;

// Goes through the cases in turn, so that all of them see the same machine.
std::optional<Windows> measureAll(const QUrl &server, const QString &binaries,
                                  const std::vector<Case> &cases, int runs, int seconds)
{
    PollCounter counter(quint16(server.port()));
    if (!counter.listen()) {
        std::fprintf(stderr, "no free port for the poll counter\n");
        return std::nullopt;
    }
    Windows windows(cases.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t at = 0; at < cases.size(); ++at) {
            const std::optional<Window> window =
                measure(server, counter, binaries, cases[at], seconds);
            if (!window)
                return std::nullopt;
            windows[at].push_back(*window);
        }
    }
    return windows;
}

struct Summary {
    double cpuPercent = 0;
    double residentStart = 0;
    double residentEnd = 0;
    double anonymousGrowth = 0;
    double scriptHeapGrowth = 0;
};

void printSummary(const Summary &summary, int polls, std::optional<int> backgroundPolls)
{
    std::printf("%5.2f%% CPU, %2d polls, resident %6.1f -> %6.1f MiB, anonymous %+6.0f KiB, "
                "script heap %+6.0f KiB",
                summary.cpuPercent, polls, summary.residentStart / mebibyte,
                summary.residentEnd / mebibyte, summary.anonymousGrowth / kibibyte,
                summary.scriptHeapGrowth / kibibyte);
    if (backgroundPolls)
        std::printf(", at least %d polls of each place in the background", *backgroundPolls);
    std::printf("\n");
}

// The judged figures of a case: medians of its windows, with quartiles.
struct CaseFigures {
    Spread cpuPercent;
    Spread anonymousGrowth;
};

CaseFigures summarize(const char *label, const std::vector<Window> &windows)
{
    std::vector<double> cpu;
    std::vector<double> residentStart;
    std::vector<double> residentEnd;
    std::vector<double> anonymousGrowth;
    std::vector<double> scriptHeapGrowth;
    std::vector<double> polls;
    std::vector<double> backgroundPolls;
    std::printf("%s:\n", label);
    for (const Window &window : windows) {
        const Summary one{window.cpuPercent, double(window.start.resident),
                          double(window.end.resident),
                          double(window.end.anonymous - window.start.anonymous),
                          double(window.end.scriptHeap - window.start.scriptHeap)};
        std::printf("  run     ");
        printSummary(one, window.polls, window.backgroundPolls);
        cpu.push_back(one.cpuPercent);
        residentStart.push_back(one.residentStart);
        residentEnd.push_back(one.residentEnd);
        anonymousGrowth.push_back(one.anonymousGrowth);
        scriptHeapGrowth.push_back(one.scriptHeapGrowth);
        polls.push_back(window.polls);
        if (window.backgroundPolls)
            backgroundPolls.push_back(*window.backgroundPolls);
    }
    const Summary summary{median(cpu), median(residentStart), median(residentEnd),
                          median(anonymousGrowth), median(scriptHeapGrowth)};
    std::printf("  median  ");
    printSummary(summary, int(median(polls)),
                 backgroundPolls.empty() ? std::nullopt
                                         : std::optional(int(median(backgroundPolls))));
    return {spreadOf(cpu), spreadOf(anonymousGrowth)};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption runsOption(u"runs"_s, u"Panels measured per case (default 3)."_s,
                                        u"N"_s, u"3"_s);
    const QCommandLineOption secondsOption(
        u"seconds"_s, u"Length of the measured window (default 60)."_s, u"S"_s, u"60"_s);
    const QCommandLineOption caseOption(
        u"case"_s, u"Measure only this case: idle, waiting or places (default all)."_s, u"NAME"_s);
    parser.addOptions({runsOption, secondsOption, caseOption});
    parser.process(app);
    const int runs = parser.value(runsOption).toInt();
    const int seconds = parser.value(secondsOption).toInt();
    std::vector<Case> cases;
    for (const Case &one : {idleCase, waitingCase, placesCase}) {
        if (!parser.isSet(caseOption) || parser.value(caseOption) == QLatin1StringView(one.name))
            cases.push_back(one);
    }
    if (runs < 1 || seconds < pollSeconds || cases.empty()) {
        std::fprintf(stderr,
                     "--runs must be 1 or more, --seconds %d or more and --case one of "
                     "idle, waiting or places\n",
                     pollSeconds);
        return EXIT_FAILURE;
    }

    const QString binaries = QCoreApplication::applicationDirPath();
    QProcess server;
    const std::optional<QUrl> origin = startServer(server, binaries);
    if (!origin) {
        std::fprintf(stderr, "the local city server did not start\n");
        return EXIT_FAILURE;
    }
    const std::optional<Windows> windows = measureAll(*origin, binaries, cases, runs, seconds);
    stop(server);
    if (!windows)
        return EXIT_FAILURE;

    std::printf("the panel in the workspace, polling every %d s: windows of %d s after %d "
                "polls, %d runs\n",
                pollSeconds, seconds, warmUpPolls, runs);
    std::vector<CaseFigures> summaries;
    for (std::size_t at = 0; at < cases.size(); ++at)
        summaries.push_back(summarize(cases[at].label, (*windows)[at]));
    // Every figure is printed, met or not.
    bool met = true;
    for (std::size_t at = 0; at < cases.size(); ++at) {
        const Case &measured = cases[at];
        if (!measured.cpuFigure)
            continue;
        const bool cpuMet = reportFigure(measured.cpuFigure, summaries[at].cpuPercent,
                                         "% of one core", Bound::under, 1);
        const bool memoryMet =
            reportFigure(measured.memoryFigure, summaries[at].anonymousGrowth.scaled(1 / kibibyte),
                         " KiB", Bound::atMost, growthLimit / kibibyte);
        met = met && cpuMet && memoryMet;
    }
    return met ? EXIT_SUCCESS : EXIT_FAILURE;
}
