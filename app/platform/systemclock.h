/*
 * Declares a clock giving wall time in seconds, with single and repeated waits on Qt timers.
 */
#pragma once

#include "clock.h"

// The computer's clock and Qt's timers.
class SystemClock final : public Clock {
public:
    double now() const override;
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;
    void repeat(std::chrono::milliseconds interval, QObject *context,
                std::function<void()> tick) override;
};
