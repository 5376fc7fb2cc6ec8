// Test control of the simulated APS library.

#include "platform/aps/ApsSimControl.h"

#include <mutex>

#include "platform/aps/ApsSimModel.h"
#include "platform/clock/Clock.h"

namespace orv::apssim {

using namespace detail;

namespace {

// Runs fn(simulator, now) under the simulator's lock at one clock reading.
template <typename Fn>
auto locked(Fn&& fn) {
    // The mutex is held until fn returns, and std::mutex is not recursive, so fn must never call
    // back into locked, withAxis, withBoard, boardValue or a function built on them: it would
    // deadlock. The clock is read after the lock is taken, so time spent waiting for the lock does
    // not make the reading stale.
    Simulator& s = simulator();
    std::lock_guard<std::mutex> lock(s.core.mutex);
    return fn(s, orv::clock().nowUs());
}

// Runs fn(axis, now) on an axis that a board owns; does nothing for another number.
template <typename Fn>
void withAxis(int axis, Fn&& fn) {
    // Homing is first brought up to now, so fn sees and changes the axis as it stands at this
    // instant.
    locked([&](Simulator& s, int64_t now) {
        auto it = s.axes.find(axis);
        if (it != s.axes.end()) {
            advanceHoming(it->second, now);
            fn(it->second, now);
        }
        return 0;
    });
}

// An unknown board number is silently ignored, so a setter called before installBoard has no
// effect.
template <typename Fn>
void withBoard(int board, Fn&& fn) {
    locked([&](Simulator& s, int64_t) {
        auto it = s.boards.find(board);
        if (it != s.boards.end()) fn(it->second);
        return 0;
    });
}

// The type of fallback fixes T, and the result leaves by value, so nothing refers to simulator
// state once the lock is released. A board that is not installed yields fallback.
template <typename T, typename Fn>
T boardValue(int board, T fallback, Fn&& fn) {
    return locked([&](Simulator& s, int64_t) {
        auto it = s.boards.find(board);
        return it == s.boards.end() ? fallback : fn(it->second);
    });
}

}  // namespace

void reset() {
    locked([](Simulator& s, int64_t) {
        // Lock order is core.mutex first, then ownersMutex, here and in installBoard; taking them
        // the other way round elsewhere could deadlock.
        std::lock_guard<std::mutex> owners(s.ownersMutex);
        s.boards.clear();
        s.axes.clear();
        s.owners.clear();
        s.files.clear();
        s.sdo.clear();
        s.pdo.clear();
        s.poison = Poison{};
        return 0;
    });
    simulator().core.journal.clear();
    simulator().core.faults.clear();
}

bool installBoard(int board, int firstAxis, int axisCount) {
    if (board < 0 || board >= kMaxBoards || axisCount < 0) return false;
    return locked([&](Simulator& s, int64_t) {
        std::lock_guard<std::mutex> owners(s.ownersMutex);
        // The whole range is checked before anything changes, so a refusal leaves the simulator as
        // it was. If board 0 owns axes 0 to 3, installing board 1 with firstAxis 2 and axisCount 4
        // stops at n = 2. Axes already owned by the same board pass.
        for (int n = firstAxis; n < firstAxis + axisCount; ++n) {
            auto it = s.owners.find(n);
            if (it != s.owners.end() && it->second != board) return false;
        }
        // Reinstalling drops the board's old range first. Shrinking from axes 0-7 to 0-3 would
        // otherwise leave 4-7 owned by this board.
        if (auto old = s.boards.find(board); old != s.boards.end()) {
            for (int n = old->second.firstAxis; n < old->second.firstAxis + old->second.axisCount; ++n) {
                s.axes.erase(n);
                s.owners.erase(n);
            }
        }
        Board& b = s.boards[board] = Board{};
        b.firstAxis = firstAxis;
        b.axisCount = axisCount;
        for (int n = firstAxis; n < firstAxis + axisCount; ++n) {
            // A fresh Axis discards earlier parameters, write history and scripts, even for an
            // axis number the board keeps.
            s.axes[n] = Axis{};
            s.axes[n].board = board;
            s.owners[n] = board;
        }
        return true;
    });
}

bool isInstalled(int board) {
    return boardValue(board, false, [](Board&) { return true; });
}

bool isInitialised(int board) {
    return boardValue(board, false, [](Board& b) { return b.initialised; });
}

bool isFieldBusStarted(int board) {
    return boardValue(board, false, [](Board& b) { return b.busStarted; });
}

std::string loadedConfig(int board) {
    return boardValue(board, std::string(), [](Board& b) { return b.config; });
}

void setFilePresent(const std::string& path, bool present) {
    locked([&](Simulator& s, int64_t) {
        if (present) {
            s.files.insert(path);
        } else {
            s.files.erase(path);
        }
        return 0;
    });
}

// The reference is handed out without the simulator lock, so later use of it is not covered by
// that lock.
orv::sim::CallJournal& journal() {
    return simulator().core.journal;
}

orv::sim::FaultPlans& faults() {
    return simulator().core.faults;
}

void setPoison(const Poison& poison) {
    locked([&](Simulator& s, int64_t) {
        s.poison = poison;
        return 0;
    });
}

void setAlarm(int axis, bool on) {
    withAxis(axis, [&](Axis& a, int64_t now) {
        if (on) {
            raiseAlarm(a, now);
        } else {
            // Clearing only drops the flag; anything else raiseAlarm changed stays as it is.
            a.alarm = false;
        }
    });
}

void setLimitSwitches(int axis, std::optional<double> negative, std::optional<double> positive) {
    withAxis(axis, [&](Axis& a, int64_t now) {
        // A missing switch goes out to kInf on its side: negative = -10 with no positive gives -10
        // and kInf. The fence is then applied at once, not at the next move.
        a.switchNeg = negative.value_or(-kInf);
        a.switchPos = positive.value_or(kInf);
        applySwitchFence(a, now);
    });
}

void setHomeSensor(int axis, std::optional<double> from, std::optional<double> to) {
    withAxis(axis, [&](Axis& a, int64_t) {
        // Both ends are needed; giving just one removes the sensor.
        if (from && to) {
            a.homeSensor = std::make_pair(*from, *to);
        } else {
            a.homeSensor.reset();
        }
    });
}

void setActualTorque(int axis, int32_t torque) {
    withAxis(axis, [&](Axis& a, int64_t) { a.actualTorque = torque; });
}

void setFeedbackLag(int axis, double timeConstantMs) {
    // Milliseconds become microseconds, the unit of now: 5 ms is passed as 5000.
    withAxis(axis, [&](Axis& a, int64_t now) { a.motion.setFeedbackLag(now, timeConstantMs * 1000.0); });
}

void setControlModeLocked(int axis, bool locked) {
    withAxis(axis, [&](Axis& a, int64_t) { a.controlModeLocked = locked; });
}

void setHomingScript(int axis, const HomingScript& script) {
    // withAxis has already advanced homing under the old script, so the new one counts from now
    // on.
    withAxis(axis, [&](Axis& a, int64_t) { a.homingScript = script; });
}

std::vector<ParamWrite> paramWrites(int axis) {
    std::vector<ParamWrite> out;
    withAxis(axis, [&](Axis& a, int64_t) { out = a.history; });
    return out;
}

std::optional<double> param(int axis, int32_t n) {
    std::optional<double> out;
    withAxis(axis, [&](Axis& a, int64_t) {
        // Uses find, so asking for an unset parameter does not create it. An unset parameter and
        // an unknown axis both give nullopt.
        auto it = a.params.find(n);
        if (it != a.params.end()) out = it->second;
    });
    return out;
}

std::vector<SdoWrite> sdoWrites() {
    // The lambda returns by value, so the caller gets a snapshot that later writes do not alter.
    return locked([](Simulator& s, int64_t) { return s.sdo; });
}

std::vector<PdoWrite> pdoWrites() {
    return locked([](Simulator& s, int64_t) { return s.pdo; });
}

void setDigitalInput(int board, int module, int port, uint32_t word) {
    // The whole word is replaced, so bits missing from word are cleared.
    withBoard(board, [&](Board& b) { b.digitalIn[{module, port}] = word; });
}

void setDigitalOutput(int board, int module, int port, uint32_t word) {
    withBoard(board, [&](Board& b) { b.digitalOut[{module, port}] = word; });
}

uint32_t digitalOutput(int board, int module, int port) {
    // A port never written reads 0, the same as a board that is not installed.
    return boardValue(board, 0u, [&](Board& b) { return b.digitalOut[{module, port}]; });
}

void setAnalogInput(int board, int module, int channel, double value) {
    withBoard(board, [&](Board& b) { b.analogIn[{module, channel}] = value; });
}

double analogOutput(int board, int module, int channel) {
    return boardValue(board, 0.0, [&](Board& b) { return b.analogOut[{module, channel}]; });
}

AxisState axisState(int axis) {
    AxisState st;
    withAxis(axis, [&](Axis& a, int64_t now) {
        // The lock is already held, so simulator() is used directly. at() relies on installBoard
        // adding and removing a board's axes together with the board.
        const Board& b = simulator().boards.at(a.board);
        const bool bReachable = b.initialised && b.busStarted;
        st.exists = true;
        st.board = a.board;
        st.servoOn = a.motion.isEnabled();
        st.alarm = a.alarm;
        st.controlMode = a.controlMode;
        st.commandPos = a.motion.command(now).pos;
        st.feedbackPos = feedbackPos(a, now);
        // Velocity is reported at a thousandth of the motion model's figure: 50000 becomes 50.
        st.commandVel = a.motion.command(now).vel / 1000.0;
        st.moving = a.motion.isMoving(now);
        // The jogging flag counts only while the axis moves, so st.moving must be set first.
        st.jogging = a.jogging && st.moving;
        st.gearMode = a.gearMode;
        st.torqueMove = a.torqueMove;
        st.torque = a.torque;
        st.torqueValue = a.torqueValue;
        st.torqueOption = a.torqueOption;
        // Both status words read 0 until the board is initialised and its bus started, while the
        // other fields show the model's state regardless.
        st.ioStatus = bReachable ? ioStatusOf(a, now) : 0;
        st.motionStatus = bReachable ? motionStatusOf(a, now) : 0;
        st.homing = a.homing;
    });
    return st;
}

}  // namespace orv::apssim
