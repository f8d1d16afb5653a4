#pragma once

#include <QIcon>
#include <QString>

// The panel's icon, drawn in code so that it needs no image plugin: a cup on
// the accent colour, with the waiting count in a corner when there is one.
namespace AppIcon {

QIcon plain();
QIcon withCount(const QString &label);

} // namespace AppIcon
