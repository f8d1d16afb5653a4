// Start-up: tavrin-panel against the floor of the toolkit (bench_startup_floor,
// the smallest Qt Quick window), launched alternately in the same environment:
// offscreen, each launch with a fresh profile of its own. Measured per launch:
// the wall time from starting the process to its "first frame:" line, and its
// resident memory at that moment. The launches are interleaved pairs
// (pairs.h), one of each program a round, the one that goes first
// alternating. The panel, opening on the server screen, should take at most
// 1.5 times the floor's time (the median of the per-pair ratios) and at most
// 20 MB more memory (the median of the per-pair differences).
// Both programs mark the stages of their launch on the monotonic clock before
// that line ("stage: NAME NANOSECONDS"); the medians of the marks, counted
// from the start of the process, show where the time goes.

#include "benchprofile.h"
#include "figure.h"
#include "median.h"
#include "pairs.h"
#include "processstats.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int firstFrameTimeoutMs = 30'000;
constexpr double megabyte = 1e6;

// A mark of the launch: the milliseconds from starting the process.
struct Stage {
    QByteArray name;
    double milliseconds = 0;
};

struct StageTimes {
    QByteArray name;
    std::vector<double> milliseconds;
};

struct Program {
    const char *label;
    QString path;
    QStringList arguments;
    QString expectedScreen; // what its "first frame:" line names
    std::vector<double> milliseconds;
    std::vector<double> residentBytes;
    std::vector<StageTimes> stages; // in the order the program marks them
};

struct Launch {
    double milliseconds = 0;
    double residentBytes = 0;
    std::vector<Stage> stages;
};

long long monotonicNanoseconds()
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return time.tv_sec * 1'000'000'000LL + time.tv_nsec;
}

// Reads "stage: NAME NANOSECONDS" into a stage counted from `start`.
std::optional<Stage> stageOf(const QByteArray &line, long long start)
{
    static constexpr QByteArrayView prefix = "stage: ";
    const qsizetype lastSpace = line.lastIndexOf(' ');
    if (!line.startsWith(prefix) || lastSpace <= prefix.size())
        return std::nullopt;
    bool ok = false;
    const long long at = line.mid(lastSpace + 1).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return Stage{line.mid(prefix.size(), lastSpace - prefix.size()), double(at - start) / 1e6};
}

// Starts the program, waits for its first-frame line, reads its memory and
// kills it. Nothing when it did not show the expected screen in time.
std::optional<Launch> launch(const Program &program, const QProcessEnvironment &environment)
{
    QTemporaryDir profile;
    if (!profile.isValid())
        return std::nullopt;
    QProcess process;
    process.setProcessEnvironment(profileEnvironment(environment, profile.path()));

    std::vector<Stage> stages;
    QByteArray line;
    QElapsedTimer timer;
    const long long start = monotonicNanoseconds();
    timer.start();
    process.start(program.path, program.arguments);
    while (timer.elapsed() < firstFrameTimeoutMs) {
        if (!process.canReadLine() &&
            !process.waitForReadyRead(int(firstFrameTimeoutMs - timer.elapsed())))
            break;
        if (!process.canReadLine())
            continue;
        line = process.readLine().trimmed();
        if (const std::optional<Stage> stage = stageOf(line, start))
            stages.push_back(*stage);
        else
            break;
    }
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
    const std::optional<ProcessStats::Memory> memory = ProcessStats::memory(process.processId());
    process.kill();
    process.waitForFinished();

    const QByteArray expected = "first frame: " + program.expectedScreen.toUtf8();
    if (line != expected || !memory) {
        std::fprintf(stderr, "%s: expected \"%s\", got \"%s\"\n%s\n", program.label,
                     expected.constData(), line.constData(),
                     process.readAllStandardError().constData());
        return std::nullopt;
    }
    return Launch{milliseconds, double(memory->resident), std::move(stages)};
}

void addStages(Program &program, const std::vector<Stage> &stages)
{
    for (const Stage &stage : stages) {
        auto known = std::ranges::find(program.stages, stage.name, &StageTimes::name);
        if (known == program.stages.end())
            known = program.stages.insert(known, StageTimes{stage.name, {}});
        known->milliseconds.push_back(stage.milliseconds);
    }
}

// Each mark's median time from the start of the process, and the time since
// the mark before it.
void printStages(const Program &program)
{
    std::printf("%s stages (median ms from the start of the process, and since the mark "
                "before):\n",
                program.label);
    double previous = 0;
    for (const StageTimes &stage : program.stages) {
        const double at = median(stage.milliseconds);
        std::printf("  %-28s %7.1f  %+6.1f\n", stage.name.constData(), at, at - previous);
        previous = at;
    }
}

void printProgram(const Program &program)
{
    const Spread time = spreadOf(program.milliseconds);
    const Spread memory = spreadOf(program.residentBytes).scaled(1 / megabyte);
    const auto [fastest, slowest] = std::ranges::minmax(program.milliseconds);
    std::printf("%-6s %8.1f ms (spread %.1f to %.1f, fastest %.1f, slowest %.1f), %6.1f MB "
                "resident (spread %.1f to %.1f)\n",
                program.label, time.median, time.lower, time.upper, fastest, slowest, memory.median,
                memory.lower, memory.upper);
}

// Launches the program once and keeps its figures; its milliseconds to the
// first frame, or nothing when it did not show it.
std::optional<double> measureLaunch(Program &program, const QProcessEnvironment &environment)
{
    const std::optional<Launch> measured = launch(program, environment);
    if (!measured)
        return std::nullopt;
    program.milliseconds.push_back(measured->milliseconds);
    program.residentBytes.push_back(measured->residentBytes);
    addStages(program, measured->stages);
    return measured->milliseconds;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption runsOption(u"runs"_s, u"Pairs of launches (default 16)."_s, u"N"_s,
                                        u"16"_s);
    parser.addOption(runsOption);
    parser.process(app);
    const int runs = parser.value(runsOption).toInt();
    if (runs < 1) {
        std::fprintf(stderr, "--runs must be 1 or more\n");
        return EXIT_FAILURE;
    }

    const QDir binaries(QCoreApplication::applicationDirPath());
    Program floor{"floor", binaries.filePath(u"bench_startup_floor"_s), {}, u"floor"_s, {}, {}, {}};
    Program panel{"panel",
                  binaries.filePath(u"tavrin-panel"_s),
                  {u"--report-first-frame"_s},
                  u"server"_s,
                  {},
                  {},
                  {}};

    // One cache folder for every launch, filled by an uncounted first launch
    // of each, as on a machine where both have run before.
    QTemporaryDir cache;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"XDG_CACHE_HOME"_s, cache.path());

    for (Program *program : {&floor, &panel}) {
        if (!launch(*program, environment))
            return EXIT_FAILURE;
    }
    const std::optional<Pairs> times = measurePairs(
        runs, [&] { return measureLaunch(panel, environment); },
        [&] { return measureLaunch(floor, environment); });
    if (!times)
        return EXIT_FAILURE;
    // Both programs launch once a round, so their memory pairs up as well.
    const Pairs memory{panel.residentBytes, floor.residentBytes};

    std::printf("start-up to the first frame, offscreen, fresh profile (%d interleaved pairs of "
                "launches)\n",
                runs);
    printProgram(floor);
    printProgram(panel);
    printStages(floor);
    printStages(panel);
    const bool timeMet = reportFigure("start-up time, panel / floor", spreadOf(times->ratios()), "",
                                      Bound::atMost, 1.5);
    const bool memoryMet =
        reportFigure("resident memory at the first frame, panel - floor",
                     spreadOf(memory.differences()).scaled(1 / megabyte), " MB", Bound::atMost, 20);
    return timeMet && memoryMet ? EXIT_SUCCESS : EXIT_FAILURE;
}
