#pragma once

#include <QLoggingCategory>

// Debug traces of the configuration store; a host silences them with the rule
// "orvix.config.debug=false".
Q_DECLARE_LOGGING_CATEGORY(lcOrvixConfig)
