// Test control of the simulated ACS controller library (AcsSimControl.h).

#include "platform/acs/AcsSimControl.h"

#include <algorithm>
#include <cmath>

#include "platform/acs/AcsSimModel.h"

namespace orv::acssim {

namespace {

using namespace detail;

// Lets test code set up, drive and inspect the simulated controllers directly, without acsc_
// calls. Nearly every function goes through withController, which takes core.mutex, finds the
// controller, runs its buffer programs up to the current time and then hands it to a small lambda.
// State a test reads is therefore current even if nothing else touched the controller since the
// last call. Calls on an unknown controller, axis, buffer, port or variable change nothing and
// return a fallback. reset() and installController() manage the controller table and the handle
// table themselves, taking core.mutex before handleMutex.
constexpr int kMaxAxes = 64;

// Runs `f` on an installed controller under the lock, brought up to now; `fallback` otherwise.
template <typename R, typename F>
R withController(int controller, R fallback, F&& f) {
    // The lock is held while f runs and std::mutex is not recursive, so f must use the model's
    // lookups and never call another function here that locks. R comes from the fallback, so
    // passing false, 0 or an empty optional also fixes the return type.
    Simulator& s = simulator();
    std::lock_guard<std::mutex> lock(s.core.mutex);
    Controller* c = findController(controller);
    if (c == nullptr) return fallback;
    // The clock is read once, so f sees the same instant that advance() brought the programs to.
    const int64_t now = orv::clock().nowUs();
    advance(*c, now);
    return f(*c, now);
}

template <typename F>
void withAxis(int controller, int axis, F&& f) {
    // The 0 only satisfies withController's return type; an axis outside the controller's range is
    // skipped silently.
    withController(controller, 0, [&](Controller& c, int64_t now) {
        if (Axis* a = findAxis(c, axis)) f(*a, now);
        return 0;
    });
}

void declare(int controller, int buffer, const std::string& name, bool real, int dim1, int dim2) {
    withController(controller, 0, [&](Controller& c, int64_t) {
        // Assigning through operator[] replaces an existing variable as a whole, so a
        // redeclaration can also change its kind and dimensions.
        if (VariableMap* scope = scopeOf(c, buffer)) (*scope)[name] = makeVariable(real, dim1, dim2);
        return 0;
    });
}

// The element of a variable of the given kind, or null.
double* element(Controller& c, int buffer, const std::string& name, bool real, int index1, int index2) {
    VariableMap* scope = scopeOf(c, buffer);
    if (scope == nullptr) return nullptr;
    auto it = scope->find(name);
    // The kind must match exactly: integer() on a variable declared real finds nothing instead of
    // converting it.
    if (it == scope->end() || it->second.real != real) return nullptr;
    std::optional<size_t> k = elementOf(it->second, index1, index2);
    // The pointer leads into the variable's own storage, so it may be used only inside the
    // withController lambda that obtained it.
    return k ? &it->second.values[*k] : nullptr;
}

void loadProgram(int controller, int buffer, const Program& program) {
    withController(controller, 0, [&](Controller& c, int64_t) {
        Buffer* b = findBuffer(c, buffer);
        if (b == nullptr) return 0;
        b->program = program;
        // A program loaded over a running one does not inherit its run; it waits for a start of
        // its own. The starts count stays, and motion already commanded is not stopped here.
        b->running = false;
        if (program.homing && b->variables.count("home_ok_flag") == 0) {
            b->variables["home_ok_flag"] = makeVariable(false, 0, 0);
        }
        return 0;
    });
}

}  // namespace

// Clears the shared simulator in place, so references from journal() and faults() stay usable. The
// journal is also switched on again, in case a test had turned it off.
void reset() {
    Simulator& s = simulator();
    std::lock_guard<std::mutex> lock(s.core.mutex);
    s.controllers.clear();
    {
        // handleMutex nests inside core.mutex, as in installController; taking them the other way
        // round elsewhere could deadlock.
        std::lock_guard<std::mutex> handles(s.handleMutex);
        s.openHandles.clear();
    }
    s.core.journal.clear();
    s.core.journal.setEnabled(true);
    s.core.faults.clear();
}

void installController(int controller, const std::string& address, int port, int axisCount) {
    Simulator& s = simulator();
    std::lock_guard<std::mutex> lock(s.core.mutex);
    Controller c;
    c.address = address;
    c.port = port;
    // Out-of-range counts are clamped, not refused: 0 gives 1 axis and 100 gives 64.
    c.axes.resize(static_cast<size_t>(std::clamp(axisCount, 1, kMaxAxes)));
    // Sized from the clamped axis vector, so this has to follow the resize; with 8 axes the valid
    // indices are 0 to 7.
    c.globals["RMSM"] = makeVariable(true, static_cast<int>(c.axes.size()), 0);
    {
        // Connections to a replaced controller end with it.
        std::lock_guard<std::mutex> handles(s.handleMutex);
        // Erasing yields the next iterator, which keeps the loop valid; handles of other
        // controllers are left alone.
        for (auto it = s.openHandles.begin(); it != s.openHandles.end();) {
            it = it->second == controller ? s.openHandles.erase(it) : std::next(it);
        }
    }
    // The controller is built completely before it is moved in, so a replacement keeps nothing
    // from the old one: no buffers, groups, variables or start counts.
    s.controllers.insert_or_assign(controller, std::move(c));
}

void setAnswering(int controller, bool answering) {
    withController(controller, 0, [&](Controller& c, int64_t) {
        c.answering = answering;
        return 0;
    });
}

int openConnections(int controller) {
    return withController(controller, 0, [](Controller& c, int64_t) { return c.connections; });
}

orv::sim::CallJournal& journal() {
    return simulator().core.journal;
}

orv::sim::FaultPlans& faults() {
    return simulator().core.faults;
}

void loadHomingProgram(int controller, int buffer, const HomingProgram& program) {
    Program p;
    p.homing = true;
    p.homingProgram = program;
    loadProgram(controller, buffer, p);
}

void loadPlainProgram(int controller, int buffer, int64_t durationMs) {
    Program p;
    // Programs are timed in microseconds, so 50 ms is stored as 50000.
    p.durationUs = durationMs * 1000;
    loadProgram(controller, buffer, p);
}

// advance() has already ended a program whose time is up: a plain 50 ms program asked about 60 ms
// after its start reads false, even with no call in between.
bool bufferRunning(int controller, int buffer) {
    return withController(controller, false, [&](Controller& c, int64_t) {
        Buffer* b = findBuffer(c, buffer);
        return b != nullptr && b->running;
    });
}

int bufferStarts(int controller, int buffer) {
    return withController(controller, 0, [&](Controller& c, int64_t) {
        Buffer* b = findBuffer(c, buffer);
        return b != nullptr ? b->starts : 0;
    });
}

void declareInteger(int controller, int buffer, const std::string& name, int dim1, int dim2) {
    declare(controller, buffer, name, false, dim1, dim2);
}

void declareReal(int controller, int buffer, const std::string& name, int dim1, int dim2) {
    declare(controller, buffer, name, true, dim1, dim2);
}

void setInteger(int controller, int buffer, const std::string& name, int32_t value, int index1, int index2) {
    withController(controller, 0, [&](Controller& c, int64_t) {
        // Both kinds are stored as double, which holds each 32-bit integer exactly, so integer()
        // reads back the same number.
        if (double* p = element(c, buffer, name, false, index1, index2)) *p = value;
        return 0;
    });
}

void setReal(int controller, int buffer, const std::string& name, double value, int index1, int index2) {
    withController(controller, 0, [&](Controller& c, int64_t) {
        if (double* p = element(c, buffer, name, true, index1, index2)) *p = value;
        return 0;
    });
}

std::optional<int32_t> integer(int controller, int buffer, const std::string& name, int index1, int index2) {
    return withController(controller, std::optional<int32_t>(), [&](Controller& c, int64_t) {
        double* p = element(c, buffer, name, false, index1, index2);
        return p != nullptr ? std::optional<int32_t>(static_cast<int32_t>(*p)) : std::nullopt;
    });
}

std::optional<double> real(int controller, int buffer, const std::string& name, int index1, int index2) {
    return withController(controller, std::optional<double>(), [&](Controller& c, int64_t) {
        double* p = element(c, buffer, name, true, index1, index2);
        return p != nullptr ? std::optional<double>(*p) : std::nullopt;
    });
}

// An unknown controller or axis gives a default AxisState with exists false. Otherwise all values
// belong to one instant, because reference, feedback and motor state are evaluated at the same
// now.
AxisState axisState(int controller, int axis) {
    return withController(controller, AxisState{}, [&](Controller& c, int64_t now) {
        AxisState st;
        Axis* a = findAxis(c, axis);
        if (a == nullptr) return st;
        const orv::sim::MotionState cmd = a->motion.command(now);
        const orv::sim::MotionState fb = a->motion.feedback(now);
        st.exists = true;
        st.enabled = a->motion.isEnabled();
        st.moving = cmd.moving;
        st.velocity = a->velocity;
        st.acceleration = a->acceleration;
        st.deceleration = a->deceleration;
        st.killDeceleration = a->killDeceleration;
        st.jerk = a->jerk;
        st.referencePos = cmd.pos;
        // The position goes through feedbackReading and is rounded to whole counts, so 12.6 shows
        // as 13, while the feedback velocity below stays unrounded.
        st.feedbackPos = feedbackReading(*a, now);
        st.referenceVel = cmd.vel;
        st.feedbackVel = fb.vel;
        st.motorState = motorStateOf(*a, now);
        st.axisState = axisStateOf(*a);
        return st;
    });
}

void setEnabled(int controller, int axis, bool on) {
    withAxis(controller, axis, [&](Axis& a, int64_t now) { a.motion.setEnabled(now, on); });
}

void setFeedbackLag(int controller, int axis, double timeConstantMs) {
    // The motion model takes the time constant in microseconds: 5 ms becomes 5000.
    withAxis(controller, axis,
             [&](Axis& a, int64_t now) { a.motion.setFeedbackLag(now, timeConstantMs * 1000.0); });
}

void setPositions(int controller, int axis, double referencePos, double feedbackPos) {
    withAxis(controller, axis, [&](Axis& a, int64_t now) {
        // The feedback is set only once the reference position was accepted, so a refused call
        // leaves both positions as they were.
        if (a.motion.setCommandPosition(now, referencePos) == orv::sim::MotionResult::Ok) {
            a.motion.setFeedbackPosition(now, feedbackPos);
        }
    });
}

namespace {

// Guards the array index in the IO functions below: with a count of 8, ports 0 to 7 pass, and -1
// and 8 do not.
bool validPort(int port, int count) {
    return port >= 0 && port < count;
}

}  // namespace

void setInputPort(int controller, int port, uint32_t value) {
    withController(controller, 0, [&](Controller& c, int64_t) {
        if (validPort(port, kIoPortCount)) c.inputs[port] = value;
        return 0;
    });
}

void setOutputPort(int controller, int port, uint32_t value) {
    withController(controller, 0, [&](Controller& c, int64_t) {
        if (validPort(port, kIoPortCount)) c.outputs[port] = value;
        return 0;
    });
}

std::optional<uint32_t> outputPort(int controller, int port) {
    return withController(controller, std::optional<uint32_t>(), [&](Controller& c, int64_t) {
        return validPort(port, kIoPortCount) ? std::optional<uint32_t>(c.outputs[port]) : std::nullopt;
    });
}

void setAnalogInput(int controller, int port, int32_t value) {
    withController(controller, 0, [&](Controller& c, int64_t) {
        if (validPort(port, kAnalogPortCount)) c.analogInputs[port] = value;
        return 0;
    });
}

void setAnalogOutput(int controller, int port, int32_t value) {
    withController(controller, 0, [&](Controller& c, int64_t) {
        if (validPort(port, kAnalogPortCount)) c.analogOutputs[port] = value;
        return 0;
    });
}

std::optional<int32_t> analogOutput(int controller, int port) {
    return withController(controller, std::optional<int32_t>(), [&](Controller& c, int64_t) {
        return validPort(port, kAnalogPortCount) ? std::optional<int32_t>(c.analogOutputs[port])
                                                 : std::nullopt;
    });
}

// Returns a copy made under the lock, so the caller can examine it while other threads form or
// split groups.
std::vector<std::vector<int>> groups(int controller) {
    return withController(controller, std::vector<std::vector<int>>(),
                          [](Controller& c, int64_t) { return c.groups; });
}

// The advance() done first runs buffer programs only and starts no waiting line, so asking does
// not change the count.
int pendingMotions(int controller) {
    return withController(controller, 0,
                          [](Controller& c, int64_t) { return static_cast<int>(c.pending.size()); });
}

}  // namespace orv::acssim
