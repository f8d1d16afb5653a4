/*
 * Flattens the optional account into a plain value for QML, so that bindings read fields instead
 * of testing for null.
 */
#pragma once

#include "records.h"

#include <QObject>
#include <QString>

#include <optional>

// The signed-in account.
class AccountView {
    Q_GADGET
    Q_PROPERTY(bool present MEMBER present CONSTANT)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString username MEMBER username CONSTANT)

public:
    bool present = false;
    QString id;
    QString username;

    static AccountView of(const std::optional<Me> &me)
    {
        // No account gives the default view: `present` false and both strings empty.
        if (!me)
            return {};
        return {.present = true, .id = me->id, .username = me->username};
    }
    bool operator==(const AccountView &) const = default;
};
