#pragma once

// What assistive technology sees of the screens and what it can do with
// them, asked in-process through the same interfaces that the platform
// bridge (AT-SPI) asks. The Quick tests reach it as the QML singleton
// `Accessibility` of the module Tavrin.Test.
//
// The offscreen platform never turns accessibility on by itself, and the
// controls give themselves a role only once it is on; so every call first
// turns it on, as a screen reader starting up does, which reaches the
// controls made since the last call too.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class AccessibilityProbe : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // {name, description, role, focusable, focused, invisible, disabled,
    // checked, passwordEdit, actions} of one item; an empty map when it has
    // no accessible face.
    Q_INVOKABLE static QVariantMap describe(QObject *item);
    // The actions that assistive technology is offered on `item`.
    Q_INVOKABLE static QStringList actions(QObject *item);
    // Does one action the way a screen reader does it. False when the item
    // does not offer that action.
    Q_INVOKABLE static bool act(QObject *item, const QString &action);
    Q_INVOKABLE static bool press(QObject *item);
    Q_INVOKABLE static bool toggle(QObject *item);
    Q_INVOKABLE static bool increase(QObject *item);
    Q_INVOKABLE static bool decrease(QObject *item);
    // The objects of the accessible tree under `item` (itself excluded;
    // an item or a window), depth first, as the bridge walks it, skipping
    // invisible ones.
    Q_INVOKABLE static QVariantList tree(QObject *item);
};
