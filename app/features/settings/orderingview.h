/*
 * Flattens the optional ordering settings into a value that the interface can read without testing
 * for absence.
 */
#pragma once

#include "records.h"

#include <QObject>

#include <optional>

// The chosen place's ordering settings.
class OrderingView {
    Q_GADGET
    Q_PROPERTY(bool loaded MEMBER loaded CONSTANT)
    Q_PROPERTY(bool enabled MEMBER enabled CONSTANT)
    Q_PROPERTY(bool open MEMBER open CONSTANT)
    Q_PROPERTY(qint64 replySeconds MEMBER replySeconds CONSTANT)

public:
    // False means no settings are held, so the false and zero values below say nothing about the
    // place.
    bool loaded = false;
    bool enabled = false;
    bool open = false;
    // In seconds; PlaceSettings derives the minutes.
    qint64 replySeconds = 0;

    static OrderingView of(const std::optional<Ordering> &ordering)
    {
        if (!ordering)
            return {};
        return {.loaded = true,
                .enabled = ordering->enabled,
                .open = ordering->open,
                .replySeconds = ordering->replySeconds};
    }
    bool operator==(const OrderingView &) const = default;
};
