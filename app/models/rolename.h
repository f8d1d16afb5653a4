#pragma once

#include "placerole.h"

#include <QString>

// How a role in a place is shown: owner, staff, or anyone else.
QString roleName(const PlaceRole &role);
