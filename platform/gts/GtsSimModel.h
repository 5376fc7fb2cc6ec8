#pragma once

// The model behind the simulated GTS library, shared by its C functions (GtsSimLibrary.cpp), its
// coordinate engine (GtsSimCoord.cpp) and its test control (GtsSimControl.cpp). Everything here
// runs under the simulator's one lock (Simulator::core.mutex).

#include "platform/gts/GtsSimControl.h"
#include "platform/gts/gts.h"
#include "platform/sim/Serve.h"
#include "platform/sim/TrapezoidAxis.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orv::gtssim::model {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kSoftFence = 0;
constexpr int kSwitchFence = 1;
constexpr int kCoordSystems = 2;
constexpr int kMapEntries = 8;
constexpr int kDacChannels = 16;
constexpr size_t kFifoCapacity = 4096;
constexpr int kMaxAxes = 32;  // the axis mask is 32 bits wide

// The library speaks pulses/ms and pulses/ms²; the motion model per second.
constexpr double kVelToModel = 1e3;
constexpr double kAccToModel = 1e6;

struct Axis {
    orv::sim::TrapezoidAxis motion;
    int16_t controlMode = 0;
    bool posLimitInput = true;
    bool negLimitInput = true;
    int32_t softPos = std::numeric_limits<int32_t>::max();
    int32_t softNeg = std::numeric_limits<int32_t>::min();
    double switchNeg = -kInf;  // encoder pulses
    double switchPos = kInf;
    int crd = 0;  // 0: trapezoid mode, else the coordinate system it is bound to
    TrapProfile trap{};
    double vel = 0.0;
    int32_t target = 0;
    double smoothStopDec = 0.0;
    double abruptStopDec = 0.0;
};

struct Segment {
    double coord[4];
    int given;  // coordinates the segment gives; the others keep their value
    double vel;
    double acc;
    double velEnd;
};

struct Coord {
    CoordProfile prm{};
    std::deque<Segment> fifo;
    bool running = false;
    double segEndUs = 0.0;
    double segAcc = 0.0;          // path acceleration of the running segment, pulses/s²
    double share[kMaxAxes] = {};  // |axis distance| / path length per card axis
    int32_t finished = 0;
};

struct PendingInput {
    int64_t dueUs;
    int bit;
    bool on;
    bool fromDevice = false;  // the homing device's done signal
};

struct OutputRule {
    int outBit;
    bool outLevel;
    int inBit;
    bool inLevel;
    int64_t delayUs;
};

// NOLINTNEXTLINE(bugprone-reserved-identifier) // clang-tidy 14 flags the implicit copy's own loop
struct Card {
    explicit Card(int axisCount) : axes(static_cast<size_t>(axisCount)) {}
    std::vector<Axis> axes;
    bool open = false;
    std::string config;
    uint32_t inputs = 0;
    uint32_t outputs = 0;
    int16_t dac[kDacChannels] = {};
    Coord crd[kCoordSystems];
    std::vector<PendingInput> pending;
    std::vector<OutputRule> rules;
    std::optional<HomingDevice> homing;
    int homingSearches = 0;
};

struct Simulator {
    orv::sim::SimCore core;
    std::map<int, Card> cards;
};

Simulator& simulator();
Card* findCard(int card);
Axis* findAxis(Card& c, int axis);
bool axisRange(const Card& c, int axis, int count);
// Axes (0-based) of a mask that exist on the card; bits beyond the card are ignored.
std::vector<size_t> maskAxes(const Card& c, int32_t mask);
int32_t toPulses(double v);

double encoderPos(const Axis& a, int64_t t);
void applySoftFence(Axis& a, int64_t t);
// Limit switches sit at encoder positions; the model's fences are on the command position.
void applySwitchFence(Axis& a, int64_t t);
void setStopDecelerations(Axis& a, int64_t t, double smoothDec, double abruptDec);
uint32_t statusOf(const Axis& a, int64_t t);

// Output word writes drive the output rules and the homing device.
void writeOutputs(Card& c, uint32_t word, int64_t now);
void setInput(Card& c, int bit, bool on);
void installHomingDevice(Card& c, const HomingDevice& device);
// Brings the card's time-driven state up to `now`: scripted inputs and coordinated runs.
void advance(Card& c, int64_t now);

// The hook that setAfterCall installed for `function`, if any; called outside the lock.
void runAfterCall(const char* function);

// --- coordinate engine (GtsSimCoord.cpp) ---
bool validCoordProfile(const CoordProfile& p, size_t axisCount);
void startSegment(Card& card, Coord& q, int64_t t);
void advanceCoord(Card& card, Coord& q, int64_t now);
// Stops a running coordinate system along its path (each axis decelerating by its share).
void stopCoord(Card& card, Coord& q, int64_t t, bool abrupt);
Coord* runningCoordOf(Card& card, const Axis& a);

}  // namespace orv::gtssim::model
