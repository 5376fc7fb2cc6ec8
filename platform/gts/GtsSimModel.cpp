// The GTS card model: cards, axes and their fences, the IO words with their scripted inputs and
// the outside homing device.

#include "platform/gts/GtsSimModel.h"

#include "platform/clock/Clock.h"

#include <algorithm>
#include <cmath>

namespace orv::gtssim::model {

using orv::sim::FenceSide;
using orv::sim::TrapezoidAxis;

Simulator& simulator() {
    static Simulator s;
    return s;
}

Card* findCard(int card) {
    auto it = simulator().cards.find(card);
    return it == simulator().cards.end() ? nullptr : &it->second;
}

Axis* findAxis(Card& c, int axis) {
    return axis >= 1 && axis <= static_cast<int>(c.axes.size()) ? &c.axes[static_cast<size_t>(axis - 1)]
                                                                : nullptr;
}

bool axisRange(const Card& c, int axis, int count) {
    return count >= 1 && axis >= 1 && axis + count - 1 <= static_cast<int>(c.axes.size());
}

// Axes (0-based) of a mask that exist on the card; bits beyond the card are ignored.
std::vector<size_t> maskAxes(const Card& c, int32_t mask) {
    std::vector<size_t> out;
    uint32_t bits = static_cast<uint32_t>(mask);
    for (size_t k = 0; k < c.axes.size(); ++k) {
        if (bits & (1u << k)) out.push_back(k);
    }
    return out;
}

int32_t toPulses(double v) {
    double r = std::round(v);
    if (!(r >= std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

double encoderPos(const Axis& a, int64_t t) {
    return std::round(a.motion.feedback(t).pos);
}

void applySoftFence(Axis& a, int64_t t) {
    double neg = a.softNeg == std::numeric_limits<int32_t>::min() ? -kInf : a.softNeg;
    double pos = a.softPos == std::numeric_limits<int32_t>::max() ? kInf : a.softPos;
    a.motion.setFence(t, kSoftFence, neg, pos);
}

// Limit switches sit at encoder positions; the model's fences are on the command position.
void applySwitchFence(Axis& a, int64_t t) {
    double off = a.motion.feedbackOffset();
    a.motion.setFence(t, kSwitchFence, a.negLimitInput ? a.switchNeg - off : -kInf,
                      a.posLimitInput ? a.switchPos - off : kInf);
}

// A limit switch brakes with the immediate-stop deceleration (at once while that is 0).
void setStopDecelerations(Axis& a, int64_t t, double smoothDec, double abruptDec) {
    a.smoothStopDec = smoothDec;
    a.abruptStopDec = abruptDec;
    a.motion.setFenceDeceleration(t, kSwitchFence, abruptDec * kAccToModel);
}

uint32_t statusOf(const Axis& a, int64_t t) {
    uint32_t s = 0;
    if (a.motion.isEnabled()) s |= GTS_STS_SERVO_ON;
    if (a.motion.isMoving(t)) s |= GTS_STS_MOVING;
    unsigned l = a.motion.latched(t);
    if (l & TrapezoidAxis::fenceBit(kSoftFence, FenceSide::Positive)) s |= GTS_STS_POS_SOFT_LIMIT;
    if (l & TrapezoidAxis::fenceBit(kSoftFence, FenceSide::Negative)) s |= GTS_STS_NEG_SOFT_LIMIT;
    if (l & TrapezoidAxis::fenceBit(kSwitchFence, FenceSide::Positive)) s |= GTS_STS_POS_LIMIT_SWITCH;
    if (l & TrapezoidAxis::fenceBit(kSwitchFence, FenceSide::Negative)) s |= GTS_STS_NEG_LIMIT_SWITCH;
    return s;
}

// --- inputs and outputs ---------------------------------------------------------------------

namespace {

void dropDeviceDone(Card& c) {
    c.pending.erase(std::remove_if(c.pending.begin(), c.pending.end(),
                                   [](const PendingInput& p) { return p.fromDevice; }),
                    c.pending.end());
}

// A falling edge of the request: the device drops done and searches, or (stuck on) does nothing.
void startHomeSearch(Card& c, int64_t now) {
    const HomingDevice& d = *c.homing;
    dropDeviceDone(c);  // a new request voids the done of an earlier search that has not come yet
    if (d.script == HomingDevice::Script::StuckOn) return;
    ++c.homingSearches;
    setInput(c, kHomeDoneInput, false);
    if (d.script == HomingDevice::Script::Never) return;
    const int64_t searchUs = std::max<int64_t>(0, d.searchMs) * 1000;
    Axis* a = findAxis(c, d.axis);
    if (a != nullptr && a->crd == 0 && searchUs > 0) {
        double dist = std::fabs(d.homePos - a->motion.command(now).pos);
        if (dist > 0.0) {
            // A symmetric trapezoid over 90 % of the search time: the axis stands before done
            // rises, so the procedure can zero it at once.
            double moveSec = 0.9 * static_cast<double>(searchUs) / 1e6, rampSec = moveSec / 4.0;
            double vel = dist / (moveSec - rampSec), acc = vel / rampSec;
            if (a->motion.moveTo(now, d.homePos, {vel, acc, acc}) == orv::sim::MotionResult::Ok) {
                a->target = toPulses(d.homePos);
            }
        }
    }
    c.pending.push_back({now + searchUs, kHomeDoneInput, true, true});
}

}  // namespace

void writeOutputs(Card& c, uint32_t word, int64_t now) {
    uint32_t old = c.outputs;
    c.outputs = word;
    for (const OutputRule& r : c.rules) {
        bool was = (old >> r.outBit) & 1u;
        bool is = (word >> r.outBit) & 1u;
        if (was != is && is == r.outLevel) c.pending.push_back({now + r.delayUs, r.inBit, r.inLevel});
    }
    const uint32_t request = 1u << kHomeRequestOutput;
    if (c.homing && (old & request) && !(word & request)) startHomeSearch(c, now);
}

void installHomingDevice(Card& c, const HomingDevice& device) {
    c.homing = device;
    c.homingSearches = 0;
    dropDeviceDone(c);
    // Done stands up until a request starts a search (and for ever on a stuck device).
    setInput(c, kHomeDoneInput, true);
}

void setInput(Card& c, int bit, bool on) {
    if (bit < 0 || bit > 31) return;
    if (on) {
        c.inputs |= 1u << bit;
    } else {
        c.inputs &= ~(1u << bit);
    }
}

// Brings the card's time-driven state up to `now`: scripted inputs and coordinated runs.
void advance(Card& c, int64_t now) {
    if (!c.pending.empty()) {
        std::stable_sort(c.pending.begin(), c.pending.end(),
                         [](const PendingInput& a, const PendingInput& b) { return a.dueUs < b.dueUs; });
        size_t n = 0;
        while (n < c.pending.size() && c.pending[n].dueUs <= now) {
            setInput(c, c.pending[n].bit, c.pending[n].on);
            ++n;
        }
        c.pending.erase(c.pending.begin(), c.pending.begin() + static_cast<std::ptrdiff_t>(n));
    }
    for (Coord& q : c.crd) advanceCoord(c, q, now);
}

}  // namespace orv::gtssim::model
