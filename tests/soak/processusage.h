#pragma once

// What this process costs the machine, read from the kernel.

#include <QtGlobal>

#include <optional>

namespace ProcessUsage {

// The resident set in bytes (/proc/self/statm); nothing when it cannot be read.
std::optional<qint64> residentBytes();

// Processor time spent so far, user and system together, in seconds.
double cpuSeconds();

} // namespace ProcessUsage
