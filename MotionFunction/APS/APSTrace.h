#pragma once

#include <QLoggingCategory>

// Debug traces of the APS back-end; a host silences them with the rule "orvix.aps.debug=false".
Q_DECLARE_LOGGING_CATEGORY(lcOrvixAps)
