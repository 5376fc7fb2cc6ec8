#pragma once

/// @file
/// The GTS motion card library as the GTS back-end calls it: card number first, then the axis
/// number (1-based), axis mask (bit n = axis n+1) or coordinate-system number, then the values.
/// Positions are 32-bit pulse counts, velocities pulses/ms and accelerations pulses/ms², as
/// doubles. Every function returns a 16-bit signed status, 0 (GTS_OK) for success, and none waits:
/// a move is started, and its end read back through GT_GetSts.
///
/// On this machine the functions are served by the simulator in platform/gts (GtsSimControl.h
/// for tests, which says what it models); a Windows build links the card library in its place.
/// Every call on a card that is not open gives GTS_ERR_NOT_OPEN, a bad axis or argument
/// GTS_ERR_PARAM; those two are not repeated below.

#include <cstddef>
#include <cstdint>

/// @name Status codes
/// Status codes of the simulator. The back-end passes statuses up unchanged, so tests see these.
///@{

/// Success.
constexpr int16_t GTS_OK = 0;
/// The command cannot be carried out in the axis's or card's present state: drive off, profile
/// running, wrong profile mode, no velocity programmed, configuration file missing, queue full.
constexpr int16_t GTS_ERR_COMMAND = 1;
/// An argument out of range: axis, mask, channel, IO type, option, a negative or non-finite value.
constexpr int16_t GTS_ERR_PARAM = 7;
/// The card is not open (also every call on a card number that is not installed).
constexpr int16_t GTS_ERR_NOT_OPEN = -1;
/// GT_Open: no card answers at this number.
constexpr int16_t GTS_ERR_OPEN = -2;
///@}

/// @name Axis status word
/// Bits of the axis status word of GT_GetSts. Latched bits stay set until GT_ClrSts or GT_Reset.
///@{

constexpr uint32_t GTS_STS_MOVING = 0x00000400;            ///< Profile running.
constexpr uint32_t GTS_STS_SERVO_ON = 0x00000800;          ///< Drive enabled.
constexpr uint32_t GTS_STS_POS_SOFT_LIMIT = 0x00001000;    ///< Latched: stopped at the positive soft limit.
constexpr uint32_t GTS_STS_NEG_SOFT_LIMIT = 0x00002000;    ///< Latched: stopped at the negative soft limit.
constexpr uint32_t GTS_STS_POS_LIMIT_SWITCH = 0x00004000;  ///< Latched: stopped by the positive limit input.
constexpr uint32_t GTS_STS_NEG_LIMIT_SWITCH = 0x00008000;  ///< Latched: stopped by the negative limit input.
constexpr uint32_t GTS_STS_LATCHED = 0x0000F000;           ///< Every latched bit.
///@}

/// @name IO types
/// IO types of GT_GetDi, GT_GetDo, GT_SetDo, GT_SetDoBit: the only ones the card serves.
///@{

constexpr int16_t GTS_DI_GENERAL = 4;   ///< The general-purpose inputs (GT_GetDi).
constexpr int16_t GTS_DO_GENERAL = 12;  ///< The general-purpose outputs (GT_GetDo, GT_SetDo, GT_SetDoBit).
///@}

/// Trapezoid profile of GT_GetTrapPrm / GT_SetTrapPrm (the vendor's layout: 32 bytes).
struct TrapProfile {
    double acc;          ///< Acceleration, pulses/ms², >= 0.
    double dec;          ///< Deceleration, pulses/ms², >= 0.
    double velStart;     ///< Start velocity, pulses/ms, >= 0 (kept; the simulator does not use it).
    int16_t smoothTime;  ///< Smoothing, 0..50 (kept; the simulator does not use it).
};
static_assert(sizeof(TrapProfile) == 32, "TrapProfile layout");
static_assert(offsetof(TrapProfile, acc) == 0 && offsetof(TrapProfile, dec) == 8 &&
                  offsetof(TrapProfile, velStart) == 16 && offsetof(TrapProfile, smoothTime) == 24,
              "TrapProfile layout");

/// Coordinate-system profile of GT_GetCrdPrm / GT_SetCrdPrm (the vendor's layout: 80 bytes).
struct CoordProfile {
    int16_t dimension;  ///< Bound axes, 1..4.
    /// Entry k: card axis k+1 is the n-th coordinate (1 = X .. 4 = A), 0 = not bound. Each
    /// coordinate 1..dimension names exactly one axis, so only card axes 1..8 can be bound.
    int16_t axisMap[8];
    double maxPathVel;      ///< Path velocity cap of the segments, pulses/ms, > 0.
    double maxPathAcc;      ///< Path acceleration cap of the segments, pulses/ms², > 0.
    int16_t evenTime;       ///< Minimum constant-velocity time, ms, >= 0 (kept, not modelled).
    int16_t setOriginFlag;  ///< Non-zero: `origin` is the coordinate origin in card pulses.
    int32_t origin[8];      ///< Origin of each coordinate, card pulses (with setOriginFlag).
};
static_assert(sizeof(CoordProfile) == 80, "CoordProfile layout");
static_assert(offsetof(CoordProfile, dimension) == 0 && offsetof(CoordProfile, axisMap) == 2 &&
                  offsetof(CoordProfile, maxPathVel) == 24 && offsetof(CoordProfile, maxPathAcc) == 32 &&
                  offsetof(CoordProfile, evenTime) == 40 && offsetof(CoordProfile, setOriginFlag) == 42 &&
                  offsetof(CoordProfile, origin) == 44,
              "CoordProfile layout");

extern "C" {

/// @name Card
///@{

/// Opens the card (`channel` and `param` are the vendor's, journaled only). GTS_ERR_OPEN when no
/// card is installed at the number; opening an open card succeeds.
int16_t GT_Open(int16_t card, int16_t channel, int16_t param);
/// Closes the card: every later call but GT_Open gives GTS_ERR_NOT_OPEN. Motion goes on.
int16_t GT_Close(int16_t card);
/// Clears the latched status bits of every axis; motion, drives, modes and positions stay.
int16_t GT_Reset(int16_t card);
/// Loads the card's configuration file (a path from the working directory). GTS_ERR_COMMAND when
/// it is not a readable file; null is GTS_ERR_PARAM.
int16_t GT_LoadConfig(int16_t card, const char* file);
///@}

/// @name Drive, status, control mode, limits
///@{

/// Switches the axis's drive on.
int16_t GT_AxisOn(int16_t card, int16_t axis);
/// Switches the drive off: the axis stops at once, and a coordinated run it is part of ends.
int16_t GT_AxisOff(int16_t card, int16_t axis);
/// Clears the latched status bits of `count` consecutive axes from `axis`.
int16_t GT_ClrSts(int16_t card, int16_t axis, int16_t count);
/// Sets the axis's control mode, 0 or 1 (kept; the simulator does not use it).
int16_t GT_CtrlMode(int16_t card, int16_t axis, int16_t mode);
/// Enables the limit input of a side: `limitType` 0 positive, 1 negative.
int16_t GT_LmtsOn(int16_t card, int16_t axis, int16_t limitType);
/// Disables the limit input of a side: `limitType` 0 positive, 1 negative.
int16_t GT_LmtsOff(int16_t card, int16_t axis, int16_t limitType);
/// Sets the soft limits, in pulses; GTS_ERR_PARAM for positive < negative.
int16_t GT_SetSoftLimit(int16_t card, int16_t axis, int32_t positive, int32_t negative);
/// Reads the soft limits, in pulses.
int16_t GT_GetSoftLimit(int16_t card, int16_t axis, int32_t* positive, int32_t* negative);
///@}

/// @name Trapezoid profile and motion
/// Refused with GTS_ERR_COMMAND while the axis is bound to a coordinate system (GT_PrfTrap ends
/// that).
///@{

/// Puts the axis into trapezoid mode, out of a coordinate system, with its pending target where it
/// stands. GTS_ERR_COMMAND while it moves.
int16_t GT_PrfTrap(int16_t card, int16_t axis);
/// Reads the axis's trapezoid profile.
int16_t GT_GetTrapPrm(int16_t card, int16_t axis, TrapProfile* prm);
/// Sets the trapezoid profile (acc, dec, velStart >= 0, smoothTime 0..50, else GTS_ERR_PARAM);
/// a running move keeps its profile until the next GT_Update.
int16_t GT_SetTrapPrm(int16_t card, int16_t axis, TrapProfile* prm);
/// Sets the move velocity, pulses/ms, >= 0; used from the next GT_Update.
int16_t GT_SetVel(int16_t card, int16_t axis, double vel);
/// Sets the pending target, pulses; the axis moves there on GT_Update.
int16_t GT_SetPos(int16_t card, int16_t axis, int32_t pos);
/// Starts (or re-plans) the move of every axis of the mask towards its pending target, all or
/// nothing: GTS_ERR_COMMAND, and no axis starts, when one has its drive off, is bound, or would
/// have to move with a velocity, acceleration or deceleration of 0. Returns at once.
int16_t GT_Update(int16_t card, int32_t mask);
/// Stops every axis of the mask: `option` 0 smooth (the smooth-stop deceleration, the profile's
/// while that is 0), 1 immediate (the immediate-stop deceleration, at once while that is 0). A
/// coordinated run of a masked axis stops as a whole. Returns at once; the pending target stays.
int16_t GT_Stop(int16_t card, int32_t mask, int32_t option);
/// Sets the smooth- and immediate-stop decelerations, pulses/ms², >= 0 (0: see GT_Stop).
int16_t GT_SetStopDec(int16_t card, int16_t axis, double smoothDec, double abruptDec);
///@}

/// @name Positions
///@{

/// Sets the command (profile) position, pulses, and the pending target with it. GTS_ERR_COMMAND
/// while the axis moves.
int16_t GT_SetPrfPos(int16_t card, int16_t axis, int32_t pos);
/// Sets the encoder position, pulses, at any time (it offsets the feedback reading).
int16_t GT_SetEncPos(int16_t card, int16_t axis, int32_t pos);
/// Sets the command position of every axis of the mask to its encoder position. GTS_ERR_COMMAND,
/// changing none, while one moves.
int16_t GT_SynchAxisPos(int16_t card, int32_t mask);
/// Sets command and encoder positions of `count` axes from `axis` to 0. GTS_ERR_COMMAND, changing
/// none, while one moves.
int16_t GT_ZeroPos(int16_t card, int16_t axis, int16_t count);
///@}

/// @name Axis reads
/// Reads of `count` consecutive axes from `axis` into `count` values; `clock` (may be null)
/// receives the card time in ms.
///@{

/// Status words (GTS_STS_*).
int16_t GT_GetSts(int16_t card, int16_t axis, uint32_t* sts, int16_t count, uint32_t* clock);
/// Command positions, pulses.
int16_t GT_GetPrfPos(int16_t card, int16_t axis, double* value, int16_t count, uint32_t* clock);
/// Command velocities, pulses/ms.
int16_t GT_GetPrfVel(int16_t card, int16_t axis, double* value, int16_t count, uint32_t* clock);
/// Command accelerations, pulses/ms².
int16_t GT_GetPrfAcc(int16_t card, int16_t axis, double* value, int16_t count, uint32_t* clock);
/// Encoder positions, whole pulses.
int16_t GT_GetEncPos(int16_t card, int16_t axis, double* value, int16_t count, uint32_t* clock);
/// Encoder velocities, pulses/ms.
int16_t GT_GetAxisEncVel(int16_t card, int16_t axis, double* value, int16_t count, uint32_t* clock);
/// Encoder accelerations, pulses/ms².
int16_t GT_GetAxisEncAcc(int16_t card, int16_t axis, double* value, int16_t count, uint32_t* clock);
///@}

/// @name Coordinate systems
/// Coordinate systems `crd` 1 or 2; segments are queued in FIFO 0 (`fifo` must be 0), 4096 at
/// most (GTS_ERR_COMMAND beyond). A line's coordinates are card pulses; `vel` (pulses/ms) and
/// `acc` (pulses/ms²) must be above 0 and are capped by the profile's maxima; the G0 forms end at
/// rest, the others at `velEnd` (>= 0, kept but not blended). A coordinate a line does not give
/// keeps its value. GTS_ERR_COMMAND for a system without a profile.
///@{

/// Reads the coordinate system's profile (all zero before GT_SetCrdPrm).
int16_t GT_GetCrdPrm(int16_t card, int16_t crd, CoordProfile* prm);
/// Sets the profile and binds the mapped axes (coordinated mode), unbinding axes no longer mapped;
/// empties the queue. GTS_ERR_PARAM for an invalid profile, GTS_ERR_COMMAND while the system runs
/// or a mapped axis moves.
int16_t GT_SetCrdPrm(int16_t card, int16_t crd, CoordProfile* prm);
/// Queues a line in X and Y ending at `velEnd`.
int16_t GT_LnXY(int16_t card, int16_t crd, int32_t x, int32_t y, double vel, double acc, double velEnd,
                int16_t fifo);
/// Queues a line in X and Y ending at rest.
int16_t GT_LnXYG0(int16_t card, int16_t crd, int32_t x, int32_t y, double vel, double acc, int16_t fifo);
/// Queues a line in X, Y and Z ending at `velEnd` (a system of 3 axes or more).
int16_t GT_LnXYZ(int16_t card, int16_t crd, int32_t x, int32_t y, int32_t z, double vel, double acc,
                 double velEnd, int16_t fifo);
/// Queues a line in X, Y and Z ending at rest (a system of 3 axes or more).
int16_t GT_LnXYZG0(int16_t card, int16_t crd, int32_t x, int32_t y, int32_t z, double vel, double acc,
                   int16_t fifo);
/// Queues a line in X, Y, Z and A ending at `velEnd` (a system of 4 axes).
int16_t GT_LnXYZA(int16_t card, int16_t crd, int32_t x, int32_t y, int32_t z, int32_t a, double vel,
                  double acc, double velEnd, int16_t fifo);
/// Queues a line in X, Y, Z and A ending at rest (a system of 4 axes).
int16_t GT_LnXYZAG0(int16_t card, int16_t crd, int32_t x, int32_t y, int32_t z, int32_t a, double vel,
                    double acc, int16_t fifo);
/// Starts running the queue (`option` 0) and returns at once; a running system, or an empty queue,
/// succeeds doing nothing. GTS_ERR_COMMAND when a bound axis has its drive off or moves.
int16_t GT_CrdStart(int16_t card, int16_t crd, int16_t option);
/// Empties the queue; a running segment finishes.
int16_t GT_CrdClear(int16_t card, int16_t crd, int16_t fifo);
/// `run` 1 while a segment runs, else 0; `segment` the segments finished since the last start.
int16_t GT_CrdStatus(int16_t card, int16_t crd, int16_t* run, int32_t* segment, int16_t fifo);
///@}

/// @name Digital IO
/// Digital IO words of 32 points: bit n = point n (0-based); GT_SetDoBit sets output point n = bit
/// n. `type` GTS_DI_GENERAL for the inputs, GTS_DO_GENERAL for the outputs.
///@{

/// Reads the input word.
int16_t GT_GetDi(int16_t card, int16_t type, int32_t* value);
/// Reads the output word.
int16_t GT_GetDo(int16_t card, int16_t type, int32_t* value);
/// Writes the whole output word.
int16_t GT_SetDo(int16_t card, int16_t type, int32_t value);
/// Sets output point `index` (0..31) to `value` (0 or 1), leaving the others.
int16_t GT_SetDoBit(int16_t card, int16_t type, int16_t index, int16_t value);
///@}

/// @name Analog outputs
/// DAC channels 0..15 (`count` consecutive channels from `channel`), in the card's raw units.
///@{

/// Reads the channels' values; `clock` (may be null) receives the card time in ms.
int16_t GT_GetDac(int16_t card, int16_t channel, int16_t* value, int16_t count, uint32_t* clock);
/// Writes the channels' values.
int16_t GT_SetDac(int16_t card, int16_t channel, int16_t* value, int16_t count);
///@}

}  // extern "C"
