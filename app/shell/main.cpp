// tavrin-panel: the business panel. `--self-test` loads the whole window
// offscreen, checks that the first screen shows, and exits.
// `--report-first-frame` prints "first frame: SCREEN" once the window's first
// frame is on screen, for the start-up benchmark.

#include "appactivation.h"
#include "appid.h"
#include "launchwarmup.h"
#include "platform/allocatortuning.h"
#include "qttranslations.h"
#include "session/store.h"
#include "shell.h"
#include "startupstages.h"
#include "waylandinput.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMetaEnum>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>
#include <optional>

Q_IMPORT_QML_PLUGIN(Tavrin_CorePlugin)
Q_IMPORT_QML_PLUGIN(TavrinPlugin)

using namespace Qt::StringLiterals;

namespace {

// The phase whose screen the root shows, by its name.
QString screenOf(const QObject *root)
{
    if (!root)
        return {};
    return QString::fromLatin1(
        QMetaEnum::fromType<Store::Phase>().valueToKey(root->property("screen").toInt()));
}

// Succeeds once the root screen shows a phase other than loading.
int selfTest(Shell &shell)
{
    QObject *root = shell.window()->findChild<QObject *>(u"root"_s);
    if (!root) {
        std::fputs("self-test: no root screen\n", stderr);
        return 1;
    }
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(10'000);
    while (deadline.isActive() && screenOf(root) == u"loading"_s)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const QString screen = screenOf(root);
    std::printf("self-test: %s\n", qPrintable(screen));
    return screen == u"server"_s ? 0 : 1;
}

void reportFirstFrame(QQuickWindow *window)
{
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window] {
            StartupStages::mark("first frame");
            StartupStages::print();
            const QObject *root = window->findChild<QObject *>(u"root"_s);
            const QString screen = screenOf(root);
            std::printf("first frame: %s\n", qPrintable(screen));
            std::fflush(stdout);
        },
        Qt::SingleShotConnection);
}

// Reads the command line. Returns the exit status when the run ends here:
// after the help or the version (0), or a command line it cannot read (2).
std::optional<int> readArguments(QCommandLineParser &parser, const QStringList &arguments)
{
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s: %s\n%s", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(parser.errorText()), qPrintable(parser.helpText()));
        return 2;
    }
    if (parser.isSet(helpOption)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "%s: unexpected argument '%s'\n",
                     qPrintable(QCoreApplication::applicationName()),
                     qPrintable(parser.positionalArguments().constFirst()));
        return 2;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    StartupStages::mark("main");
    keepFreedMemoryForReuse();
    // The screens' controls take the Basic style. Named here rather than
    // through the controls library, so that the launch need not link it: the
    // warm-up loads it beside the main thread.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    chooseWaylandInputMethod();
    // Read before the application object: Qt's X11 plugin takes it from the
    // environment as it connects.
    const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    QApplication app(argc, argv);
    StartupStages::mark("application");
    app.setApplicationName(u"tavrin-panel"_s);
    app.setApplicationVersion(QStringLiteral(TAVRIN_VERSION));
    app.setDesktopFileName(appId);
    app.setLayoutDirection(Qt::RightToLeft);
    app.setQuitOnLastWindowClosed(false);

    // The arguments are read before any thread starts: an answer that ends
    // the process must not meet a thread inside a library.
    QCommandLineParser parser;
    const QCommandLineOption selfTestOption(u"self-test"_s);
    const QCommandLineOption firstFrameOption(u"report-first-frame"_s);
    parser.addOptions({selfTestOption, firstFrameOption});
    if (const std::optional<int> early = readArguments(parser, app.arguments()))
        return *early;
    const bool selfTesting = parser.isSet(selfTestOption);
    if (!installQtTranslations(app))
        qWarning("Qt's own Persian texts are missing: its dialogs speak English");
    LaunchWarmUp warmUp;

    // The self-test runs beside a panel that may be running: it claims
    // nothing.
    AppActivation activation;
    const QVariantMap launch =
        AppActivation::launchPlatformData(qgetenv("XDG_ACTIVATION_TOKEN"), startupId);
    if (!selfTesting && !activation.claim(launch))
        return 0;
    qunsetenv("XDG_ACTIVATION_TOKEN");
    StartupStages::mark("single instance");

    Shell shell(activation, warmUp);
    StartupStages::mark("store and desktop services");
    if (!shell.launch())
        return 1;
    if (parser.isSet(firstFrameOption))
        reportFirstFrame(shell.window());
    if (selfTesting)
        return selfTest(shell);
    return app.exec();
}
