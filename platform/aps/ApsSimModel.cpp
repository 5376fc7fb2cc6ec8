/*
 * Works out a simulated axis's status words and whole-count feedback from its motion model, and
 * applies the two events that end its motion here: an alarm and a finished homing search. Callers
 * pass in the time and hold the core's mutex, as nothing here locks.
 */
#include "platform/aps/ApsSimModel.h"

#include <cmath>

namespace orv::apssim::detail {

Simulator& simulator() {
    static Simulator s;
    return s;
}

double feedbackPos(const Axis& a, int64_t nowUs) {
    return std::round(a.motion.feedback(nowUs).pos);
}

int32_t ioStatusOf(const Axis& a, int64_t nowUs) {
    const double dPos = feedbackPos(a, nowUs);
    int32_t word = APS_STS_PRESENT;
    if (a.alarm) word |= APS_MIO_ALM;
    if (dPos >= a.switchPos) word |= APS_MIO_PEL;
    if (dPos <= a.switchNeg) word |= APS_MIO_MEL;
    if (a.homeSensor && dPos >= a.homeSensor->first && dPos <= a.homeSensor->second) word |= APS_MIO_ORG;
    if (a.motion.isEnabled()) word |= APS_MIO_SVON;
    return word;
}

int32_t motionStatusOf(const Axis& a, int64_t nowUs) {
    int32_t word = APS_STS_PRESENT;
    // A search that stands still, at velocity 0, must not read as motion done.
    if (a.homing) {
        word |= APS_MTS_HMV;
    } else if (!a.motion.isMoving(nowUs)) {
        word |= APS_MTS_MDN;
    }
    return word;
}

void raiseAlarm(Axis& a, int64_t nowUs) {
    a.alarm = true;
    a.motion.setEnabled(nowUs, false);
    a.jogging = false;
    a.torqueMove = false;
    a.homing = false;
}

void advanceHoming(Axis& a, int64_t nowUs) {
    if (!a.homing || nowUs < a.homingEndUs) return;
    // Everything below happens at the scheduled end: a search due at 100000 us but noticed at
    // 250000 us still ends at 100000.
    const int64_t nEndUs = a.homingEndUs;
    a.homing = false;
    if (a.homingScript.end == HomingScript::End::Alarm) {
        raiseAlarm(a, nEndUs);
        return;
    }
    // The card's homing ends by making the home position the axis's position.
    a.motion.stopImmediately(nEndUs);
    a.motion.setPositions(nEndUs, a.homingScript.homeCounts);
    applySwitchFence(a, nEndUs);
}

void applySwitchFence(Axis& a, int64_t nowUs) {
    // With an offset of 200, a switch at feedback 1000 becomes a fence at command 800.
    const double dOffset = a.motion.feedbackOffset();
    a.motion.setFence(nowUs, kSwitchFence, a.switchNeg - dOffset, a.switchPos - dOffset);
}

}  // namespace orv::apssim::detail
