#pragma once

/// @file
/// Test control of the simulated GTS card library (Orvix::Simulators): cards, inputs, limit switches,
/// an outside home search, the journal and the fault plans.

#include "platform/gts/gts.h"
#include "platform/sim/CallJournal.h"
#include "platform/sim/FaultPlans.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

/// Test control of the simulated GTS library (gts.h). The simulator is one process-wide object,
/// locked inside: the library may call it from any thread, and so may these functions.
///
/// What the simulator models, in short:
/// - Cards are installed by number (absent otherwise). GT_Open fails with GTS_ERR_OPEN on an
///   absent card; every other call on a card that is not open gives GTS_ERR_NOT_OPEN. Motion goes
///   on while a card is closed. GT_LoadConfig needs the file to exist (resolved against the
///   working directory), else GTS_ERR_COMMAND.
/// - GT_Reset clears the latched status bits of every axis of the card and leaves motion, drives,
///   modes, profiles and positions as they are.
/// - Axes start with the drive off, trapezoid mode, no soft limits, limit inputs enabled, profile
///   values and velocity 0. GT_Update starts or re-plans the trapezoid move of every axis of the
///   mask towards its GT_SetPos target (all or nothing: it gives GTS_ERR_COMMAND and starts none
///   when an axis of the mask has its drive off, is in a coordinate system, or would have to move
///   with a velocity, acceleration or deceleration of 0). An axis already at its target is left
///   alone whatever its profile.
/// - GT_Stop: option 0 decelerates with the smooth-stop deceleration (the profile's deceleration
///   while that is 0), option 1 with the immediate-stop deceleration (at once while that is 0).
///   The pending target stays: a later GT_Update without GT_SetPos starts towards it again.
/// - GT_AxisOff stops the axis at once. GT_SetPrfPos, GT_SynchAxisPos and GT_ZeroPos are refused
///   while the axis moves; GT_SetEncPos is allowed at any time. Setting the command position (and
///   GT_PrfTrap) also moves the pending target there, so a bare GT_Update does not move the axis.
/// - Soft limits stop a motion that runs beyond them at the limit position, at once; a limit
///   switch brakes from its position with the immediate-stop deceleration of GT_SetStopDec (at
///   once while that is 0), so the axis ends beyond it. Both latch the side in the status word as
///   the limit is crossed; a motion back inside is allowed. GT_SetSoftLimit refuses positive <
///   negative. Limit switches are placed by setLimitSwitches and act while the limit input of
///   their side is on (GT_LmtsOn).
/// - GT_GetEncPos reports whole pulses (the feedback position plus the encoder offset, rounded).
///   The feedback is the command itself unless setFeedbackLag gives the axis a lag: then it trails
///   the command (first order), and the encoder velocity and acceleration are the lagged ones.
/// - Trapezoid parameters: acc, dec, velStart >= 0 and smoothTime 0..50, else GTS_ERR_PARAM;
///   velStart and smoothTime are kept but do not shape the motion.
/// - Coordinate systems 1 and 2: GT_SetCrdPrm binds the mapped axes (coordinated mode, FIFO
///   emptied); GT_PrfTrap returns an axis to trapezoid mode. Line segments go to FIFO 0 (4096 at
///   most); their velocity and acceleration are capped by the profile's maxima; coordinates a
///   segment does not give keep their value. GT_CrdStart runs the queue: each segment is a
///   straight line from rest to rest (end velocities are kept but not blended). GT_CrdStatus's
///   run is 1 while a segment runs and its segment count is the segments finished since the last
///   start. A GT_Stop or GT_AxisOff on a bound axis, or a limit stopping one, ends the run and
///   empties the queue; GT_CrdClear empties the queue and lets a running segment finish.
/// - IO: GT_GetDi type 4 and GT_GetDo / GT_SetDo / GT_SetDoBit type 12 only; bit n is point n,
///   0-based, for GT_SetDoBit too (index 0..31, level 0 or 1). DAC channels 0..15.
///
/// Fault plans (faults()) see the card number as the unit and these keys: the axis number (axis
/// calls; every axis of the range or mask for count and mask calls), the coordinate-system number
/// (coordinate calls), the IO type (GT_GetDi, GT_GetDo, GT_SetDo), the point index (GT_SetDoBit),
/// the channels (GT_GetDac, GT_SetDac). A failed call has no effect and leaves its outputs alone.
namespace orv::gtssim {

/// @name Cards
///@{

/// Forgets every card, journal entry, fault plan and after-call hook, and turns the journal on
/// again: the start of every test.
void reset();
/// Installs card `card` (present, closed, every axis in its start state); replaces one there.
/// `axisCount` is held to 1..32.
void installCard(int card, int axisCount = 8);
/// Removes a card: it is absent from now on, even if it was open.
void removeCard(int card);
/// Whether a card is installed at the number.
bool isInstalled(int card);
/// Whether the card is installed and open (GT_Open, and no GT_Close since).
bool isOpen(int card);
/// The file of the last successful GT_LoadConfig ("" before one, or for an unknown card).
std::string loadedConfig(int card);
///@}

/// The journal of every gts.h call (arguments, result, thread, clock time).
orv::sim::CallJournal& journal();
/// The fault plans that every gts.h call consults first (units and keys: see above).
orv::sim::FaultPlans& faults();

/// `hook` runs on the calling thread each time the library function `function` (a name as the
// journal gives it) returns, after the call is served and outside the simulator's lock, so it may
/// call the library and these functions. It holds the caller between two of its calls, as a slow
/// card would: a test widens the window of a read-modify-write with it. One hook per function; an
/// empty hook removes it.
void setAfterCall(const std::string& function, std::function<void()> hook);

/// @name Inputs and outputs
/// The card's 32 inputs and 32 outputs, bit n = point n, and its DAC channels 0..15. An unknown
/// card reads 0 and ignores writes; so does a channel outside 0..15.
///@{

/// The input word.
uint32_t inputs(int card);
/// Sets the whole input word (pending input changes still come).
void setInputs(int card, uint32_t word);
/// Sets one input bit (0..31).
void setInputBit(int card, int bit, bool on);
/// The input bit takes `on` `delayMs` after now (on the orv::clock() time line).
void setInputBitAfter(int card, int bit, bool on, int64_t delayMs);
/// Whenever output `outBit` changes to `outLevel`, input `inBit` takes `inLevel` `delayMs` later
/// (for instance the done signal of an outside home search answering its request output). An
/// `outBit` outside 0..31 adds no rule.
void whenOutputSet(int card, int outBit, bool outLevel, int inBit, bool inLevel, int64_t delayMs);
/// Removes every whenOutputSet rule of the card.
void clearOutputRules(int card);
/// The output word.
uint32_t outputs(int card);
/// Sets the whole output word as the library would (the rules and the home search see the change).
void setOutputs(int card, uint32_t word);
/// A DAC channel's value.
int16_t dac(int card, int channel);
/// Sets a DAC channel's value.
void setDac(int card, int channel, int16_t value);
///@}

/// @name Axes
///@{

/// Limit switch positions of an axis (axis 1-based), in encoder pulses; nullopt removes one.
/// They act while the limit input of their side is on (GT_LmtsOn, the start state).
void setLimitSwitches(int card, int axis, std::optional<double> negative, std::optional<double> positive);
/// Feedback lag of an axis (1-based): the encoder follows the command with this time constant;
/// 0 (the start state) makes it exact again. Motion goes on as it was; the reading does not jump.
void setFeedbackLag(int card, int axis, double timeConstantMs);
///@}

/// @name Outside home search
/// The outside home search that homing procedure 1 drives: its request is output point 9, idle at
/// level 1, and its done signal input bit 6. A falling edge of the request drops done and starts a
/// search; done rises `searchMs` after the edge and then stays up until the next falling edge.
///@{

constexpr int kHomeRequestOutput = 9;  ///< Output point of the search request (idle at 1).
constexpr int kHomeDoneInput = 6;      ///< Input bit of the done signal.
/// What the device on a card does when a search is requested.
struct HomingDevice {
    /// How a search ends.
    enum class Script {
        DoneAfter,  ///< The search moves `axis` to `homePos` and ends; done after `searchMs`.
        Never,      ///< Done drops and never comes.
        StuckOn,    ///< A broken device: done is up and no edge drops it; no search.
    };
    Script script = Script::DoneAfter;  ///< How a search ends.
    int axis = 1;                       ///< Card axis (1-based) the search moves.
    int64_t searchMs = 500;             ///< From the falling edge to done, ms; the axis stands by 90 % of it.
    double homePos = 0.0;               ///< Command pulses where the search leaves the axis.
};
/// Installs the device on a card (replacing one there) with done up; removeHomingDevice takes it
/// away, leaving the input bit as it is.
void setHomingDevice(int card, const HomingDevice& device);
/// Takes the card's device away; the done input keeps its level.
void removeHomingDevice(int card);
/// Searches started since the device was installed.
int homingSearches(int card);
///@}

/// @name State read-back
///@{

/// One axis as the simulator holds it: what a test checks after the library drove it.
struct AxisState {
    bool exists = false;         ///< False for an unknown card or axis (every other field as here).
    bool servoOn = false;        ///< Drive on (GT_AxisOn).
    int16_t controlMode = 0;     ///< GT_CtrlMode.
    bool posLimitInput = false;  ///< Positive limit input on (GT_LmtsOn / GT_LmtsOff).
    bool negLimitInput = false;  ///< Negative limit input on.
    int32_t softLimitPos = 0;    ///< Positive soft limit, pulses (GT_SetSoftLimit).
    int32_t softLimitNeg = 0;    ///< Negative soft limit, pulses.
    int coordSystem = 0;         ///< 0: trapezoid mode; 1 or 2: bound to that coordinate system.
    TrapProfile trap{};          ///< GT_SetTrapPrm.
    double vel = 0.0;            ///< Pulses/ms, GT_SetVel.
    int32_t target = 0;          ///< Pending target, GT_SetPos.
    double smoothStopDec = 0.0;  ///< Pulses/ms², GT_SetStopDec.
    double abruptStopDec = 0.0;  ///< Pulses/ms², GT_SetStopDec.
    double prfPos = 0.0;         ///< Command position, pulses.
    double encPos = 0.0;         ///< Pulses, as GT_GetEncPos reports it.
    double prfVel = 0.0;         ///< Command velocity, pulses/ms.
    double prfAcc = 0.0;         ///< Command acceleration, pulses/ms².
    bool moving = false;         ///< The command profile runs.
    uint32_t status = 0;         ///< As GT_GetSts reports it.
};
/// The state of an axis (1-based) now; reads orv::clock() once.
AxisState axisState(int card, int axis);

/// One coordinate system as the simulator holds it.
struct CoordState {
    bool exists = false;     ///< False for an unknown card or a number other than 1 and 2.
    CoordProfile profile{};  ///< GT_SetCrdPrm.
    bool running = false;    ///< A segment runs (GT_CrdStatus's run).
    size_t queued = 0;       ///< Segments waiting in the FIFO (not the running one).
    int32_t finished = 0;    ///< Segments finished since the last GT_CrdStart.
};
/// The state of coordinate system `crd` (1 or 2) now.
CoordState coordState(int card, int crd);
///@}

}  // namespace orv::gtssim
