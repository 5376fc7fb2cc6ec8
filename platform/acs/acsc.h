#pragma once

#include <cstdint>

// The ACS controller C library as the ACS back-end calls it. A connection is opened by address and
// TCP port and its handle passed first to every other call; the last argument of the calls (the
// library's wait block) is always null here. Axes are numbered from 0. Positions are controller
// counts as doubles; velocities are set in counts per second and read back in counts per
// millisecond; accelerations and jerks in counts per second² and per second³.
//
// Every call except acsc_OpenCommEthernetTCP and acsc_GetLastError returns non-zero on success and
// 0 on failure; acsc_GetLastError then gives the failure's code, kept per calling thread (it can
// be 0: a failure the library could not name).
//
// On this machine the functions are served by the simulator in platform/acs (AcsSimControl.h for
// tests); a Windows build links the controller library in its place.

typedef void* AcscHandle;
typedef void AcscWait;

// What acsc_OpenCommEthernetTCP returns when no connection was made.
#define ACSC_NO_CONNECTION ((AcscHandle)(intptr_t)-1)

// acsc_ToPoint flags.
constexpr int32_t ACSC_MOVE_ABSOLUTE = 0;
constexpr int32_t ACSC_MOVE_RELATIVE = 0x00000002;
// acsc_Jog flag: the velocity argument is the jog velocity (not the axis's velocity register).
constexpr int32_t ACSC_JOG_VELOCITY = 0x00000004;

// Bits of acsc_GetMotorState and acsc_GetAxisState.
constexpr int32_t ACSC_MOTOR_ENABLED = 0x00000001;
constexpr int32_t ACSC_MOTOR_MOVING = 0x00000020;
constexpr int32_t ACSC_AXIS_ENABLED = 0x00000001;

// acsc_ExtToPointM flags: plan the move and wait for acsc_Go; move at the given velocity; end at
// the given end velocity.
constexpr int32_t ACSC_MULTI_WAIT = 0x00000001;
constexpr int32_t ACSC_MULTI_VELOCITY = 0x00000004;
constexpr int32_t ACSC_MULTI_END_VELOCITY = 0x00000008;

// Every index argument of the variable calls -1: the variable is a scalar, read or written whole.
constexpr int32_t ACSC_NO_INDEX = -1;

// Failure codes of the simulator (acsc_GetLastError). Codes below 3000 come from the controller,
// the others from the library itself.
constexpr int32_t ACSC_CTRL_MOTOR_DISABLED = 2021;  // a motion command on an axis whose drive is off
constexpr int32_t ACSC_CTRL_BAD_PROFILE = 2022;  // a move with a velocity, acceleration or deceleration of 0
constexpr int32_t ACSC_CTRL_MOVING = 2023;       // refused while the axis moves (reference position)
constexpr int32_t ACSC_CTRL_BAD_VALUE = 2016;    // a value out of range: negative or not finite
constexpr int32_t ACSC_CTRL_BAD_AXIS = 2017;     // no such axis on the controller
constexpr int32_t ACSC_CTRL_BAD_PORT = 2018;     // no such IO port or analog channel
constexpr int32_t ACSC_CTRL_BUFFER_RUNNING = 2031;  // the buffer's program is running already
constexpr int32_t ACSC_CTRL_BUFFER_EMPTY = 2032;    // no program in the buffer
constexpr int32_t ACSC_CTRL_BAD_BUFFER = 2033;      // no such buffer
constexpr int32_t ACSC_CTRL_NO_VARIABLE = 2041;     // no variable of that name (in that buffer)
constexpr int32_t ACSC_CTRL_BAD_INDEX = 2042;       // indices out of range, or an array read as a scalar
constexpr int32_t ACSC_CTRL_BAD_TYPE = 2043;        // a real variable read or written as an integer
constexpr int32_t ACSC_CTRL_AXIS_GROUPED = 2051;    // acsc_Group: an axis of the list is in a group
constexpr int32_t ACSC_CTRL_NOT_A_GROUP = 2052;     // the list is not exactly one formed group
constexpr int32_t ACSC_CTRL_NO_MOTION = 2053;       // acsc_Go: no planned motion waits for the axis
constexpr int32_t ACSC_CTRL_MOTION_PENDING = 2054;  // a planned motion already waits for the axis
constexpr int32_t ACSC_ERR_CONNECT = 3100;          // no controller answers at the address and port
constexpr int32_t ACSC_ERR_INVALID_HANDLE = 3101;   // null, closed or unknown handle
constexpr int32_t ACSC_ERR_NULL_ARGUMENT = 3102;    // an out-argument or name that is null

extern "C" {

// Connection.
AcscHandle acsc_OpenCommEthernetTCP(const char* address, int32_t port);
int32_t acsc_CloseComm(AcscHandle handle);
int32_t acsc_GetLastError(void);

// Profile registers and positions of one axis.
int32_t acsc_SetAcceleration(AcscHandle handle, int32_t axis, double value, AcscWait* wait);
int32_t acsc_SetDeceleration(AcscHandle handle, int32_t axis, double value, AcscWait* wait);
int32_t acsc_SetKillDeceleration(AcscHandle handle, int32_t axis, double value, AcscWait* wait);
int32_t acsc_SetJerk(AcscHandle handle, int32_t axis, double value, AcscWait* wait);
int32_t acsc_SetVelocity(AcscHandle handle, int32_t axis, double value, AcscWait* wait);
// The velocity register, and the motion in progress re-planned at it.
int32_t acsc_SetVelocityImm(AcscHandle handle, int32_t axis, double value, AcscWait* wait);
int32_t acsc_SetFPosition(AcscHandle handle, int32_t axis, double value, AcscWait* wait);
int32_t acsc_SetRPosition(AcscHandle handle, int32_t axis, double value, AcscWait* wait);

// Reads of one axis.
int32_t acsc_GetFPosition(AcscHandle handle, int32_t axis, double* value, AcscWait* wait);
int32_t acsc_GetRPosition(AcscHandle handle, int32_t axis, double* value, AcscWait* wait);
int32_t acsc_GetFVelocity(AcscHandle handle, int32_t axis, double* value, AcscWait* wait);
int32_t acsc_GetRVelocity(AcscHandle handle, int32_t axis, double* value, AcscWait* wait);
int32_t acsc_GetMotorState(AcscHandle handle, int32_t axis, int32_t* state, AcscWait* wait);
int32_t acsc_GetAxisState(AcscHandle handle, int32_t axis, int32_t* state, AcscWait* wait);

// Drive and stops.
int32_t acsc_Enable(AcscHandle handle, int32_t axis, AcscWait* wait);
int32_t acsc_Disable(AcscHandle handle, int32_t axis, AcscWait* wait);
int32_t acsc_FaultClear(AcscHandle handle, int32_t axis, AcscWait* wait);
// Stops at the axis's deceleration.
int32_t acsc_Halt(AcscHandle handle, int32_t axis, AcscWait* wait);
// Stops at the axis's kill deceleration (at once while that is 0).
int32_t acsc_Kill(AcscHandle handle, int32_t axis, AcscWait* wait);

// Motion.
int32_t acsc_ToPoint(AcscHandle handle, int32_t flags, int32_t axis, double point, AcscWait* wait);
int32_t acsc_Jog(AcscHandle handle, int32_t flags, int32_t axis, double velocity, AcscWait* wait);

// Program buffers; `label` null starts at the beginning of the program.
int32_t acsc_RunBuffer(AcscHandle handle, int32_t buffer, const char* label, AcscWait* wait);
int32_t acsc_StopBuffer(AcscHandle handle, int32_t buffer, AcscWait* wait);

// Variables: buffer -1 names a global one. Indices from1..to1 (and from2..to2 for a matrix)
// select the elements, all -1 a scalar; values holds the elements row by row.
int32_t acsc_ReadInteger(AcscHandle handle, int32_t buffer, const char* variable, int32_t from1, int32_t to1,
                         int32_t from2, int32_t to2, int32_t* values, AcscWait* wait);
int32_t acsc_WriteInteger(AcscHandle handle, int32_t buffer, const char* variable, int32_t from1, int32_t to1,
                          int32_t from2, int32_t to2, int32_t* values, AcscWait* wait);
int32_t acsc_ReadReal(AcscHandle handle, int32_t buffer, const char* variable, int32_t from1, int32_t to1,
                      int32_t from2, int32_t to2, double* values, AcscWait* wait);
int32_t acsc_WriteReal(AcscHandle handle, int32_t buffer, const char* variable, int32_t from1, int32_t to1,
                       int32_t from2, int32_t to2, double* values, AcscWait* wait);

// Axis lists: int arrays ended by -1. A group moves its axes together; an axis is in one group
// at most, and acsc_Split dissolves exactly one formed group (its axes in any order).
int32_t acsc_Group(AcscHandle handle, int32_t* axes, AcscWait* wait);
int32_t acsc_Split(AcscHandle handle, int32_t* axes, AcscWait* wait);
// Halts every axis of the list at its deceleration; a planned motion of theirs is dropped.
int32_t acsc_HaltM(AcscHandle handle, int32_t* axes, AcscWait* wait);
int32_t acsc_FaultClearM(AcscHandle handle, int32_t* axes, AcscWait* wait);
// Starts the planned motion that waits for `axis`.
int32_t acsc_Go(AcscHandle handle, int32_t axis, AcscWait* wait);
// A point move of a formed group along the straight line to `points` (counts, one per axis of the
// list, in its order). Flags from ACSC_MULTI_*; velocities in counts per second.
int32_t acsc_ExtToPointM(AcscHandle handle, int32_t flags, int32_t* axes, double* points, double velocity,
                         double endVelocity, AcscWait* wait);

// Digital IO: ports of 32 bits, bits 0..31.
int32_t acsc_GetInput(AcscHandle handle, int32_t port, int32_t bit, int32_t* value, AcscWait* wait);
int32_t acsc_GetInputPort(AcscHandle handle, int32_t port, int32_t* value, AcscWait* wait);
int32_t acsc_SetOutput(AcscHandle handle, int32_t port, int32_t bit, int32_t value, AcscWait* wait);
int32_t acsc_GetOutputPort(AcscHandle handle, int32_t port, int32_t* value, AcscWait* wait);
int32_t acsc_SetOutputPort(AcscHandle handle, int32_t port, int32_t value, AcscWait* wait);
// Analog channels, in the controller's raw units.
int32_t acsc_GetAnalogInput(AcscHandle handle, int32_t port, int32_t* value, AcscWait* wait);
int32_t acsc_GetAnalogOutput(AcscHandle handle, int32_t port, int32_t* value, AcscWait* wait);
int32_t acsc_SetAnalogOutputNT(AcscHandle handle, int32_t port, double value, AcscWait* wait);

}  // extern "C"
