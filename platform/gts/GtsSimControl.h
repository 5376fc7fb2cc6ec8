#pragma once

#include "platform/gts/gts.h"
#include "platform/sim/CallJournal.h"
#include "platform/sim/FaultPlans.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Test control of the simulated GTS library (gts.h). The simulator is one process-wide object,
// locked inside: the library may call it from any thread, and so may these functions.
//
// What the simulator models, in short:
// - Cards are installed by number (absent otherwise). GT_Open fails with GTS_ERR_OPEN on an
//   absent card; every other call on a card that is not open gives GTS_ERR_NOT_OPEN. Motion goes
//   on while a card is closed. GT_LoadConfig needs the file to exist (resolved against the
//   working directory), else GTS_ERR_COMMAND.
// - GT_Reset clears the latched status bits of every axis of the card and leaves motion, drives,
//   modes, profiles and positions as they are.
// - Axes start with the drive off, trapezoid mode, no soft limits, limit inputs enabled, profile
//   values and velocity 0. GT_Update starts or re-plans the trapezoid move of every axis of the
//   mask towards its GT_SetPos target (all or nothing: it gives GTS_ERR_COMMAND and starts none
//   when an axis of the mask has its drive off, is in a coordinate system, or would have to move
//   with a velocity, acceleration or deceleration of 0). An axis already at its target is left
//   alone whatever its profile.
// - GT_Stop: option 0 decelerates with the smooth-stop deceleration (the profile's deceleration
//   while that is 0), option 1 with the immediate-stop deceleration (at once while that is 0).
//   The pending target stays: a later GT_Update without GT_SetPos starts towards it again.
// - GT_AxisOff stops the axis at once. GT_SetPrfPos, GT_SynchAxisPos and GT_ZeroPos are refused
//   while the axis moves; GT_SetEncPos is allowed at any time. Setting the command position (and
//   GT_PrfTrap) also moves the pending target there, so a bare GT_Update does not move the axis.
// - Soft limits stop a motion that runs beyond them at the limit position, at once; a limit
//   switch brakes from its position with the immediate-stop deceleration of GT_SetStopDec (at
//   once while that is 0), so the axis ends beyond it. Both latch the side in the status word as
//   the limit is crossed; a motion back inside is allowed. GT_SetSoftLimit refuses positive <
//   negative. Limit switches are placed by setLimitSwitches and act while the limit input of
//   their side is on (GT_LmtsOn).
// - GT_GetEncPos reports whole pulses (the feedback position plus the encoder offset, rounded).
//   The feedback is the command itself unless setFeedbackLag gives the axis a lag: then it trails
//   the command (first order), and the encoder velocity and acceleration are the lagged ones.
// - Trapezoid parameters: acc, dec, velStart >= 0 and smoothTime 0..50, else GTS_ERR_PARAM;
//   velStart and smoothTime are kept but do not shape the motion.
// - Coordinate systems 1 and 2: GT_SetCrdPrm binds the mapped axes (coordinated mode, FIFO
//   emptied); GT_PrfTrap returns an axis to trapezoid mode. Line segments go to FIFO 0 (4096 at
//   most); their velocity and acceleration are capped by the profile's maxima; coordinates a
//   segment does not give keep their value. GT_CrdStart runs the queue: each segment is a
//   straight line from rest to rest (end velocities are kept but not blended). GT_CrdStatus's
//   run is 1 while a segment runs and its segment count is the segments finished since the last
//   start. A GT_Stop or GT_AxisOff on a bound axis, or a limit stopping one, ends the run and
//   empties the queue; GT_CrdClear empties the queue and lets a running segment finish.
// - IO: GT_GetDi type 4 and GT_GetDo / GT_SetDo / GT_SetDoBit type 12 only; bit n is point n,
//   0-based, for GT_SetDoBit too (index 0..31, level 0 or 1). DAC channels 0..15.
//
// Fault plans (faults()) see the card number as the unit and these keys: the axis number (axis
// calls; every axis of the range or mask for count and mask calls), the coordinate-system number
// (coordinate calls), the IO type (GT_GetDi, GT_GetDo, GT_SetDo), the point index (GT_SetDoBit),
// the channels (GT_GetDac, GT_SetDac). A failed call has no effect and leaves its outputs alone.
namespace orv::gtssim {

// Forgets every card, journal entry, fault plan and after-call hook.
void reset();
// Installs card `card` (present, closed, every axis in its start state); replaces one there.
void installCard(int card, int axisCount = 8);
// Removes a card: it is absent from now on, even if it was open.
void removeCard(int card);
bool isInstalled(int card);
bool isOpen(int card);
// The file of the last successful GT_LoadConfig ("" before one).
std::string loadedConfig(int card);

orv::sim::CallJournal& journal();
orv::sim::FaultPlans& faults();

// `hook` runs on the calling thread each time the library function `function` (a name as the
// journal gives it) returns, after the call is served and outside the simulator's lock, so it may
// call the library and these functions. It holds the caller between two of its calls, as a slow
// card would: a test widens the window of a read-modify-write with it. One hook per function; an
// empty hook removes it.
void setAfterCall(const std::string& function, std::function<void()> hook);

// Inputs and outputs. An unknown card reads 0 and ignores writes.
uint32_t inputs(int card);
void setInputs(int card, uint32_t word);
void setInputBit(int card, int bit, bool on);
// The input bit takes `on` `delayMs` after now (on the orv::clock() time line).
void setInputBitAfter(int card, int bit, bool on, int64_t delayMs);
// Whenever output `outBit` changes to `outLevel`, input `inBit` takes `inLevel` `delayMs` later
// (for instance the done signal of an outside home search answering its request output).
void whenOutputSet(int card, int outBit, bool outLevel, int inBit, bool inLevel, int64_t delayMs);
void clearOutputRules(int card);
uint32_t outputs(int card);
void setOutputs(int card, uint32_t word);
int16_t dac(int card, int channel);
void setDac(int card, int channel, int16_t value);

// Limit switch positions of an axis (axis 1-based), in encoder pulses; nullopt removes one.
void setLimitSwitches(int card, int axis, std::optional<double> negative, std::optional<double> positive);
// Feedback lag of an axis (1-based): the encoder follows the command with this time constant;
// 0 (the start state) makes it exact again. Motion goes on as it was; the reading does not jump.
void setFeedbackLag(int card, int axis, double timeConstantMs);

// The outside home search that homing procedure 1 drives: its request is output point 9, idle at
// level 1, and its done signal input bit 6. A falling edge of the request drops done and starts a
// search; done rises `searchMs` after the edge and then stays up until the next falling edge.
constexpr int kHomeRequestOutput = 9;
constexpr int kHomeDoneInput = 6;
struct HomingDevice {
    enum class Script {
        DoneAfter,  // the search moves `axis` to `homePos` and ends; done after `searchMs`
        Never,      // done drops and never comes
        StuckOn,    // a broken device: done is up and no edge drops it; no search
    };
    Script script = Script::DoneAfter;
    int axis = 1;            // card axis (1-based) the search moves
    int64_t searchMs = 500;  // from the falling edge to done; the axis stands by 90 % of it
    double homePos = 0.0;    // command pulses where the search leaves the axis
};
// Installs the device on a card (replacing one there) with done up; removeHomingDevice takes it
// away, leaving the input bit as it is.
void setHomingDevice(int card, const HomingDevice& device);
void removeHomingDevice(int card);
// Searches started since the device was installed.
int homingSearches(int card);

struct AxisState {
    bool exists = false;
    bool servoOn = false;
    int16_t controlMode = 0;
    bool posLimitInput = false;  // GT_LmtsOn / GT_LmtsOff
    bool negLimitInput = false;
    int32_t softLimitPos = 0;
    int32_t softLimitNeg = 0;
    int coordSystem = 0;  // 0: trapezoid mode; 1 or 2: bound to that coordinate system
    TrapProfile trap{};
    double vel = 0.0;            // pulses/ms, GT_SetVel
    int32_t target = 0;          // pending target, GT_SetPos
    double smoothStopDec = 0.0;  // pulses/ms², GT_SetStopDec
    double abruptStopDec = 0.0;
    double prfPos = 0.0;  // pulses
    double encPos = 0.0;  // pulses, as GT_GetEncPos reports it
    double prfVel = 0.0;  // pulses/ms
    double prfAcc = 0.0;  // pulses/ms²
    bool moving = false;
    uint32_t status = 0;  // as GT_GetSts reports it
};
// The state of an axis (1-based) now; reads orv::clock() once.
AxisState axisState(int card, int axis);

struct CoordState {
    bool exists = false;
    CoordProfile profile{};
    bool running = false;
    size_t queued = 0;     // segments waiting in the FIFO (not the running one)
    int32_t finished = 0;  // segments finished since the last GT_CrdStart
};
CoordState coordState(int card, int crd);

}  // namespace orv::gtssim
