#pragma once

// Waiting for the next frame of a window, shared by the screen benchmarks.

#include <QEventLoop>
#include <QObject>
#include <QQuickWindow>
#include <QTimer>

// Asks the window for a frame and waits until it is swapped; false when none
// came within ten seconds.
inline bool waitForFrame(QQuickWindow &window)
{
    QEventLoop loop;
    bool shown = false;
    const auto swapped = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        shown = true;
        loop.quit();
    });
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    window.requestUpdate();
    loop.exec();
    QObject::disconnect(swapped);
    return shown;
}
