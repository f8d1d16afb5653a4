#pragma once

// The one line in which a benchmark states a figure that has a target, with
// the quartiles of what it was measured from:
//   figure: NAME = VALUE UNIT (spread LOWER to UPPER) (target at most LIMIT UNIT): pass
// The median decides pass or FAIL. When the spread between the quartiles
// lies on both sides of the target, the line ends in ", spread crosses
// target": a warning that the verdict rests on this run's noise, which does
// not fail the run on its own. scripts/bench gathers these lines into its
// summary.

#include "median.h"

#include <cstdio>

enum class Bound { atMost, under };

inline bool meets(double value, Bound bound, double limit)
{
    return bound == Bound::atMost ? value <= limit : value < limit;
}

// Prints the line and returns whether the figure's median met its target.
// `unit` is written straight after each number, so give it its leading space.
inline bool reportFigure(const char *name, const Spread &value, const char *unit, Bound bound,
                         double limit)
{
    const bool met = meets(value.median, bound, limit);
    const bool crosses =
        !value.measuredOnce && meets(value.lower, bound, limit) != meets(value.upper, bound, limit);
    std::printf("figure: %s = %.2f%s ", name, value.median, unit);
    if (value.measuredOnce)
        std::printf("(measured once)");
    else
        std::printf("(spread %.2f to %.2f%s)", value.lower, value.upper, unit);
    std::printf(" (target %s %.2f%s): %s%s\n", bound == Bound::atMost ? "at most" : "under", limit,
                unit, met ? "pass" : "FAIL", crosses ? ", spread crosses target" : "");
    std::fflush(stdout);
    return met;
}

// A measurement shown beside the figures, for reference: its median and
// quartiles, to three decimals.
inline void printMeasurement(const char *label, const Spread &value, const char *unit)
{
    std::printf("%s %8.3f%s (spread %.3f to %.3f)\n", label, value.median, unit, value.lower,
                value.upper);
}
