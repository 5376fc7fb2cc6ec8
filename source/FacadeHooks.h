#pragma once

#include "MotionFunction/OrvixExport.h"

// Test hooks of the facade's shutdown, not part of the host interface: IO points and some
// coordinate systems make no vendor call when they are released, so the release order can only
// be seen here; nor does a window show which thread detached it.
namespace orv::facade {

// Called just before the facade deletes an object, with the name of its list ("Coord", "DI",
// "DO", "AI", "AO", "DOS", "DIS", "Axis", "Card") and the object's address, which must not be
// followed. Called on the thread that releases the facade.
using ReleaseHook = void (*)(const char* szList, const void* pObject);

// Installs the hook; nullptr removes it.
ORVIX_API void SetReleaseHook(ReleaseHook hook);

// Called on the thread that detaches the facade's windows from its objects, just before it does;
// not called when the facade has no window.
using WindowDetachHook = void (*)();

// Installs the hook; nullptr removes it.
ORVIX_API void SetWindowDetachHook(WindowDetachHook hook);

// How long a facade released off the GUI thread waits for that thread to take up the detaching of
// the windows (OrvMotion.h); a negative value restores the default. For tests whose GUI thread is
// known to be blocked meanwhile, so that they need not wait out the default.
ORVIX_API void SetWindowHandOverWaitMs(int nMs);

}  // namespace orv::facade
