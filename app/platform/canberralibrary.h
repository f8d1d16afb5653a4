#pragma once

#include <canberra.h>

// libcanberra, opened at the first sound rather than linked: the launch then
// does not load it and its codecs. The header gives the exact signatures.
struct CanberraLibrary {
    decltype(&ca_context_create) contextCreate = nullptr;
    decltype(&ca_context_destroy) contextDestroy = nullptr;
    decltype(&ca_context_set_driver) contextSetDriver = nullptr;
    decltype(&ca_context_change_props_full) contextChangeProps = nullptr;
    decltype(&ca_context_open) contextOpen = nullptr;
    decltype(&ca_context_play_full) contextPlay = nullptr;
    decltype(&ca_proplist_create) proplistCreate = nullptr;
    decltype(&ca_proplist_destroy) proplistDestroy = nullptr;
    decltype(&ca_proplist_sets) proplistSets = nullptr;

    // The library with every function found, or null where it is missing.
    // Loaded once; later calls return the same.
    static const CanberraLibrary *get();
};
