/*
 * Defines the ACS log category once; with no severity argument, debug messages start enabled.
 */
#include "MotionFunction/ACS/ACSTrace.h"

Q_LOGGING_CATEGORY(lcOrvixAcs, "orvix.acs")
