/*
 * Ties a child process to this object: start() waits for its ready line, and the destructor closes
 * its input, killing it after five seconds.
 */
#include "standinprocess.h"

#include <QDeadlineTimer>

StandInProcess::~StandInProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished();
}

bool StandInProcess::start(const QString &program, const QStringList &arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, arguments);
    const QDeadlineTimer deadline(10'000);
    while (!m_process.canReadLine()) {
        // Each wait gets only what remains of the ten seconds, so partial output can't extend
        // them.
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired() ||
            !m_process.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return m_process.readLine().trimmed() == "ready";
}
