#include "fakeplatform.h"

#include <algorithm>

ManualClock::~ManualClock()
{
    // Waits still pending end as if their time had come, so that no
    // coroutine stays suspended for ever. Their code checks, as it must
    // after any wait, whether what it works for is still there.
    while (!m_sleepers.isEmpty())
        m_sleepers.takeFirst().handle.resume();
}

QCoro::Task<> ManualClock::sleep(std::chrono::milliseconds duration)
{
    co_await Awaiter{this, instant + double(duration.count()) / 1000.0};
}

void ManualClock::repeat(std::chrono::milliseconds interval, QObject *context,
                         std::function<void()> tick)
{
    const double seconds = double(interval.count()) / 1000.0;
    m_repeaters.append({seconds, instant + seconds, context, std::move(tick)});
}

void ManualClock::advance(std::chrono::milliseconds duration)
{
    const double end = instant + double(duration.count()) / 1000.0;
    for (;;) {
        // The earliest thing due by `end`: a wait or a tick.
        double due = end;
        for (const Sleeper &sleeper : m_sleepers)
            due = std::min(due, sleeper.due);
        for (const Repeater &repeater : m_repeaters)
            due = std::min(due, repeater.next);
        instant = due;

        bool ran = false;
        for (qsizetype i = 0; i < m_sleepers.size();) {
            if (m_sleepers[i].due <= instant) {
                const std::coroutine_handle<> handle = m_sleepers.takeAt(i).handle;
                handle.resume();
                ran = true;
            } else {
                ++i;
            }
        }
        for (qsizetype i = 0; i < m_repeaters.size(); ++i) {
            if (m_repeaters[i].next > instant)
                continue;
            m_repeaters[i].next += m_repeaters[i].interval;
            if (m_repeaters[i].context) {
                const std::function<void()> tick = m_repeaters[i].tick;
                tick();
            }
            ran = true;
        }
        if (!ran && instant >= end)
            return;
    }
}
