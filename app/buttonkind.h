#pragma once

// How a button looks: the panel's buttons and the order cards' answers share
// these kinds. QML reads them as ButtonKind.Primary and so on.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace ButtonKind {
Q_NAMESPACE
QML_ELEMENT

enum Value { Primary, Plain, Danger, Quiet, Selected };
Q_ENUM_NS(Value)

} // namespace ButtonKind
