#pragma once

/// @file
/// Test control of the simulated ACS controller library (Orvix::Simulators): controllers, programs,
/// variables, IO, the journal and the fault plans.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/acs/acsc.h"
#include "platform/sim/CallJournal.h"
#include "platform/sim/FaultPlans.h"

/// Test control of the simulated ACS controller library (acsc.h). The simulator is one process-wide
/// object, locked inside: the library may call it from any thread, and so may these functions.
///
/// What the simulator models, in short:
/// - Controllers are installed by number at an address and TCP port. acsc_OpenCommEthernetTCP
///   connects to the controller installed at that endpoint while it answers (ACSC_ERR_CONNECT
///   otherwise) and gives a new handle per connection; handles are never null and never reused,
///   so a null, closed or unknown handle fails every call with ACSC_ERR_INVALID_HANDLE.
/// - The last error is kept per calling thread and changes only when a call fails.
/// - Axes start with the drive off, at rest at 0, with the default registers below. Velocity,
///   acceleration, deceleration, kill deceleration and jerk take finite values >= 0
///   (ACSC_CTRL_BAD_VALUE otherwise); the jerk is kept but does not shape the motion. Motion
///   commands on an axis whose drive is off give ACSC_CTRL_MOTOR_DISABLED; a move or jog with a
///   velocity, acceleration or deceleration of 0 gives ACSC_CTRL_BAD_PROFILE.
/// - acsc_ToPoint flags 0 (absolute) and 2 (relative to the reference position) run a trapezoid
///   move at the registers; acsc_Jog flags 4 jogs at the signed velocity given. acsc_Halt stops at
///   the deceleration, acsc_Kill at the kill deceleration (at once while it is 0), acsc_Disable at
///   once. acsc_SetVelocityImm sets the velocity register and re-plans a running move or jog.
/// - acsc_SetRPosition is refused while the axis moves (ACSC_CTRL_MOVING); acsc_SetFPosition is
///   allowed at any time (it offsets the feedback). The feedback reads whole counts; it is the
///   reference itself unless setFeedbackLag gives the axis a lag: then it trails the reference
///   (first order), its velocity the lagged one, while the motor state follows the reference.
/// - Motor state: ACSC_MOTOR_ENABLED, and ACSC_MOTOR_MOVING while the reference profile runs;
///   axis state: ACSC_AXIS_ENABLED while the drive is on. Velocities read back in counts per ms.
/// - Buffers 0..kBufferCount-1 hold scripted programs (below). A buffer without a program, or one
///   already running, refuses acsc_RunBuffer; acsc_StopBuffer ends a program (motion it commanded
///   goes on) and succeeds on a buffer at rest.
/// - Variables, global (buffer -1) or local to a buffer, integer or real, scalar or array; values
///   stay between runs. Global real "RMSM" is an array with one element per axis.
/// - Groups: acsc_Group forms a group of existing axes, none of them already grouped
///   (ACSC_CTRL_AXIS_GROUPED), no axis twice; acsc_Split and acsc_ExtToPointM need a list that is
///   exactly one formed group, in any order (ACSC_CTRL_NOT_A_GROUP). An axis list is read up to its
///   -1, at most kAxisListLimit entries (ACSC_CTRL_BAD_VALUE beyond, and for an empty list).
/// - acsc_ExtToPointM takes flags ACSC_MULTI_* only; it needs every axis enabled and at rest with
///   no motion planned (ACSC_CTRL_MOTION_PENDING), points that are finite, and a velocity (the
///   given one with ACSC_MULTI_VELOCITY, else the first axis's register) and the first axis's
///   acceleration and deceleration above 0. With ACSC_MULTI_WAIT the move waits for acsc_Go on
///   one of its axes, also after its group was split; otherwise it runs at once. It runs as a
///   straight line (each axis's share of the path profile), rest to rest: the end velocity is
///   checked (finite, >= 0) and journaled, not modelled. acsc_HaltM halts each axis of a line by
///   its share of the path deceleration, others at their own, and drops their planned motions;
///   acsc_Go with no motion waiting gives ACSC_CTRL_NO_MOTION.
/// - IO: ports 0..kIoPortCount-1 of 32 bits, inputs set by the test, outputs kept as written;
///   analog channels 0..kAnalogPortCount-1 hold whole numbers (acsc_SetAnalogOutputNT truncates
///   toward zero; a value not finite or beyond 32 bits is ACSC_CTRL_BAD_VALUE). A port or channel
///   outside the range gives ACSC_CTRL_BAD_PORT, a bit outside 0..31 or an output bit value other
///   than 0 and 1 ACSC_CTRL_BAD_VALUE.
///
/// Fault plans (faults()) see the controller number as the unit (calls with a handle that names no
/// open connection have none) and these keys: the axis (axis calls; every axis of the list for the
/// list calls), the buffer (buffer and variable calls), the port (IO calls). A planned failure sets the
/// thread's last error to the plan's code (0 is a failure without a code), returns 0 and changes nothing.
/// The journal shows every failure's result as 0: the code is in the thread's last error only.
namespace orv::acssim {

/// @name Limits of the simulated controller
///@{

constexpr int kBufferCount = 16;     ///< Program buffers 0..15.
constexpr int kIoPortCount = 8;      ///< Digital input and output ports of 32 bits each.
constexpr int kAnalogPortCount = 8;  ///< Analog input and output channels.
constexpr int kAxisListLimit = 64;   ///< Entries read from an axis list before its -1.
///@}

/// @name Register values of an axis after installation
/// The deceleration starts at the acceleration's value.
///@{

constexpr double kDefaultVelocity = 10000.0;      ///< Counts/s.
constexpr double kDefaultAcceleration = 1e6;      ///< Counts/s² (the deceleration too).
constexpr double kDefaultKillDeceleration = 1e7;  ///< Counts/s².
constexpr double kDefaultJerk = 1e8;              ///< Counts/s³.
///@}

/// @name Controllers
///@{

/// Forgets every controller, handle, journal entry and fault plan, and turns the journal on
/// again: the start of every test. The threads' last errors stay.
void reset();
/// Installs controller `controller` answering at address:port, every axis in its start state, no
/// program, only the global variables. Replaces one installed under that number; the connections
/// to that one end (their handles fail from then on). `axisCount` is held to 1..64.
void installController(int controller, const std::string& address, int port, int axisCount = 8);
/// Whether the endpoint accepts new connections; open ones stay open either way.
void setAnswering(int controller, bool answering);
/// Connections open on a controller now.
int openConnections(int controller);
///@}

/// The journal of every acsc.h call but acsc_GetLastError (arguments, result, thread, clock time).
orv::sim::CallJournal& journal();
/// The fault plans that every acsc.h call consults first (units and keys: see above).
orv::sim::FaultPlans& faults();

/// @name Scripted programs
/// What a buffer's program does once acsc_RunBuffer starts it; it runs on the clock.
///@{

/// How a homing program ends.
enum class HomingEnd {
    SetsFlag,        ///< After durationMs: the axis stops at its home, both positions 0, flag 1, end.
    ReportsFailure,  ///< After durationMs: flag = failureValue, the axis stopped, end.
    /// Jogs on, and commands the jog again whenever the axis stands (a kill included), until the
    /// buffer is stopped; never writes the flag.
    Never,
};
/// A homing program: it jogs its axis and ends as `end` says.
struct HomingProgram {
    int axis = 0;                         ///< The axis the program homes.
    double velocity = 5000.0;             ///< Counts/s of the search; its sign gives the direction.
    HomingEnd end = HomingEnd::SetsFlag;  ///< How the program ends.
    int64_t durationMs = 200;             ///< From the start to the end, ms.
    int failureValue = -1;                ///< The flag's value for HomingEnd::ReportsFailure.
};
/// Loads a homing program into a buffer and declares the buffer's integer "home_ok_flag" (0) when
/// it has none; an existing flag keeps its value. A program whose axis has its drive off, or that
/// cannot command its motion, ends at once without touching the flag. Loading ends a program
/// running in the buffer; an unknown controller or buffer is ignored.
void loadHomingProgram(int controller, int buffer, const HomingProgram& program);
/// A program without motion that ends `durationMs` after it starts (0: at once).
void loadPlainProgram(int controller, int buffer, int64_t durationMs);
/// Whether the buffer's program runs now.
bool bufferRunning(int controller, int buffer);
/// Successful acsc_RunBuffer calls on the buffer since installation.
int bufferStarts(int controller, int buffer);
///@}

/// @name Variables
/// Variables. Dimensions 0 give a scalar, (n, 0) a one-dimensional array, (n, m) a matrix.
/// Declaring resets the value to 0. `buffer` -1 is the global scope.
///@{

/// Declares (or declares anew) an integer variable in a buffer's scope.
void declareInteger(int controller, int buffer, const std::string& name, int dim1 = 0, int dim2 = 0);
/// Declares (or declares anew) a real variable in a buffer's scope.
void declareReal(int controller, int buffer, const std::string& name, int dim1 = 0, int dim2 = 0);
/// Sets one element (indices -1 for a scalar) of an integer variable; nothing happens when the
/// variable or element does not exist, or the variable is a real one.
void setInteger(int controller, int buffer, const std::string& name, int32_t value, int index1 = -1,
                int index2 = -1);
/// Sets one element of a real variable; nothing for a missing one or an integer variable.
void setReal(int controller, int buffer, const std::string& name, double value, int index1 = -1,
             int index2 = -1);
/// One element of an integer variable; nullopt when it does not exist or the variable is real.
std::optional<int32_t> integer(int controller, int buffer, const std::string& name, int index1 = -1,
                               int index2 = -1);
/// One element of a real variable; nullopt when it does not exist or the variable is an integer.
std::optional<double> real(int controller, int buffer, const std::string& name, int index1 = -1,
                           int index2 = -1);
///@}

/// @name Axes
///@{

/// One axis as the simulator holds it: what a test checks after the library drove it.
struct AxisState {
    bool exists = false;            ///< False for an unknown controller or axis (every other field as here).
    bool enabled = false;           ///< Drive on.
    bool moving = false;            ///< The reference profile runs.
    double velocity = 0.0;          ///< Velocity register, counts/s.
    double acceleration = 0.0;      ///< Acceleration register, counts/s².
    double deceleration = 0.0;      ///< Deceleration register, counts/s².
    double killDeceleration = 0.0;  ///< Kill deceleration register, counts/s².
    double jerk = 0.0;              ///< Jerk register, counts/s³.
    double referencePos = 0.0;      ///< Counts.
    double feedbackPos = 0.0;       ///< Counts, as acsc_GetFPosition reports it.
    double referenceVel = 0.0;      ///< Counts/s (acsc_GetRVelocity reads counts/ms).
    double feedbackVel = 0.0;       ///< Counts/s (acsc_GetFVelocity reads counts/ms).
    int32_t motorState = 0;         ///< As acsc_GetMotorState reports it.
    int32_t axisState = 0;          ///< As acsc_GetAxisState reports it.
};
/// The state of an axis now; reads orv::clock() once.
AxisState axisState(int controller, int axis);
/// Feedback lag of an axis: the feedback follows the reference with this time constant; 0 (the
/// start state) makes it exact again. Motion goes on as it was; the reading does not jump.
void setFeedbackLag(int controller, int axis, double timeConstantMs);
/// Drive switched from outside (at the machine): off stops the axis at once.
void setEnabled(int controller, int axis, bool on);
/// Positions set from outside (reached by hand), counts; refused, both kept, while the axis moves.
void setPositions(int controller, int axis, double referencePos, double feedbackPos);
///@}

/// @name IO
/// IO as the controller holds it; nothing happens, and nullopt is read, for a port outside the
/// range or an unknown controller.
///@{

/// Sets a digital input port's 32 bits.
void setInputPort(int controller, int port, uint32_t value);
/// Sets a digital output port's 32 bits.
void setOutputPort(int controller, int port, uint32_t value);
/// A digital output port's 32 bits.
std::optional<uint32_t> outputPort(int controller, int port);
/// Sets an analog input channel.
void setAnalogInput(int controller, int port, int32_t value);
/// Sets an analog output channel.
void setAnalogOutput(int controller, int port, int32_t value);
/// An analog output channel.
std::optional<int32_t> analogOutput(int controller, int port);
///@}

/// @name Groups
///@{

/// The formed groups, each sorted, in the order they were formed.
std::vector<std::vector<int>> groups(int controller);
/// Planned motions (acsc_ExtToPointM with ACSC_MULTI_WAIT) still waiting for acsc_Go.
int pendingMotions(int controller);
///@}

}  // namespace orv::acssim
