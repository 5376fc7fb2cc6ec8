#pragma once

#include <QLoggingCategory>

// Debug traces of the ACS back-end; a host silences them with the rule "orvix.acs.debug=false".
Q_DECLARE_LOGGING_CATEGORY(lcOrvixAcs)
