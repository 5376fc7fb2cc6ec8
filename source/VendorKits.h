#pragma once

#include <vector>

#include "MotionFunction/VendorKit.h"

namespace orv::facade {

// The back-ends built into the library, in the order their cards are opened and listed: GTS, APS,
// ACS.
const std::vector<const VendorKit*>& VendorKits();

// The kit of a record's CardType; null for LeiSai (1) and every unknown code, which create
// nothing (start-up only warns of them).
const VendorKit* KitOf(int nCardType);

// The vendor of a CardType code that records may carry but no back-end serves: "LeiSai" for 1;
// null for every other code.
const char* UnservedVendorOf(int nCardType);

}  // namespace orv::facade
