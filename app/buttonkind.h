#pragma once

// How a button looks: the panel's buttons and the order cards' answers share
// these kinds. QML reads them as ButtonKind.Primary and so on.

#include <QObject>

namespace ButtonKind {
Q_NAMESPACE

enum Value { Primary, Plain, Danger, Quiet, Selected };
Q_ENUM_NS(Value)

} // namespace ButtonKind
