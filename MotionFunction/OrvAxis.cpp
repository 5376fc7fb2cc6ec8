/*
 * Answers every alarm code with the same empty text.
 */
#include "MotionFunction/OrvAxis.h"

std::string OrvAxis::GetAlarmText(int /*code*/) {
    return std::string();
}
