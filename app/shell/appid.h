#pragma once

#include <QString>

// The panel's application id. It names the desktop entry, the icon and the
// AppStream component, is the window's Wayland app_id and X11 class, and is
// the name by which the desktop activates the panel on the session bus.
inline const QString appId = QStringLiteral("ir.tavrin.panel");
