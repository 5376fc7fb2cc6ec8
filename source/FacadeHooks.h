#pragma once

#include "MotionFunction/OrvixExport.h"

// Test hook of the facade's shutdown, not part of the host interface: IO points and some
// coordinate systems make no vendor call when they are released, so the release order can only
// be seen here.
namespace orv::facade {

// Called just before the facade deletes an object, with the name of its list ("Coord", "DI",
// "DO", "AI", "AO", "DOS", "DIS", "Axis", "Card") and the object's address, which must not be
// followed. Called on the thread that releases the facade.
using ReleaseHook = void (*)(const char* szList, const void* pObject);

// Installs the hook; nullptr removes it.
ORVIX_API void SetReleaseHook(ReleaseHook hook);

}  // namespace orv::facade
