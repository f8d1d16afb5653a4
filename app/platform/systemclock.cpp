/*
 * Reads wall time as fractional seconds and waits on Qt timers, which need a running event loop.
 */
#include "systemclock.h"

#include <QDateTime>
#include <QTimer>

#include <QCoroTimer>

double SystemClock::now() const
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

QCoro::Task<> SystemClock::sleep(std::chrono::milliseconds duration)
{
    co_await QCoro::sleepFor(duration);
}

void SystemClock::repeat(std::chrono::milliseconds interval, QObject *context,
                         std::function<void()> tick)
{
    // Owned by `context`: the timer goes with it, so no tick outlives it.
    auto *timer = new QTimer(context);
    timer->setTimerType(Qt::CoarseTimer);
    QObject::connect(timer, &QTimer::timeout, context, std::move(tick));
    timer->start(interval);
}
