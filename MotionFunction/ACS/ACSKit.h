#pragma once

#include "MotionFunction/VendorKit.h"

namespace orv {

// What the facade creates for records of ACS controllers (CardType 3).
const VendorKit& AcsKit();

}  // namespace orv
