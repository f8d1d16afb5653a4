#pragma once

// Fa for the screens: the Persian text of every number, price, time, day and
// countdown shown, as the QML singleton Fa of Tavrin.Core.

#include <QObject>
#include <QString>

class FaBridge : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE static QString number(qint64 value);
    Q_INVOKABLE static QString money(qint64 toman);
    Q_INVOKABLE static QString clock(double instant);
    Q_INVOKABLE static QString day(const QString &dayText);
    Q_INVOKABLE static QString countdown(qint64 seconds);
};
