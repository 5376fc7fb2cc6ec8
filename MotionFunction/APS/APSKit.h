#pragma once

#include "MotionFunction/VendorKit.h"

namespace orv {

// What the facade creates for records of APS EtherCAT cards (CardType 2).
const VendorKit& ApsKit();

}  // namespace orv
