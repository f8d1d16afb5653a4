#pragma once

// The life of a stand-in peer that a test runs as a process of its own: it
// tells the test it is ready on its standard output, and ends when the test
// closes its standard input, so that it never outlives the test.

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace StandInLife {

inline int runUntilInputCloses(QCoreApplication &app, bool sayReady = true)
{
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char byte;
        if (::read(STDIN_FILENO, &byte, 1) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    if (sayReady) {
        std::puts("ready");
        std::fflush(stdout);
    }
    return app.exec();
}

} // namespace StandInLife
