#include "UI/UiTrace.h"

Q_LOGGING_CATEGORY(lcOrvixUi, "orvix.ui")
