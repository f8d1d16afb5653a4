#include "waylandinput.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

#include <wayland-client.h>

namespace {

// Where QT_QPA_PLATFORM is unset, Qt chooses Wayland whenever it can reach a
// compositor.
bool mayRunOnWayland()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return platform.contains("wayland");
    return qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

// Empty and "wayland" ask for the compositor's text input, as unset does.
bool leavesInputToCompositor()
{
    const QByteArray module = qgetenv("QT_IM_MODULE");
    return module.isEmpty() || module == "wayland";
}

void noteSeat(void *data, wl_registry *, uint32_t, const char *interface, uint32_t)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0)
        *static_cast<bool *>(data) = true;
}

void ignoreRemoval(void *, wl_registry *, uint32_t) {}

// A compositor that cannot be reached or does not answer counts as having a
// seat: Qt then fails on its own, and nothing is changed for it.
bool compositorHasSeat()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return true;
    static const wl_registry_listener listener{noteSeat, ignoreRemoval};
    bool seat = false;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &seat);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return seat || !answered;
}

} // namespace

void chooseWaylandInputMethod()
{
    // A socket handed over in WAYLAND_SOCKET can be connected only once, and
    // it is Qt's.
    if (!mayRunOnWayland() || !leavesInputToCompositor() ||
        qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return;
    if (!compositorHasSeat())
        qputenv("QT_IM_MODULE", "compose");
}
