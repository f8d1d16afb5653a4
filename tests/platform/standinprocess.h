#pragma once

// A desktop service's stand-in in a process of its own, as a test runs it: it
// prints "ready" once it owns its name on the session bus, and ends when its
// standard input closes, so that it never outlives the test.

#include <QProcess>
#include <QString>
#include <QStringList>

class StandInProcess {
public:
    StandInProcess() = default;
    StandInProcess(const StandInProcess &) = delete;
    StandInProcess &operator=(const StandInProcess &) = delete;
    // Closes its standard input and waits for it to end.
    ~StandInProcess();

    // Starts `program` and waits until it owns its name.
    [[nodiscard]] bool start(const QString &program, const QStringList &arguments);

private:
    QProcess m_process;
};
