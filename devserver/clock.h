#pragma once

#include <QDateTime>

namespace DevServer {

// Seconds since 1970-01-01 00:00 UTC with millisecond precision: the form in
// which every time travels and is stored.
inline double now()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

} // namespace DevServer
