#pragma once

#include "MotionFunction/CallRetry.h"

// The GTS calls made with retry follow the rule of every back-end.
namespace orv::gts {
using orv::kRetryCalls;
using orv::RetryRule;
using orv::WithRetry;
}  // namespace orv::gts
