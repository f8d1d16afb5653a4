#pragma once

#include <QIcon>
#include <QString>

// The panel's icon, drawn in code so that it needs no image plugin: a cup on
// the accent colour, with the waiting count in a corner when there is one.
// Out of reach of the server, the cup stands on grey.
namespace AppIcon {

QIcon plain();
QIcon withCount(const QString &label, bool offline = false);

} // namespace AppIcon
