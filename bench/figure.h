#pragma once

// The one line in which a benchmark states a figure that has a target:
//   figure: NAME = VALUE UNIT (target at most LIMIT UNIT): pass
// scripts/bench gathers these lines into its summary.

#include <cstdio>

enum class Bound { atMost, under };

// Prints the line and returns whether the figure met its target. `unit` is
// written straight after the number, so give it its leading space.
inline bool reportFigure(const char *name, double value, const char *unit, Bound bound,
                         double limit)
{
    const bool met = bound == Bound::atMost ? value <= limit : value < limit;
    std::printf("figure: %s = %.2f%s (target %s %.2f%s): %s\n", name, value, unit,
                bound == Bound::atMost ? "at most" : "under", limit, unit, met ? "pass" : "FAIL");
    std::fflush(stdout);
    return met;
}
