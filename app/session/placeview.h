/*
 * A plain value that QML reads in place of an optional Panel; of() builds it.
 */
#pragma once

#include "records.h"

#include <QObject>
#include <QString>

#include <optional>

// The chosen place, its title as shown and its role in words.
class PlaceView {
    Q_GADGET
    Q_PROPERTY(bool present MEMBER present CONSTANT)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(PlaceRole::Kind role MEMBER role CONSTANT)
    Q_PROPERTY(bool isOwner MEMBER isOwner CONSTANT)
    Q_PROPERTY(QString roleName MEMBER roleName CONSTANT)

public:
    // While this is false, a view from of() has empty strings, role Other and isOwner false.
    bool present = false;
    QString id;
    QString title;
    PlaceRole::Kind role = PlaceRole::Kind::Other;
    bool isOwner = false;
    QString roleName;

    static PlaceView of(const std::optional<Panel> &place);
    // Compares every field, so a new title or role makes two views of one place unequal.
    bool operator==(const PlaceView &) const = default;
};
