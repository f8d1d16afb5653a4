/*
 * Opens libcanberra at run time and collects the functions the panel calls, all or none: one
 * missing symbol counts as no library.
 */
#include "canberralibrary.h"

#include <QLibrary>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The cast is unchecked; the pointer types declared from canberra.h are what must match the named
// symbol.
template <typename Function> bool resolve(QLibrary &library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

std::optional<CanberraLibrary> load()
{
    // Version 0 asks for libcanberra.so.0. Destroying a QLibrary does not unload it, so the
    // pointers outlive this local.
    QLibrary library(u"canberra"_s, 0);
    if (!library.load())
        return std::nullopt;
    CanberraLibrary found;
    const bool complete =
        resolve(library, "ca_context_create", found.contextCreate) &&
        resolve(library, "ca_context_destroy", found.contextDestroy) &&
        resolve(library, "ca_context_set_driver", found.contextSetDriver) &&
        resolve(library, "ca_context_change_props_full", found.contextChangeProps) &&
        resolve(library, "ca_context_open", found.contextOpen) &&
        resolve(library, "ca_context_play_full", found.contextPlay) &&
        resolve(library, "ca_proplist_create", found.proplistCreate) &&
        resolve(library, "ca_proplist_destroy", found.proplistDestroy) &&
        resolve(library, "ca_proplist_sets", found.proplistSets);
    if (!complete)
        return std::nullopt;
    return found;
}

} // namespace

const CanberraLibrary *CanberraLibrary::get()
{
    // A failed load is remembered too: later calls return null without trying again.
    static const std::optional<CanberraLibrary> library = load();
    return library ? &*library : nullptr;
}
