/*
 * Defines, once for the program, the category named in the header.
 */
#include "MotionFunction/APS/APSTrace.h"

Q_LOGGING_CATEGORY(lcOrvixAps, "orvix.aps")
