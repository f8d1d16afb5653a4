// tavrin-test-activation-token: asks the Wayland compositor for an
// xdg-activation token, as a notification service does for the click it
// passes on, prints it and waits until its standard input closes: a
// compositor may forget a token once the client that asked for it is gone.
// Exits 1 when the compositor cannot be reached or offers no xdg-activation.

#include "xdg-activation-v1-client.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void bindActivation(void *data, wl_registry *registry, uint32_t name, const char *interface,
                    uint32_t)
{
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
        *static_cast<xdg_activation_v1 **>(data) = static_cast<xdg_activation_v1 *>(
            wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}

void ignoreRemoval(void *, wl_registry *, uint32_t) {}

void takeToken(void *data, xdg_activation_token_v1 *, const char *token)
{
    *static_cast<std::string *>(data) = token;
}

} // namespace

int main()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("activation token: no Wayland compositor\n", stderr);
        return 1;
    }
    static const wl_registry_listener registryListener{bindActivation, ignoreRemoval};
    xdg_activation_v1 *activation = nullptr;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &activation);
    wl_display_roundtrip(display);
    if (!activation) {
        std::fputs("activation token: the compositor offers no xdg-activation\n", stderr);
        return 1;
    }

    static const xdg_activation_token_v1_listener tokenListener{takeToken};
    std::string token;
    xdg_activation_token_v1 *request = xdg_activation_v1_get_activation_token(activation);
    xdg_activation_token_v1_add_listener(request, &tokenListener, &token);
    xdg_activation_token_v1_commit(request);
    while (token.empty() && wl_display_dispatch(display) >= 0) {
    }
    if (token.empty()) {
        std::fputs("activation token: the compositor gave none\n", stderr);
        return 1;
    }
    std::printf("%s\n", token.c_str());
    std::fflush(stdout);

    while (std::fgetc(stdin) != EOF) {
    }
    xdg_activation_token_v1_destroy(request);
    xdg_activation_v1_destroy(activation);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
