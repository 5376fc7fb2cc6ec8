// The controller model of the simulated ACS library: lookups, variables, and the scripted programs.

#include "platform/acs/AcsSimModel.h"

#include <algorithm>
#include <cmath>

namespace orv::acssim::detail {

namespace {

// Holds the controller model behind the simulated library: lookups of controllers, axes, buffers
// and variables, the scripted programs, and straight-line motion over several axes. No thread runs
// the programs; startProgram records the start time, and advance() later compares it with the time
// it is given and applies what has fallen due. The lookups return pointers into the shared
// simulator, or null when nothing matches, so callers hold core.mutex while using them. Only the
// handle table has its own lock.
constexpr const char* kHomeFlag = "home_ok_flag";

// Writes only a flag that exists and never creates one, so a program run without the variable
// finishes without an error.
void writeFlag(Buffer& b, int32_t value) {
    auto it = b.variables.find(kHomeFlag);
    if (it != b.variables.end() && !it->second.values.empty()) it->second.values[0] = value;
}

// A search program stands still only when something stopped it: it commands its jog again.
bool commandSearch(Axis& a, const HomingProgram& p, int64_t now) {
    // A refused jog leaves kind and jogVelocity as they were, so they keep describing the last
    // accepted motion.
    if (a.motion.jog(now, p.velocity, a.acceleration, a.deceleration) != orv::sim::MotionResult::Ok)
        return false;
    a.kind = Axis::Motion::Jog;
    a.jogVelocity = p.velocity;
    return true;
}

void advanceHoming(Controller& c, Buffer& b, int64_t now) {
    const HomingProgram& p = b.program->homingProgram;
    Axis* a = findAxis(c, p.axis);
    if (a == nullptr) {
        b.running = false;
        return;
    }
    // Handled before the time check, so durationMs has no effect on such a program.
    if (p.end == HomingEnd::Never) {
        // The result is ignored on purpose of the mode: if the jog is refused, the program keeps
        // running and tries again at the next advance().
        if (!a->motion.isMoving(now)) commandSearch(*a, p, now);
        return;
    }
    // Started at 1000000 us with 200 ms, the search ends at the first advance() from 1200000 us
    // on. The axis stops at the time of that call, not at the exact deadline.
    if (now < b.startUs + p.durationMs * 1000) return;
    // The axis is brought to rest before its positions are set to 0 below.
    a->motion.stopImmediately(now);
    a->kind = Axis::Motion::None;
    if (p.end == HomingEnd::SetsFlag) {
        a->motion.setPositions(now, 0.0);
        writeFlag(b, 1);
    } else {
        writeFlag(b, p.failureValue);
    }
    b.running = false;
}

}  // namespace

Simulator& simulator() {
    static Simulator s;  // never destroyed before the last library call of a test process
    return s;
}

Controller* findController(int controller) {
    auto it = simulator().controllers.find(controller);
    return it == simulator().controllers.end() ? nullptr : &it->second;
}

Axis* findAxis(Controller& c, int axis) {
    return axis >= 0 && axis < static_cast<int>(c.axes.size()) ? &c.axes[static_cast<size_t>(axis)] : nullptr;
}

Buffer* findBuffer(Controller& c, int buffer) {
    return buffer >= 0 && buffer < kBufferCount ? &c.buffers[buffer] : nullptr;
}

// Only -1 means the global scope; other numbers outside the buffer range give null.
VariableMap* scopeOf(Controller& c, int buffer) {
    if (buffer == -1) return &c.globals;
    Buffer* b = findBuffer(c, buffer);
    return b != nullptr ? &b->variables : nullptr;
}

Variable makeVariable(bool real, int dim1, int dim2) {
    Variable v;
    v.real = real;
    // Negative dimensions count as 0, and dim2 is dropped when dim1 is 0, so (0, 5) makes a
    // scalar.
    v.dim1 = dim1 > 0 ? dim1 : 0;
    v.dim2 = v.dim1 > 0 && dim2 > 0 ? dim2 : 0;
    // A missing dimension counts as 1, so there is at least one element: a scalar has 1, (3, 0)
    // has 3 and (3, 4) has 12.
    size_t n = static_cast<size_t>(std::max(v.dim1, 1)) * static_cast<size_t>(std::max(v.dim2, 1));
    v.values.assign(n, 0.0);
    return v;
}

// The indices must match the variable's shape, with -1 for each unused one; index 0 on a scalar is
// refused.
std::optional<size_t> elementOf(const Variable& v, int index1, int index2) {
    if (v.dim1 == 0) {
        if (index1 != -1 || index2 != -1) return std::nullopt;
        return 0;
    }
    if (index1 < 0 || index1 >= v.dim1) return std::nullopt;
    if (v.dim2 == 0) {
        if (index2 != -1) return std::nullopt;
        return static_cast<size_t>(index1);
    }
    if (index2 < 0 || index2 >= v.dim2) return std::nullopt;
    // Matrices are stored row by row: in a 3 by 4 matrix, element (2, 1) is at 2 * 4 + 1 = 9.
    return static_cast<size_t>(index1) * static_cast<size_t>(v.dim2) + static_cast<size_t>(index2);
}

int32_t motorStateOf(const Axis& a, int64_t now) {
    int32_t s = 0;
    if (a.motion.isEnabled()) s |= ACSC_MOTOR_ENABLED;
    if (a.motion.isMoving(now)) s |= ACSC_MOTOR_MOVING;
    return s;
}

int32_t axisStateOf(const Axis& a) {
    return a.motion.isEnabled() ? ACSC_AXIS_ENABLED : 0;
}

double feedbackReading(const Axis& a, int64_t now) {
    // std::round takes halves away from zero, so 2.5 reads 3 and -2.5 reads -3.
    return std::round(a.motion.feedback(now).pos);
}

// The buffer must already hold a program, as it is dereferenced unchecked. The start is counted
// even if the program ends right here.
void startProgram(Controller& c, Buffer& b, int64_t now) {
    b.running = true;
    b.startUs = now;
    ++b.starts;
    if (!b.program->homing) {
        // A duration of 0 ends at once instead of waiting for the next advance().
        if (b.program->durationUs <= 0) b.running = false;
        return;
    }
    const HomingProgram& p = b.program->homingProgram;
    Axis* a = findAxis(c, p.axis);
    // A program whose first motion command fails stops there, as a controller program does.
    if (a == nullptr || !commandSearch(*a, p, now)) b.running = false;
}

void advance(Controller& c, int64_t now) {
    for (Buffer& b : c.buffers) {
        if (!b.running) continue;
        if (b.program->homing) {
            advanceHoming(c, b, now);
        } else if (now >= b.startUs + b.program->durationUs) {
            b.running = false;
        }
    }
}

std::vector<int>* groupOf(Controller& c, const std::vector<int>& axes) {
    // Sorts a copy, because the caller's order matters elsewhere: startLine takes its acceleration
    // from the first axis. Groups are kept sorted, so {2, 0} finds {0, 2}, but {0} alone does not.
    std::vector<int> sorted = axes;
    std::sort(sorted.begin(), sorted.end());
    for (std::vector<int>& g : c.groups) {
        if (g == sorted) return &g;
    }
    return nullptr;
}

// Works in two passes: the first checks every axis and measures the path, the second commands
// motion, so a disabled or moving axis is reported before any axis has started. The axis numbers
// must be valid and targets as long as axes, since neither is checked.
int32_t startLine(Controller& c, const PendingLine& line, int64_t now) {
    std::vector<double> from(line.axes.size());
    double len2 = 0.0;
    for (size_t k = 0; k < line.axes.size(); ++k) {
        Axis& a = c.axes[static_cast<size_t>(line.axes[k])];
        if (!a.motion.isEnabled()) return ACSC_CTRL_MOTOR_DISABLED;
        if (a.motion.isMoving(now)) return ACSC_CTRL_MOVING;
        from[k] = a.motion.command(now).pos;
        len2 += (line.targets[k] - from[k]) * (line.targets[k] - from[k]);
    }
    const double len = std::sqrt(len2);
    // Already at the target: succeeds without motion and avoids dividing by zero below.
    if (len == 0.0) return 0;
    const Axis& first = c.axes[static_cast<size_t>(line.axes[0])];
    const orv::sim::TrapezoidProfile path{line.velocity, first.acceleration, first.deceleration};
    for (size_t k = 0; k < line.axes.size(); ++k) {
        // From (0, 0) to (30, 40) the path is 50 long and the shares are 0.6 and 0.8. A path
        // velocity of 100 becomes 60 and 80, so both axes finish together.
        const double share = std::fabs(line.targets[k] - from[k]) / len;
        if (share == 0.0) continue;
        Axis& a = c.axes[static_cast<size_t>(line.axes[k])];
        a.motion.moveTo(now, line.targets[k], {path.vel * share, path.acc * share, path.dec * share});
        a.kind = Axis::Motion::Line;
        a.target = line.targets[k];
        // Keeps this axis's part of the path deceleration, so the line can later be halted at
        // matching rates.
        a.lineDec = path.dec * share;
    }
    return 0;
}

// Takes only handleMutex, so it may be called with core.mutex held but not with handleMutex held.
// It returns the controller's number, which still has to be looked up.
std::optional<int> controllerOfHandle(const void* handle) {
    Simulator& s = simulator();
    std::lock_guard<std::mutex> lock(s.handleMutex);
    auto it = s.openHandles.find(reinterpret_cast<uintptr_t>(handle));
    if (it == s.openHandles.end()) return std::nullopt;
    return it->second;
}

}  // namespace orv::acssim::detail
