#pragma once

#include "MotionFunction/VendorKit.h"

namespace orv {

// What the facade creates for records of GTS cards (CardType 0).
const VendorKit& GtsKit();

}  // namespace orv
