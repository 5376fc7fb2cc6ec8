#pragma once

/// @file
/// The ACS controller C library as the ACS back-end calls it. A connection is opened by address and
/// TCP port and its handle passed first to every other call; the last argument of the calls (the
/// library's wait block) is always null here, so every call returns as soon as the controller
/// took it (a motion call does not wait for the motion). Axes are numbered from 0. Positions are
/// controller counts as doubles; velocities are set in counts per second and read back in counts
/// per millisecond; accelerations and jerks in counts per second² and per second³.
///
/// Every call except acsc_OpenCommEthernetTCP and acsc_GetLastError returns non-zero on success and
/// 0 on failure; acsc_GetLastError then gives the failure's code, kept per calling thread (it can
/// be 0: a failure the library could not name).
///
/// On this machine the functions are served by the simulator in platform/acs (AcsSimControl.h for
/// tests, which says what it models); a Windows build links the controller library in its place.
/// Every call gives ACSC_ERR_INVALID_HANDLE on a handle that names no open connection,
/// ACSC_CTRL_BAD_AXIS on an axis the controller does not have, ACSC_ERR_NULL_ARGUMENT on a null
/// out-argument or name; those are not repeated below.

#include <cstdint>

/// A connection to a controller (an id of the library's; never null).
typedef void* AcscHandle;
/// The library's wait block; the back-end always passes null (the calls do not wait).
typedef void AcscWait;

/// What acsc_OpenCommEthernetTCP returns when no connection was made.
#define ACSC_NO_CONNECTION ((AcscHandle)(intptr_t)-1)

/// @name Motion flags
///@{

/// acsc_ToPoint: the point is an absolute position.
constexpr int32_t ACSC_MOVE_ABSOLUTE = 0;
/// acsc_ToPoint: the point is a distance from the reference position.
constexpr int32_t ACSC_MOVE_RELATIVE = 0x00000002;
/// acsc_Jog flag: the velocity argument is the jog velocity (not the axis's velocity register).
constexpr int32_t ACSC_JOG_VELOCITY = 0x00000004;
///@}

/// @name State bits
/// Bits of acsc_GetMotorState and acsc_GetAxisState.
///@{

constexpr int32_t ACSC_MOTOR_ENABLED = 0x00000001;  ///< Motor state: the drive is on.
constexpr int32_t ACSC_MOTOR_MOVING = 0x00000020;   ///< Motor state: the reference profile runs.
constexpr int32_t ACSC_AXIS_ENABLED = 0x00000001;   ///< Axis state: the drive is on.
///@}

/// @name Multi-axis move flags
/// acsc_ExtToPointM flags: plan the move and wait for acsc_Go; move at the given velocity; end at
/// the given end velocity.
///@{

constexpr int32_t ACSC_MULTI_WAIT = 0x00000001;          ///< Plan the move; acsc_Go starts it.
constexpr int32_t ACSC_MULTI_VELOCITY = 0x00000004;      ///< Move at the velocity argument.
constexpr int32_t ACSC_MULTI_END_VELOCITY = 0x00000008;  ///< End at the end-velocity argument.
///@}

/// Every index argument of the variable calls -1: the variable is a scalar, read or written whole.
constexpr int32_t ACSC_NO_INDEX = -1;

/// @name Failure codes
/// Failure codes of the simulator (acsc_GetLastError). Codes below 3000 come from the controller,
/// the others from the library itself.
///@{

/// A motion command on an axis whose drive is off.
constexpr int32_t ACSC_CTRL_MOTOR_DISABLED = 2021;
/// A move with a velocity, acceleration or deceleration of 0.
constexpr int32_t ACSC_CTRL_BAD_PROFILE = 2022;
/// Refused while the axis moves (reference position, multi-axis move).
constexpr int32_t ACSC_CTRL_MOVING = 2023;
/// A value out of range: negative or not finite, an unknown flag, a bad axis list, a label.
constexpr int32_t ACSC_CTRL_BAD_VALUE = 2016;
/// No such axis on the controller.
constexpr int32_t ACSC_CTRL_BAD_AXIS = 2017;
/// No such IO port or analog channel.
constexpr int32_t ACSC_CTRL_BAD_PORT = 2018;
/// The buffer's program is running already.
constexpr int32_t ACSC_CTRL_BUFFER_RUNNING = 2031;
/// No program in the buffer.
constexpr int32_t ACSC_CTRL_BUFFER_EMPTY = 2032;
/// No such buffer.
constexpr int32_t ACSC_CTRL_BAD_BUFFER = 2033;
/// No variable of that name (in that buffer).
constexpr int32_t ACSC_CTRL_NO_VARIABLE = 2041;
/// Indices out of range, or an array read as a scalar.
constexpr int32_t ACSC_CTRL_BAD_INDEX = 2042;
/// A real variable read or written as an integer, or an integer variable written as a real.
constexpr int32_t ACSC_CTRL_BAD_TYPE = 2043;
/// acsc_Group: an axis of the list is in a group.
constexpr int32_t ACSC_CTRL_AXIS_GROUPED = 2051;
/// The list is not exactly one formed group.
constexpr int32_t ACSC_CTRL_NOT_A_GROUP = 2052;
/// acsc_Go: no planned motion waits for the axis.
constexpr int32_t ACSC_CTRL_NO_MOTION = 2053;
/// A planned motion already waits for the axis.
constexpr int32_t ACSC_CTRL_MOTION_PENDING = 2054;
/// No controller answers at the address and port.
constexpr int32_t ACSC_ERR_CONNECT = 3100;
/// Null, closed or unknown handle.
constexpr int32_t ACSC_ERR_INVALID_HANDLE = 3101;
/// An out-argument or name that is null.
constexpr int32_t ACSC_ERR_NULL_ARGUMENT = 3102;
///@}

extern "C" {

/// @name Connection
///@{

/// Connects to the controller at `address` and TCP `port`: a new handle per connection, or
/// ACSC_NO_CONNECTION (last error ACSC_ERR_CONNECT) when none answers there.
AcscHandle acsc_OpenCommEthernetTCP(const char* address, int32_t port);
/// Closes a connection; the handle is invalid from then on.
int32_t acsc_CloseComm(AcscHandle handle);
/// The code of the calling thread's last failure (it changes only when a call fails; 0 before
/// one). Not journaled.
int32_t acsc_GetLastError(void);
///@}

/// @name Profile registers and positions of one axis
/// Registers take finite values >= 0 (ACSC_CTRL_BAD_VALUE otherwise) and hold them for the next
/// motion command: a motion in progress keeps its profile (but see acsc_SetVelocityImm).
///@{

/// Sets the acceleration register, counts/s².
int32_t acsc_SetAcceleration(AcscHandle handle, int32_t axis, double value, AcscWait* wait);
/// Sets the deceleration register, counts/s² (also acsc_Halt's).
int32_t acsc_SetDeceleration(AcscHandle handle, int32_t axis, double value, AcscWait* wait);
/// Sets the kill deceleration register, counts/s² (acsc_Kill's; 0 stops at once).
int32_t acsc_SetKillDeceleration(AcscHandle handle, int32_t axis, double value, AcscWait* wait);
/// Sets the jerk register, counts/s³ (kept; the simulator does not shape motion with it).
int32_t acsc_SetJerk(AcscHandle handle, int32_t axis, double value, AcscWait* wait);
/// Sets the velocity register, counts/s.
int32_t acsc_SetVelocity(AcscHandle handle, int32_t axis, double value, AcscWait* wait);
/// The velocity register, and the motion in progress re-planned at it.
int32_t acsc_SetVelocityImm(AcscHandle handle, int32_t axis, double value, AcscWait* wait);
/// Sets the feedback position, counts, at any time (it offsets the feedback reading).
int32_t acsc_SetFPosition(AcscHandle handle, int32_t axis, double value, AcscWait* wait);
/// Sets the reference position, counts; the feedback keeps its reading. ACSC_CTRL_MOVING while
/// the axis moves.
int32_t acsc_SetRPosition(AcscHandle handle, int32_t axis, double value, AcscWait* wait);
///@}

/// @name Reads of one axis
///@{

/// Feedback position, whole counts.
int32_t acsc_GetFPosition(AcscHandle handle, int32_t axis, double* value, AcscWait* wait);
/// Reference (command) position, counts.
int32_t acsc_GetRPosition(AcscHandle handle, int32_t axis, double* value, AcscWait* wait);
/// Feedback velocity, counts per millisecond.
int32_t acsc_GetFVelocity(AcscHandle handle, int32_t axis, double* value, AcscWait* wait);
/// Reference velocity, counts per millisecond.
int32_t acsc_GetRVelocity(AcscHandle handle, int32_t axis, double* value, AcscWait* wait);
/// Motor state bits (ACSC_MOTOR_ENABLED, ACSC_MOTOR_MOVING).
int32_t acsc_GetMotorState(AcscHandle handle, int32_t axis, int32_t* state, AcscWait* wait);
/// Axis state bits (ACSC_AXIS_ENABLED).
int32_t acsc_GetAxisState(AcscHandle handle, int32_t axis, int32_t* state, AcscWait* wait);
///@}

/// @name Drive and stops
/// A stop returns at once; the axis decelerates on the clock.
///@{

/// Switches the drive on.
int32_t acsc_Enable(AcscHandle handle, int32_t axis, AcscWait* wait);
/// Switches the drive off: the axis stops at once.
int32_t acsc_Disable(AcscHandle handle, int32_t axis, AcscWait* wait);
/// Clears the axis's faults (the simulator has none to clear: it succeeds and changes nothing).
int32_t acsc_FaultClear(AcscHandle handle, int32_t axis, AcscWait* wait);
/// Stops at the axis's deceleration.
int32_t acsc_Halt(AcscHandle handle, int32_t axis, AcscWait* wait);
/// Stops at the axis's kill deceleration (at once while that is 0).
int32_t acsc_Kill(AcscHandle handle, int32_t axis, AcscWait* wait);
///@}

/// @name Motion
/// Start a motion on the axis's registers and return at once; ACSC_CTRL_MOTOR_DISABLED with the
/// drive off, ACSC_CTRL_BAD_PROFILE with a velocity, acceleration or deceleration of 0.
///@{

/// A point move to `point` (flags ACSC_MOVE_ABSOLUTE) or by `point` from the reference position
/// (ACSC_MOVE_RELATIVE), counts; other flags are ACSC_CTRL_BAD_VALUE.
int32_t acsc_ToPoint(AcscHandle handle, int32_t flags, int32_t axis, double point, AcscWait* wait);
/// Jogs at the signed `velocity`, counts/s; `flags` must be ACSC_JOG_VELOCITY. Runs until stopped.
int32_t acsc_Jog(AcscHandle handle, int32_t flags, int32_t axis, double velocity, AcscWait* wait);
///@}

/// @name Program buffers
/// Buffers 0..15 (ACSC_CTRL_BAD_BUFFER otherwise).
///@{

/// Starts the buffer's program and returns at once. `label` must be null (start at the beginning
/// of the program; a label is ACSC_CTRL_BAD_VALUE here). ACSC_CTRL_BUFFER_EMPTY without a program,
/// ACSC_CTRL_BUFFER_RUNNING while it runs.
int32_t acsc_RunBuffer(AcscHandle handle, int32_t buffer, const char* label, AcscWait* wait);
/// Ends the buffer's program (motion it commanded goes on); succeeds on a buffer at rest.
int32_t acsc_StopBuffer(AcscHandle handle, int32_t buffer, AcscWait* wait);
///@}

/// @name Variables
/// Variables: buffer -1 names a global one. Indices from1..to1 (and from2..to2 for a matrix)
/// select the elements, all -1 (ACSC_NO_INDEX) a scalar; values holds the elements row by row.
/// An array is always read or written by index. An integer variable reads as a real too.
///@{

/// Reads elements of an integer variable.
int32_t acsc_ReadInteger(AcscHandle handle, int32_t buffer, const char* variable, int32_t from1, int32_t to1,
                         int32_t from2, int32_t to2, int32_t* values, AcscWait* wait);
/// Writes elements of an integer variable.
int32_t acsc_WriteInteger(AcscHandle handle, int32_t buffer, const char* variable, int32_t from1, int32_t to1,
                          int32_t from2, int32_t to2, int32_t* values, AcscWait* wait);
/// Reads elements of a real (or integer) variable.
int32_t acsc_ReadReal(AcscHandle handle, int32_t buffer, const char* variable, int32_t from1, int32_t to1,
                      int32_t from2, int32_t to2, double* values, AcscWait* wait);
/// Writes finite values to elements of a real variable.
int32_t acsc_WriteReal(AcscHandle handle, int32_t buffer, const char* variable, int32_t from1, int32_t to1,
                       int32_t from2, int32_t to2, double* values, AcscWait* wait);
///@}

/// @name Axis lists
/// Axis lists: int arrays ended by -1. A group moves its axes together; an axis is in one group
/// at most, and acsc_Split dissolves exactly one formed group (its axes in any order). A list that
/// is empty, names an axis twice or has no -1 within 64 entries is ACSC_CTRL_BAD_VALUE.
///@{

/// Forms a group of the listed axes (ACSC_CTRL_AXIS_GROUPED when one is in a group already).
int32_t acsc_Group(AcscHandle handle, int32_t* axes, AcscWait* wait);
/// Dissolves the group the list names (ACSC_CTRL_NOT_A_GROUP otherwise).
int32_t acsc_Split(AcscHandle handle, int32_t* axes, AcscWait* wait);
/// Halts every axis of the list at its deceleration; a planned motion of theirs is dropped.
int32_t acsc_HaltM(AcscHandle handle, int32_t* axes, AcscWait* wait);
/// Clears the faults of the listed axes (the simulator: succeeds, changes nothing).
int32_t acsc_FaultClearM(AcscHandle handle, int32_t* axes, AcscWait* wait);
/// Starts the planned motion that waits for `axis`.
int32_t acsc_Go(AcscHandle handle, int32_t axis, AcscWait* wait);
/// A point move of a formed group along the straight line to `points` (counts, one per axis of the
/// list, in its order). Flags from ACSC_MULTI_*; velocities in counts per second.
int32_t acsc_ExtToPointM(AcscHandle handle, int32_t flags, int32_t* axes, double* points, double velocity,
                         double endVelocity, AcscWait* wait);
///@}

/// @name Digital IO
/// Digital IO: ports of 32 bits, bits 0..31. Ports 0..7 (ACSC_CTRL_BAD_PORT otherwise); a bit
/// outside 0..31, or an output value other than 0 and 1, is ACSC_CTRL_BAD_VALUE.
///@{

/// Reads one input bit (0 or 1).
int32_t acsc_GetInput(AcscHandle handle, int32_t port, int32_t bit, int32_t* value, AcscWait* wait);
/// Reads a whole input port.
int32_t acsc_GetInputPort(AcscHandle handle, int32_t port, int32_t* value, AcscWait* wait);
/// Sets one output bit to `value` (0 or 1), leaving the others.
int32_t acsc_SetOutput(AcscHandle handle, int32_t port, int32_t bit, int32_t value, AcscWait* wait);
/// Reads a whole output port.
int32_t acsc_GetOutputPort(AcscHandle handle, int32_t port, int32_t* value, AcscWait* wait);
/// Writes a whole output port.
int32_t acsc_SetOutputPort(AcscHandle handle, int32_t port, int32_t value, AcscWait* wait);
///@}

/// @name Analog IO
/// Analog channels 0..7 (ACSC_CTRL_BAD_PORT otherwise), in the controller's raw units.
///@{

/// Reads an analog input.
int32_t acsc_GetAnalogInput(AcscHandle handle, int32_t port, int32_t* value, AcscWait* wait);
/// Reads an analog output back.
int32_t acsc_GetAnalogOutput(AcscHandle handle, int32_t port, int32_t* value, AcscWait* wait);
/// Writes an analog output, truncated toward zero (not finite, or beyond 32 bits:
/// ACSC_CTRL_BAD_VALUE).
int32_t acsc_SetAnalogOutputNT(AcscHandle handle, int32_t port, double value, AcscWait* wait);
///@}

}  // extern "C"
