/*
 * Copies a listed place into the view and adds the role in words; no place gives the default view.
 */
#include "session/placeview.h"

#include "models/rolename.h"

PlaceView PlaceView::of(const std::optional<Panel> &place)
{
    if (!place)
        return {};
    return {.present = true,
            .id = place->id,
            .title = place->title,
            .role = place->role.kind(),
            .isOwner = place->isOwner(),
            .roleName = ::roleName(place->role)};
}
