#pragma once

#include <QCoroTask>

#include <chrono>
#include <functional>

class QObject;

// Time as the store sees it: the present instant, waits and a repeating tick.
// Tests drive a manual clock instead of waiting real seconds.
class Clock {
public:
    virtual ~Clock() = default;

    // Seconds since 1970-01-01 00:00 UTC.
    virtual double now() const = 0;
    // Resumes the awaiting coroutine after `duration`, never blocking.
    virtual QCoro::Task<> sleep(std::chrono::milliseconds duration) = 0;
    // Calls `tick` every `interval` until `context` is destroyed.
    virtual void repeat(std::chrono::milliseconds interval, QObject *context,
                        std::function<void()> tick) = 0;
};
