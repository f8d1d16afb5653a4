/*
 * Carries the sales report to the interface as a plain value: of() turns the optional report into
 * finished texts once, and the properties only read them.
 */
#pragma once

#include "records.h"

#include <QObject>
#include <QString>

#include <optional>

// The sales report's summary, its numbers already written in Persian digits.
class SalesSummaryView {
    Q_GADGET
    Q_PROPERTY(bool loaded MEMBER loaded CONSTANT)
    Q_PROPERTY(QString from MEMBER from CONSTANT)
    Q_PROPERTY(QString to MEMBER to CONSTANT)
    Q_PROPERTY(QString completedCount MEMBER completedCount CONSTANT)
    Q_PROPERTY(QString completedValue MEMBER completedValue CONSTANT)
    Q_PROPERTY(QString completedAverage MEMBER completedAverage CONSTANT)
    Q_PROPERTY(QString rejected MEMBER rejected CONSTANT)
    Q_PROPERTY(QString cancelled MEMBER cancelled CONSTANT)
    Q_PROPERTY(QString expired MEMBER expired CONSTANT)
    Q_PROPERTY(QString notDelivered MEMBER notDelivered CONSTANT)
    Q_PROPERTY(QString rangeLine MEMBER rangeLine CONSTANT)

public:
    // Tells a missing report, where the texts are empty, from a loaded one whose counts are zero.
    bool loaded = false;
    // The range's day texts are copied from the report unformatted; rangeLine holds the readable
    // form.
    QString from;
    QString to;
    QString completedCount;
    QString completedValue;
    QString completedAverage;
    QString rejected;
    QString cancelled;
    QString expired;
    // The three counts in one line, each held to its word.
    QString notDelivered;
    // Names a single day when both ends of the range are equal.
    QString rangeLine;

    static SalesSummaryView of(const std::optional<Sales> &sales);
    bool operator==(const SalesSummaryView &) const = default;
};
