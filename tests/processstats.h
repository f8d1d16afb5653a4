#pragma once

// What /proc tells about a process of this user, this one included.

#include <QtGlobal>

#include <optional>

namespace ProcessStats {

// Resident memory in bytes.
struct Memory {
    qint64 resident = 0;   // VmRSS: everything, mapped files included
    qint64 anonymous = 0;  // anonymous pages (heap, stacks, written library data)
                           // outside the QML script heap
    qint64 scriptHeap = 0; // the QML engine's garbage-collected heap
};

// Nothing when the process is gone.
std::optional<Memory> memory(qint64 pid);

// CPU time used so far by every thread of the process, user and system.
std::optional<double> cpuSeconds(qint64 pid);

} // namespace ProcessStats
