// The simulated GTS card library behind gts.h, and its test control (GtsSimControl.h).

#include "platform/clock/Clock.h"
#include "platform/gts/GtsSimControl.h"
#include "platform/gts/gts.h"
#include "platform/sim/TrapezoidAxis.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <vector>

namespace {

using orv::sim::FenceSide;
using orv::sim::formatArg;
using orv::sim::MotionState;
using orv::sim::TrapezoidAxis;
using orv::sim::TrapezoidProfile;

constexpr double kInf = std::numeric_limits<double>::infinity();
// Fence slots of a TrapezoidAxis. Soft limits and limit switches each have their own, so that
// setting one leaves the other in force and statusOf can tell which one was hit.
constexpr int kSoftFence = 0;
constexpr int kSwitchFence = 1;
constexpr int kCoordSystems = 2;
// Length of the axisMap and origin arrays in CoordProfile. Only the first 8 axes of a card can
// therefore be bound to a coordinate system, even on a card with 32.
constexpr int kMapEntries = 8;
constexpr int kDacChannels = 16;
constexpr size_t kFifoCapacity = 4096;
constexpr int kMaxAxes = 32;  // the axis mask is 32 bits wide

// The library speaks pulses/ms and pulses/ms²; the motion model per second.
constexpr double kVelToModel = 1e3;
// Squared because time enters twice: 0.1 pulses/ms² becomes 100000 pulses/s², while a velocity of
// 10 pulses/ms becomes 10000 pulses/s.
constexpr double kAccToModel = 1e6;

// One axis of a card. The motion model holds where the axis is and how it moves; the other fields
// are settings in library units, which reach the model only when a call such as GT_Update or
// GT_SetSoftLimit applies them.
struct Axis {
    TrapezoidAxis motion;
    int16_t controlMode = 0;
    // With a limit input off, applySwitchFence widens that side to infinity but keeps switchPos or
    // switchNeg, so turning the input on again restores the fence.
    bool posLimitInput = true;
    bool negLimitInput = true;
    int32_t softPos = std::numeric_limits<int32_t>::max();
    int32_t softNeg = std::numeric_limits<int32_t>::min();
    double switchNeg = -kInf;  // encoder pulses
    double switchPos = kInf;
    int crd = 0;  // 0: trapezoid mode, else the coordinate system it is bound to
    TrapProfile trap{};
    double vel = 0.0;
    // Destination of the next GT_Update. Calls that redefine the command position or unbind the
    // axis set it to the current position, so that a later GT_Update does not travel to a stale
    // target.
    int32_t target = 0;
    double smoothStopDec = 0.0;
    double abruptStopDec = 0.0;
};

// One queued straight line, in library units. queueLine has already capped vel and acc at the
// limits of the coordinate system, so startSegment uses them as they are.
struct Segment {
    double coord[4];
    int given;  // coordinates the segment gives; the others keep their value
    double vel;
    double acc;
    double velEnd;
};

// A coordinate system, its queue and the run in progress. During a run, fifo holds the segments
// still to come, not the current one, and share is above 0 just for the axes the current segment
// moves.
struct Coord {
    // A dimension of 0 means not configured. validCoordProfile lets no such profile in, so the
    // queue and start calls can test for it.
    CoordProfile prm{};
    std::deque<Segment> fifo;
    bool running = false;
    double segEndUs = 0.0;
    double segAcc = 0.0;          // path acceleration of the running segment, pulses/s²
    double share[kMaxAxes] = {};  // |axis distance| / path length per card axis
    // Segments completed since the last start or GT_SetCrdPrm; one cut short by a stop or a limit
    // is not counted.
    int32_t finished = 0;
};

struct PendingInput {
    int64_t dueUs;
    int bit;
    bool on;
};

// A scripted reaction: when outBit changes to outLevel, inBit takes inLevel after delayUs. Writing
// the same level again triggers nothing, because writeOutputs looks for a change.
struct OutputRule {
    int outBit;
    bool outLevel;
    int inBit;
    bool inLevel;
    int64_t delayUs;
};

// State of one installed card. It does not depend on `open`, so a card that is closed and opened
// again still has its positions, settings and outputs, and motion goes on with the clock
// meanwhile.
struct Card {
    explicit Card(int axisCount) : axes(static_cast<size_t>(axisCount)) {}
    std::vector<Axis> axes;
    bool open = false;
    std::string config;
    uint32_t inputs = 0;
    uint32_t outputs = 0;
    int16_t dac[kDacChannels] = {};
    // Element 0 is coordinate system 1: callers count from 1, and Axis::crd keeps the caller's
    // number so that 0 can mean none.
    Coord crd[kCoordSystems];
    std::vector<PendingInput> pending;
    std::vector<OutputRule> rules;
};

// The simulated cards and the records shared by the library calls and the test control. The mutex
// guards the cards; findCard and the helpers that work on a Card expect it to be held already and
// take no lock themselves.
struct Simulator {
    std::mutex mutex;
    std::map<int, Card> cards;
    orv::sim::CallJournal journal;
    orv::sim::FaultPlans faults;
};

Simulator& simulator() {
    static Simulator s;
    return s;
}

// The pointer stays valid while the card is in the map, since std::map does not move its elements.
// Removing the card ends that, so the pointer must not be kept beyond the lock.
Card* findCard(int card) {
    auto it = simulator().cards.find(card);
    return it == simulator().cards.end() ? nullptr : &it->second;
}

Axis* findAxis(Card& c, int axis) {
    return axis >= 1 && axis <= static_cast<int>(c.axes.size()) ? &c.axes[static_cast<size_t>(axis - 1)]
                                                                : nullptr;
}

// True when the axes from `axis` to axis + count - 1 all exist. On an 8-axis card, axis 6 with
// count 3 ends at 8 and passes; count 4 ends at 9 and fails.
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

// Keys for the fault plans: the 1-based axis numbers named by the mask, so 0b101 gives 1 and 3.
// They are built before the card is looked up, so all 32 bits are taken, whatever axes the card
// has.
std::vector<int64_t> maskKeys(int32_t mask) {
    std::vector<int64_t> keys;
    uint32_t bits = static_cast<uint32_t>(mask);
    for (int k = 0; k < 32; ++k) {
        if (bits & (1u << k)) keys.push_back(k + 1);
    }
    return keys;
}

// Built before the call's arguments are checked, so it must cope with a bad count: 0 or less gives
// one key and 1000 gives 32. The list stays short and still names the first axis to the fault
// plans.
std::vector<int64_t> rangeKeys(int first, int count) {
    std::vector<int64_t> keys;
    int n = std::clamp(count, 1, kMaxAxes);
    for (int i = 0; i < n; ++i) keys.push_back(first + i);
    return keys;
}

// Saturates, since casting an out-of-range double to an integer is undefined. The negated
// comparison also catches NaN, which gives the lowest value; 2.5 rounds to 3 and -2.5 to -3.
int32_t toPulses(double v) {
    double r = std::round(v);
    if (!(r >= std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

// Journal placeholder for an output argument. A call that succeeds replaces it with & and the
// value it wrote; after a failure or an injected fault the placeholder stays.
std::string outArg(const void* p) {
    return p == nullptr ? "null" : "&";
}

double encoderPos(const Axis& a, int64_t t) {
    return std::round(a.motion.feedback(t).pos);
}

// Must follow each change of softPos or softNeg, since the model sees only the fence. The extreme
// int32_t values stand for no limit and become infinities.
void applySoftFence(Axis& a, int64_t t) {
    double neg = a.softNeg == std::numeric_limits<int32_t>::min() ? -kInf : a.softNeg;
    double pos = a.softPos == std::numeric_limits<int32_t>::max() ? kInf : a.softPos;
    a.motion.setFence(t, kSoftFence, neg, pos);
}

// Limit switches sit at encoder positions; the model's fences are on the command position.
void applySwitchFence(Axis& a, int64_t t) {
    // The shift from command to encoder position. A switch at encoder 1000 with an offset of 20
    // becomes a fence at command 980. Whatever changes the offset, the switches or the limit
    // inputs must come through here again, or the fence stays at the old place.
    double off = a.motion.feedbackOffset();
    a.motion.setFence(t, kSwitchFence, a.negLimitInput ? a.switchNeg - off : -kInf,
                      a.posLimitInput ? a.switchPos - off : kInf);
}

// The limit bits come from the model's latches, which GT_ClrSts and GT_Reset clear, while the
// servo and moving bits show the present state. An axis can therefore report a limit and be
// standing still.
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

// --- coordinate systems ---------------------------------------------------------------------

int axisOfCoordinate(const CoordProfile& p, int n) {
    // axisMap is indexed by card axis and holds the coordinate number counted from 1, or 0 for an
    // unused axis. With a map starting 0, 2, 1, coordinate n = 0 is found at axis index 2 and n =
    // 1 at axis index 1.
    for (int k = 0; k < kMapEntries; ++k) {
        if (p.axisMap[k] == n + 1) return k;
    }
    // Not reached for a profile that passed validCoordProfile, which is why startSegment uses the
    // result as an index without a test.
    return -1;
}

double originOf(const CoordProfile& p, int n) {
    return p.setOriginFlag != 0 ? p.origin[n] : 0.0;
}

// Makes sure the map is one-to-one: each coordinate from 1 to dimension has exactly one axis, and
// that axis exists. With dimension 2, a map starting 1, 2 passes; 1, 1 names a coordinate twice,
// 1, 0 with only zeros after it leaves coordinate 2 out, and 1, 3 goes beyond the dimension.
// startSegment relies on this.
bool validCoordProfile(const CoordProfile& p, size_t axisCount) {
    if (p.dimension < 1 || p.dimension > 4) return false;
    int seen[5] = {};
    for (int k = 0; k < kMapEntries; ++k) {
        int m = p.axisMap[k];
        if (m < 0 || m > p.dimension) return false;
        if (m == 0) continue;
        if (static_cast<size_t>(k) >= axisCount || seen[m]++ > 0) return false;
    }
    for (int n = 1; n <= p.dimension; ++n) {
        if (seen[n] == 0) return false;
    }
    return std::isfinite(p.maxPathVel) && p.maxPathVel > 0.0 && std::isfinite(p.maxPathAcc) &&
           p.maxPathAcc > 0.0 && p.evenTime >= 0;
}

// Ends a run early and drops the queued segments, so that a later GT_CrdStart cannot resume the
// rest of a broken path. The axes are not touched here; the caller stops them first, while the
// shares are still known.
void endRun(Coord& q) {
    q.running = false;
    q.fifo.clear();
    std::fill(std::begin(q.share), std::end(q.share), 0.0);
}

// Starts the next queued segment at t: every bound axis runs a trapezoid scaled by its share of
// the path, so that all of them start and end together and the path stays a straight line.
void startSegment(Card& card, Coord& q, int64_t t) {
    Segment seg = q.fifo.front();
    q.fifo.pop_front();
    std::fill(std::begin(q.share), std::end(q.share), 0.0);
    int axisIdx[4];
    double from[4], to[4], len2 = 0.0;
    for (int n = 0; n < q.prm.dimension; ++n) {
        axisIdx[n] = axisOfCoordinate(q.prm, n);
        // Starts from the command position at t, not from the stored end of the previous segment,
        // so the line begins where the axis has been commanded to be.
        from[n] = card.axes[static_cast<size_t>(axisIdx[n])].motion.command(t).pos;
        // A coordinate the segment does not give keeps its position: GT_LnXY on a
        // three-dimensional system leaves the third axis with distance 0.
        to[n] = n < seg.given ? seg.coord[n] + originOf(q.prm, n) : from[n];
        len2 += (to[n] - from[n]) * (to[n] - from[n]);
    }
    double len = std::sqrt(len2);
    // Set before the early return: a segment of length 0 ends the moment it starts, so
    // advanceCoord counts it and goes on, and nothing is divided by 0.
    q.segEndUs = static_cast<double>(t);
    if (len == 0.0) return;
    // The path profile in model units, with deceleration equal to acceleration. For distances 3000
    // and 4000 the length is 5000 and the shares are 0.6 and 0.8; a path velocity of 10 pulses/ms
    // then gives the axes 6000 and 8000 pulses/s.
    TrapezoidProfile path{seg.vel * kVelToModel, seg.acc * kAccToModel, seg.acc * kAccToModel};
    for (int n = 0; n < q.prm.dimension; ++n) {
        double k = std::fabs(to[n] - from[n]) / len;
        // An axis with no distance gets no move and keeps share 0, so that its end time is not
        // taken for an early stop in advanceCoord.
        if (k == 0.0) continue;
        q.share[axisIdx[n]] = k;
        card.axes[static_cast<size_t>(axisIdx[n])].motion.moveTo(t, to[n],
                                                                 {path.vel * k, path.acc * k, path.dec * k});
    }
    q.segAcc = path.acc;
    q.segEndUs += TrapezoidAxis::moveDurationUs(len, path);
}

// Catches a run up with the clock, however long ago the last call was. A segment starts at the
// time the previous one ended, rounded up to a whole microsecond, rather than at `now`. With three
// 100 ms segments and no call for 250 ms, two are counted and the third is already 50 ms under
// way.
void advanceCoord(Card& card, Coord& q, int64_t now) {
    while (q.running) {
        // A bound axis that ended early (stopped by a limit) breaks the line: the run ends there.
        double early = kInf;
        for (size_t k = 0; k < card.axes.size(); ++k) {
            if (q.share[k] > 0.0) early = std::min(early, card.axes[k].motion.motionEndUs());
        }
        // The scaled axis profiles can end a rounding error before the path does; the 1 µs margin
        // keeps that from looking like a limit stop.
        if (early < q.segEndUs - 1.0) {
            if (early > static_cast<double>(now)) return;
            // The other axes are stopped at the moment of the break, not at `now`, so their
            // positions do not depend on when the next call happens to come.
            int64_t te = static_cast<int64_t>(std::ceil(early));
            for (size_t k = 0; k < card.axes.size(); ++k) {
                if (q.share[k] > 0.0) card.axes[k].motion.stopImmediately(te);
            }
            endRun(q);
            return;
        }
        if (q.segEndUs > static_cast<double>(now)) return;
        ++q.finished;
        if (q.fifo.empty()) {
            q.running = false;
            std::fill(std::begin(q.share), std::end(q.share), 0.0);
            return;
        }
        startSegment(card, q, static_cast<int64_t>(std::ceil(q.segEndUs)));
    }
}

// Stops a running coordinate system along its path (each axis decelerating by its share).
void stopCoord(Card& card, Coord& q, int64_t t, bool abrupt) {
    for (size_t k = 0; k < card.axes.size(); ++k) {
        if (q.share[k] <= 0.0) continue;
        if (abrupt) {
            card.axes[k].motion.stopImmediately(t);
        } else {
            // Scaling by the share keeps the axis velocities in the path's ratio while they fall,
            // so the axes stay on the line. With a path acceleration of 100000 pulses/s² and
            // shares of 0.6 and 0.8 they brake at 60000 and 80000.
            card.axes[k].motion.stop(t, q.segAcc * q.share[k]);
        }
    }
    endRun(q);
}

// An axis can be bound without a run in progress. The callers need nullptr then, so that they
// treat it as an axis on its own.
Coord* runningCoordOf(Card& card, const Axis& a) {
    if (a.crd == 0) return nullptr;
    Coord& q = card.crd[a.crd - 1];
    return q.running ? &q : nullptr;
}

// --- inputs and outputs ---------------------------------------------------------------------

void writeOutputs(Card& c, uint32_t word, int64_t now) {
    // The old word is kept to find changes. With outLevel true, a bit going from 0 to 1 schedules
    // the input, while 1 to 1 and 1 to 0 do nothing. Even with a delay of 0 the input changes in
    // the next advance, not within this call.
    uint32_t old = c.outputs;
    c.outputs = word;
    for (const OutputRule& r : c.rules) {
        bool was = (old >> r.outBit) & 1u;
        bool is = (word >> r.outBit) & 1u;
        if (was != is && is == r.outLevel) c.pending.push_back({now + r.delayUs, r.inBit, r.inLevel});
    }
}

void setInput(Card& c, int bit, bool on) {
    // Tested here for all callers: shifting by a negative count or by 32 and more is undefined,
    // and bits from rules and delayed inputs arrive unchecked.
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
        // Stable, so that changes due at the same microsecond keep the order in which they were
        // queued and the last one wins.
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

// --- call wrapper ---------------------------------------------------------------------------

// One library call: under the simulator's lock, at one clock reading; a fault plan answers
// first, then the body runs on the card (null when not installed); the call is journaled.
template <typename Body>
int16_t serveAny(const char* name, int16_t card, const std::vector<int64_t>& keys,
                 std::vector<std::string> args, Body&& body) {
    Simulator& s = simulator();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Read once, under the lock, so that everything in this call, down to the journal entry,
    // carries the same time.
    int64_t now = orv::clock().nowUs();
    int16_t status;
    bool injected = false;
    // An injected code skips both advance and the body, so the card is not changed; the next call
    // that is let through catches up the time in between.
    if (std::optional<int64_t> code = s.faults.check(name, card, keys)) {
        status = static_cast<int16_t>(*code);
        injected = true;
    } else {
        Card* c = findCard(card);
        if (c != nullptr) advance(*c, now);
        // args goes in by reference: the body swaps the placeholders of its output arguments for
        // the values before the journal takes the list.
        status = body(c, now, args);
    }
    s.journal.record(name, std::move(args), status, now, injected);
    return status;
}

// As serveAny for a call that needs the card open.
template <typename Body>
int16_t serve(const char* name, int16_t card, const std::vector<int64_t>& keys, std::vector<std::string> args,
              Body&& body) {
    return serveAny(name, card, keys, std::move(args),
                    [&](Card* c, int64_t now, std::vector<std::string>& a) -> int16_t {
                        // A missing card and a closed one give the same code. This comes before
                        // the body's own checks, so a bad argument on a closed card also reports
                        // GTS_ERR_NOT_OPEN.
                        if (c == nullptr || !c->open) return GTS_ERR_NOT_OPEN;
                        return body(*c, now, a);
                    });
}

// As serve for a call on one axis: the axis number is the fault-plan key, and the body gets the
// axis already looked up. A number outside the card gives GTS_ERR_PARAM before the body runs.
template <typename Body>
int16_t serveAxis(const char* name, int16_t card, int16_t axis, std::vector<std::string> args, Body&& body) {
    return serve(name, card, {axis}, std::move(args),
                 [&](Card& c, int64_t now, std::vector<std::string>& a) -> int16_t {
                     Axis* ax = findAxis(c, axis);
                     if (ax == nullptr) return GTS_ERR_PARAM;
                     return body(c, *ax, now, a);
                 });
}

// A read of `count` consecutive axes from `axis` on: the status words and every position, velocity
// and acceleration read share it.
template <class T, class Get>
int16_t readAxes(const char* name, int16_t card, int16_t axis, T* value, int16_t count, uint32_t* clock,
                 Get get) {
    return serve(name, card, rangeKeys(axis, count),
                 {formatArg(card), formatArg(axis), outArg(value), formatArg(count), outArg(clock)},
                 [&](Card& c, int64_t now, std::vector<std::string>& a) -> int16_t {
                     // The whole range is checked before the first write, so a call that fails
                     // leaves the caller's array untouched.
                     if (!axisRange(c, axis, count) || value == nullptr) return GTS_ERR_PARAM;
                     std::string text = "&";
                     for (int i = 0; i < count; ++i) {
                         value[i] = get(c.axes[static_cast<size_t>(axis - 1 + i)], now);
                         text += (i > 0 ? "," : "") + formatArg(value[i]);
                     }
                     // Indexes 2 and 4 are the places of value and clock in the argument list
                     // above; the two must be kept in step.
                     a[2] = text;
                     if (clock != nullptr) {
                         *clock = static_cast<uint32_t>(now / 1000);
                         a[4] = "&" + formatArg(*clock);
                     }
                     return GTS_OK;
                 });
}

std::string trapText(const TrapProfile& p) {
    return "{acc=" + formatArg(p.acc) + ", dec=" + formatArg(p.dec) + ", velStart=" + formatArg(p.velStart) +
           ", smoothTime=" + formatArg(p.smoothTime) + "}";
}

std::string coordText(const CoordProfile& p) {
    std::string map;
    for (int k = 0; k < kMapEntries; ++k) map += (k > 0 ? "," : "") + formatArg(p.axisMap[k]);
    std::string origin;
    for (int k = 0; k < kMapEntries; ++k) origin += (k > 0 ? "," : "") + formatArg(p.origin[k]);
    return "{dimension=" + formatArg(p.dimension) + ", axisMap=[" + map +
           "], maxPathVel=" + formatArg(p.maxPathVel) + ", maxPathAcc=" + formatArg(p.maxPathAcc) +
           ", evenTime=" + formatArg(p.evenTime) + ", setOriginFlag=" + formatArg(p.setOriginFlag) +
           ", origin=[" + origin + "]}";
}

// Zero passes here; GT_Update is where a velocity or acceleration of 0 is refused, and only if the
// axis has to move. NaN and infinity do not pass.
bool finiteNonNegative(double v) {
    return std::isfinite(v) && v >= 0.0;
}

// Common part of the line calls. It queues one segment and moves nothing by itself: a running
// system picks the segment up when those before it have ended, otherwise it waits for GT_CrdStart.
// The caller builds args, since the line calls have different argument lists.
int16_t queueLine(const char* name, int16_t card, int16_t crd, int given, const int32_t* coords, double vel,
                  double acc, double velEnd, int16_t fifo, std::vector<std::string> args) {
    return serve(name, card, {crd}, std::move(args),
                 [&](Card& c, int64_t, std::vector<std::string>&) -> int16_t {
                     if (crd < 1 || crd > kCoordSystems || fifo != 0) return GTS_ERR_PARAM;
                     Coord& q = c.crd[crd - 1];
                     if (q.prm.dimension == 0) return GTS_ERR_COMMAND;
                     // Fewer coordinates than dimensions are accepted, more are not: GT_LnXYZ
                     // needs at least a three-dimensional system.
                     if (given > q.prm.dimension) return GTS_ERR_PARAM;
                     if (!std::isfinite(vel) || !(vel > 0.0) || !std::isfinite(acc) || !(acc > 0.0) ||
                         !finiteNonNegative(velEnd)) {
                         return GTS_ERR_PARAM;
                     }
                     if (q.fifo.size() >= kFifoCapacity) return GTS_ERR_COMMAND;
                     Segment s{};
                     s.given = given;
                     for (int n = 0; n < given; ++n) s.coord[n] = coords[n];
                     // Capped, not refused: with a maxPathVel of 50, a request for 80 runs at 50.
                     // Doing this at queueing time is enough because GT_SetCrdPrm empties the
                     // queue whenever it changes the limits.
                     s.vel = std::min(vel, q.prm.maxPathVel);
                     s.acc = std::min(acc, q.prm.maxPathAcc);
                     s.velEnd = std::min(velEnd, s.vel);
                     q.fifo.push_back(s);
                     return GTS_OK;
                 });
}

}  // namespace

// --- card -----------------------------------------------------------------------------------

int16_t GT_Open(int16_t card, int16_t channel, int16_t param) {
    // Goes through serveAny because the card need not be open yet. Opening an open card succeeds
    // again and changes nothing.
    return serveAny("GT_Open", card, {}, {formatArg(card), formatArg(channel), formatArg(param)},
                    [](Card* c, int64_t, std::vector<std::string>&) -> int16_t {
                        if (c == nullptr) return GTS_ERR_OPEN;
                        c->open = true;
                        return GTS_OK;
                    });
}

int16_t GT_Close(int16_t card) {
    return serve("GT_Close", card, {}, {formatArg(card)}, [](Card& c, int64_t, std::vector<std::string>&) {
        c.open = false;
        return GTS_OK;
    });
}

int16_t GT_Reset(int16_t card) {
    return serve("GT_Reset", card, {}, {formatArg(card)},
                 [](Card& c, int64_t now, std::vector<std::string>&) {
                     // Nothing but the latches is cleared; limits, drive state, targets and
                     // coordinate systems stay as they are.
                     for (Axis& a : c.axes) a.motion.clearLatched(now);
                     return GTS_OK;
                 });
}

int16_t GT_LoadConfig(int16_t card, const char* file) {
    return serve("GT_LoadConfig", card, {}, {formatArg(card), formatArg(file)},
                 [&](Card& c, int64_t, std::vector<std::string>&) -> int16_t {
                     if (file == nullptr) return GTS_ERR_PARAM;
                     std::error_code ec;
                     // Only whether the file is there and can be opened matters; its content is
                     // not read, and the path is kept for loadedConfig. The error_code form
                     // reports a failed lookup as false instead of throwing.
                     if (!std::filesystem::is_regular_file(file, ec)) return GTS_ERR_COMMAND;
                     std::ifstream in(file);
                     if (!in) return GTS_ERR_COMMAND;
                     c.config = file;
                     return GTS_OK;
                 });
}

// --- drive, status, limits ------------------------------------------------------------------

int16_t GT_AxisOn(int16_t card, int16_t axis) {
    return serveAxis("GT_AxisOn", card, axis, {formatArg(card), formatArg(axis)},
                     [](Card&, Axis& a, int64_t now, std::vector<std::string>&) {
                         a.motion.setEnabled(now, true);
                         return GTS_OK;
                     });
}

int16_t GT_AxisOff(int16_t card, int16_t axis) {
    return serveAxis("GT_AxisOff", card, axis, {formatArg(card), formatArg(axis)},
                     [](Card& c, Axis& a, int64_t now, std::vector<std::string>&) {
                         // Ends the run before the drive goes off, because the other axes would
                         // otherwise carry on alone and leave the line. They stop abruptly, and
                         // the rest of the queue is dropped.
                         if (Coord* q = runningCoordOf(c, a)) stopCoord(c, *q, now, true);
                         a.motion.setEnabled(now, false);
                         return GTS_OK;
                     });
}

int16_t GT_ClrSts(int16_t card, int16_t axis, int16_t count) {
    return serve("GT_ClrSts", card, rangeKeys(axis, count),
                 {formatArg(card), formatArg(axis), formatArg(count)},
                 [&](Card& c, int64_t now, std::vector<std::string>&) -> int16_t {
                     if (!axisRange(c, axis, count)) return GTS_ERR_PARAM;
                     for (int i = 0; i < count; ++i)
                         c.axes[static_cast<size_t>(axis - 1 + i)].motion.clearLatched(now);
                     return GTS_OK;
                 });
}

int16_t GT_CtrlMode(int16_t card, int16_t axis, int16_t mode) {
    return serveAxis("GT_CtrlMode", card, axis, {formatArg(card), formatArg(axis), formatArg(mode)},
                     [&](Card&, Axis& a, int64_t, std::vector<std::string>&) -> int16_t {
                         if (mode != 0 && mode != 1) return GTS_ERR_PARAM;
                         a.controlMode = mode;
                         return GTS_OK;
                     });
}

static int16_t setLimitInput(const char* name, int16_t card, int16_t axis, int16_t limitType, bool on) {
    return serveAxis(name, card, axis, {formatArg(card), formatArg(axis), formatArg(limitType)},
                     [&](Card&, Axis& a, int64_t now, std::vector<std::string>&) -> int16_t {
                         if (limitType == 0) {
                             a.posLimitInput = on;
                         } else if (limitType == 1) {
                             a.negLimitInput = on;
                         } else {
                             return GTS_ERR_PARAM;
                         }
                         applySwitchFence(a, now);
                         return GTS_OK;
                     });
}

int16_t GT_LmtsOn(int16_t card, int16_t axis, int16_t limitType) {
    return setLimitInput("GT_LmtsOn", card, axis, limitType, true);
}

int16_t GT_LmtsOff(int16_t card, int16_t axis, int16_t limitType) {
    return setLimitInput("GT_LmtsOff", card, axis, limitType, false);
}

int16_t GT_SetSoftLimit(int16_t card, int16_t axis, int32_t positive, int32_t negative) {
    return serveAxis("GT_SetSoftLimit", card, axis,
                     {formatArg(card), formatArg(axis), formatArg(positive), formatArg(negative)},
                     [&](Card&, Axis& a, int64_t now, std::vector<std::string>&) -> int16_t {
                         // Equal limits are allowed. The test comes first, so a refused pair
                         // leaves the old limits and their fence in force.
                         if (positive < negative) return GTS_ERR_PARAM;
                         a.softPos = positive;
                         a.softNeg = negative;
                         applySoftFence(a, now);
                         return GTS_OK;
                     });
}

int16_t GT_GetSoftLimit(int16_t card, int16_t axis, int32_t* positive, int32_t* negative) {
    return serveAxis("GT_GetSoftLimit", card, axis,
                     {formatArg(card), formatArg(axis), outArg(positive), outArg(negative)},
                     [&](Card&, Axis& a, int64_t, std::vector<std::string>& args) -> int16_t {
                         if (positive == nullptr || negative == nullptr) return GTS_ERR_PARAM;
                         *positive = a.softPos;
                         *negative = a.softNeg;
                         args[2] = "&" + formatArg(*positive);
                         args[3] = "&" + formatArg(*negative);
                         return GTS_OK;
                     });
}

// --- trapezoid profile and motion -----------------------------------------------------------

int16_t GT_PrfTrap(int16_t card, int16_t axis) {
    return serveAxis("GT_PrfTrap", card, axis, {formatArg(card), formatArg(axis)},
                     [](Card&, Axis& a, int64_t now, std::vector<std::string>&) -> int16_t {
                         // Only an axis standing still can leave its coordinate system. That
                         // system's map goes on naming it, so GT_CrdStart refuses until
                         // GT_SetCrdPrm binds the axis again.
                         MotionState st = a.motion.command(now);
                         if (st.moving) return GTS_ERR_COMMAND;
                         a.crd = 0;
                         a.target = toPulses(st.pos);
                         return GTS_OK;
                     });
}

int16_t GT_GetTrapPrm(int16_t card, int16_t axis, TrapProfile* prm) {
    return serveAxis("GT_GetTrapPrm", card, axis, {formatArg(card), formatArg(axis), outArg(prm)},
                     [&](Card&, Axis& a, int64_t, std::vector<std::string>& args) -> int16_t {
                         if (prm == nullptr) return GTS_ERR_PARAM;
                         // Trapezoid settings are out of reach while the axis is bound to a
                         // coordinate system; GT_PrfTrap or a new map frees it.
                         if (a.crd != 0) return GTS_ERR_COMMAND;
                         *prm = a.trap;
                         args[2] = "&" + trapText(*prm);
                         return GTS_OK;
                     });
}

int16_t GT_SetTrapPrm(int16_t card, int16_t axis, TrapProfile* prm) {
    return serveAxis("GT_SetTrapPrm", card, axis,
                     {formatArg(card), formatArg(axis), prm == nullptr ? "null" : trapText(*prm)},
                     [&](Card&, Axis& a, int64_t, std::vector<std::string>&) -> int16_t {
                         if (prm == nullptr) return GTS_ERR_PARAM;
                         if (a.crd != 0) return GTS_ERR_COMMAND;
                         // The fields are checked before the first one is stored, so a bad value
                         // leaves the old profile whole.
                         if (!finiteNonNegative(prm->acc) || !finiteNonNegative(prm->dec) ||
                             !finiteNonNegative(prm->velStart) || prm->smoothTime < 0 ||
                             prm->smoothTime > 50) {
                             return GTS_ERR_PARAM;
                         }
                         a.trap.acc = prm->acc;
                         a.trap.dec = prm->dec;
                         a.trap.velStart = prm->velStart;
                         a.trap.smoothTime = prm->smoothTime;
                         return GTS_OK;
                     });
}

int16_t GT_SetVel(int16_t card, int16_t axis, double vel) {
    return serveAxis("GT_SetVel", card, axis, {formatArg(card), formatArg(axis), formatArg(vel)},
                     [&](Card&, Axis& a, int64_t, std::vector<std::string>&) -> int16_t {
                         if (!finiteNonNegative(vel)) return GTS_ERR_PARAM;
                         if (a.crd != 0) return GTS_ERR_COMMAND;
                         a.vel = vel;
                         return GTS_OK;
                     });
}

int16_t GT_SetPos(int16_t card, int16_t axis, int32_t pos) {
    return serveAxis("GT_SetPos", card, axis, {formatArg(card), formatArg(axis), formatArg(pos)},
                     [&](Card&, Axis& a, int64_t, std::vector<std::string>&) -> int16_t {
                         if (a.crd != 0) return GTS_ERR_COMMAND;
                         // Takes effect with GT_Update, so several axes can get their targets
                         // first and then start at the same instant.
                         a.target = pos;
                         return GTS_OK;
                     });
}

int16_t GT_Update(int16_t card, int32_t mask) {
    return serve("GT_Update", card, maskKeys(mask), {formatArg(card), formatArg(mask)},
                 [&](Card& c, int64_t now, std::vector<std::string>&) -> int16_t {
                     std::vector<size_t> axes = maskAxes(c, mask);
                     // A mask that names no axis of the card is an error: 0x100 on an 8-axis card
                     // selects nothing. With 0x101 the surplus bit is ignored and axis 1 is used.
                     if (axes.empty()) return GTS_ERR_PARAM;
                     // All or nothing: check every axis before starting any.
                     for (size_t k : axes) {
                         const Axis& a = c.axes[k];
                         if (!a.motion.isEnabled() || a.crd != 0) return GTS_ERR_COMMAND;
                         MotionState st = a.motion.command(now);
                         // An axis already standing on its target needs no velocity or
                         // acceleration, so it does not make the call fail. A moving one does need
                         // them, as its move is planned anew.
                         bool mustMove = st.moving || st.pos != a.target;
                         if (mustMove && !(a.vel > 0.0 && a.trap.acc > 0.0 && a.trap.dec > 0.0)) {
                             return GTS_ERR_COMMAND;
                         }
                     }
                     for (size_t k : axes) {
                         Axis& a = c.axes[k];
                         a.motion.moveTo(
                             now, a.target,
                             {a.vel * kVelToModel, a.trap.acc * kAccToModel, a.trap.dec * kAccToModel});
                     }
                     return GTS_OK;
                 });
}

int16_t GT_Stop(int16_t card, int32_t mask, int32_t option) {
    return serve("GT_Stop", card, maskKeys(mask), {formatArg(card), formatArg(mask), formatArg(option)},
                 [&](Card& c, int64_t now, std::vector<std::string>&) -> int16_t {
                     if (option != 0 && option != 1) return GTS_ERR_PARAM;
                     std::vector<size_t> axes = maskAxes(c, mask);
                     if (axes.empty()) return GTS_ERR_PARAM;
                     bool abrupt = option == 1;
                     // A coordinated run stops along its path as a whole, not axis by axis.
                     std::vector<int> stopped;
                     // If the mask names two axes of one run, stopCoord has cleared `running` by
                     // the second, so the run is stopped once. Its axes outside the mask stop as
                     // well.
                     for (size_t k : axes) {
                         if (Coord* q = runningCoordOf(c, c.axes[k])) {
                             stopped.push_back(c.axes[k].crd);
                             stopCoord(c, *q, now, abrupt);
                         }
                     }
                     for (size_t k : axes) {
                         Axis& a = c.axes[k];
                         // These axes have had their stop already; a second one with the axis's
                         // own deceleration would take them off the line. An axis with crd 0 is
                         // not in the list.
                         if (std::find(stopped.begin(), stopped.end(), a.crd) != stopped.end()) continue;
                         // A smooth stop prefers smoothStopDec and falls back on trap.dec while
                         // that is 0: with 0 and 0.2 it brakes at 0.2 pulses/ms².
                         double dec = abrupt ? a.abruptStopDec
                                             : (a.smoothStopDec > 0.0 ? a.smoothStopDec : a.trap.dec);
                         a.motion.stop(now, dec * kAccToModel);
                     }
                     return GTS_OK;
                 });
}

int16_t GT_SetStopDec(int16_t card, int16_t axis, double smoothDec, double abruptDec) {
    return serveAxis("GT_SetStopDec", card, axis,
                     {formatArg(card), formatArg(axis), formatArg(smoothDec), formatArg(abruptDec)},
                     [&](Card&, Axis& a, int64_t, std::vector<std::string>&) -> int16_t {
                         if (!finiteNonNegative(smoothDec) || !finiteNonNegative(abruptDec))
                             return GTS_ERR_PARAM;
                         a.smoothStopDec = smoothDec;
                         a.abruptStopDec = abruptDec;
                         return GTS_OK;
                     });
}

// --- positions ------------------------------------------------------------------------------

int16_t GT_SetPrfPos(int16_t card, int16_t axis, int32_t pos) {
    return serveAxis("GT_SetPrfPos", card, axis, {formatArg(card), formatArg(axis), formatArg(pos)},
                     [&](Card&, Axis& a, int64_t now, std::vector<std::string>&) -> int16_t {
                         // The model can refuse, and then neither the target nor the fence may
                         // change.
                         if (a.motion.setCommandPosition(now, pos) != orv::sim::MotionResult::Ok) {
                             return GTS_ERR_COMMAND;
                         }
                         a.target = pos;
                         // The command position has shifted against the encoder, so the switches
                         // lie elsewhere in command terms and the fence must be worked out again.
                         applySwitchFence(a, now);
                         return GTS_OK;
                     });
}

int16_t GT_SetEncPos(int16_t card, int16_t axis, int32_t pos) {
    return serveAxis("GT_SetEncPos", card, axis, {formatArg(card), formatArg(axis), formatArg(pos)},
                     [&](Card&, Axis& a, int64_t now, std::vector<std::string>&) -> int16_t {
                         // Only the encoder side is set. The target is a command position and
                         // stays; the switch fence depends on the offset and is renewed.
                         a.motion.setFeedbackPosition(now, pos);
                         applySwitchFence(a, now);
                         return GTS_OK;
                     });
}

int16_t GT_SynchAxisPos(int16_t card, int32_t mask) {
    return serve("GT_SynchAxisPos", card, maskKeys(mask), {formatArg(card), formatArg(mask)},
                 [&](Card& c, int64_t now, std::vector<std::string>&) -> int16_t {
                     std::vector<size_t> axes = maskAxes(c, mask);
                     if (axes.empty()) return GTS_ERR_PARAM;
                     for (size_t k : axes) {
                         if (c.axes[k].motion.isMoving(now)) return GTS_ERR_COMMAND;
                     }
                     for (size_t k : axes) {
                         Axis& a = c.axes[k];
                         // Read before setPositions changes it. With the command at 1000 and the
                         // encoder at 1003, position and target both become 1003. The loop above
                         // has made sure that no selected axis moves, so the call changes all of
                         // them or none.
                         double enc = encoderPos(a, now);
                         a.motion.setPositions(now, enc);
                         a.target = toPulses(enc);
                         applySwitchFence(a, now);
                     }
                     return GTS_OK;
                 });
}

int16_t GT_ZeroPos(int16_t card, int16_t axis, int16_t count) {
    return serve("GT_ZeroPos", card, rangeKeys(axis, count),
                 {formatArg(card), formatArg(axis), formatArg(count)},
                 [&](Card& c, int64_t now, std::vector<std::string>&) -> int16_t {
                     if (!axisRange(c, axis, count)) return GTS_ERR_PARAM;
                     for (int i = 0; i < count; ++i) {
                         if (c.axes[static_cast<size_t>(axis - 1 + i)].motion.isMoving(now))
                             return GTS_ERR_COMMAND;
                     }
                     for (int i = 0; i < count; ++i) {
                         Axis& a = c.axes[static_cast<size_t>(axis - 1 + i)];
                         // Redefines the place where the axis stands as 0 without moving it. The
                         // target goes along, or the next GT_Update would drive to the old number.
                         a.motion.setPositions(now, 0.0);
                         a.target = 0;
                         applySwitchFence(a, now);
                     }
                     return GTS_OK;
                 });
}

// --- reads ----------------------------------------------------------------------------------

int16_t GT_GetSts(int16_t card, int16_t axis, uint32_t* sts, int16_t count, uint32_t* clock) {
    return readAxes("GT_GetSts", card, axis, sts, count, clock, statusOf);
}

int16_t GT_GetPrfPos(int16_t card, int16_t axis, double* value, int16_t count, uint32_t* clock) {
    return readAxes("GT_GetPrfPos", card, axis, value, count, clock,
                    [](const Axis& a, int64_t t) { return a.motion.command(t).pos; });
}

int16_t GT_GetPrfVel(int16_t card, int16_t axis, double* value, int16_t count, uint32_t* clock) {
    // Divides by the factor GT_Update multiplies by, so 10000 pulses/s in the model reads as 10
    // pulses/ms again.
    return readAxes("GT_GetPrfVel", card, axis, value, count, clock,
                    [](const Axis& a, int64_t t) { return a.motion.command(t).vel / kVelToModel; });
}

int16_t GT_GetPrfAcc(int16_t card, int16_t axis, double* value, int16_t count, uint32_t* clock) {
    return readAxes("GT_GetPrfAcc", card, axis, value, count, clock,
                    [](const Axis& a, int64_t t) { return a.motion.command(t).acc / kAccToModel; });
}

int16_t GT_GetEncPos(int16_t card, int16_t axis, double* value, int16_t count, uint32_t* clock) {
    return readAxes("GT_GetEncPos", card, axis, value, count, clock, encoderPos);
}

int16_t GT_GetAxisEncVel(int16_t card, int16_t axis, double* value, int16_t count, uint32_t* clock) {
    return readAxes("GT_GetAxisEncVel", card, axis, value, count, clock,
                    [](const Axis& a, int64_t t) { return a.motion.feedback(t).vel / kVelToModel; });
}

int16_t GT_GetAxisEncAcc(int16_t card, int16_t axis, double* value, int16_t count, uint32_t* clock) {
    return readAxes("GT_GetAxisEncAcc", card, axis, value, count, clock,
                    [](const Axis& a, int64_t t) { return a.motion.feedback(t).acc / kAccToModel; });
}

// --- coordinate systems ---------------------------------------------------------------------

int16_t GT_GetCrdPrm(int16_t card, int16_t crd, CoordProfile* prm) {
    return serve("GT_GetCrdPrm", card, {crd}, {formatArg(card), formatArg(crd), outArg(prm)},
                 [&](Card& c, int64_t, std::vector<std::string>& args) -> int16_t {
                     if (crd < 1 || crd > kCoordSystems || prm == nullptr) return GTS_ERR_PARAM;
                     *prm = c.crd[crd - 1].prm;
                     args[2] = "&" + coordText(*prm);
                     return GTS_OK;
                 });
}

int16_t GT_SetCrdPrm(int16_t card, int16_t crd, CoordProfile* prm) {
    return serve("GT_SetCrdPrm", card, {crd},
                 {formatArg(card), formatArg(crd), prm == nullptr ? "null" : coordText(*prm)},
                 [&](Card& c, int64_t now, std::vector<std::string>&) -> int16_t {
                     if (crd < 1 || crd > kCoordSystems || prm == nullptr) return GTS_ERR_PARAM;
                     if (!validCoordProfile(*prm, c.axes.size())) return GTS_ERR_PARAM;
                     Coord& q = c.crd[crd - 1];
                     if (q.running) return GTS_ERR_COMMAND;
                     for (int k = 0; k < kMapEntries; ++k) {
                         if (prm->axisMap[k] == 0) continue;
                         const Axis& a = c.axes[static_cast<size_t>(k)];
                         // The second test is needed because an axis can stand still in a running
                         // system, when its share of the current segment is 0.
                         if (a.motion.isMoving(now) || runningCoordOf(c, a) != nullptr)
                             return GTS_ERR_COMMAND;
                     }
                     // From here on no check can refuse the call, so the bindings and the profile
                     // change together. A mapped axis is taken over even if another idle system
                     // had it; that system cannot start until the axis is bound to it again.
                     for (size_t k = 0; k < c.axes.size(); ++k) {
                         Axis& a = c.axes[k];
                         // The bound on k comes first, as axisMap has 8 entries and a card can
                         // have 32 axes.
                         bool mapped = k < static_cast<size_t>(kMapEntries) && prm->axisMap[k] != 0;
                         if (mapped) {
                             a.crd = crd;
                         } else if (a.crd == crd) {
                             a.crd = 0;  // no longer bound: back to trapezoid mode, standing
                             a.target = toPulses(a.motion.command(now).pos);
                         }
                     }
                     q.prm = *prm;
                     // Segments queued under the old profile were capped by its limits and checked
                     // against its dimension, so they must not run under the new one.
                     q.fifo.clear();
                     q.finished = 0;
                     return GTS_OK;
                 });
}

int16_t GT_LnXY(int16_t card, int16_t crd, int32_t x, int32_t y, double vel, double acc, double velEnd,
                int16_t fifo) {
    int32_t c[] = {x, y};
    return queueLine("GT_LnXY", card, crd, 2, c, vel, acc, velEnd, fifo,
                     {formatArg(card), formatArg(crd), formatArg(x), formatArg(y), formatArg(vel),
                      formatArg(acc), formatArg(velEnd), formatArg(fifo)});
}

int16_t GT_LnXYG0(int16_t card, int16_t crd, int32_t x, int32_t y, double vel, double acc, int16_t fifo) {
    int32_t c[] = {x, y};
    // The G0 form takes no end velocity: queueLine gets 0.0, and the journal lists just the
    // arguments this call has.
    return queueLine("GT_LnXYG0", card, crd, 2, c, vel, acc, 0.0, fifo,
                     {formatArg(card), formatArg(crd), formatArg(x), formatArg(y), formatArg(vel),
                      formatArg(acc), formatArg(fifo)});
}

int16_t GT_LnXYZ(int16_t card, int16_t crd, int32_t x, int32_t y, int32_t z, double vel, double acc,
                 double velEnd, int16_t fifo) {
    int32_t c[] = {x, y, z};
    return queueLine("GT_LnXYZ", card, crd, 3, c, vel, acc, velEnd, fifo,
                     {formatArg(card), formatArg(crd), formatArg(x), formatArg(y), formatArg(z),
                      formatArg(vel), formatArg(acc), formatArg(velEnd), formatArg(fifo)});
}

int16_t GT_LnXYZG0(int16_t card, int16_t crd, int32_t x, int32_t y, int32_t z, double vel, double acc,
                   int16_t fifo) {
    int32_t c[] = {x, y, z};
    return queueLine("GT_LnXYZG0", card, crd, 3, c, vel, acc, 0.0, fifo,
                     {formatArg(card), formatArg(crd), formatArg(x), formatArg(y), formatArg(z),
                      formatArg(vel), formatArg(acc), formatArg(fifo)});
}

int16_t GT_LnXYZA(int16_t card, int16_t crd, int32_t x, int32_t y, int32_t z, int32_t a, double vel,
                  double acc, double velEnd, int16_t fifo) {
    // The order matters: element n goes to coordinate n, and the map given to GT_SetCrdPrm decides
    // which card axis that is.
    int32_t c[] = {x, y, z, a};
    return queueLine("GT_LnXYZA", card, crd, 4, c, vel, acc, velEnd, fifo,
                     {formatArg(card), formatArg(crd), formatArg(x), formatArg(y), formatArg(z), formatArg(a),
                      formatArg(vel), formatArg(acc), formatArg(velEnd), formatArg(fifo)});
}

int16_t GT_LnXYZAG0(int16_t card, int16_t crd, int32_t x, int32_t y, int32_t z, int32_t a, double vel,
                    double acc, int16_t fifo) {
    int32_t c[] = {x, y, z, a};
    return queueLine("GT_LnXYZAG0", card, crd, 4, c, vel, acc, 0.0, fifo,
                     {formatArg(card), formatArg(crd), formatArg(x), formatArg(y), formatArg(z), formatArg(a),
                      formatArg(vel), formatArg(acc), formatArg(fifo)});
}

int16_t GT_CrdStart(int16_t card, int16_t crd, int16_t option) {
    return serve("GT_CrdStart", card, {crd}, {formatArg(card), formatArg(crd), formatArg(option)},
                 [&](Card& c, int64_t now, std::vector<std::string>&) -> int16_t {
                     if (crd < 1 || crd > kCoordSystems || option != 0) return GTS_ERR_PARAM;
                     Coord& q = c.crd[crd - 1];
                     if (q.prm.dimension == 0) return GTS_ERR_COMMAND;
                     // A second start during a run changes nothing: the count goes on, and new
                     // segments are taken from the queue anyway.
                     if (q.running) return GTS_OK;
                     for (int k = 0; k < kMapEntries; ++k) {
                         if (q.prm.axisMap[k] == 0) continue;
                         const Axis& a = c.axes[static_cast<size_t>(k)];
                         // The bound axes must all be ready, even those the first segment does not
                         // move, since a later one may need them. The crd test catches an axis
                         // that GT_PrfTrap or another system's map has taken away.
                         if (!a.motion.isEnabled() || a.crd != crd || a.motion.isMoving(now))
                             return GTS_ERR_COMMAND;
                     }
                     q.finished = 0;
                     if (q.fifo.empty()) return GTS_OK;
                     q.running = true;
                     startSegment(c, q, now);
                     // Deals at once with leading segments of length 0: if the first one ends
                     // where the axes stand, it is already counted and the next one started when
                     // the call returns.
                     advanceCoord(c, q, now);
                     return GTS_OK;
                 });
}

int16_t GT_CrdClear(int16_t card, int16_t crd, int16_t fifo) {
    return serve("GT_CrdClear", card, {crd}, {formatArg(card), formatArg(crd), formatArg(fifo)},
                 [&](Card& c, int64_t, std::vector<std::string>&) -> int16_t {
                     if (crd < 1 || crd > kCoordSystems || fifo != 0) return GTS_ERR_PARAM;
                     // A segment under way runs to its end; advanceCoord then finds the queue
                     // empty and ends the run.
                     c.crd[crd - 1].fifo.clear();
                     return GTS_OK;
                 });
}

int16_t GT_CrdStatus(int16_t card, int16_t crd, int16_t* run, int32_t* segment, int16_t fifo) {
    return serve(
        "GT_CrdStatus", card, {crd},
        {formatArg(card), formatArg(crd), outArg(run), outArg(segment), formatArg(fifo)},
        [&](Card& c, int64_t, std::vector<std::string>& args) -> int16_t {
            if (crd < 1 || crd > kCoordSystems || fifo != 0 || run == nullptr || segment == nullptr) {
                return GTS_ERR_PARAM;
            }
            const Coord& q = c.crd[crd - 1];
            *run = q.running ? 1 : 0;
            *segment = q.finished;
            args[2] = "&" + formatArg(*run);
            args[3] = "&" + formatArg(*segment);
            return GTS_OK;
        });
}

// --- digital and analog IO ------------------------------------------------------------------

int16_t GT_GetDi(int16_t card, int16_t type, int32_t* value) {
    return serve("GT_GetDi", card, {type}, {formatArg(card), formatArg(type), outArg(value)},
                 [&](Card& c, int64_t, std::vector<std::string>& args) -> int16_t {
                     // With input 31 on, the returned number is negative, as the 32 inputs are
                     // handed over in a signed value.
                     if (type != GTS_DI_GENERAL || value == nullptr) return GTS_ERR_PARAM;
                     *value = static_cast<int32_t>(c.inputs);
                     args[2] = "&" + formatArg(*value);
                     return GTS_OK;
                 });
}

int16_t GT_GetDo(int16_t card, int16_t type, int32_t* value) {
    return serve("GT_GetDo", card, {type}, {formatArg(card), formatArg(type), outArg(value)},
                 [&](Card& c, int64_t, std::vector<std::string>& args) -> int16_t {
                     if (type != GTS_DO_GENERAL || value == nullptr) return GTS_ERR_PARAM;
                     *value = static_cast<int32_t>(c.outputs);
                     args[2] = "&" + formatArg(*value);
                     return GTS_OK;
                 });
}

int16_t GT_SetDo(int16_t card, int16_t type, int32_t value) {
    return serve("GT_SetDo", card, {type}, {formatArg(card), formatArg(type), formatArg(value)},
                 [&](Card& c, int64_t now, std::vector<std::string>&) -> int16_t {
                     if (type != GTS_DO_GENERAL) return GTS_ERR_PARAM;
                     writeOutputs(c, static_cast<uint32_t>(value), now);
                     return GTS_OK;
                 });
}

int16_t GT_SetDoBit(int16_t card, int16_t type, int16_t index, int16_t value) {
    // The fault-plan key is the output index here, while GT_SetDo uses the type.
    return serve("GT_SetDoBit", card, {index},
                 {formatArg(card), formatArg(type), formatArg(index), formatArg(value)},
                 [&](Card& c, int64_t now, std::vector<std::string>&) -> int16_t {
                     if (type != GTS_DO_GENERAL || index < 0 || index > 31 || (value != 0 && value != 1)) {
                         return GTS_ERR_PARAM;
                     }
                     uint32_t bit = 1u << index;
                     writeOutputs(c, value != 0 ? (c.outputs | bit) : (c.outputs & ~bit), now);
                     return GTS_OK;
                 });
}

int16_t GT_GetDac(int16_t card, int16_t channel, int16_t* value, int16_t count, uint32_t* clock) {
    return serve("GT_GetDac", card, rangeKeys(channel, count),
                 {formatArg(card), formatArg(channel), outArg(value), formatArg(count), outArg(clock)},
                 [&](Card& c, int64_t now, std::vector<std::string>& args) -> int16_t {
                     // Channels count from 0, unlike axes: 12 with count 4 reaches channel 15 and
                     // passes, 13 with count 4 does not.
                     if (channel < 0 || count < 1 || channel + count > kDacChannels || value == nullptr) {
                         return GTS_ERR_PARAM;
                     }
                     std::string text = "&";
                     for (int i = 0; i < count; ++i) {
                         value[i] = c.dac[channel + i];
                         text += (i > 0 ? "," : "") + formatArg(value[i]);
                     }
                     args[2] = text;
                     if (clock != nullptr) {
                         *clock = static_cast<uint32_t>(now / 1000);
                         args[4] = "&" + formatArg(*clock);
                     }
                     return GTS_OK;
                 });
}

int16_t GT_SetDac(int16_t card, int16_t channel, int16_t* value, int16_t count) {
    return serve("GT_SetDac", card, rangeKeys(channel, count),
                 {formatArg(card), formatArg(channel), outArg(value), formatArg(count)},
                 [&](Card& c, int64_t, std::vector<std::string>& args) -> int16_t {
                     if (channel < 0 || count < 1 || channel + count > kDacChannels || value == nullptr) {
                         return GTS_ERR_PARAM;
                     }
                     std::string text = "&";
                     for (int i = 0; i < count; ++i) {
                         c.dac[channel + i] = value[i];
                         text += (i > 0 ? "," : "") + formatArg(value[i]);
                     }
                     args[2] = text;
                     return GTS_OK;
                 });
}

// --- test control ---------------------------------------------------------------------------

namespace orv::gtssim {

namespace {

// Runs `f` on an installed card under the lock, brought up to now; `fallback` for an unknown one.
template <typename F, typename R>
R withCard(int card, R fallback, F&& f) {
    // Unlike serve, this asks no fault plan, writes no journal entry and does not need the card
    // open, so a test can prepare and inspect a card without leaving a trace among the recorded
    // calls.
    Simulator& s = simulator();
    std::lock_guard<std::mutex> lock(s.mutex);
    Card* c = findCard(card);
    if (c == nullptr) return fallback;
    int64_t now = orv::clock().nowUs();
    advance(*c, now);
    return f(*c, now);
}

}  // namespace

// Leaves no cards, an empty journal that is switched on and no fault plans, so that a test does
// not depend on what ran before it.
void reset() {
    Simulator& s = simulator();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.cards.clear();
    s.journal.clear();
    s.journal.setEnabled(true);
    s.faults.clear();
}

void installCard(int card, int axisCount) {
    Simulator& s = simulator();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Replaces a card of the same number with a fresh, closed one. The axis count is held to
    // 1..32, as masks have one bit per axis: 0 gives 1 and 40 gives 32.
    s.cards.insert_or_assign(card, Card(std::clamp(axisCount, 1, kMaxAxes)));
}

void removeCard(int card) {
    Simulator& s = simulator();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.cards.erase(card);
}

bool isInstalled(int card) {
    std::lock_guard<std::mutex> lock(simulator().mutex);
    return findCard(card) != nullptr;
}

bool isOpen(int card) {
    std::lock_guard<std::mutex> lock(simulator().mutex);
    Card* c = findCard(card);
    return c != nullptr && c->open;
}

std::string loadedConfig(int card) {
    std::lock_guard<std::mutex> lock(simulator().mutex);
    Card* c = findCard(card);
    return c != nullptr ? c->config : std::string();
}

orv::sim::CallJournal& journal() {
    return simulator().journal;
}

orv::sim::FaultPlans& faults() {
    return simulator().faults;
}

uint32_t inputs(int card) {
    return withCard(card, 0u, [](Card& c, int64_t) { return c.inputs; });
}

void setInputs(int card, uint32_t word) {
    withCard(card, 0, [&](Card& c, int64_t) {
        // Changes due by now have been applied and are overwritten; later ones stay pending and
        // will still alter their bits.
        c.inputs = word;
        return 0;
    });
}

void setInputBit(int card, int bit, bool on) {
    withCard(card, 0, [&](Card& c, int64_t) {
        setInput(c, bit, on);
        return 0;
    });
}

void setInputBitAfter(int card, int bit, bool on, int64_t delayMs) {
    withCard(card, 0, [&](Card& c, int64_t now) {
        // withCard has already advanced the card, so even a delay of 0 shows up only from the next
        // advance on. A delay of 5 ms gives now + 5000.
        c.pending.push_back({now + delayMs * 1000, bit, on});
        return 0;
    });
}

void whenOutputSet(int card, int outBit, bool outLevel, int inBit, bool inLevel, int64_t delayMs) {
    // Tested because writeOutputs shifts by outBit; inBit needs no test here, as setInput ignores
    // one out of range.
    if (outBit < 0 || outBit > 31) return;
    withCard(card, 0, [&](Card& c, int64_t) {
        c.rules.push_back({outBit, outLevel, inBit, inLevel, delayMs * 1000});
        return 0;
    });
}

void clearOutputRules(int card) {
    withCard(card, 0, [](Card& c, int64_t) {
        // Inputs that a rule has already scheduled stay pending and still change.
        c.rules.clear();
        return 0;
    });
}

uint32_t outputs(int card) {
    return withCard(card, 0u, [](Card& c, int64_t) { return c.outputs; });
}

void setOutputs(int card, uint32_t word) {
    withCard(card, 0, [&](Card& c, int64_t now) {
        writeOutputs(c, word, now);
        return 0;
    });
}

int16_t dac(int card, int channel) {
    // Tested before the lambda indexes the array; an unknown channel reads as 0, just like an
    // unknown card.
    if (channel < 0 || channel >= kDacChannels) return 0;
    return withCard(card, int16_t{0}, [&](Card& c, int64_t) { return c.dac[channel]; });
}

void setDac(int card, int channel, int16_t value) {
    if (channel < 0 || channel >= kDacChannels) return;
    withCard(card, 0, [&](Card& c, int64_t) {
        c.dac[channel] = value;
        return 0;
    });
}

void setLimitSwitches(int card, int axis, std::optional<double> negative, std::optional<double> positive) {
    withCard(card, 0, [&](Card& c, int64_t now) {
        if (Axis* a = findAxis(c, axis)) {
            // A side without a switch goes to infinity, where no move can reach it. A given
            // position becomes a fence only while that side's limit input is on.
            a->switchNeg = negative.value_or(-kInf);
            a->switchPos = positive.value_or(kInf);
            applySwitchFence(*a, now);
        }
        return 0;
    });
}

AxisState axisState(int card, int axis) {
    return withCard(card, AxisState{}, [&](Card& c, int64_t now) {
        AxisState st;
        Axis* a = findAxis(c, axis);
        if (a == nullptr) return st;
        MotionState cmd = a->motion.command(now);
        st.exists = true;
        st.servoOn = a->motion.isEnabled();
        st.controlMode = a->controlMode;
        st.posLimitInput = a->posLimitInput;
        st.negLimitInput = a->negLimitInput;
        st.softLimitPos = a->softPos;
        st.softLimitNeg = a->softNeg;
        st.coordSystem = a->crd;
        st.trap = a->trap;
        st.vel = a->vel;
        st.target = a->target;
        st.smoothStopDec = a->smoothStopDec;
        st.abruptStopDec = a->abruptStopDec;
        st.prfPos = cmd.pos;
        st.encPos = encoderPos(*a, now);
        st.prfVel = cmd.vel / kVelToModel;
        st.prfAcc = cmd.acc / kAccToModel;
        st.moving = cmd.moving;
        st.status = statusOf(*a, now);
        return st;
    });
}

CoordState coordState(int card, int crd) {
    // An unknown number gives a default state, as an unknown card does; the test also guards the
    // index crd - 1 below.
    if (crd < 1 || crd > kCoordSystems) return {};
    return withCard(card, CoordState{}, [&](Card& c, int64_t) {
        const Coord& q = c.crd[crd - 1];
        CoordState st;
        st.exists = true;
        st.profile = q.prm;
        st.running = q.running;
        // Leaves out the segment now running, which is off the queue already: with three queued
        // and the first under way, this gives 2.
        st.queued = q.fifo.size();
        st.finished = q.finished;
        return st;
    });
}

}  // namespace orv::gtssim
