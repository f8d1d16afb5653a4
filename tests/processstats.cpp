#include "processstats.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>

#include <unistd.h>

namespace ProcessStats {

namespace {

std::optional<QByteArray> procFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1StringView(name)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// The number of kB in a "Name:   1234 kB" line, in bytes.
std::optional<qint64> kibField(const QByteArray &line, qsizetype nameLength)
{
    bool valid = false;
    const qint64 kib = line.mid(nameLength).trimmed().split(' ').value(0).toLongLong(&valid);
    return valid ? std::optional(kib * 1024) : std::nullopt;
}

} // namespace

std::optional<Memory> memory(qint64 pid)
{
    const std::optional<QByteArray> status = procFile(pid, "status");
    const std::optional<QByteArray> maps = procFile(pid, "smaps");
    if (!status || !maps)
        return std::nullopt;

    Memory memory;
    for (const QByteArray &line : status->split('\n')) {
        if (line.startsWith("VmRSS:"))
            memory.resident = kibField(line, 6).value_or(0);
    }
    // Each mapping starts with a line "START-END PERMS OFFSET DEVICE INODE
    // PATH", followed by "Field: value" lines, "Anonymous:" among them. The
    // QML engine keeps its garbage-collected heap in memory files named
    // "JSGCHeap".
    bool inScriptHeap = false;
    for (const QByteArray &line : maps->split('\n')) {
        const QByteArray firstWord = line.left(line.indexOf(' '));
        if (firstWord == "Anonymous:")
            (inScriptHeap ? memory.scriptHeap : memory.anonymous) += kibField(line, 10).value_or(0);
        else if (!firstWord.endsWith(':'))
            inScriptHeap = line.contains(" /memfd:JSGCHeap");
    }
    if (memory.resident == 0)
        return std::nullopt;
    return memory;
}

std::optional<double> cpuSeconds(qint64 pid)
{
    const std::optional<QByteArray> stat = procFile(pid, "stat");
    if (!stat)
        return std::nullopt;
    // The command name in parentheses may hold spaces; the fields after it
    // start with the state (field 3), so utime and stime (fields 14 and 15)
    // are the 12th and 13th after it.
    const qsizetype nameEnd = stat->lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    const QByteArrayList fields = stat->mid(nameEnd + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    bool userValid = false;
    bool systemValid = false;
    const qint64 ticks = fields[11].toLongLong(&userValid) + fields[12].toLongLong(&systemValid);
    if (!userValid || !systemValid)
        return std::nullopt;
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

} // namespace ProcessStats
