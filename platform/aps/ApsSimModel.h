#pragma once

// The state behind the simulated APS library, shared by its C functions (ApsSim.cpp) and its test
// control (ApsSimControl.cpp). Everything here is read and written under the core's mutex.

#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/aps/ApsSimControl.h"
#include "platform/sim/Serve.h"
#include "platform/sim/TrapezoidAxis.h"

namespace orv::apssim::detail {

constexpr int kMaxBoards = 32;  // the board mask of APS_initial is 32 bits wide
constexpr int kSwitchFence = 0;
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Axis {
    int board = -1;
    orv::sim::TrapezoidAxis motion;
    std::map<int32_t, double> params;
    std::vector<ParamWrite> history;
    bool alarm = false;
    double switchNeg = -kInf;  // feedback counts
    double switchPos = kInf;
    std::optional<std::pair<double, double>> homeSensor;
    int32_t actualTorque = 0;
    int controlMode = 0;
    bool controlModeLocked = false;
    bool jogging = false;
    int gearMode = 0;
    bool torqueMove = false;
    int16_t torque = 0;
    int32_t torqueValue = 0;
    int32_t torqueOption = 0;
    HomingScript homingScript;
    bool homing = false;
    int64_t homingEndUs = 0;

    double param(int32_t n) const {
        auto it = params.find(n);
        return it == params.end() ? 0.0 : it->second;
    }
};

using PortKey = std::pair<int, int>;  // module, port or channel

struct Board {
    int firstAxis = 0;
    int axisCount = 0;
    bool initialised = false;
    bool busStarted = false;
    std::string config;
    std::map<PortKey, uint32_t> digitalIn;
    std::map<PortKey, uint32_t> digitalOut;
    std::map<PortKey, double> analogIn;
    std::map<PortKey, double> analogOut;
};

struct Simulator {
    orv::sim::SimCore core;
    std::map<int, Board> boards;
    std::map<int, Axis> axes;  // by global axis number
    // The board of every axis number, for the unit of a call's fault plans, which is needed before
    // the call takes the core's mutex. Written under both mutexes.
    std::mutex ownersMutex;
    std::map<int, int> owners;
    std::set<std::string> files;
    std::vector<SdoWrite> sdo;
    std::vector<PdoWrite> pdo;
    Poison poison;
};

Simulator& simulator();

// Ends a homing search whose time has come, at its end time; every axis call and test control
// runs it first, so the model never sees a search that should have ended.
void advanceHoming(Axis& a, int64_t nowUs);
// A drive in alarm drops its enable, and with it whatever it was doing.
void raiseAlarm(Axis& a, int64_t nowUs);

// Feedback as the encoder reports it: whole counts.
double feedbackPos(const Axis& a, int64_t nowUs);
int32_t ioStatusOf(const Axis& a, int64_t nowUs);
int32_t motionStatusOf(const Axis& a, int64_t nowUs);
// The limit switches sit at feedback positions; the model's fences are on the command position.
void applySwitchFence(Axis& a, int64_t nowUs);

}  // namespace orv::apssim::detail
