// The simulated APS library behind aps.h.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/aps/ApsSimModel.h"
#include "platform/aps/aps.h"

namespace {

using namespace orv::apssim;
using namespace orv::apssim::detail;
using orv::sim::formatArg;
using orv::sim::MotionResult;
using orv::sim::TrapezoidProfile;

// Upper limit of an SDO length in bits: 8192 bits, or 1024 bytes.
constexpr int32_t kMaxSdoBits = 8 * 1024;
// Longest axis list that copyList accepts; it also bounds how much of the caller's arrays is read.
constexpr int32_t kMaxLineAxes = 6;

std::string outArg(const void* p) {
    return p == nullptr ? "null" : "&";
}

// Two upper-case digits a byte, with a space between bytes: the bytes 10 and 240 give "0A F0". An
// empty vector gives an empty text.
std::string hexBytes(const std::vector<uint8_t>& bytes) {
    static const char* const kDigits = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : bytes) {
        if (!text.empty()) text += ' ';
        text += kDigits[b >> 4];
        text += kDigits[b & 0xF];
    }
    return text;
}

// A null record counts as zeroed. The move calls refuse a record with any non-zero word, so
// callers must clear it before passing it.
bool isZeroed(const ApsWaitRecord* wait) {
    if (wait == nullptr) return true;
    for (uint64_t word : wait->opaque) {
        if (word != 0) return false;
    }
    return true;
}

// Returns the number as given, whether or not such a board exists, whereas axisUnit gives nullopt
// for an axis that has no owner.
std::optional<int64_t> boardUnit(int32_t board) {
    return board;
}

// The board that owns an axis number, as the unit of its fault plans.
std::optional<int64_t> axisUnit(int32_t axis) {
    // The owner is looked up before serveCall is entered, so this reads the separate owners map
    // under its own mutex and not the axes themselves.
    Simulator& s = simulator();
    std::lock_guard<std::mutex> lock(s.ownersMutex);
    auto it = s.owners.find(axis);
    if (it == s.owners.end()) return std::nullopt;
    return it->second;
}

// A call on a board: it must be initialised and, with bNeedsBus, have its field bus running.
template <typename Body>
int32_t serveBoard(const char* name, int32_t board, bool bNeedsBus, std::vector<std::string> args,
                   Body&& body) {
    // A board number that does not exist gives the same code as a board that is not initialised.
    // The body runs only after both checks and can use the board directly.
    Simulator& s = simulator();
    return orv::sim::serveCall<int32_t>(s.core, name, boardUnit(board), {}, std::move(args),
                                        [&](int64_t now, std::vector<std::string>& a) -> int32_t {
                                            auto it = s.boards.find(board);
                                            if (it == s.boards.end() || !it->second.initialised)
                                                return APS_ERR_NOT_INITIAL;
                                            if (bNeedsBus && !it->second.busStarted) return APS_ERR_FIELD_BUS;
                                            return body(it->second, now, a);
                                        });
}

// Resolves an axis number for a call: its board must be initialised with its field bus running.
int32_t resolveAxis(int32_t axis, int64_t now, Axis*& pAxis) {
    Simulator& s = simulator();
    // The checks run from the axis to its board to the bus, so an unknown axis gives APS_ERR_AXIS
    // even when no board is initialised. The at() below requires that each axis names a board
    // present in the map; it throws otherwise.
    auto it = s.axes.find(axis);
    if (it == s.axes.end()) return APS_ERR_AXIS;
    const Board& b = s.boards.at(it->second.board);
    if (!b.initialised) return APS_ERR_NOT_INITIAL;
    if (!b.busStarted) return APS_ERR_FIELD_BUS;
    // Homing is brought up to the call's time before the caller sees the axis, so tests of
    // a.homing in the call bodies see the state at `now` and not the state left by the previous
    // call. pAxis is set only on success.
    advanceHoming(it->second, now);
    pAxis = &it->second;
    return APS_OK;
}

// Bodies run through here can rely on an existing axis, an initialised board and a running bus,
// and need to check only their own arguments and the axis state.
template <typename Body>
int32_t serveAxis(const char* name, int32_t axis, std::vector<std::string> args, Body&& body) {
    Simulator& s = simulator();
    return orv::sim::serveCall<int32_t>(s.core, name, axisUnit(axis), {axis}, std::move(args),
                                        [&](int64_t now, std::vector<std::string>& a) -> int32_t {
                                            Axis* pAxis = nullptr;
                                            if (int32_t r = resolveAxis(axis, now, pAxis)) return r;
                                            return body(*pAxis, now, a);
                                        });
}

// The general template is declared without a body. A read into a type other than the four
// specialised below therefore does not link until that type gets its own poison value.
template <typename T>
T poisonOf(const Poison& p);
template <>
double poisonOf<double>(const Poison& p) {
    return p.real;
}
template <>
int32_t poisonOf<int32_t>(const Poison& p) {
    return p.integer;
}
template <>
uint32_t poisonOf<uint32_t>(const Poison& p) {
    return p.word;
}
template <>
uint8_t poisonOf<uint8_t>(const Poison& p) {
    return p.byte;
}

// A read into *out: the journal shows the value read; any failure poisons *out.
template <typename T, typename Get>
int32_t serveRead(const char* name, std::optional<int64_t> unit, std::vector<int64_t> keys,
                  std::vector<std::string> args, T* out, Get&& get) {
    Simulator& s = simulator();
    // Remembers where the out-argument stands in the journal. It is entered as "&" or "null" now,
    // and a successful read replaces it with the value, for example "&5".
    const size_t nOutArg = args.size();
    args.push_back(outArg(out));
    return orv::sim::serveCall<int32_t>(
        s.core, name, unit, keys, std::move(args),
        [&](int64_t now, std::vector<std::string>& a) -> int32_t {
            // Tested before the read, so a null out-argument fails with APS_ERR_PARAM even when
            // the axis or board would have failed too.
            if (out == nullptr) return APS_ERR_PARAM;
            T value{};
            // The read goes into a local first; *out is then written once, with either the value
            // or the poison. A caller that ignores the result code therefore does not go on
            // working with its old value.
            const int32_t r = get(now, value);
            *out = r == APS_OK ? value : poisonOf<T>(s.poison);
            if (r == APS_OK) a[nOutArg] = "&" + formatArg(value);
            return r;
        },
        [&](int64_t code) {
            // This callback turns a bare code into the call's result. It poisons *out as the body
            // does, so that a failure that arrives this way looks the same to the caller.
            if (out != nullptr) *out = poisonOf<T>(s.poison);
            return static_cast<int32_t>(code);
        });
}

template <typename T, typename Get>
int32_t readAxis(const char* name, int32_t axis, T* out, Get&& get) {
    // Reads resolve the axis through resolveAxis just as serveAxis does, but need the out-argument
    // handling of serveRead around it, so they do not go through serveAxis.
    return serveRead(name, axisUnit(axis), {axis}, {formatArg(axis)}, out, [&](int64_t now, T& value) {
        Axis* pAxis = nullptr;
        if (int32_t r = resolveAxis(axis, now, pAxis)) return r;
        value = get(*pAxis, now);
        return APS_OK;
    });
}

// A field-bus port or channel of a module: the board initialised, its bus running, bus 0.
int32_t checkPort(const Board& b, int32_t bus, int32_t module, int32_t port) {
    // The order matters to callers: the state of the board is reported before a bad bus, module or
    // port number. Upper limits are not checked, so any module and port from 0 up is accepted.
    if (!b.initialised) return APS_ERR_NOT_INITIAL;
    if (!b.busStarted) return APS_ERR_FIELD_BUS;
    return bus != 0 || module < 0 || port < 0 ? APS_ERR_PARAM : APS_OK;
}

template <typename T>
int32_t readPort(const char* name, int32_t board, int32_t bus, int32_t module, int32_t port, T* out,
                 std::map<PortKey, T> Board::*pPorts) {
    // Goes through serveRead and not serveBoard so that failures poison the out-argument; the
    // board lookup and the state checks are therefore repeated in the body.
    return serveRead(name, boardUnit(board), {},
                     {formatArg(board), formatArg(bus), formatArg(module), formatArg(port)}, out,
                     [&](int64_t, T& value) {
                         Simulator& s = simulator();
                         auto it = s.boards.find(board);
                         if (it == s.boards.end()) return APS_ERR_NOT_INITIAL;
                         if (int32_t r = checkPort(it->second, bus, module, port)) return r;
                         // The subscript creates a missing entry, so a port that was never set
                         // reads as 0. The member pointer selects which of the board's port maps
                         // is read.
                         value = (it->second.*pPorts)[PortKey{module, port}];
                         return APS_OK;
                     });
}

template <typename T>
int32_t writePort(const char* name, int32_t board, int32_t bus, int32_t module, int32_t port, T value,
                  std::map<PortKey, T> Board::*pPorts) {
    // Passes false for bNeedsBus because checkPort tests the bus itself, together with the port
    // numbers.
    return serveBoard(
        name, board, false,
        {formatArg(board), formatArg(bus), formatArg(module), formatArg(port), formatArg(value)},
        [&](Board& b, int64_t, std::vector<std::string>&) {
            if (int32_t r = checkPort(b, bus, module, port)) return r;
            // Matters for the analog channels, where an infinity or NaN could be passed; a 32-bit
            // port value always passes.
            if (!std::isfinite(static_cast<double>(value))) return APS_ERR_PARAM;
            (b.*pPorts)[PortKey{module, port}] = value;
            return APS_OK;
        });
}

// A status word: the plan's code is the word; 0 for an axis that is absent or not reachable.
template <typename Word>
int32_t serveStatus(const char* name, int32_t axis, Word&& word) {
    Simulator& s = simulator();
    return orv::sim::serveCall<int32_t>(s.core, name, axisUnit(axis), {axis}, {formatArg(axis)},
                                        [&](int64_t now, std::vector<std::string>&) -> int32_t {
                                            // The return value is the status word itself, so there
                                            // is no room for an error code: a failed resolution
                                            // must become 0 and not a negative number whose bits
                                            // would be read as status flags.
                                            Axis* pAxis = nullptr;
                                            if (resolveAxis(axis, now, pAxis) != APS_OK) return 0;
                                            return word(*pAxis, now);
                                        });
}

int32_t setParam(const char* name, int32_t axis, int32_t param, double value, bool real) {
    // The integer and real calls share one store. An int32 fits a double exactly, so nothing is
    // lost; `real` only selects the journal format and is kept in the history.
    return serveAxis(
        name, axis,
        {formatArg(axis), formatArg(param), real ? formatArg(value) : formatArg(static_cast<int32_t>(value))},
        [&](Axis& a, int64_t, std::vector<std::string>&) {
            // Any parameter number from 0 up is accepted, known or not. A refused call leaves both
            // the stored value and the history untouched.
            if (param < 0 || !std::isfinite(value)) return APS_ERR_PARAM;
            a.params[param] = value;
            a.history.push_back({param, value, real});
            return APS_OK;
        });
}

// A smooth stop on parameter 7, 34 while 7 is 0, at once while both are.
void smoothStop(Axis& a, int64_t now) {
    // The test is written as "not above 0", so a negative deceleration falls back as well. With
    // parameter 7 at 0 and 34 at 5000 the axis stops at 5000.
    double dDec = a.param(APS_PRM_STOP_DEC);
    if (!(dDec > 0.0)) dDec = a.param(APS_PRM_DEC);
    a.motion.stop(now, dDec);
    // The flags are cleared as soon as the stop is commanded, while the axis may still be slowing
    // down. A homing search that is stopped this way is abandoned.
    a.jogging = false;
    a.homing = false;
}

// Every axis of a multi-axis call resolved (a null list or a dimension below 1: APS_ERR_PARAM);
// the first failing resolution is the call's result.
int32_t resolveAxes(const std::vector<int32_t>& ids, int64_t now, std::vector<Axis*>& axes) {
    // copyList turns a null list or a bad dimension into an empty vector, which is how those
    // arguments end up here as APS_ERR_PARAM.
    if (ids.empty()) return APS_ERR_PARAM;
    for (int32_t n : ids) {
        Axis* pAxis = nullptr;
        if (int32_t r = resolveAxis(n, now, pAxis)) return r;
        axes.push_back(pAxis);
    }
    return APS_OK;
}

// Copies the caller's array before the call is served, so the keys, the journal and the body work
// from the same values. A dimension of 0 or 7 reads nothing from the array and gives an empty
// vector.
template <typename T>
std::vector<T> copyList(int32_t dimension, const T* items) {
    if (items == nullptr || dimension < 1 || dimension > kMaxLineAxes) return {};
    return std::vector<T>(items, items + dimension);
}

// A list that was given with a dimension out of range shows as "{}", which sets it apart from
// "null".
template <typename T>
std::string listArg(const T* items, const std::vector<T>& list) {
    if (items == nullptr) return "null";
    std::string text = "{";
    for (size_t i = 0; i < list.size(); ++i) text += (i == 0 ? "" : ", ") + formatArg(list[i]);
    return text + "}";
}

// A call on several axes: the board of the first is the unit of its fault plans, every axis a key.
template <typename Body>
int32_t serveAxes(const char* name, const std::vector<int32_t>& ids, std::vector<std::string> args,
                  Body&& body) {
    Simulator& s = simulator();
    std::optional<int64_t> unit;
    // The list may be empty, and front() on an empty vector is undefined; the unit then stays
    // nullopt.
    if (!ids.empty()) unit = axisUnit(ids.front());
    const std::vector<int64_t> keys(ids.begin(), ids.end());
    return orv::sim::serveCall<int32_t>(s.core, name, unit, keys, std::move(args),
                                        [&](int64_t now, std::vector<std::string>&) -> int32_t {
                                            std::vector<Axis*> axes;
                                            // All axes are resolved before the body runs, so one
                                            // bad axis in the list means that none of them is
                                            // touched.
                                            if (int32_t r = resolveAxes(ids, now, axes)) return r;
                                            return body(axes, now);
                                        });
}

// Takes the board down and ends what its axes were doing. Parameters and the alarm flag are not
// reset here, so they are still there when the board is initialised again.
void closeBoard(Simulator& s, Board& b, int64_t now) {
    b.initialised = false;
    b.busStarted = false;
    b.config.clear();
    // Axis numbers are consecutive within a board: firstAxis 4 with 3 axes covers 4, 5 and 6. Each
    // must exist in the map, as at() throws for a missing one.
    for (int n = b.firstAxis; n < b.firstAxis + b.axisCount; ++n) {
        Axis& a = s.axes.at(n);
        a.motion.setEnabled(now, false);
        a.jogging = false;
        a.torqueMove = false;
        a.homing = false;
    }
}

}  // namespace

extern "C" {

int32_t APS_initial(int32_t* boardMask, int32_t mode) {
    Simulator& s = simulator();
    // The mask is read once into an unsigned local, so that bit tests and shifts do not involve a
    // sign bit. A null pointer gives 0 and is refused in the body.
    const uint32_t mask = boardMask != nullptr ? static_cast<uint32_t>(*boardMask) : 0u;
    std::vector<int64_t> boards;
    // One board per set bit: a mask of 5 selects boards 0 and 2, and board 0 becomes the unit of
    // the fault plans. Bits from kMaxBoards up are ignored.
    for (int n = 0; n < kMaxBoards; ++n) {
        if (mask & (1u << n)) boards.push_back(n);
    }
    std::optional<int64_t> unit;
    if (!boards.empty()) unit = boards.front();
    return orv::sim::serveCall<int32_t>(
        s.core, "APS_initial", unit, {},
        {boardMask != nullptr ? "&" + formatArg(static_cast<int32_t>(mask)) : "null", formatArg(mode)},
        [&](int64_t, std::vector<std::string>&) -> int32_t {
            if (boardMask == nullptr || boards.empty() || mode != 0) return APS_ERR_PARAM;
            // All boards are looked up before any is initialised. With boards 0 and 2 requested
            // and 2 absent, board 0 is left as it was.
            for (int64_t n : boards) {
                if (s.boards.count(static_cast<int>(n)) == 0) return APS_ERR_NO_BOARD;
            }
            for (int64_t n : boards) s.boards.at(static_cast<int>(n)).initialised = true;
            *boardMask = static_cast<int32_t>(mask);
            return APS_OK;
        });
}

int32_t APS_close() {
    Simulator& s = simulator();
    return orv::sim::serveCall<int32_t>(s.core, "APS_close", std::nullopt, {}, {},
                                        [&](int64_t now, std::vector<std::string>&) -> int32_t {
                                            // Runs over all boards, including ones never
                                            // initialised, and belongs to no single board, hence
                                            // no unit for the fault plans.
                                            for (auto& entry : s.boards) closeBoard(s, entry.second, now);
                                            return APS_OK;
                                        });
}

int32_t APS_start_field_bus(int32_t board, int32_t bus, int32_t cycleUs) {
    // bNeedsBus is false because this is the call that starts the bus; the board must have been
    // initialised before it.
    return serveBoard("APS_start_field_bus", board, false,
                      {formatArg(board), formatArg(bus), formatArg(cycleUs)},
                      [&](Board& b, int64_t, std::vector<std::string>&) {
                          // The cycle time is only checked to be positive and is not kept.
                          if (bus != 0 || cycleUs <= 0) return APS_ERR_PARAM;
                          b.busStarted = true;
                          return APS_OK;
                      });
}

int32_t APS_load_config_from_file(int32_t board, const char* path, int32_t mode) {
    return serveBoard("APS_load_config_from_file", board, true,
                      {formatArg(board), path != nullptr ? formatArg(path) : "null", formatArg(mode)},
                      [&](Board& b, int64_t, std::vector<std::string>&) {
                          if (path == nullptr || mode != 0) return APS_ERR_PARAM;
                          // The path is looked up among the simulator's own files; the disk is not
                          // read. The board then remembers the path, and closeBoard clears it.
                          if (simulator().files.count(path) == 0) return APS_ERR_FILE;
                          b.config = path;
                          return APS_OK;
                      });
}

int32_t APS_set_servo_on(int32_t axis, int32_t on) {
    return serveAxis("APS_set_servo_on", axis, {formatArg(axis), formatArg(on)},
                     [&](Axis& a, int64_t now, std::vector<std::string>&) {
                         if (on != 0 && on != 1) return APS_ERR_PARAM;
                         // An alarm blocks switching on but not switching off, so
                         // APS_reset_field_bus_alarm has to come before the servo can be enabled
                         // again.
                         if (on == 1 && a.alarm) return APS_ERR_STATE;
                         a.motion.setEnabled(now, on == 1);
                         // Switching off also drops the jog, torque and homing flags. Otherwise an
                         // axis enabled again later would still count as homing, and APS_ptp would
                         // refuse it.
                         if (on == 0) {
                             a.jogging = false;
                             a.torqueMove = false;
                             a.homing = false;
                         }
                         return APS_OK;
                     });
}

int32_t APS_reset_field_bus_alarm(int32_t axis) {
    return serveAxis("APS_reset_field_bus_alarm", axis, {formatArg(axis)},
                     [&](Axis& a, int64_t now, std::vector<std::string>&) {
                         // The axis's own alarm flag and the state latched in its motion model are
                         // cleared together. The servo is not switched back on; that takes a
                         // separate APS_set_servo_on.
                         a.alarm = false;
                         a.motion.clearLatched(now);
                         return APS_OK;
                     });
}

int32_t APS_stop_move(int32_t axis) {
    return serveAxis("APS_stop_move", axis, {formatArg(axis)},
                     [&](Axis& a, int64_t now, std::vector<std::string>&) {
                         smoothStop(a, now);
                         return APS_OK;
                     });
}

int32_t APS_emg_stop(int32_t axis) {
    return serveAxis("APS_emg_stop", axis, {formatArg(axis)},
                     [&](Axis& a, int64_t now, std::vector<std::string>&) {
                         // Unlike smoothStop this uses no deceleration parameter, so it works the
                         // same whatever the profile is. The servo stays as it was.
                         a.motion.stopImmediately(now);
                         a.jogging = false;
                         a.homing = false;
                         return APS_OK;
                     });
}

int32_t APS_home_move(int32_t axis) {
    return serveAxis(
        "APS_home_move", axis, {formatArg(axis)}, [&](Axis& a, int64_t now, std::vector<std::string>&) {
            // Homing is a position move, so it is refused in control mode 1. This is tested before
            // the servo, so the refusal also applies to a drive that is off.
            if (a.controlMode != 0) return APS_ERR_STATE;
            if (!a.motion.isEnabled()) return APS_OK;  // accepted; a drive that is off does not search
            // The sign of the speed parameter is ignored and the direction comes from
            // APS_PRM_HOME_DIR alone: a speed of -2000 with direction 1 gives -2000, with
            // direction 0 it gives 2000. One acceleration serves for both ramps.
            const double dSpeed = std::fabs(a.param(APS_PRM_HOME_VEL));
            const double dVel = a.param(APS_PRM_HOME_DIR) == 1.0 ? -dSpeed : dSpeed;
            const double dAcc = a.param(APS_PRM_HOME_ACC);
            // A search on a profile of 0 stands where it is until its time is over.
            if (a.motion.jog(now, dVel, dAcc, dAcc) != MotionResult::Ok) a.motion.stopImmediately(now);
            a.jogging = false;
            // Set after the jog has been commanded. From here APS_ptp, APS_jog_start and APS_line
            // refuse the axis until the flag is cleared.
            a.homing = true;
            const HomingScript& script = a.homingScript;
            // Scripts that never end and durations that are not finite both become the largest
            // time. The test also keeps an infinity or NaN out of the conversion to int64 below,
            // which would be undefined.
            if (script.end == HomingScript::End::Never || !std::isfinite(script.durationMs)) {
                a.homingEndUs = std::numeric_limits<int64_t>::max();
            } else {
                // Milliseconds to microseconds: 250 ms ends at now + 250000. A negative duration
                // is taken as 0 and ends at `now`.
                a.homingEndUs = now + static_cast<int64_t>(std::max(0.0, script.durationMs) * 1000.0);
            }
            // Homing was last advanced in resolveAxis, before this search existed. Advancing again
            // lets a search whose time is already over be dealt with in this call and not at the
            // next one.
            advanceHoming(a, now);
            return APS_OK;
        });
}

int32_t APS_motion_io_status(int32_t axis) {
    // A result of 0 can mean an idle word or an axis that could not be resolved; the caller cannot
    // tell them apart from this value.
    return serveStatus("APS_motion_io_status", axis, ioStatusOf);
}

int32_t APS_motion_status(int32_t axis) {
    return serveStatus("APS_motion_status", axis, motionStatusOf);
}

int32_t APS_set_axis_param(int32_t axis, int32_t param, int32_t value) {
    // The integer widens to double on the way into the shared store, so APS_set_axis_param and
    // APS_set_axis_param_f overwrite the same entry for one parameter number.
    return setParam("APS_set_axis_param", axis, param, value, false);
}

int32_t APS_set_axis_param_f(int32_t axis, int32_t param, double value) {
    return setParam("APS_set_axis_param_f", axis, param, value, true);
}

int32_t APS_set_command_f(int32_t axis, double counts) {
    return serveAxis("APS_set_command_f", axis, {formatArg(axis), formatArg(counts)},
                     [&](Axis& a, int64_t now, std::vector<std::string>&) {
                         if (!std::isfinite(counts)) return APS_ERR_PARAM;
                         // The motion model can refuse a new command position; any refusal becomes
                         // APS_ERR_STATE, and the switch fence is then left alone.
                         if (a.motion.setCommandPosition(now, counts) != MotionResult::Ok)
                             return APS_ERR_STATE;
                         applySwitchFence(a, now);
                         return APS_OK;
                     });
}

int32_t APS_set_position_f(int32_t axis, double counts) {
    return serveAxis("APS_set_position_f", axis, {formatArg(axis), formatArg(counts)},
                     [&](Axis& a, int64_t now, std::vector<std::string>&) {
                         if (!std::isfinite(counts)) return APS_ERR_PARAM;
                         a.motion.setFeedbackPosition(now, counts);
                         // As in APS_set_command_f, the fence is applied again once the position
                         // has been redefined, because the coordinates it was set in have changed.
                         applySwitchFence(a, now);
                         return APS_OK;
                     });
}

int32_t APS_get_command_f(int32_t axis, double* counts) {
    return readAxis("APS_get_command_f", axis, counts,
                    [](Axis& a, int64_t now) { return a.motion.command(now).pos; });
}

int32_t APS_get_position_f(int32_t axis, double* counts) {
    return readAxis("APS_get_position_f", axis, counts, feedbackPos);
}

int32_t APS_get_command_velocity_f(int32_t axis, double* countsPerMs) {
    // The motion model works per second and the call reports per millisecond: 5000 counts/s reads
    // as 5.
    return readAxis("APS_get_command_velocity_f", axis, countsPerMs,
                    [](Axis& a, int64_t now) { return a.motion.command(now).vel / 1000.0; });
}

int32_t APS_get_feedback_velocity_f(int32_t axis, double* countsPerMs) {
    return readAxis("APS_get_feedback_velocity_f", axis, countsPerMs,
                    [](Axis& a, int64_t now) { return a.motion.feedback(now).vel / 1000.0; });
}

int32_t APS_get_error_position_f(int32_t axis, double* counts) {
    // Command minus feedback, both taken at the same `now`, so that a moving axis gives no false
    // difference: a command of 1000 with feedback at 998 reads 2. The feedback comes from
    // feedbackPos, the same function that APS_get_position_f uses.
    return readAxis("APS_get_error_position_f", axis, counts,
                    [](Axis& a, int64_t now) { return a.motion.command(now).pos - feedbackPos(a, now); });
}

int32_t APS_get_actual_torque(int32_t axis, int32_t* torque) {
    return readAxis("APS_get_actual_torque", axis, torque, [](Axis& a, int64_t) {
        // While a torque move is active on an enabled drive the commanded torque is reported as
        // reached at once. In other cases the axis's separately kept actualTorque is returned.
        return a.torqueMove && a.motion.isEnabled() ? static_cast<int32_t>(a.torque) : a.actualTorque;
    });
}

int32_t APS_ptp(int32_t axis, int32_t option, double position, ApsWaitRecord* wait) {
    return serveAxis(
        "APS_ptp", axis, {formatArg(axis), formatArg(option), formatArg(position), outArg(wait)},
        [&](Axis& a, int64_t now, std::vector<std::string>&) {
            // Any option bit beyond the two known ones is refused. These argument checks come
            // first, so a bad argument is reported even on an axis that is homing or switched off.
            if ((option & ~(APS_OPT_PROFILE | APS_OPT_RELATIVE)) != 0 || !std::isfinite(position) ||
                !isZeroed(wait))
                return APS_ERR_PARAM;
            if (a.controlMode != 0 || a.homing) return APS_ERR_STATE;
            if (!a.motion.isEnabled()) return APS_OK;  // accepted; a drive that is off does not move
            // The profile is taken from the parameters at the moment of the call; changing them
            // afterwards does not alter this profile.
            const TrapezoidProfile profile{a.param(APS_PRM_VEL), a.param(APS_PRM_ACC), a.param(APS_PRM_DEC)};
            const MotionResult r = (option & APS_OPT_RELATIVE) != 0 ? a.motion.moveBy(now, position, profile)
                                                                    : a.motion.moveTo(now, position, profile);
            if (r != MotionResult::Ok) return APS_ERR_STATE;
            // Cleared only once the move has been accepted, so a refused move leaves a running jog
            // marked as such and still stoppable by APS_jog_start with 0.
            a.jogging = false;
            return APS_OK;
        });
}

int32_t APS_jog_start(int32_t axis, int32_t on) {
    return serveAxis(
        "APS_jog_start", axis, {formatArg(axis), formatArg(on)},
        [&](Axis& a, int64_t now, std::vector<std::string>&) {
            if (on != 0 && on != 1) return APS_ERR_PARAM;
            if (on == 0) {
                // Only a jog is stopped here. Sending 0 during a point move succeeds and leaves
                // that move running.
                if (a.jogging) smoothStop(a, now);
                return APS_OK;
            }
            if (a.controlMode != 0 || a.homing) return APS_ERR_STATE;
            if (!a.motion.isEnabled()) return APS_OK;
            // As in homing, the sign comes from the direction parameter alone, where 1 means
            // negative.
            const double dSpeed = std::fabs(a.param(APS_PRM_JOG_VEL));
            const double dVel = a.param(APS_PRM_JOG_DIR) == 1.0 ? -dSpeed : dSpeed;
            if (a.motion.jog(now, dVel, a.param(APS_PRM_ACC), a.param(APS_PRM_DEC)) != MotionResult::Ok)
                return APS_ERR_STATE;
            // A jog at speed 0 is accepted but not marked as jogging, so a later call with 0 has
            // nothing to stop.
            a.jogging = dVel != 0.0;
            return APS_OK;
        });
}

int32_t APS_torque_move(int32_t axis, int16_t torque, int32_t value, int32_t option, ApsWaitRecord* wait) {
    return serveAxis("APS_torque_move", axis,
                     {formatArg(axis), formatArg(torque), formatArg(value), formatArg(option), outArg(wait)},
                     [&](Axis& a, int64_t, std::vector<std::string>&) {
                         if (!isZeroed(wait)) return APS_ERR_PARAM;
                         // Torque moves need control mode 1, the reverse of the position moves.
                         // The servo is not checked: on a drive that is off the torque is
                         // recorded, and APS_get_actual_torque reports it only once the drive is
                         // enabled.
                         if (a.controlMode != 1) return APS_ERR_STATE;
                         a.torqueMove = true;
                         a.torque = torque;
                         a.torqueValue = value;
                         a.torqueOption = option;
                         return APS_OK;
                     });
}

int32_t APS_start_gear(int32_t axis, int32_t mode) {
    return serveAxis("APS_start_gear", axis, {formatArg(axis), formatArg(mode)},
                     [&](Axis& a, int64_t, std::vector<std::string>&) {
                         if (mode < 0) return APS_ERR_PARAM;
                         // The mode is stored on the axis and nothing else changes; any value from
                         // 0 up is accepted.
                         a.gearMode = mode;
                         return APS_OK;
                     });
}

int32_t APS_line(int32_t dimension, const int32_t* axes, int32_t option, const double* positions,
                 double* transPara, ApsWaitRecord* wait) {
    // Both arrays are read with the same dimension. If only the positions are null, targets is
    // empty while the axes resolve, and the size comparison in the body catches it.
    const std::vector<int32_t> ids = copyList(dimension, axes);
    const std::vector<double> targets = copyList(dimension, positions);
    return serveAxes(
        "APS_line", ids,
        {formatArg(dimension), listArg(axes, ids), formatArg(option), listArg(positions, targets),
         transPara != nullptr ? "&" + formatArg(*transPara) : "null", outArg(wait)},
        [&](std::vector<Axis*>& line, int64_t now) {
            if (option != APS_OPT_LINE || targets.size() != line.size() || !isZeroed(wait))
                return APS_ERR_PARAM;
            // All axes pass these checks before any of them moves. The pointers identify the axes,
            // so comparing them finds a repeated one. The first fault in list order decides the
            // code, and within one axis the target is checked before the state.
            for (size_t i = 0; i < line.size(); ++i) {
                if (!std::isfinite(targets[i])) return APS_ERR_PARAM;
                for (size_t j = 0; j < i; ++j) {
                    if (line[j] == line[i]) return APS_ERR_PARAM;
                }
                const Axis& a = *line[i];
                if (a.controlMode != 0 || a.homing || a.motion.isMoving(now)) return APS_ERR_STATE;
                if (a.board != line.front()->board) return APS_ERR_PARAM;
            }
            // One drive that is off holds back the whole line, since the others moving alone would
            // leave the path.
            for (const Axis* pAxis : line) {
                if (!pAxis->motion.isEnabled()) return APS_OK;  // accepted; nothing moves
            }
            // Each axis runs its share of the path profile, so all of them arrive together on the line.
            std::vector<double> deltas;
            // The path length is built up axis by axis with hypot: deltas of 300 and 400 give 500.
            // It starts from the commanded positions, not the feedback.
            double dLength = 0.0;
            for (size_t i = 0; i < line.size(); ++i) {
                deltas.push_back(targets[i] - line[i]->motion.command(now).pos);
                dLength = std::hypot(dLength, deltas.back());
            }
            // Already at the target. Returning here also avoids dividing by zero for the shares
            // below, and it comes before the profile check, so such a line succeeds even on a
            // profile of 0.
            if (dLength == 0.0) return APS_OK;
            // The first axis in the list supplies the profile along the path; the parameters of
            // the others are not used.
            const Axis& first = *line.front();
            const TrapezoidProfile path{first.param(APS_PRM_VEL), first.param(APS_PRM_ACC),
                                        first.param(APS_PRM_DEC)};
            if (!(path.vel > 0.0 && path.acc > 0.0 && path.dec > 0.0)) return APS_ERR_STATE;
            for (size_t i = 0; i < line.size(); ++i) {
                // With deltas of 300 and 400 the shares are 0.6 and 0.8, so a path velocity of
                // 1000 becomes 600 and 800. Scaling velocity and both ramps by the same share
                // gives all axes the same timing. An axis that has no distance to cover gets a
                // share of 0.
                const double dShare = std::fabs(deltas[i]) / dLength;
                line[i]->motion.moveTo(now, targets[i],
                                       {path.vel * dShare, path.acc * dShare, path.dec * dShare});
                line[i]->jogging = false;
            }
            return APS_OK;
        });
}

int32_t APS_stop_move_multi(int32_t dimension, const int32_t* axes) {
    const std::vector<int32_t> ids = copyList(dimension, axes);
    return serveAxes("APS_stop_move_multi", ids, {formatArg(dimension), listArg(axes, ids)},
                     [&](std::vector<Axis*>& stopped, int64_t now) {
                         // Each axis slows on its own stop parameters, not on a common path, so
                         // axes stopped out of a line may leave it while braking.
                         for (Axis* pAxis : stopped) smoothStop(*pAxis, now);
                         return APS_OK;
                     });
}

int32_t APS_move_trigger(int32_t dimension, const int32_t* axes) {
    const std::vector<int32_t> ids = copyList(dimension, axes);
    // Only resolves the axes and reports the result. APS_line starts its axes itself, so no move
    // is waiting here to be released.
    return serveAxes("APS_move_trigger", ids, {formatArg(dimension), listArg(axes, ids)},
                     [&](std::vector<Axis*>&, int64_t) { return APS_OK; });
}

int32_t APS_set_command_control_mode(int32_t axis, int32_t mode) {
    return serveAxis("APS_set_command_control_mode", axis, {formatArg(axis), formatArg(mode)},
                     [&](Axis& a, int64_t now, std::vector<std::string>&) {
                         if (mode != 0 && mode != 1) return APS_ERR_PARAM;
                         // A locked axis accepts the call but keeps its mode. The result code does
                         // not show this, so a caller has to read the mode back with
                         // APS_get_command_control_mode.
                         if (a.controlModeLocked) return APS_OK;
                         // Setting the mode the axis already has disturbs nothing; a motion in
                         // progress carries on.
                         if (mode != a.controlMode) {
                             // Changing the control loop drops whatever the old one was doing.
                             a.motion.stopImmediately(now);
                             a.jogging = false;
                             a.torqueMove = false;
                             a.homing = false;
                         }
                         a.controlMode = mode;
                         return APS_OK;
                     });
}

int32_t APS_get_command_control_mode(int32_t axis, uint8_t* mode) {
    // The narrowing to a byte loses nothing for modes 0 and 1, the ones
    // APS_set_command_control_mode accepts.
    return readAxis("APS_get_command_control_mode", axis, mode,
                    [](Axis& a, int64_t) { return static_cast<uint8_t>(a.controlMode); });
}

int32_t APS_set_field_bus_sdo(int32_t board, int32_t bus, int32_t module, uint16_t index, uint16_t subIndex,
                              void* data, int32_t lengthBits, int32_t timeoutMs, int32_t flag) {
    std::vector<uint8_t> bytes;
    // The data is copied before the call is served, since the journal shows it. The length is
    // checked first, so a bad one reads nothing from the caller's memory and leaves the bytes
    // empty; the body then refuses the call.
    if (data != nullptr && lengthBits >= 1 && lengthBits <= kMaxSdoBits) {
        const auto* p = static_cast<const uint8_t*>(data);
        // Rounds up to whole bytes: 8 bits copy one byte, 12 bits copy two.
        bytes.assign(p, p + (lengthBits + 7) / 8);
    }
    return serveBoard("APS_set_field_bus_sdo", board, true,
                      {formatArg(board), formatArg(bus), formatArg(module), formatArg(index),
                       formatArg(subIndex), data != nullptr ? hexBytes(bytes) : "null", formatArg(lengthBits),
                       formatArg(timeoutMs), formatArg(flag)},
                      [&](Board&, int64_t, std::vector<std::string>&) {
                          if (bus != 0 || module < 0 || data == nullptr || lengthBits < 1 ||
                              lengthBits > kMaxSdoBits || timeoutMs < 0)
                              return APS_ERR_PARAM;
                          // The write is only recorded, in call order and with its exact bit
                          // length; no axis or port is changed by it.
                          simulator().sdo.push_back(
                              {board, bus, module, index, subIndex, bytes, lengthBits, timeoutMs, flag});
                          return APS_OK;
                      });
}

int32_t APS_set_field_bus_pdo(int32_t board, int32_t bus, uint16_t index, uint16_t subIndex, uint32_t value) {
    return serveBoard(
        "APS_set_field_bus_pdo", board, true,
        {formatArg(board), formatArg(bus), formatArg(index), formatArg(subIndex), formatArg(value)},
        [&](Board&, int64_t, std::vector<std::string>&) {
            if (bus != 0) return APS_ERR_PARAM;
            // Recorded like the SDO writes, after the same bus check. Index, sub-index and value
            // are taken as they come.
            simulator().pdo.push_back({board, bus, index, subIndex, value});
            return APS_OK;
        });
}

int32_t APS_get_field_bus_d_port_input(int32_t board, int32_t bus, int32_t module, int32_t port,
                                       uint32_t* value) {
    // The member pointer picks the map to read, so inputs and outputs share one path and differ
    // only in this argument.
    return readPort("APS_get_field_bus_d_port_input", board, bus, module, port, value, &Board::digitalIn);
}

int32_t APS_get_field_bus_d_port_output(int32_t board, int32_t bus, int32_t module, int32_t port,
                                        uint32_t* value) {
    return readPort("APS_get_field_bus_d_port_output", board, bus, module, port, value, &Board::digitalOut);
}

int32_t APS_set_field_bus_d_port_output(int32_t board, int32_t bus, int32_t module, int32_t port,
                                        uint32_t value) {
    // Writes the same map that APS_get_field_bus_d_port_output reads, so an output reads back as
    // it was set. The whole 32-bit word is replaced; to change one bit, a caller must read the
    // port and merge first.
    return writePort("APS_set_field_bus_d_port_output", board, bus, module, port, value, &Board::digitalOut);
}

int32_t APS_get_field_bus_a_input(int32_t board, int32_t bus, int32_t module, int32_t channel,
                                  double* value) {
    return readPort("APS_get_field_bus_a_input", board, bus, module, channel, value, &Board::analogIn);
}

int32_t APS_get_field_bus_a_output(int32_t board, int32_t bus, int32_t module, int32_t channel,
                                   double* value) {
    return readPort("APS_get_field_bus_a_output", board, bus, module, channel, value, &Board::analogOut);
}

int32_t APS_set_field_bus_a_output(int32_t board, int32_t bus, int32_t module, int32_t channel,
                                   double value) {
    // The value is kept as a double without scaling or limits, provided it is finite, and
    // APS_get_field_bus_a_output returns it unchanged.
    return writePort("APS_set_field_bus_a_output", board, bus, module, channel, value, &Board::analogOut);
}

}  // extern "C"
