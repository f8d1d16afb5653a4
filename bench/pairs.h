#pragma once

// A comparison measured as interleaved pairs. Each round measures both sides
// back to back, and the side that goes first alternates from round to round,
// so that what else the machine is doing weighs on both sides of a pair
// alike and a slow drift (warming caches, a build starting next door) falls
// once on each side. The comparison is then the median of the per-pair
// ratios (or differences) with its quartiles, not a ratio of two medians
// taken at different times.

#include "median.h"

#include <QElapsedTimer>

#include <cstddef>
#include <optional>
#include <vector>

struct Pairs {
    // One measurement of each side per round, in round order.
    std::vector<double> subject;
    std::vector<double> baseline;

    // subject / baseline, per pair.
    std::vector<double> ratios() const
    {
        std::vector<double> result;
        for (size_t round = 0; round < subject.size(); ++round)
            result.push_back(subject[round] / baseline[round]);
        return result;
    }

    // subject - baseline, per pair.
    std::vector<double> differences() const
    {
        std::vector<double> result;
        for (size_t round = 0; round < subject.size(); ++round)
            result.push_back(subject[round] - baseline[round]);
        return result;
    }
};

// Measures `rounds` pairs. Each side is a callable returning its measurement
// (anything std::optional<double> can be made from); a side returning
// nothing ends the run and nothing is returned. Even rounds take the subject
// first, odd rounds the baseline.
template <typename Subject, typename Baseline>
std::optional<Pairs> measurePairs(int rounds, Subject subject, Baseline baseline)
{
    Pairs pairs;
    for (int round = 0; round < rounds; ++round) {
        std::optional<double> subjectValue;
        std::optional<double> baselineValue;
        if (round % 2 == 0) {
            subjectValue = subject();
            baselineValue = subjectValue ? std::optional<double>(baseline()) : std::nullopt;
        } else {
            baselineValue = baseline();
            subjectValue = baselineValue ? std::optional<double>(subject()) : std::nullopt;
        }
        if (!subjectValue || !baselineValue)
            return std::nullopt;
        pairs.subject.push_back(*subjectValue);
        pairs.baseline.push_back(*baselineValue);
    }
    return pairs;
}

// The milliseconds `work` takes, once.
template <typename Work> double millisecondsOf(Work work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}
