#pragma once

// The model behind the simulated ACS controller library: controllers, their axes, program buffers
// and variables, and the connection handles. Internal to platform/acs: the C functions (AcsSim.cpp)
// and the test control (AcsSimControl.cpp) share it.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/acs/AcsSimControl.h"
#include "platform/sim/Serve.h"
#include "platform/sim/TrapezoidAxis.h"

namespace orv::acssim::detail {

struct Variable {
    bool real = false;
    int dim1 = 0;                // 0: scalar
    int dim2 = 0;                // 0: at most one dimension
    std::vector<double> values;  // row by row; integers are held exactly
};
using VariableMap = std::map<std::string, Variable>;

struct Program {
    bool homing = false;
    HomingProgram homingProgram;
    int64_t durationUs = 0;
};

struct Buffer {
    std::optional<Program> program;
    bool running = false;
    int64_t startUs = 0;
    int starts = 0;
    VariableMap variables;
};

struct Axis {
    enum class Motion { None, Point, Jog, Line };

    orv::sim::TrapezoidAxis motion;
    double velocity = kDefaultVelocity;
    double acceleration = kDefaultAcceleration;
    double deceleration = kDefaultAcceleration;
    double killDeceleration = kDefaultKillDeceleration;
    double jerk = kDefaultJerk;
    Motion kind = Motion::None;  // the last motion commanded, for a re-plan at a new velocity
    double target = 0.0;         // of the last point move
    double jogVelocity = 0.0;    // of the last jog, signed
    double lineDec = 0.0;        // this axis's share of the path deceleration of its running line

    orv::sim::TrapezoidProfile profile() const { return {velocity, acceleration, deceleration}; }
};

// A multi-axis point move planned with the wait flag: it runs when acsc_Go names one of its axes.
struct PendingLine {
    std::vector<int> axes;
    std::vector<double> targets;  // counts, one per axis
    double velocity = 0.0;        // path velocity, counts/s
};

struct Controller {
    std::string address;
    int port = 0;
    bool answering = true;
    int connections = 0;
    std::vector<Axis> axes;
    Buffer buffers[kBufferCount];
    VariableMap globals;
    uint32_t inputs[kIoPortCount] = {};
    uint32_t outputs[kIoPortCount] = {};
    int32_t analogInputs[kAnalogPortCount] = {};
    int32_t analogOutputs[kAnalogPortCount] = {};
    std::vector<std::vector<int>> groups;  // each sorted; an axis is in one group at most
    std::vector<PendingLine> pending;
};

struct Simulator {
    orv::sim::SimCore core;  // its mutex guards the controllers
    std::map<int, Controller> controllers;

    // Handles: ids never reused, each naming a controller while open. Guarded by handleMutex,
    // which is taken alone or inside core.mutex, never the other way round.
    std::mutex handleMutex;
    std::map<uintptr_t, int> openHandles;
    uintptr_t nextHandle = 0x1000;
};

Simulator& simulator();

// Under core.mutex.
Controller* findController(int controller);
Axis* findAxis(Controller& c, int axis);
Buffer* findBuffer(Controller& c, int buffer);
// The variables of a buffer, or the globals for buffer -1; null for no such buffer.
VariableMap* scopeOf(Controller& c, int buffer);
Variable makeVariable(bool real, int dim1, int dim2);
// Index of one element (index -1 for an absent dimension); nullopt when it does not exist.
std::optional<size_t> elementOf(const Variable& v, int index1, int index2);
// What the state reads report: the motor state and axis state words, the feedback position in
// whole counts.
int32_t motorStateOf(const Axis& a, int64_t now);
int32_t axisStateOf(const Axis& a);
double feedbackReading(const Axis& a, int64_t now);
// Brings the time-driven state of the controller (its programs) up to `now`.
void advance(Controller& c, int64_t now);
// Starts the program of a buffer (which has one and is at rest).
void startProgram(Controller& c, Buffer& b, int64_t now);

// Groups: the group that holds exactly the axes of `axes` (any order), or null.
std::vector<int>* groupOf(Controller& c, const std::vector<int>& axes);
// Starts a line on its axes at `now`: every axis runs a trapezoid scaled by its share of the path,
// so that all of them start and end together on a straight line. The path acceleration and
// deceleration are the first axis's registers.
int32_t startLine(Controller& c, const PendingLine& line, int64_t now);

// The controller that an open handle names; handleMutex is taken inside.
std::optional<int> controllerOfHandle(const void* handle);

}  // namespace orv::acssim::detail
