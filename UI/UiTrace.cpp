/*
 * Defines the windows' logging category and builds its trace strings by plain concatenation,
 * without a separator.
 */
#include "UI/UiTrace.h"

Q_LOGGING_CATEGORY(lcOrvixUi, "orvix.ui")

namespace orv::ui {

QString withCode(const QString& strText, int nCode) {
    return strText + QString::number(nCode);
}

QString withValue(const QString& strText, double dValue) {
    return strText + QString::number(dValue, 'g', 6);
}

}  // namespace orv::ui
