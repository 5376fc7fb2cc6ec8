#pragma once

/// @file
/// The APS EtherCAT motion card library as the APS back-end calls it. Card calls take the board
/// (card) number; axis calls take a global axis number alone, which the board that owns it
/// resolves; field-bus calls take the board, the bus (0) and a module (slave) number. Every
/// function returns a 32-bit code, 0 (APS_OK) for success; the two status reads return a word
/// instead. No call waits: a move is started, and its end read back through APS_motion_status.
///
/// On this machine the functions are served by the simulator in platform/aps (ApsSimControl.h
/// for tests, which says what it models); a Windows build links the card library in its place.
/// Every axis call gives APS_ERR_AXIS for a number no installed board owns, APS_ERR_NOT_INITIAL
/// before its board's APS_initial, APS_ERR_FIELD_BUS before its field bus runs, APS_ERR_PARAM for
/// a null pointer or a value not finite; those are not repeated below.

#include <cstdint>

// The APS EtherCAT motion card library as the APS back-end calls it. Card calls take the board
// (card) number; axis calls take a global axis number alone, which the board that owns it
// resolves; field-bus calls take the board, the bus (0) and a module (slave) number. Every
// function returns a 32-bit code, 0 for success; the two status reads return a word instead.
//
// On this machine the functions are served by the simulator in platform/aps (ApsSimControl.h
// for tests); a Windows build links the card library in its place.

/// @name Result codes
/// Result codes of the simulator. The back-end passes them up unchanged, so tests see these.
///@{

/// Success.
constexpr int32_t APS_OK = 0;
/// The board of the call (or of the axis) is not initialised: never, or closed since.
constexpr int32_t APS_ERR_NOT_INITIAL = -1;
/// APS_initial: a bit of the mask names no installed board.
constexpr int32_t APS_ERR_NO_BOARD = -2;
/// No installed board owns the axis number.
constexpr int32_t APS_ERR_AXIS = -3;
/// An argument out of range: a null pointer, a value not finite, an unknown option, a wait record
/// that is not zeroed, an SDO length below 1.
constexpr int32_t APS_ERR_PARAM = -4;
/// The field bus of the board is not started.
constexpr int32_t APS_ERR_FIELD_BUS = -5;
/// APS_load_config_from_file: the file is not there.
constexpr int32_t APS_ERR_FILE = -6;
/// The command cannot run in the axis's present state: a profile value of 0 for a move that has to
/// go somewhere, a command position set while the axis moves, a torque move outside torque mode,
/// a move while the axis searches its home, the drive switched on during an alarm.
constexpr int32_t APS_ERR_STATE = -7;
///@}

/// @name Status bits
///@{

constexpr int32_t APS_MIO_ALM = 0x01;   ///< APS_motion_io_status: drive alarm.
constexpr int32_t APS_MIO_PEL = 0x02;   ///< APS_motion_io_status: positive limit switch.
constexpr int32_t APS_MIO_MEL = 0x04;   ///< APS_motion_io_status: negative limit switch.
constexpr int32_t APS_MIO_ORG = 0x08;   ///< APS_motion_io_status: home sensor.
constexpr int32_t APS_MIO_SVON = 0x80;  ///< APS_motion_io_status: drive on.
constexpr int32_t APS_MTS_MDN = 0x20;   ///< APS_motion_status: motion done.
constexpr int32_t APS_MTS_HMV = 0x40;   ///< APS_motion_status: homing in progress.
/// Set in both words while the axis exists on an initialised board: a word of 0 means only an
/// absent axis or a board that is not initialised.
constexpr int32_t APS_STS_PRESENT = 0x01000000;
///@}

/// @name Move options
/// APS_ptp options: the move runs on the profile of the axis parameters (33, 34, 36); bit 0 makes
/// the position relative to the command position.
///@{

constexpr int32_t APS_OPT_PROFILE = 0x1000;   ///< APS_ptp: move on the axis parameters' profile.
constexpr int32_t APS_OPT_RELATIVE = 0x0001;  ///< APS_ptp: the position is a distance.
/// APS_line option: an absolute line on the path profile of the first axis's parameters.
constexpr int32_t APS_OPT_LINE = 0x3100;
///@}

/// @name Axis parameters
/// Axis parameters the back-end writes. Profile values are counts per second (velocity), per
/// second² (acceleration, deceleration, stop deceleration) and per second³ (jerk). The simulator
/// keeps every parameter; those marked "kept" shape no motion there. Homing: the search runs
/// towards the side of 17 (1: negative) at 21 counts/s, speeding up with 19; 16, 18, 23, 24, 25
/// and 27 are kept for the card's homing modes.
///@{

constexpr int32_t APS_PRM_STOP_DEC = 7;         ///< APS_stop_move's deceleration (0: APS_PRM_DEC's).
constexpr int32_t APS_PRM_HOME_MODE = 16;       ///< Homing mode (kept).
constexpr int32_t APS_PRM_HOME_DIR = 17;        ///< Homing direction, 1: towards negative positions.
constexpr int32_t APS_PRM_HOME_CURVE = 18;      ///< Homing curve (kept).
constexpr int32_t APS_PRM_HOME_ACC = 19;        ///< Homing acceleration, counts/s².
constexpr int32_t APS_PRM_HOME_VEL = 21;        ///< Homing velocity, counts/s.
constexpr int32_t APS_PRM_HOME_POS = 23;        ///< Home position (kept).
constexpr int32_t APS_PRM_HOME_EZA = 24;        ///< Homing on the index pulse (kept).
constexpr int32_t APS_PRM_HOME_VO = 25;         ///< Homing leave velocity (kept).
constexpr int32_t APS_PRM_HOME_POS_UNITS = 27;  ///< Home position in units (kept).
constexpr int32_t APS_PRM_LINE_FIRST = 32;      ///< Line start velocity (kept).
constexpr int32_t APS_PRM_ACC = 33;             ///< Acceleration, counts/s².
constexpr int32_t APS_PRM_DEC = 34;             ///< Deceleration, counts/s².
constexpr int32_t APS_PRM_VEL = 36;             ///< Move velocity, counts/s.
constexpr int32_t APS_PRM_END_VEL = 37;         ///< End velocity, counts/s (kept).
constexpr int32_t APS_PRM_JERK = 361;           ///< Jerk, counts/s³ (kept).
constexpr int32_t APS_PRM_JOG_MODE = 64;        ///< Jog mode (kept).
constexpr int32_t APS_PRM_JOG_DIR = 65;         ///< Jog direction, 1: towards negative positions.
constexpr int32_t APS_PRM_JOG_VEL = 69;       ///< Counts per second; the direction parameter gives the sign.
constexpr int32_t APS_PRM_GEAR_MASTER = 96;   ///< Gear master axis (kept).
constexpr int32_t APS_PRM_GEAR_VALUE = 97;    ///< Gear value (kept).
constexpr int32_t APS_PRM_GEAR_RATIO = 98;    ///< Gear ratio (kept).
constexpr int32_t APS_PRM_TORQUE_INIT = 768;  ///< Torque move start value (kept).
constexpr int32_t APS_PRM_TORQUE_STOP_TIME = 769;  ///< Torque move stop time (kept).
///@}

/// The wait record of the move calls. Its content belongs to the library: a caller that does not
/// wait for the move hands over a zeroed record.
struct ApsWaitRecord {
    uint64_t opaque[4];  ///< The library's; zero when the caller does not wait.
};

extern "C" {

/// @name Boards
///@{

/// Initialises every board whose bit is set in *boardMask (bit n: board n) and writes back the
/// mask of the boards it initialised; the other boards keep their state. `mode` must be 0.
/// APS_ERR_NO_BOARD, and none initialised, when a bit names a board that is not installed;
/// APS_ERR_PARAM for an empty mask.
int32_t APS_initial(int32_t* boardMask, int32_t mode);
/// Closes every board: drives off, field buses stopped, mapping files forgotten.
int32_t APS_close();
/// Starts the board's field bus (`bus` 0, `cycleUs` above 0); axis and field-bus calls need it.
int32_t APS_start_field_bus(int32_t board, int32_t bus, int32_t cycleUs);
/// Loads the EtherCAT mapping file at `path` (`mode` 0), once the bus runs. APS_ERR_FILE when the
/// file is not there.
int32_t APS_load_config_from_file(int32_t board, const char* path, int32_t mode);
///@}

/// @name Drive and stops
/// Stops return at once; the axis decelerates on the clock.
///@{

/// Switches the drive on (`on` 1; APS_ERR_STATE during an alarm) or off (0: the axis stops at once
/// and a jog, torque move or home search ends).
int32_t APS_set_servo_on(int32_t axis, int32_t on);
/// Clears the drive alarm (and the latched stops); the drive stays off until switched on.
int32_t APS_reset_field_bus_alarm(int32_t axis);
/// Smooth stop on APS_PRM_STOP_DEC (APS_PRM_DEC while that is 0; at once while both are); ends a
/// jog or a home search.
int32_t APS_stop_move(int32_t axis);
/// Stops at once; ends a jog or a home search.
int32_t APS_emg_stop(int32_t axis);
/// Starts the card's homing of the axis on the home parameters.
int32_t APS_home_move(int32_t axis);
///@}

/// @name Status words
/// Status words (bits above): the word itself is the result, 0 for an axis that is absent or not
/// reachable.
///@{

/// The motion IO word (APS_MIO_*).
int32_t APS_motion_io_status(int32_t axis);
/// The motion status word (APS_MTS_*).
int32_t APS_motion_status(int32_t axis);
///@}

/// @name Axis parameters
/// A parameter number of 0 or more (APS_ERR_PARAM otherwise) takes the value, read at the next
/// motion command.
///@{

/// Writes an integer parameter.
int32_t APS_set_axis_param(int32_t axis, int32_t param, int32_t value);
/// Writes a real parameter.
int32_t APS_set_axis_param_f(int32_t axis, int32_t param, double value);
///@}

/// @name Positions
/// Positions in counts; velocities read in counts per millisecond.
///@{

/// Sets the command position; APS_ERR_STATE while the axis moves.
int32_t APS_set_command_f(int32_t axis, double counts);
/// Sets the feedback position, at any time (it offsets the feedback reading).
int32_t APS_set_position_f(int32_t axis, double counts);
/// Reads the command position.
int32_t APS_get_command_f(int32_t axis, double* counts);
/// Reads the feedback position, whole counts.
int32_t APS_get_position_f(int32_t axis, double* counts);
/// Reads the command velocity, counts/ms.
int32_t APS_get_command_velocity_f(int32_t axis, double* countsPerMs);
/// Reads the feedback velocity, counts/ms.
int32_t APS_get_feedback_velocity_f(int32_t axis, double* countsPerMs);
/// Reads the following error: command minus feedback position.
int32_t APS_get_error_position_f(int32_t axis, double* counts);
/// Reads the drive's actual torque, in the drive's units.
int32_t APS_get_actual_torque(int32_t axis, int32_t* torque);
///@}

/// @name Motion
/// Moves start and return at once. With the drive off a move is accepted and nothing moves.
///@{

/// A point move to `position` (counts; a distance with APS_OPT_RELATIVE) on parameters 36, 33 and
/// 34; `wait` null or zeroed. APS_ERR_STATE in torque control or while the axis searches its home.
int32_t APS_ptp(int32_t axis, int32_t option, double position, ApsWaitRecord* wait);
/// `on` 1 starts a jog at |parameter 69| counts/s towards the side of parameter 65; 0 stops it
/// smoothly.
int32_t APS_jog_start(int32_t axis, int32_t on);
/// Starts a torque move (needs torque control, APS_set_command_control_mode 1); `wait` null or
/// zeroed.
int32_t APS_torque_move(int32_t axis, int16_t torque, int32_t value, int32_t option, ApsWaitRecord* wait);
/// Sets the axis's gear mode (0 or more; the simulator records it, no slave follows a master).
int32_t APS_start_gear(int32_t axis, int32_t mode);
/// A line of `dimension` axes to `positions` (counts), on the path profile of the first axis's
/// parameters; `transPara` is the blending value, `wait` null or zeroed. 1 to 6 axes, all of one
/// board (APS_ERR_PARAM otherwise).
int32_t APS_line(int32_t dimension, const int32_t* axes, int32_t option, const double* positions,
                 double* transPara, ApsWaitRecord* wait);
/// Smooth stop of every listed axis (`dimension` 1 to 6), as APS_stop_move.
int32_t APS_stop_move_multi(int32_t dimension, const int32_t* axes);
/// Starts moves that wait for a trigger; lines start at once, so nothing waits here.
int32_t APS_move_trigger(int32_t dimension, const int32_t* axes);
/// Command control mode: 0 position, 1 torque. A change of mode stops the axis at once and ends
/// what the old mode was doing.
int32_t APS_set_command_control_mode(int32_t axis, int32_t mode);
/// Reads the command control mode (0 position, 1 torque).
int32_t APS_get_command_control_mode(int32_t axis, uint8_t* mode);
///@}

/// @name Field bus
/// Calls on the board's bus 0 (APS_ERR_PARAM otherwise); APS_ERR_NOT_INITIAL and APS_ERR_FIELD_BUS
/// as for the axis calls.
///@{

/// Service-data write of `lengthBits` bits (1..8192) from `data` to a module; `timeoutMs` >= 0.
int32_t APS_set_field_bus_sdo(int32_t board, int32_t bus, int32_t module, uint16_t index, uint16_t subIndex,
                              void* data, int32_t lengthBits, int32_t timeoutMs, int32_t flag);
/// Process-data write of `value` to an object of the bus.
int32_t APS_set_field_bus_pdo(int32_t board, int32_t bus, uint16_t index, uint16_t subIndex, uint32_t value);

/// Reads a module's digital input port, 32 bits.
int32_t APS_get_field_bus_d_port_input(int32_t board, int32_t bus, int32_t module, int32_t port,
                                       uint32_t* value);
/// Reads a module's digital output port back.
int32_t APS_get_field_bus_d_port_output(int32_t board, int32_t bus, int32_t module, int32_t port,
                                        uint32_t* value);
/// Writes a module's digital output port.
int32_t APS_set_field_bus_d_port_output(int32_t board, int32_t bus, int32_t module, int32_t port,
                                        uint32_t value);
/// Reads a module's analog input channel.
int32_t APS_get_field_bus_a_input(int32_t board, int32_t bus, int32_t module, int32_t channel, double* value);
/// Reads a module's analog output channel back.
int32_t APS_get_field_bus_a_output(int32_t board, int32_t bus, int32_t module, int32_t channel,
                                   double* value);
/// Writes a module's analog output channel (a finite value).
int32_t APS_set_field_bus_a_output(int32_t board, int32_t bus, int32_t module, int32_t channel, double value);
///@}

}  // extern "C"
