// Idle: the panel in the workspace of a place whose orders do not change,
// polling the local city server every five seconds. After a warm-up of three
// polls, a window of 60 s is measured: the CPU time of every thread of the
// panel, and its memory at the start and the end of the window. Targets:
// under 1% of one core, and no memory growth (see growthLimit).
// For reference, the same with one order waiting for an answer, whose
// countdown the orders screen redraws every second.
//
// The data is idle-seed.json, the demo data cut down: in "cafe-baran" every
// open order is accepted, being prepared or ready; in "restaurant-anar" one
// order waits for an answer with an hour left to its deadline. The panel talks
// to the server through a PollCounter, so that the polls in the window are
// counted and the figures are known to come from a polling workspace.

#include "benchprofile.h"
#include "figure.h"
#include "median.h"
#include "pollcounter.h"
#include "processstats.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const Account owner{u"maryam"_s, u"anar-baran-1403"_s};
const QString quietPlace = u"cafe-baran"_s;
const QString waitingPlace = u"restaurant-anar"_s;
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

struct Window {
    double cpuPercent = 0;
    ProcessStats::Memory start;
    ProcessStats::Memory end;
    int polls = 0;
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

// Runs the panel on a fresh profile opening on `place` and measures one
// window of `seconds`; nothing when the panel did not reach a polling
// workspace or did not last the window.
std::optional<Window> measure(const QUrl &server, PollCounter &counter, const QString &binaries,
                              const QString &place, int seconds)
{
    QTemporaryDir profile;
    if (!profile.isValid())
        return std::nullopt;
    // The server refuses a sign-in from an origin not its own, so the profile
    // signs in there directly; only the panel goes through the relay.
    if (const auto error = signIn(profile.path(), server.toString(), owner)) {
        std::fprintf(stderr, "signing in failed: %s\n", qPrintable(*error));
        return std::nullopt;
    }
    choosePlace(profile.path(), counter.origin(), place);

    QProcessEnvironment environment =
        profileEnvironment(QProcessEnvironment::systemEnvironment(), profile.path());
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    QProcess panel;
    panel.setProcessEnvironment(environment);
    panel.setStandardOutputFile(QProcess::nullDevice());
    panel.setStandardErrorFile(profile.filePath(u"panel.log"_s));
    const int pollsBefore = counter.polls();
    panel.start(binaries + u"/tavrin-panel"_s);

    // The window starts midway between two polls, so that no poll's work is
    // cut in two by its edges.
    const bool warm = QTest::qWaitFor([&] { return counter.polls() >= pollsBefore + warmUpPolls; },
                                      startTimeoutMs);
    QTest::qWait(pollSeconds * 1000 / 2);
    const qint64 pid = panel.processId();
    const auto cpuStart = ProcessStats::cpuSeconds(pid);
    const auto memoryStart = ProcessStats::memory(pid);
    const int pollsStart = counter.polls();
    QElapsedTimer elapsed;
    elapsed.start();

    std::optional<Window> window;
    if (warm && cpuStart && memoryStart) {
        QTest::qWait(seconds * 1000);
        const double wallSeconds = double(elapsed.nsecsElapsed()) / 1e9;
        const auto cpuEnd = ProcessStats::cpuSeconds(pid);
        const auto memoryEnd = ProcessStats::memory(pid);
        const int polls = counter.polls() - pollsStart;
        if (cpuEnd && memoryEnd && panel.state() == QProcess::Running &&
            polls >= seconds / pollSeconds - 1) {
            window =
                Window{100 * (*cpuEnd - *cpuStart) / wallSeconds, *memoryStart, *memoryEnd, polls};
        }
    }
    stop(panel);
    if (!window) {
        QFile log(profile.filePath(u"panel.log"_s));
        log.open(QIODevice::ReadOnly);
        std::fprintf(stderr, "the panel did not poll for the whole window (%d polls seen)\n%s\n",
                     counter.polls() - pollsBefore, log.readAll().constData());
    }
    return window;
}

struct Windows {
    std::vector<Window> quiet;
    std::vector<Window> waiting;
};

// Alternates between the two places, so that both cases see the same machine.
std::optional<Windows> measureAll(const QUrl &server, const QString &binaries, int runs,
                                  int seconds)
{
    PollCounter counter(quint16(server.port()));
    if (!counter.listen()) {
        std::fprintf(stderr, "no free port for the poll counter\n");
        return std::nullopt;
    }
    Windows windows;
    for (int run = 0; run < runs; ++run) {
        for (auto [place, measured] :
             {std::pair{quietPlace, &windows.quiet}, std::pair{waitingPlace, &windows.waiting}}) {
            const std::optional<Window> window = measure(server, counter, binaries, place, seconds);
            if (!window)
                return std::nullopt;
            measured->push_back(*window);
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

void printSummary(const Summary &summary, int polls)
{
    std::printf("%5.2f%% CPU, %2d polls, resident %6.1f -> %6.1f MiB, anonymous %+6.0f KiB, "
                "script heap %+6.0f KiB\n",
                summary.cpuPercent, polls, summary.residentStart / mebibyte,
                summary.residentEnd / mebibyte, summary.anonymousGrowth / kibibyte,
                summary.scriptHeapGrowth / kibibyte);
}

Summary summarize(const char *label, const std::vector<Window> &windows)
{
    std::vector<double> cpu;
    std::vector<double> residentStart;
    std::vector<double> residentEnd;
    std::vector<double> anonymousGrowth;
    std::vector<double> scriptHeapGrowth;
    std::vector<double> polls;
    std::printf("%s:\n", label);
    for (const Window &window : windows) {
        const Summary one{window.cpuPercent, double(window.start.resident),
                          double(window.end.resident),
                          double(window.end.anonymous - window.start.anonymous),
                          double(window.end.scriptHeap - window.start.scriptHeap)};
        std::printf("  run     ");
        printSummary(one, window.polls);
        cpu.push_back(one.cpuPercent);
        residentStart.push_back(one.residentStart);
        residentEnd.push_back(one.residentEnd);
        anonymousGrowth.push_back(one.anonymousGrowth);
        scriptHeapGrowth.push_back(one.scriptHeapGrowth);
        polls.push_back(window.polls);
    }
    const Summary summary{median(cpu), median(residentStart), median(residentEnd),
                          median(anonymousGrowth), median(scriptHeapGrowth)};
    std::printf("  median  ");
    printSummary(summary, int(median(polls)));
    return summary;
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
    parser.addOptions({runsOption, secondsOption});
    parser.process(app);
    const int runs = parser.value(runsOption).toInt();
    const int seconds = parser.value(secondsOption).toInt();
    if (runs < 1 || seconds < pollSeconds) {
        std::fprintf(stderr, "--runs must be 1 or more and --seconds %d or more\n", pollSeconds);
        return EXIT_FAILURE;
    }

    const QString binaries = QCoreApplication::applicationDirPath();
    QProcess server;
    const std::optional<QUrl> origin = startServer(server, binaries);
    if (!origin) {
        std::fprintf(stderr, "the local city server did not start\n");
        return EXIT_FAILURE;
    }
    const std::optional<Windows> windows = measureAll(*origin, binaries, runs, seconds);
    stop(server);
    if (!windows)
        return EXIT_FAILURE;

    std::printf("the panel in the workspace, polling every %d s: windows of %d s after %d "
                "polls, %d runs\n",
                pollSeconds, seconds, warmUpPolls, runs);
    const Summary idle = summarize("idle, no order waiting", windows->quiet);
    summarize("for reference, one order waiting (its countdown redrawn every second)",
              windows->waiting);
    const bool cpuMet = reportFigure("idle CPU", idle.cpuPercent, "% of one core", Bound::under, 1);
    const bool memoryMet = reportFigure("idle growth of anonymous memory outside the script heap",
                                        idle.anonymousGrowth / kibibyte, " KiB", Bound::atMost,
                                        growthLimit / kibibyte);
    return cpuMet && memoryMet ? EXIT_SUCCESS : EXIT_FAILURE;
}
