#pragma once

#include <QLoggingCategory>
#include <QString>

// Trace lines of the windows; a host silences them with the rule "orvix.ui.debug=false".
Q_DECLARE_LOGGING_CATEGORY(lcOrvixUi)

namespace orv::ui {

// A trace line with a value is one string, the text followed directly by the value, so the debug
// stream prints it in double quotes. Codes in decimal, doubles with 6 significant digits.
QString withCode(const QString& strText, int nCode);
QString withValue(const QString& strText, double dValue);

}  // namespace orv::ui
