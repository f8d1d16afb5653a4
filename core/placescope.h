#pragma once

#include <QtGlobal>

// A generation counter that makes late results harmless: work remembers the
// generation it started in and drops its result once the scope has moved on.
struct PlaceScope {
    qint64 generation = 0;

    // Never wraps: counting past the largest 64-bit value cannot happen in practice.
    void advance() { ++generation; }
    bool isCurrent(qint64 g) const { return g == generation; }

    bool operator==(const PlaceScope &) const = default;
};
