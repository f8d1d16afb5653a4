#pragma once

// Marks the moments of the launch on the system's monotonic clock, the clock
// a launching process shares with the program it starts, so that the start-up
// benchmark can tell where the time to the first frame goes. Marking is
// cheap; the marks are printed only when asked.

#include <array>
#include <cstdio>
#include <ctime>

class StartupStages {
public:
    static void mark(const char *stage)
    {
        Marks &marks = all();
        if (marks.count < marks.stages.size())
            marks.stages[marks.count++] = {stage, now()};
    }

    // One line per mark, "stage: NAME NANOSECONDS", in the order marked.
    static void print()
    {
        const Marks &marks = all();
        for (std::size_t i = 0; i < marks.count; ++i)
            std::printf("stage: %s %lld\n", marks.stages[i].name, marks.stages[i].nanoseconds);
        std::fflush(stdout);
    }

private:
    struct Mark {
        const char *name = nullptr;
        long long nanoseconds = 0;
    };
    struct Marks {
        std::array<Mark, 24> stages{};
        std::size_t count = 0;
    };

    static Marks &all()
    {
        static Marks marks;
        return marks;
    }

    static long long now()
    {
        timespec time{};
        clock_gettime(CLOCK_MONOTONIC, &time);
        return time.tv_sec * 1'000'000'000LL + time.tv_nsec;
    }
};
