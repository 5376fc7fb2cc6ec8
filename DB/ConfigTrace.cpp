/*
 * Defines the logging category under the name that filter rules match.
 */
#include "DB/ConfigTrace.h"

Q_LOGGING_CATEGORY(lcOrvixConfig, "orvix.config")
