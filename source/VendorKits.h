#pragma once

#include <vector>

#include "MotionFunction/VendorKit.h"

namespace orv::facade {

// The back-ends built into the library, in the order their cards are opened and listed: GTS, APS,
// ACS.
const std::vector<const VendorKit*>& VendorKits();

// The kit of a record's CardType; null for LeiSai (1) and every unknown code, which create
// nothing and are passed over silently.
const VendorKit* KitOf(int nCardType);

}  // namespace orv::facade
