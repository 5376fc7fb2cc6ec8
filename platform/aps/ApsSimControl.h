#pragma once

#include "platform/aps/aps.h"
#include "platform/sim/CallJournal.h"
#include "platform/sim/FaultPlans.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// Test control of the simulated APS library (aps.h). The simulator is one process-wide object,
// locked inside: the library may call it from any thread, and so may these functions.
//
// What the simulator models, in short:
// - Boards are installed by number (0..31), each owning a range of global axis numbers. APS_initial
//   initialises the boards of its mask (APS_ERR_NO_BOARD, and none initialised, when a bit names
//   a board that is not installed; APS_ERR_PARAM for an empty mask) and leaves the others as they
//   are. APS_close closes every board: drives off, field buses stopped, mapping files forgotten.
// - The field bus starts on an initialised board (bus 0, a cycle above 0). The mapping file loads
//   once the bus runs; its path is recorded, and whether it is there is test control
//   (setFilePresent): the file system is never touched.
// - Axis calls resolve the axis number to its board: APS_ERR_AXIS when no installed board owns it,
//   APS_ERR_NOT_INITIAL when the board is not initialised, APS_ERR_FIELD_BUS before the bus runs.
// - Axes start with the drive off, position control, every parameter 0. APS_ptp moves on the
//   parameters 36 (velocity, counts/s), 33 and 34 (counts/s²); with the drive off it is accepted
//   and nothing moves. The wait record must be null or zeroed. APS_jog_start(axis, 1) runs at
//   |parameter 69| counts/s towards the side of parameter 65 (1: negative), 0 stops it.
//   APS_stop_move decelerates with parameter 7 (34 while 7 is 0; at once while both are 0),
//   APS_emg_stop stops at once, and so does switching the drive off. The command position cannot
//   be set while the axis moves; the feedback position can, at any time.
// - Positions read in counts (the feedback in whole counts, trailing the command when a feedback
//   lag is set), velocities in counts per ms, the
//   error position is command minus feedback. Profile parameters read back as they were written.
// - Status words: see aps.h. APS_STS_PRESENT is set in both words of every axis of an initialised
//   board. Limit switches (setLimitSwitches) stop a motion running onto them at once and show in
//   PEL / MEL while the feedback stands at or beyond them; the alarm (setAlarm) switches the drive
//   off and refuses APS_set_servo_on(1) until APS_reset_field_bus_alarm.
// - Torque moves need torque control (APS_set_command_control_mode 1); the actual torque is the
//   commanded torque while one runs, else what setActualTorque gave. APS_start_gear records the
//   gear mode; the slave does not follow a master.
// - Homing: see HomingScript. APS_line (option APS_OPT_LINE) moves its axes from their command
//   positions to the targets on one straight line, starting at once: the path runs on parameters
//   36, 33 and 34 of the first axis, each axis at its share of them; with a drive off it is
//   accepted and nothing moves, and an axis that moves, searches or is in torque control refuses
//   it (APS_ERR_STATE). APS_stop_move_multi stops each listed axis as APS_stop_move does;
//   APS_move_trigger has nothing to start.
// - SDO and PDO writes are recorded with their data (the SDO length in bits, data read as
//   ceil(length / 8) bytes, at most 1024). Field-bus digital ports and analog channels keep what
//   was written or set; unknown ones read 0.
// - A failing getter (a fault plan, or a refusal of the model) writes the poison value of its type
//   into its out-argument, so a test sees whether the caller kept its own value.
//
// Fault plans (faults()) see the board as the unit and the axis number as the key on axis calls;
// board and field-bus calls carry the board as the unit and no key. A failed call has no effect.
// On the status reads the plan's code is the word returned.
namespace orv::apssim {

// Forgets every board, file, record, journal entry and fault plan; restores the poison values.
void reset();
// Installs board `board` owning axes firstAxis .. firstAxis + axisCount - 1, every axis in its start
// state. False (nothing installed) for a board outside 0..31, or axes that another board owns.
bool installBoard(int board, int firstAxis, int axisCount = 8);
bool isInstalled(int board);
bool isInitialised(int board);
bool isFieldBusStarted(int board);
// The path of the last successful APS_load_config_from_file ("" before one and after APS_close).
std::string loadedConfig(int board);
// Whether a file at `path` is there for APS_load_config_from_file (none is, after reset).
void setFilePresent(const std::string& path, bool present);

orv::sim::CallJournal& journal();
orv::sim::FaultPlans& faults();

struct Poison {
    double real = std::numeric_limits<double>::quiet_NaN();
    int32_t integer = -555555555;
    uint32_t word = 0xDEADBEEFu;
    uint8_t byte = 0xA5;
};
void setPoison(const Poison& poison);

// Drive inputs of one axis (no effect on an axis number that no board owns).
void setAlarm(int axis, bool on);
// Limit switch positions in feedback counts; nullopt removes one.
void setLimitSwitches(int axis, std::optional<double> negative, std::optional<double> positive);
// The home sensor is on while the feedback lies within [from, to]; nullopt removes it.
void setHomeSensor(int axis, std::optional<double> from, std::optional<double> to);
void setActualTorque(int axis, int32_t torque);
// The feedback trails the command by a first-order lag of this time constant (0, the start state:
// the feedback is the command), so arrival bands, settling and following errors are real.
void setFeedbackLag(int axis, double timeConstantMs);
// While locked, APS_set_command_control_mode succeeds and the mode stays as it is (a drive that
// does not support torque control).
void setControlModeLocked(int axis, bool locked);

// How the card's homing of an axis ends. APS_home_move with the drive on starts a search: the
// homing bit is set, motion done is clear, and the axis runs at |parameter 21| counts/s towards the
// side of parameter 17 (1: negative), speeding up with parameter 19 (it stands while these are 0).
// At the end the homing bit clears and the axis stands at homeCounts (command and feedback), or,
// for End::Alarm, stands where the search brought it with the alarm raised. A stop, the drive
// going off or the alarm ends a search early, where it is, with no home position set. With the
// drive off APS_home_move is accepted and nothing moves; a new one restarts the search. Point-to-
// point moves, jogs and lines are refused with APS_ERR_STATE while an axis searches.
struct HomingScript {
    enum class End { Home, Alarm, Never };
    End end = End::Home;
    double durationMs = 100.0;  // from APS_home_move; 0 ends the search within the call
    double homeCounts = 0.0;

    static HomingScript AtOnce() { return After(0.0); }
    static HomingScript After(double ms) {
        HomingScript script;
        script.durationMs = ms;
        return script;
    }
    static HomingScript Never() {
        HomingScript script;
        script.end = End::Never;
        return script;
    }
    static HomingScript AlarmAfter(double ms) {
        HomingScript script = After(ms);
        script.end = End::Alarm;
        return script;
    }
};
// The start state of every axis is HomingScript{} (home at 0 counts after 100 ms).
void setHomingScript(int axis, const HomingScript& script);

struct ParamWrite {
    int32_t param = 0;
    double value = 0.0;
    bool real = false;  // APS_set_axis_param_f
};
// Every parameter write of an axis that succeeded, in order.
std::vector<ParamWrite> paramWrites(int axis);
// The parameter's present value (nullopt before a write).
std::optional<double> param(int axis, int32_t param);

struct SdoWrite {
    int32_t board = 0;
    int32_t bus = 0;
    int32_t module = 0;
    uint16_t index = 0;
    uint16_t subIndex = 0;
    std::vector<uint8_t> data;
    int32_t lengthBits = 0;
    int32_t timeoutMs = 0;
    int32_t flag = 0;
};
struct PdoWrite {
    int32_t board = 0;
    int32_t bus = 0;
    uint16_t index = 0;
    uint16_t subIndex = 0;
    uint32_t value = 0;
};
std::vector<SdoWrite> sdoWrites();
std::vector<PdoWrite> pdoWrites();

// Field-bus IO of a module (no effect on a board that is not installed).
void setDigitalInput(int board, int module, int port, uint32_t word);
void setDigitalOutput(int board, int module, int port, uint32_t word);
uint32_t digitalOutput(int board, int module, int port);
void setAnalogInput(int board, int module, int channel, double value);
double analogOutput(int board, int module, int channel);

struct AxisState {
    bool exists = false;
    int board = -1;
    bool servoOn = false;
    bool alarm = false;
    int controlMode = 0;
    double commandPos = 0.0;   // counts
    double feedbackPos = 0.0;  // whole counts, as APS_get_position_f reads it
    double commandVel = 0.0;   // counts/ms
    bool moving = false;
    bool jogging = false;
    int gearMode = 0;
    bool torqueMove = false;
    int16_t torque = 0;  // of the last torque move
    int32_t torqueValue = 0;
    int32_t torqueOption = 0;
    int32_t ioStatus = 0;  // as the status reads give them
    int32_t motionStatus = 0;
    bool homing = false;
};
// The state of an axis now; reads orv::clock() once.
AxisState axisState(int axis);

}  // namespace orv::apssim
