// Start-up: tavrin-panel against the floor of the toolkit (bench_startup_floor,
// the smallest Qt Quick window), launched alternately in the same environment:
// offscreen, each launch with a fresh profile of its own. Measured per launch:
// the wall time from starting the process to its "first frame:" line, and its
// resident memory at that moment. The panel, opening on the server screen,
// should take at most 1.5 times the floor's time and at most 40 MB more memory.

#include "benchprofile.h"
#include "figure.h"
#include "median.h"
#include "processstats.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int firstFrameTimeoutMs = 30'000;
constexpr double megabyte = 1e6;

struct Program {
    const char *label;
    QString path;
    QStringList arguments;
    QString expectedScreen; // what its "first frame:" line names
    std::vector<double> milliseconds;
    std::vector<double> residentBytes;
};

struct Launch {
    double milliseconds = 0;
    double residentBytes = 0;
};

// Starts the program, waits for its first-frame line, reads its memory and
// kills it. Nothing when it did not show the expected screen in time.
std::optional<Launch> launch(const Program &program, const QProcessEnvironment &environment)
{
    QTemporaryDir profile;
    if (!profile.isValid())
        return std::nullopt;
    QProcess process;
    process.setProcessEnvironment(profileEnvironment(environment, profile.path()));

    QElapsedTimer timer;
    timer.start();
    process.start(program.path, program.arguments);
    while (!process.canReadLine() && timer.elapsed() < firstFrameTimeoutMs) {
        if (!process.waitForReadyRead(int(firstFrameTimeoutMs - timer.elapsed())))
            break;
    }
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
    const std::optional<ProcessStats::Memory> memory = ProcessStats::memory(process.processId());
    const QByteArray line = process.readLine().trimmed();
    process.kill();
    process.waitForFinished();

    const QByteArray expected = "first frame: " + program.expectedScreen.toUtf8();
    if (line != expected || !memory) {
        std::fprintf(stderr, "%s: expected \"%s\", got \"%s\"\n%s\n", program.label,
                     expected.constData(), line.constData(),
                     process.readAllStandardError().constData());
        return std::nullopt;
    }
    return Launch{milliseconds, double(memory->resident)};
}

void printProgram(const Program &program)
{
    const auto [fastest, slowest] = std::ranges::minmax(program.milliseconds);
    std::printf("%-6s %8.1f ms (fastest %.1f, slowest %.1f), %6.1f MB resident\n", program.label,
                median(program.milliseconds), fastest, slowest,
                median(program.residentBytes) / megabyte);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption runsOption(u"runs"_s, u"Launches of each program (default 11)."_s,
                                        u"N"_s, u"11"_s);
    parser.addOption(runsOption);
    parser.process(app);
    const int runs = parser.value(runsOption).toInt();
    if (runs < 1) {
        std::fprintf(stderr, "--runs must be 1 or more\n");
        return EXIT_FAILURE;
    }

    const QDir binaries(QCoreApplication::applicationDirPath());
    Program floor{"floor", binaries.filePath(u"bench_startup_floor"_s), {}, u"floor"_s, {}, {}};
    Program panel{
        "panel", binaries.filePath(u"tavrin-panel"_s), {u"--report-first-frame"_s}, u"server"_s, {},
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
    for (int run = 0; run < runs; ++run) {
        for (Program *program : {&floor, &panel}) {
            const std::optional<Launch> measured = launch(*program, environment);
            if (!measured)
                return EXIT_FAILURE;
            program->milliseconds.push_back(measured->milliseconds);
            program->residentBytes.push_back(measured->residentBytes);
        }
    }

    std::printf("start-up to the first frame, offscreen, fresh profile (median of %d launches "
                "each, alternating)\n",
                runs);
    printProgram(floor);
    printProgram(panel);
    const bool timeMet = reportFigure("start-up time, panel / floor",
                                      median(panel.milliseconds) / median(floor.milliseconds), "",
                                      Bound::atMost, 1.5);
    const bool memoryMet =
        reportFigure("resident memory at the first frame, panel - floor",
                     (median(panel.residentBytes) - median(floor.residentBytes)) / megabyte, " MB",
                     Bound::atMost, 40);
    return timeMet && memoryMet ? EXIT_SUCCESS : EXIT_FAILURE;
}
