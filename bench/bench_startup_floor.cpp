// The floor of the start-up benchmark: the smallest Qt Quick application,
// loaded the way the panel loads its window (a QML module compiled into the
// executable, read by a QQmlApplicationEngine). It prints "first frame: floor"
// once its first frame is on screen, after the marks of its launch stages, as
// `tavrin-panel --report-first-frame` does, and then runs until it is killed.

#include "startupstages.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    StartupStages::mark("main");
    QGuiApplication app(argc, argv);
    StartupStages::mark("application");
    QQmlApplicationEngine engine;
    StartupStages::mark("QML engine");
    engine.load(QUrl(u"qrc:/qt/qml/StartupFloor/FloorWindow.qml"_s));
    StartupStages::mark("window loaded");
    const QList<QObject *> roots = engine.rootObjects();
    auto *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!window)
        return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            StartupStages::mark("first frame");
            StartupStages::print();
            std::printf("first frame: floor\n");
            std::fflush(stdout);
        },
        Qt::SingleShotConnection);
    return app.exec();
}
