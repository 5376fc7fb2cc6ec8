#pragma once

#include <cstdint>

// The APS EtherCAT motion card library as the APS back-end calls it. Card calls take the board
// (card) number; axis calls take a global axis number alone, which the board that owns it
// resolves; field-bus calls take the board, the bus (0) and a module (slave) number. Every
// function returns a 32-bit code, 0 for success; the two status reads return a word instead.
//
// On this machine the functions are served by the simulator in platform/aps (ApsSimControl.h
// for tests); a Windows build links the card library in its place.

// Result codes of the simulator. The back-end passes them up unchanged, so tests see these.
constexpr int32_t APS_OK = 0;
// The board of the call (or of the axis) is not initialised: never, or closed since.
constexpr int32_t APS_ERR_NOT_INITIAL = -1;
// APS_initial: a bit of the mask names no installed board.
constexpr int32_t APS_ERR_NO_BOARD = -2;
// No installed board owns the axis number.
constexpr int32_t APS_ERR_AXIS = -3;
// An argument out of range: a null pointer, a value not finite, an unknown option, a wait record
// that is not zeroed, an SDO length below 1.
constexpr int32_t APS_ERR_PARAM = -4;
// The field bus of the board is not started.
constexpr int32_t APS_ERR_FIELD_BUS = -5;
// APS_load_config_from_file: the file is not there.
constexpr int32_t APS_ERR_FILE = -6;
// The command cannot run in the axis's present state: a profile value of 0 for a move that has to
// go somewhere, a command position set while the axis moves, a torque move outside torque mode.
constexpr int32_t APS_ERR_STATE = -7;

// APS_motion_io_status bits.
constexpr int32_t APS_MIO_ALM = 0x01;   // drive alarm
constexpr int32_t APS_MIO_PEL = 0x02;   // positive limit switch
constexpr int32_t APS_MIO_MEL = 0x04;   // negative limit switch
constexpr int32_t APS_MIO_ORG = 0x08;   // home sensor
constexpr int32_t APS_MIO_SVON = 0x80;  // drive on
// APS_motion_status bits.
constexpr int32_t APS_MTS_MDN = 0x20;  // motion done
constexpr int32_t APS_MTS_HMV = 0x40;  // homing in progress
// Set in both words while the axis exists on an initialised board: a word of 0 means only an
// absent axis or a board that is not initialised.
constexpr int32_t APS_STS_PRESENT = 0x01000000;

// APS_ptp options: the move runs on the profile of the axis parameters (33, 34, 36); bit 0 makes
// the position relative to the command position.
constexpr int32_t APS_OPT_PROFILE = 0x1000;
constexpr int32_t APS_OPT_RELATIVE = 0x0001;
// APS_line option: an absolute line on the path profile of the first axis's parameters.
constexpr int32_t APS_OPT_LINE = 0x3100;

// Axis parameters the back-end writes. Profile values are counts per second (velocity), per
// second² (acceleration, deceleration, stop deceleration) and per second³ (jerk).
constexpr int32_t APS_PRM_STOP_DEC = 7;
// Homing: the search runs towards the side of 17 (1: negative) at 21 counts/s, speeding up with
// 19; 16, 18, 23, 24, 25 and 27 are kept for the card's homing modes.
constexpr int32_t APS_PRM_HOME_MODE = 16;
constexpr int32_t APS_PRM_HOME_DIR = 17;
constexpr int32_t APS_PRM_HOME_CURVE = 18;
constexpr int32_t APS_PRM_HOME_ACC = 19;
constexpr int32_t APS_PRM_HOME_VEL = 21;
constexpr int32_t APS_PRM_HOME_POS = 23;
constexpr int32_t APS_PRM_HOME_EZA = 24;
constexpr int32_t APS_PRM_HOME_VO = 25;
constexpr int32_t APS_PRM_HOME_POS_UNITS = 27;
constexpr int32_t APS_PRM_LINE_FIRST = 32;
constexpr int32_t APS_PRM_ACC = 33;
constexpr int32_t APS_PRM_DEC = 34;
constexpr int32_t APS_PRM_VEL = 36;
constexpr int32_t APS_PRM_END_VEL = 37;
constexpr int32_t APS_PRM_JERK = 361;
constexpr int32_t APS_PRM_JOG_MODE = 64;
constexpr int32_t APS_PRM_JOG_DIR = 65;  // 1: towards negative positions
constexpr int32_t APS_PRM_JOG_VEL = 69;  // counts per second; the direction parameter gives the sign
constexpr int32_t APS_PRM_GEAR_MASTER = 96;
constexpr int32_t APS_PRM_GEAR_VALUE = 97;
constexpr int32_t APS_PRM_GEAR_RATIO = 98;
constexpr int32_t APS_PRM_TORQUE_INIT = 768;
constexpr int32_t APS_PRM_TORQUE_STOP_TIME = 769;

// The wait record of the move calls. Its content belongs to the library: a caller that does not
// wait for the move hands over a zeroed record.
struct ApsWaitRecord {
    uint64_t opaque[4];
};

extern "C" {

// Boards. APS_initial initialises every board whose bit is set in *boardMask (bit n: board n) and
// writes back the mask of the boards it initialised; the other boards keep their state.
int32_t APS_initial(int32_t* boardMask, int32_t mode);
// Closes every board.
int32_t APS_close();
int32_t APS_start_field_bus(int32_t board, int32_t bus, int32_t cycleUs);
int32_t APS_load_config_from_file(int32_t board, const char* path, int32_t mode);

// Drive and stops.
int32_t APS_set_servo_on(int32_t axis, int32_t on);
int32_t APS_reset_field_bus_alarm(int32_t axis);
int32_t APS_stop_move(int32_t axis);
int32_t APS_emg_stop(int32_t axis);
// Starts the card's homing of the axis on the home parameters.
int32_t APS_home_move(int32_t axis);

// Status words (bits above).
int32_t APS_motion_io_status(int32_t axis);
int32_t APS_motion_status(int32_t axis);

// Axis parameters.
int32_t APS_set_axis_param(int32_t axis, int32_t param, int32_t value);
int32_t APS_set_axis_param_f(int32_t axis, int32_t param, double value);

// Positions in counts; velocities read in counts per millisecond.
int32_t APS_set_command_f(int32_t axis, double counts);
int32_t APS_set_position_f(int32_t axis, double counts);
int32_t APS_get_command_f(int32_t axis, double* counts);
int32_t APS_get_position_f(int32_t axis, double* counts);
int32_t APS_get_command_velocity_f(int32_t axis, double* countsPerMs);
int32_t APS_get_feedback_velocity_f(int32_t axis, double* countsPerMs);
int32_t APS_get_error_position_f(int32_t axis, double* counts);
int32_t APS_get_actual_torque(int32_t axis, int32_t* torque);

// Motion.
int32_t APS_ptp(int32_t axis, int32_t option, double position, ApsWaitRecord* wait);
int32_t APS_jog_start(int32_t axis, int32_t on);
int32_t APS_torque_move(int32_t axis, int16_t torque, int32_t value, int32_t option, ApsWaitRecord* wait);
int32_t APS_start_gear(int32_t axis, int32_t mode);
// A line of `dimension` axes to `positions` (counts), on the path profile of the first axis's
// parameters; `transPara` is the blending value, `wait` null or zeroed.
int32_t APS_line(int32_t dimension, const int32_t* axes, int32_t option, const double* positions,
                 double* transPara, ApsWaitRecord* wait);
// Smooth stop of every listed axis.
int32_t APS_stop_move_multi(int32_t dimension, const int32_t* axes);
// Starts moves that wait for a trigger; lines start at once, so nothing waits here.
int32_t APS_move_trigger(int32_t dimension, const int32_t* axes);
// Command control mode: 0 position, 1 torque.
int32_t APS_set_command_control_mode(int32_t axis, int32_t mode);
int32_t APS_get_command_control_mode(int32_t axis, uint8_t* mode);

// Field bus: service-data write of `lengthBits` bits from `data`, process-data write.
int32_t APS_set_field_bus_sdo(int32_t board, int32_t bus, int32_t module, uint16_t index, uint16_t subIndex,
                              void* data, int32_t lengthBits, int32_t timeoutMs, int32_t flag);
int32_t APS_set_field_bus_pdo(int32_t board, int32_t bus, uint16_t index, uint16_t subIndex, uint32_t value);

// Field-bus IO of one module: digital ports as 32-bit words, analog channels as doubles.
int32_t APS_get_field_bus_d_port_input(int32_t board, int32_t bus, int32_t module, int32_t port,
                                       uint32_t* value);
int32_t APS_get_field_bus_d_port_output(int32_t board, int32_t bus, int32_t module, int32_t port,
                                        uint32_t* value);
int32_t APS_set_field_bus_d_port_output(int32_t board, int32_t bus, int32_t module, int32_t port,
                                        uint32_t value);
int32_t APS_get_field_bus_a_input(int32_t board, int32_t bus, int32_t module, int32_t channel, double* value);
int32_t APS_get_field_bus_a_output(int32_t board, int32_t bus, int32_t module, int32_t channel,
                                   double* value);
int32_t APS_set_field_bus_a_output(int32_t board, int32_t bus, int32_t module, int32_t channel, double value);

}  // extern "C"
