#include "processusage.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <sys/resource.h>
#include <unistd.h>

namespace ProcessUsage {

std::optional<qint64> residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Sizes in pages: the whole program, then the resident part.
    const QList<QByteArray> fields = statm.readLine().simplified().split(' ');
    bool isNumber = false;
    const qint64 pages = fields.size() > 1 ? fields[1].toLongLong(&isNumber) : 0;
    if (!isNumber)
        return std::nullopt;
    return pages * sysconf(_SC_PAGESIZE);
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &time) {
        return double(time.tv_sec) + double(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace ProcessUsage
