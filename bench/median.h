#pragma once

// The middle value of a benchmark's measurements, and the quartiles around it
// that every figure is printed with.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// The value `fraction` of the way through the sorted values, interpolated
// between neighbours: 0.5 is the median, 0.25 and 0.75 the quartiles.
inline double quantile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::ranges::sort(values);
    const double at = fraction * double(values.size() - 1);
    const auto below = size_t(std::floor(at));
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (at - double(below)) * (values[above] - values[below]);
}

// The middle value; the mean of the two middle ones for an even count.
inline double median(std::vector<double> values)
{
    return quantile(std::move(values), 0.5);
}

// A median with its first and third quartiles: half of the measurements lie
// between `lower` and `upper`. A value measured once has no spread.
struct Spread {
    double median = 0;
    double lower = 0;
    double upper = 0;
    bool measuredOnce = false;

    static Spread once(double value) { return {value, value, value, true}; }

    Spread scaled(double factor) const
    {
        return {median * factor, lower * factor, upper * factor, measuredOnce};
    }
};

inline Spread spreadOf(const std::vector<double> &values)
{
    return {quantile(values, 0.5), quantile(values, 0.25), quantile(values, 0.75), false};
}
