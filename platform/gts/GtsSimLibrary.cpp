// The simulated GTS card library behind gts.h: each function serves one call on the model.

#include "platform/gts/GtsSimModel.h"
#include "platform/gts/gts.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace orv::gtssim::model;
using orv::sim::formatArg;
using orv::sim::MotionState;

// Turns an axis mask into the 1-based axis numbers that fault plans use as keys. Bit k stands for
// axis k + 1, so mask 5 (bits 0 and 2) gives 1 and 3, and mask 0 gives no key. The card has not
// been looked up yet at this point, so bits beyond its axis count yield keys too.
std::vector<int64_t> maskKeys(int32_t mask) {
    std::vector<int64_t> keys;
    // The shift and test run on an unsigned copy, so bit 31 of a negative mask is handled like the
    // others; mask -1 gives all 32 keys.
    uint32_t bits = static_cast<uint32_t>(mask);
    for (int k = 0; k < 32; ++k) {
        if (bits & (1u << k)) keys.push_back(k + 1);
    }
    return keys;
}

// Lists the fault-plan keys of a run of axes or DAC channels. It is evaluated before the call body
// has checked `count`, so the clamp has to cope with any caller value: (3, 2) gives 3 and 4, while
// (3, 0) and (3, -5) still give 3, which lets a plan set on the first axis match a call with a bad
// count.
std::vector<int64_t> rangeKeys(int first, int count) {
    std::vector<int64_t> keys;
    int n = std::clamp(count, 1, kMaxAxes);
    keys.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) keys.push_back(first + i);
    return keys;
}

// Axis `i` of a range that axisRange has accepted (`axis` 1-based).
Axis& rangeAxis(Card& c, int axis, int i) {
    // Both parts are widened before the addition; axis 3 with i = 1 is the fourth axis, index 3.
    // There is no bounds check here, so callers must have passed axisRange first.
    return c.axes[static_cast<size_t>(axis - 1) + static_cast<size_t>(i)];
}

// Journal text for an output pointer before the call has run. A body that succeeds replaces the
// bare "&" with the value it wrote, so a refused call keeps the placeholder.
std::string outArg(const void* p) {
    return p == nullptr ? "null" : "&";
}

// One library call served on the model (orv::sim::serveCall): the body runs on the card, brought
// up to the call's instant, or on null when no card is installed at that number.
template <typename Body>
int16_t serveAny(const char* name, int16_t card, const std::vector<int64_t>& keys,
                 std::vector<std::string> args, Body&& body) {
    // The result is held in a local so that serveCall has fully returned before the after-call
    // hook runs.
    const int16_t result =
        orv::sim::serveCall<int16_t>(simulator().core, name, card, keys, std::move(args),
                                     [&](int64_t now, std::vector<std::string>& a) -> int16_t {
                                         // The card is advanced to `now` whether it is open or
                                         // closed; that is what keeps motion and coordinate runs
                                         // going on a closed card. Bodies can therefore take the
                                         // model as current and must use this same `now` for
                                         // everything they do.
                                         Card* c = findCard(card);
                                         if (c != nullptr) advance(*c, now);
                                         return body(c, now, a);
                                     });
    // Must stay outside the lambda above. The hook may call the library again, and it runs for
    // failed calls as well as successful ones.
    runAfterCall(name);
    return result;
}

// As serveAny for a call that needs the card open.
template <typename Body>
int16_t serve(const char* name, int16_t card, const std::vector<int64_t>& keys, std::vector<std::string> args,
              Body&& body) {
    // The open check sits inside the body given to serveAny, so a refused call is still journaled
    // and still subject to fault plans. Bodies passed to serve get a reference and need no null
    // check.
    return serveAny(name, card, keys, std::move(args),
                    [&](Card* c, int64_t now, std::vector<std::string>& a) -> int16_t {
                        // A card that is absent and one that is merely closed give the same error
                        // here; only GT_Open tells them apart.
                        if (c == nullptr || !c->open) return GTS_ERR_NOT_OPEN;
                        return body(*c, now, a);
                    });
}

// As serve for a call on one axis, which is also its only fault key. The card is checked before
// the axis, so a bad axis number on a closed card reports GTS_ERR_NOT_OPEN and not GTS_ERR_PARAM.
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
    // The order of the argument list matters: the body below overwrites entry 2 (the values) and
    // entry 4 (the clock) by index.
    return serve(name, card, rangeKeys(axis, count),
                 {formatArg(card), formatArg(axis), outArg(value), formatArg(count), outArg(clock)},
                 [&](Card& c, int64_t now, std::vector<std::string>& a) -> int16_t {
                     // Range and pointer are checked before anything is written. The caller's
                     // array must hold at least `count` elements, which cannot be verified here.
                     if (!axisRange(c, axis, count) || value == nullptr) return GTS_ERR_PARAM;
                     std::string text = "&";
                     // Each axis is evaluated at the same `now`, so the values of one call form a
                     // consistent snapshot even while the axes move.
                     for (int i = 0; i < count; ++i) {
                         value[i] = get(rangeAxis(c, axis, i), now);
                         text += (i > 0 ? "," : "") + formatArg(value[i]);
                     }
                     // The journal shows the values as one comma-separated list behind a single
                     // "&".
                     a[2] = text;
                     // The clock output is optional. `now` is in microseconds and the reported
                     // clock in milliseconds: 2500000 becomes 2500. The cast to 32 bits makes it
                     // wrap after about 49.7 days.
                     if (clock != nullptr) {
                         *clock = static_cast<uint32_t>(now / 1000);
                         a[4] = "&" + formatArg(*clock);
                     }
                     return GTS_OK;
                 });
}

// Journal text of a trapezoid profile, shared by the getter (what was returned) and the setter
// (what was passed in), so both read alike in a journal.
std::string trapText(const TrapProfile& p) {
    return "{acc=" + formatArg(p.acc) + ", dec=" + formatArg(p.dec) + ", velStart=" + formatArg(p.velStart) +
           ", smoothTime=" + formatArg(p.smoothTime) + "}";
}

// Journal text of a coordinate profile. It prints all kMapEntries entries of both arrays whatever
// the dimension, so a profile that is about to be refused can still be read in full.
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

// The finite test is needed beside the comparison: NaN already fails v >= 0, but positive infinity
// would pass it. Zero is accepted, and the calls that need a positive value test for that
// themselves.
bool finiteNonNegative(double v) {
    return std::isfinite(v) && v >= 0.0;
}

// Shared body of the GT_Ln calls. `coords` holds `given` values. It only appends a segment:
// nothing moves until GT_CrdStart, but on a system that is already running advanceCoord picks the
// segment up once the earlier ones are done.
int16_t queueLine(const char* name, int16_t card, int16_t crd, int given, const int32_t* coords, double vel,
                  double acc, double velEnd, int16_t fifo, std::vector<std::string> args) {
    return serve(name, card, {crd}, std::move(args),
                 [&](Card& c, int64_t, std::vector<std::string>&) -> int16_t {
                     // Checked before crd - 1 is used as an index below.
                     if (crd < 1 || crd > kCoordSystems || fifo != 0) return GTS_ERR_PARAM;
                     Coord& q = c.crd[crd - 1];
                     // Dimension 0 marks a system without a profile; GT_SetCrdPrm cannot store
                     // one, as validCoordProfile demands 1 to 4.
                     if (q.prm.dimension == 0) return GTS_ERR_COMMAND;
                     // Fewer coordinates than dimensions are fine: startSegment leaves the rest
                     // where they are when the segment begins. More would have no axis to go to.
                     if (given > q.prm.dimension) return GTS_ERR_PARAM;
                     // Path velocity and acceleration must be strictly positive, since
                     // startSegment scales each axis profile from them and computes the segment's
                     // duration with them. The end velocity may be 0.
                     if (!std::isfinite(vel) || !(vel > 0.0) || !std::isfinite(acc) || !(acc > 0.0) ||
                         !finiteNonNegative(velEnd)) {
                         return GTS_ERR_PARAM;
                     }
                     // The running segment has already been taken off the queue, so it does not
                     // count towards the capacity.
                     if (q.fifo.size() >= kFifoCapacity) return GTS_ERR_COMMAND;
                     Segment s{};
                     s.given = given;
                     // Coordinates are stored as given; the profile's origin is added only in
                     // startSegment.
                     for (int n = 0; n < given; ++n) s.coord[n] = coords[n];
                     // Limits are applied when queuing, not when running. With maxPathVel 100, a
                     // request of vel 200 and velEnd 150 is stored as 100 and 100: the end
                     // velocity is capped by the already capped path velocity, so it has to come
                     // after it.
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
    // Uses serveAny because the card is normally closed here and serve would refuse it. Opening an
    // open card succeeds again and changes nothing; `channel` and `param` go to the journal only.
    return serveAny("GT_Open", card, {}, {formatArg(card), formatArg(channel), formatArg(param)},
                    [](Card* c, int64_t, std::vector<std::string>&) -> int16_t {
                        if (c == nullptr) return GTS_ERR_OPEN;
                        c->open = true;
                        return GTS_OK;
                    });
}

int16_t GT_Close(int16_t card) {
    // Clears only the open flag: motion, queue, outputs and latched status stay as they are for a
    // later GT_Open. A second close is refused by serve.
    return serve("GT_Close", card, {}, {formatArg(card)}, [](Card& c, int64_t, std::vector<std::string>&) {
        c.open = false;
        return GTS_OK;
    });
}

int16_t GT_Reset(int16_t card) {
    return serve("GT_Reset", card, {}, {formatArg(card)},
                 [](Card& c, int64_t now, std::vector<std::string>&) {
                     // Latches are cleared as of `now`, after serveAny has advanced the card, so a
                     // limit hit before this call is cleared along with older ones.
                     for (Axis& a : c.axes) a.motion.clearLatched(now);
                     return GTS_OK;
                 });
}

int16_t GT_LoadConfig(int16_t card, const char* file) {
    return serve("GT_LoadConfig", card, {}, {formatArg(card), formatArg(file)},
                 [&](Card& c, int64_t, std::vector<std::string>&) -> int16_t {
                     if (file == nullptr) return GTS_ERR_PARAM;
                     // With an error code the check reports a file system error as "not a regular
                     // file" and does not throw out of the library call.
                     std::error_code ec;
                     if (!std::filesystem::is_regular_file(file, ec)) return GTS_ERR_COMMAND;
                     // Opening the file catches one that exists but cannot be read. Its contents
                     // are not parsed; only the name is kept, and only after both checks, so a
                     // failed load leaves the earlier name in place.
                     std::ifstream in(file);
                     if (!in) return GTS_ERR_COMMAND;
                     c.config = file;
                     return GTS_OK;
                 });
}

// --- drive, status, limits ------------------------------------------------------------------

int16_t GT_AxisOn(int16_t card, int16_t axis) {
    // Switching the drive on starts no motion, and the pending target is kept: if the axis is not
    // standing there, the next GT_Update moves it.
    return serveAxis("GT_AxisOn", card, axis, {formatArg(card), formatArg(axis)},
                     [](Card&, Axis& a, int64_t now, std::vector<std::string>&) {
                         a.motion.setEnabled(now, true);
                         return GTS_OK;
                     });
}

int16_t GT_AxisOff(int16_t card, int16_t axis) {
    return serveAxis("GT_AxisOff", card, axis, {formatArg(card), formatArg(axis)},
                     [](Card& c, Axis& a, int64_t now, std::vector<std::string>&) {
                         // The run is ended before the drive goes off so that the other bound axes
                         // stop too. advanceCoord would not notice by itself if this axis had no
                         // share in the current segment. On a system that is not running,
                         // runningCoordOf gives null and the queue survives.
                         if (Coord* q = runningCoordOf(c, a)) stopCoord(c, *q, now, true);
                         a.motion.setEnabled(now, false);
                         return GTS_OK;
                     });
}

int16_t GT_ClrSts(int16_t card, int16_t axis, int16_t count) {
    return serve("GT_ClrSts", card, rangeKeys(axis, count),
                 {formatArg(card), formatArg(axis), formatArg(count)},
                 [&](Card& c, int64_t now, std::vector<std::string>&) -> int16_t {
                     // The whole range is checked first, so a range reaching past the card's last
                     // axis clears nothing.
                     if (!axisRange(c, axis, count)) return GTS_ERR_PARAM;
                     for (int i = 0; i < count; ++i) rangeAxis(c, axis, i).motion.clearLatched(now);
                     return GTS_OK;
                 });
}

int16_t GT_CtrlMode(int16_t card, int16_t axis, int16_t mode) {
    return serveAxis("GT_CtrlMode", card, axis, {formatArg(card), formatArg(axis), formatArg(mode)},
                     [&](Card&, Axis& a, int64_t, std::vector<std::string>&) -> int16_t {
                         // The mode is only recorded; none of the motion calls here looks at it.
                         if (mode != 0 && mode != 1) return GTS_ERR_PARAM;
                         a.controlMode = mode;
                         return GTS_OK;
                     });
}

// Common body of GT_LmtsOn and GT_LmtsOff: type 0 is the positive side and 1 the negative. An
// unknown type returns before the fence is touched.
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
                         // Storing the flag is not enough: the motion model works from a fence
                         // derived from it, which has to be applied again at `now` to take effect,
                         // also for an axis under way.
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
                         // Equal limits are allowed. The check comes before either side is stored,
                         // so a refused pair leaves both old limits in force.
                         if (positive < negative) return GTS_ERR_PARAM;
                         a.softPos = positive;
                         a.softNeg = negative;
                         // The motion model sees new limits only through this call; without it
                         // they would be readable by GT_GetSoftLimit but stop nothing.
                         applySoftFence(a, now);
                         return GTS_OK;
                     });
}

int16_t GT_GetSoftLimit(int16_t card, int16_t axis, int32_t* positive, int32_t* negative) {
    return serveAxis("GT_GetSoftLimit", card, axis,
                     {formatArg(card), formatArg(axis), outArg(positive), outArg(negative)},
                     [&](Card&, Axis& a, int64_t, std::vector<std::string>& args) -> int16_t {
                         // Both pointers are required, and a call with one of them null writes
                         // neither.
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
                         MotionState st = a.motion.command(now);
                         // The axis must be standing, because its pending target is about to be
                         // set to where it is now.
                         if (st.moving) return GTS_ERR_COMMAND;
                         // Only the axis's side of the binding is dropped; the coordinate system's
                         // map still names it. GT_CrdStart therefore compares a.crd with its own
                         // number and refuses until GT_SetCrdPrm binds the axis again.
                         a.crd = 0;
                         // Coordinated segments move the axis without updating its target, so the
                         // old target may be far away by now.
                         a.target = toPulses(st.pos);
                         return GTS_OK;
                     });
}

int16_t GT_GetTrapPrm(int16_t card, int16_t axis, TrapProfile* prm) {
    return serveAxis("GT_GetTrapPrm", card, axis, {formatArg(card), formatArg(axis), outArg(prm)},
                     [&](Card&, Axis& a, int64_t, std::vector<std::string>& args) -> int16_t {
                         if (prm == nullptr) return GTS_ERR_PARAM;
                         // A bound axis has no trapezoid mode, so the read is refused just like
                         // the three setters below.
                         if (a.crd != 0) return GTS_ERR_COMMAND;
                         *prm = a.trap;
                         args[2] = "&" + trapText(*prm);
                         return GTS_OK;
                     });
}

int16_t GT_SetTrapPrm(int16_t card, int16_t axis, TrapProfile* prm) {
    // The argument text is built before the body runs, which is why a null profile has to be
    // caught here as well as inside.
    return serveAxis("GT_SetTrapPrm", card, axis,
                     {formatArg(card), formatArg(axis), prm == nullptr ? "null" : trapText(*prm)},
                     [&](Card&, Axis& a, int64_t, std::vector<std::string>&) -> int16_t {
                         if (prm == nullptr) return GTS_ERR_PARAM;
                         if (a.crd != 0) return GTS_ERR_COMMAND;
                         // All four fields are checked before the first is copied, so a refused
                         // profile leaves the old one whole.
                         if (!finiteNonNegative(prm->acc) || !finiteNonNegative(prm->dec) ||
                             !finiteNonNegative(prm->velStart) || prm->smoothTime < 0 ||
                             prm->smoothTime > 50) {
                             return GTS_ERR_PARAM;
                         }
                         // The values wait here until the next GT_Update hands them to the motion
                         // model; a move in progress keeps its current profile.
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
                         // Zero is accepted here, but GT_Update will then refuse to move the axis.
                         // The value check comes first, so a NaN on a bound axis gives
                         // GTS_ERR_PARAM and not GTS_ERR_COMMAND.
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
                         // Only the pending target changes, and the last one set before GT_Update
                         // wins. An axis already moving continues to its earlier target until
                         // then.
                         a.target = pos;
                         return GTS_OK;
                     });
}

int16_t GT_Update(int16_t card, int32_t mask) {
    return serve("GT_Update", card, maskKeys(mask), {formatArg(card), formatArg(mask)},
                 [&](Card& c, int64_t now, std::vector<std::string>&) -> int16_t {
                     std::vector<size_t> axes = maskAxes(c, mask);
                     // A mask that selects no axis is an error and not a silent success.
                     if (axes.empty()) return GTS_ERR_PARAM;
                     // All or nothing: check every axis before starting any.
                     for (size_t k : axes) {
                         const Axis& a = c.axes[k];
                         // Axes bound to a coordinate system are refused even while it stands
                         // still; GT_PrfTrap has to release them first.
                         if (!a.motion.isEnabled() || a.crd != 0) return GTS_ERR_COMMAND;
                         MotionState st = a.motion.command(now);
                         // A moving axis needs a usable profile even if it is passing its target
                         // right now, since it must brake and come back. The comparison is exact:
                         // an axis stopped at 1000.4 with target 1000 still has 0.4 pulses to go.
                         bool mustMove = st.moving || st.pos != a.target;
                         // Written as a negated "all positive" test, so one zero among velocity,
                         // acceleration and deceleration is enough to refuse the whole call.
                         if (mustMove && !(a.vel > 0.0 && a.trap.acc > 0.0 && a.trap.dec > 0.0)) {
                             return GTS_ERR_COMMAND;
                         }
                     }
                     for (size_t k : axes) {
                         Axis& a = c.axes[k];
                         // Velocity and acceleration are converted from card units (pulses per ms
                         // and per ms²) to the model's units here; the read functions divide by
                         // the same factors. Positions are in pulses on both sides. Each axis gets
                         // the same start instant.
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
                     // Option and mask are both checked before anything is stopped.
                     if (option != 0 && option != 1) return GTS_ERR_PARAM;
                     std::vector<size_t> axes = maskAxes(c, mask);
                     if (axes.empty()) return GTS_ERR_PARAM;
                     bool abrupt = option == 1;
                     // A coordinated run stops along its path as a whole, not axis by axis.
                     std::vector<int> stopped;
                     // First pass: end each running coordinate system the mask touches. stopCoord
                     // clears `running`, so a second axis of the same system gets null and the
                     // system is stopped once. With axes 1 and 2 bound to system 1 and mask 3,
                     // axis 1 triggers the stop and `stopped` ends up as {1}.
                     for (size_t k : axes) {
                         if (Coord* q = runningCoordOf(c, c.axes[k])) {
                             stopped.push_back(c.axes[k].crd);
                             stopCoord(c, *q, now, abrupt);
                         }
                     }
                     // Second pass: stop the remaining axes one by one, including those bound to a
                     // system that was not running.
                     for (size_t k : axes) {
                         Axis& a = c.axes[k];
                         // Without this skip, an axis of a stopped run would get a second stop
                         // with its own deceleration in place of its share of the path's, and the
                         // axes would leave the straight line. Trapezoid axes have crd 0, which is
                         // never in the list.
                         if (std::find(stopped.begin(), stopped.end(), a.crd) != stopped.end()) continue;
                         // For example, with a smooth-stop value of 0 and a profile deceleration
                         // of 2, option 0 brakes with 2. The abrupt value has no such fallback and
                         // is passed on even when it is 0.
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
                     [&](Card&, Axis& a, int64_t now, std::vector<std::string>&) -> int16_t {
                         // Zero is a legal value for both and selects the special cases that
                         // GT_Stop handles.
                         if (!finiteNonNegative(smoothDec) || !finiteNonNegative(abruptDec))
                             return GTS_ERR_PARAM;
                         // Goes through a helper with the current instant, not plain assignments,
                         // because the immediate-stop value also governs braking at the limit
                         // switches.
                         setStopDecelerations(a, now, smoothDec, abruptDec);
                         return GTS_OK;
                     });
}

// --- positions ------------------------------------------------------------------------------

int16_t GT_SetPrfPos(int16_t card, int16_t axis, int32_t pos) {
    return serveAxis("GT_SetPrfPos", card, axis, {formatArg(card), formatArg(axis), formatArg(pos)},
                     [&](Card&, Axis& a, int64_t now, std::vector<std::string>&) -> int16_t {
                         // The motion model itself refuses when the axis is moving; the target and
                         // the fence are touched only after it has accepted the new position.
                         if (a.motion.setCommandPosition(now, pos) != orv::sim::MotionResult::Ok) {
                             return GTS_ERR_COMMAND;
                         }
                         a.target = pos;
                         // Limit switches are placed in encoder pulses while motion is planned in
                         // command pulses. Renumbering one of the two shifts where the switches
                         // lie for the other, so each call that sets a position applies the fence
                         // again.
                         applySwitchFence(a, now);
                         return GTS_OK;
                     });
}

int16_t GT_SetEncPos(int16_t card, int16_t axis, int32_t pos) {
    return serveAxis("GT_SetEncPos", card, axis, {formatArg(card), formatArg(axis), formatArg(pos)},
                     [&](Card&, Axis& a, int64_t now, std::vector<std::string>&) -> int16_t {
                         // Unlike GT_SetPrfPos this leaves the pending target alone, since only
                         // the encoder reading is renumbered and the command stays where it was.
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
                     // The whole mask is checked before any axis is changed, so one moving axis
                     // leaves the others unsynchronised as well.
                     for (size_t k : axes) {
                         if (c.axes[k].motion.isMoving(now)) return GTS_ERR_COMMAND;
                     }
                     for (size_t k : axes) {
                         Axis& a = c.axes[k];
                         // The encoder reading has to be taken before setPositions changes it.
                         // Target and position both come from this one value, so a bare GT_Update
                         // afterwards finds nothing to do.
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
                     // As in GT_SynchAxisPos, a separate pass looks for moving axes so that a
                     // refused call has zeroed none.
                     for (int i = 0; i < count; ++i) {
                         if (rangeAxis(c, axis, i).motion.isMoving(now)) return GTS_ERR_COMMAND;
                     }
                     for (int i = 0; i < count; ++i) {
                         Axis& a = rangeAxis(c, axis, i);
                         a.motion.setPositions(now, 0.0);
                         // Left at its old value, the target would send the axis away from its new
                         // zero at the next GT_Update.
                         a.target = 0;
                         applySwitchFence(a, now);
                     }
                     return GTS_OK;
                 });
}

// --- reads ----------------------------------------------------------------------------------

int16_t GT_GetSts(int16_t card, int16_t axis, uint32_t* sts, int16_t count, uint32_t* clock) {
    // statusOf is passed as the reader and called once per axis at the call's instant, so latches
    // and motion bits belong to the same moment.
    return readAxes("GT_GetSts", card, axis, sts, count, clock, statusOf);
}

int16_t GT_GetPrfPos(int16_t card, int16_t axis, double* value, int16_t count, uint32_t* clock) {
    // The command position may carry a fraction of a pulse during a move, unlike the encoder
    // reading below.
    return readAxes("GT_GetPrfPos", card, axis, value, count, clock,
                    [](const Axis& a, int64_t t) { return a.motion.command(t).pos; });
}

int16_t GT_GetPrfVel(int16_t card, int16_t axis, double* value, int16_t count, uint32_t* clock) {
    // Dividing by kVelToModel undoes the conversion of GT_Update, so a value set with GT_SetVel
    // reads back in the same unit at cruise.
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
    // Reads the feedback side of the motion, where GT_GetPrfVel reads the command; the two can
    // differ only on an axis with a feedback lag.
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
                     // A system that has never been configured is not an error here: the call
                     // succeeds and returns the profile as it stands, which GT_CrdStart and the
                     // line calls would refuse.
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
                     // Besides the value ranges, this guarantees that each mapped entry k is an
                     // existing axis, which the unchecked indexing below and in GT_CrdStart relies
                     // on.
                     if (!validCoordProfile(*prm, c.axes.size())) return GTS_ERR_PARAM;
                     Coord& q = c.crd[crd - 1];
                     if (q.running) return GTS_ERR_COMMAND;
                     // Each mapped axis must be standing and must not belong to a running system.
                     // One bound to another system that is idle may be taken over; that system
                     // then fails its own check in GT_CrdStart.
                     for (int k = 0; k < kMapEntries; ++k) {
                         if (prm->axisMap[k] == 0) continue;
                         const Axis& a = c.axes[static_cast<size_t>(k)];
                         if (a.motion.isMoving(now) || runningCoordOf(c, a) != nullptr)
                             return GTS_ERR_COMMAND;
                     }
                     // Goes over all axes of the card, not just the mapped ones, to release those
                     // the new map leaves out. If system 1 held axes 1 and 2 and the new map is
                     // [1, 0, 2], axis 3 is bound, axis 2 is freed with its target set to its
                     // current position, and axis 1 stays.
                     for (size_t k = 0; k < c.axes.size(); ++k) {
                         Axis& a = c.axes[k];
                         bool mapped = k < static_cast<size_t>(kMapEntries) && prm->axisMap[k] != 0;
                         if (mapped) {
                             a.crd = crd;
                         } else if (a.crd == crd) {
                             a.crd = 0;  // no longer bound: back to trapezoid mode, standing
                             a.target = toPulses(a.motion.command(now).pos);
                         }
                     }
                     q.prm = *prm;
                     // Queued segments were capped and counted against the old profile, so they
                     // must not survive into the new one.
                     q.fifo.clear();
                     q.finished = 0;
                     return GTS_OK;
                 });
}

int16_t GT_LnXY(int16_t card, int16_t crd, int32_t x, int32_t y, double vel, double acc, double velEnd,
                int16_t fifo) {
    // Two coordinates: on a system with three or four dimensions the others hold still during the
    // segment, while a one-dimensional system refuses the call.
    int32_t c[] = {x, y};
    return queueLine("GT_LnXY", card, crd, 2, c, vel, acc, velEnd, fifo,
                     {formatArg(card), formatArg(crd), formatArg(x), formatArg(y), formatArg(vel),
                      formatArg(acc), formatArg(velEnd), formatArg(fifo)});
}

int16_t GT_LnXYG0(int16_t card, int16_t crd, int32_t x, int32_t y, double vel, double acc, int16_t fifo) {
    int32_t c[] = {x, y};
    // The G0 forms have no end velocity parameter: 0 is passed on, and the journal lists only the
    // arguments the caller really gave.
    return queueLine("GT_LnXYG0", card, crd, 2, c, vel, acc, 0.0, fifo,
                     {formatArg(card), formatArg(crd), formatArg(x), formatArg(y), formatArg(vel),
                      formatArg(acc), formatArg(fifo)});
}

int16_t GT_LnXYZ(int16_t card, int16_t crd, int32_t x, int32_t y, int32_t z, double vel, double acc,
                 double velEnd, int16_t fifo) {
    // Needs a system of at least three dimensions; queueLine refuses it otherwise.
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
    // Four coordinates are the most a profile can have, so this form fits only a four-dimensional
    // system.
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
                     // Starting a running system succeeds without effect; in particular the count
                     // of finished segments is not reset in the middle of a run.
                     if (q.running) return GTS_OK;
                     for (int k = 0; k < kMapEntries; ++k) {
                         if (q.prm.axisMap[k] == 0) continue;
                         // Each mapped axis needs its drive on, must still be bound to this very
                         // system (GT_PrfTrap or the other system may have taken it) and must be
                         // standing, because a segment is planned from rest.
                         const Axis& a = c.axes[static_cast<size_t>(k)];
                         if (!a.motion.isEnabled() || a.crd != crd || a.motion.isMoving(now))
                             return GTS_ERR_COMMAND;
                     }
                     // Reset even when the queue is empty, so a start with nothing queued reports
                     // 0 finished segments and no run.
                     q.finished = 0;
                     if (q.fifo.empty()) return GTS_OK;
                     // Has to be set before advanceCoord, whose loop does nothing on a system that
                     // is not running.
                     q.running = true;
                     startSegment(c, q, now);
                     // A segment of zero length ends at the instant it starts, and this call
                     // finishes it at once and goes on to the next. If the queue holds only two
                     // segments to the current position, the run is already over on return, with 2
                     // segments finished.
                     advanceCoord(c, q, now);
                     return GTS_OK;
                 });
}

int16_t GT_CrdClear(int16_t card, int16_t crd, int16_t fifo) {
    return serve("GT_CrdClear", card, {crd}, {formatArg(card), formatArg(crd), formatArg(fifo)},
                 [&](Card& c, int64_t, std::vector<std::string>&) -> int16_t {
                     if (crd < 1 || crd > kCoordSystems || fifo != 0) return GTS_ERR_PARAM;
                     // startSegment has already taken the running segment off the queue, so it is
                     // unaffected; when it ends, advanceCoord finds the queue empty and ends the
                     // run.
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
            // No time handling is needed here: serveAny has advanced the card, so segments that
            // ended before this call are already counted.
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
                     // The type is also the fault key, so a plan can target it even though any
                     // other type is refused here.
                     if (type != GTS_DI_GENERAL || value == nullptr) return GTS_ERR_PARAM;
                     *value = static_cast<int32_t>(c.inputs);
                     args[2] = "&" + formatArg(*value);
                     return GTS_OK;
                 });
}

// Returns the output word as last written. The cast keeps the bit pattern, so an output word with
// bit 31 set comes back as a negative number.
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
                     // Replaces all 32 outputs at once. Writing goes through writeOutputs with the
                     // instant of the call, not a plain assignment, because output changes can
                     // trigger timed reactions on the inputs.
                     writeOutputs(c, static_cast<uint32_t>(value), now);
                     return GTS_OK;
                 });
}

int16_t GT_SetDoBit(int16_t card, int16_t type, int16_t index, int16_t value) {
    // The fault key is the point index here, not the IO type as in the word calls.
    return serve("GT_SetDoBit", card, {index},
                 {formatArg(card), formatArg(type), formatArg(index), formatArg(value)},
                 [&](Card& c, int64_t now, std::vector<std::string>&) -> int16_t {
                     if (type != GTS_DO_GENERAL || index < 0 || index > 31 || (value != 0 && value != 1)) {
                         return GTS_ERR_PARAM;
                     }
                     // The index was limited to 0..31 above, and the unsigned constant keeps the
                     // shift valid for 31.
                     uint32_t bit = 1u << index;
                     // The other points keep their level: with outputs 0101 (binary), setting
                     // point 1 writes 0111 and clearing point 2 writes 0001. The read and the
                     // write happen within one served call, so no other call can come between them
                     // as it can between GT_GetDo and GT_SetDo.
                     writeOutputs(c, value != 0 ? (c.outputs | bit) : (c.outputs & ~bit), now);
                     return GTS_OK;
                 });
}

int16_t GT_GetDac(int16_t card, int16_t channel, int16_t* value, int16_t count, uint32_t* clock) {
    return serve("GT_GetDac", card, rangeKeys(channel, count),
                 {formatArg(card), formatArg(channel), outArg(value), formatArg(count), outArg(clock)},
                 [&](Card& c, int64_t now, std::vector<std::string>& args) -> int16_t {
                     // Channels count from 0, unlike axes. With 16 channels, channel 14 with count
                     // 2 is accepted and channel 15 with count 2 refused. The sum is computed as
                     // int, so large 16-bit arguments cannot overflow it.
                     if (channel < 0 || count < 1 || channel + count > kDacChannels || value == nullptr) {
                         return GTS_ERR_PARAM;
                     }
                     std::string text = "&";
                     for (int i = 0; i < count; ++i) {
                         value[i] = c.dac[channel + i];
                         text += (i > 0 ? "," : "") + formatArg(value[i]);
                     }
                     args[2] = text;
                     // Same optional millisecond clock as in readAxes.
                     if (clock != nullptr) {
                         *clock = static_cast<uint32_t>(now / 1000);
                         args[4] = "&" + formatArg(*clock);
                     }
                     return GTS_OK;
                 });
}

int16_t GT_SetDac(int16_t card, int16_t channel, int16_t* value, int16_t count) {
    // `value` is an input here, yet it starts as a bare "&" in the journal: the array may only be
    // read once the pointer and count have been checked.
    return serve("GT_SetDac", card, rangeKeys(channel, count),
                 {formatArg(card), formatArg(channel), outArg(value), formatArg(count)},
                 [&](Card& c, int64_t, std::vector<std::string>& args) -> int16_t {
                     if (channel < 0 || count < 1 || channel + count > kDacChannels || value == nullptr) {
                         return GTS_ERR_PARAM;
                     }
                     std::string text = "&";
                     // Stores the values and builds their journal text in one pass; channels
                     // outside the range keep their level.
                     for (int i = 0; i < count; ++i) {
                         c.dac[channel + i] = value[i];
                         text += (i > 0 ? "," : "") + formatArg(value[i]);
                     }
                     args[2] = text;
                     return GTS_OK;
                 });
}
