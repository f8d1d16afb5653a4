// tavrin-panel: the business panel. `--self-test` loads the whole window
// offscreen, checks that the first screen shows, and exits.
// `--report-first-frame` prints "first frame: SCREEN" once the window's first
// frame is on screen, for the start-up benchmark.

#include "launchwarmup.h"
#include "platform/allocatortuning.h"
#include "session/store.h"
#include "shell.h"
#include "singleinstance.h"
#include "startupstages.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMetaEnum>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>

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

} // namespace

int main(int argc, char *argv[])
{
    StartupStages::mark("main");
    keepFreedMemoryForReuse();
    // The screens' controls take the Basic style. Named here rather than
    // through the controls library, so that the launch need not link it: the
    // warm-up loads it beside the main thread.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    QApplication app(argc, argv);
    StartupStages::mark("application");
    LaunchWarmUp warmUp;
    app.setApplicationName(u"tavrin-panel"_s);
    app.setDesktopFileName(u"tavrin-panel"_s);
    app.setLayoutDirection(Qt::RightToLeft);
    app.setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    const QCommandLineOption selfTestOption(u"self-test"_s);
    const QCommandLineOption firstFrameOption(u"report-first-frame"_s);
    parser.addOptions({selfTestOption, firstFrameOption});
    parser.process(app);
    const bool selfTesting = parser.isSet(selfTestOption);

    SingleInstance instance(selfTesting ? SingleInstance::defaultName() + u"-self-test"_s
                                        : SingleInstance::defaultName());
    if (!instance.claim(qgetenv("XDG_ACTIVATION_TOKEN")))
        return 0;
    qunsetenv("XDG_ACTIVATION_TOKEN");
    StartupStages::mark("single instance");

    Shell shell(instance, warmUp);
    StartupStages::mark("store and desktop services");
    if (!shell.launch())
        return 1;
    if (parser.isSet(firstFrameOption))
        reportFirstFrame(shell.window());
    if (selfTesting)
        return selfTest(shell);
    return app.exec();
}
