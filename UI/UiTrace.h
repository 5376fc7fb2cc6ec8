#pragma once

#include <QLoggingCategory>

// Trace lines of the windows; a host silences them with the rule "orvix.ui.debug=false".
Q_DECLARE_LOGGING_CATEGORY(lcOrvixUi)
