#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

// The pending yes/no question as QML reads it; an absent question has every
// field empty.
class ConfirmView {
    Q_GADGET
    Q_PROPERTY(bool present MEMBER present CONSTANT)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString message MEMBER message CONSTANT)

public:
    bool present = false;
    QString id;
    QString message;

    static ConfirmView of(const QUuid &id, const QString &message)
    {
        return {.present = true, .id = id.toString(QUuid::WithoutBraces), .message = message};
    }
    bool operator==(const ConfirmView &) const = default;
};
