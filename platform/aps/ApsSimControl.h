#pragma once

/// @file
/// Test control of the simulated APS EtherCAT library (Orvix::Simulators): boards, drive inputs,
/// homing, parameter and field-bus records, the journal and the fault plans.

#include "platform/aps/aps.h"
#include "platform/sim/CallJournal.h"
#include "platform/sim/FaultPlans.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

/// Test control of the simulated APS library (aps.h). The simulator is one process-wide object,
/// locked inside: the library may call it from any thread, and so may these functions.
///
/// What the simulator models, in short:
/// - Boards are installed by number (0..31), each owning a range of global axis numbers. APS_initial
///   initialises the boards of its mask (APS_ERR_NO_BOARD, and none initialised, when a bit names
///   a board that is not installed; APS_ERR_PARAM for an empty mask) and leaves the others as they
///   are. APS_close closes every board: drives off, field buses stopped, mapping files forgotten.
/// - The field bus starts on an initialised board (bus 0, a cycle above 0). The mapping file loads
///   once the bus runs; its path is recorded, and whether it is there is test control
///   (setFilePresent): the file system is never touched.
/// - Axis calls resolve the axis number to its board: APS_ERR_AXIS when no installed board owns it,
///   APS_ERR_NOT_INITIAL when the board is not initialised, APS_ERR_FIELD_BUS before the bus runs.
/// - Axes start with the drive off, position control, every parameter 0. APS_ptp moves on the
///   parameters 36 (velocity, counts/s), 33 and 34 (counts/s²); with the drive off it is accepted
///   and nothing moves. The wait record must be null or zeroed. APS_jog_start(axis, 1) runs at
///   |parameter 69| counts/s towards the side of parameter 65 (1: negative), 0 stops it.
///   APS_stop_move decelerates with parameter 7 (34 while 7 is 0; at once while both are 0),
///   APS_emg_stop stops at once, and so does switching the drive off. The command position cannot
///   be set while the axis moves; the feedback position can, at any time.
/// - Positions read in counts (the feedback in whole counts, trailing the command when a feedback
///   lag is set), velocities in counts per ms, the
///   error position is command minus feedback. Profile parameters read back as they were written.
/// - Status words: see aps.h. APS_STS_PRESENT is set in both words of every axis of an initialised
///   board. Limit switches (setLimitSwitches) stop a motion running onto them at once and show in
///   PEL / MEL while the feedback stands at or beyond them; the alarm (setAlarm) switches the drive
///   off and refuses APS_set_servo_on(1) until APS_reset_field_bus_alarm.
/// - Torque moves need torque control (APS_set_command_control_mode 1); the actual torque is the
///   commanded torque while one runs, else what setActualTorque gave. APS_start_gear records the
///   gear mode; the slave does not follow a master.
/// - Homing: see HomingScript. APS_line (option APS_OPT_LINE) moves its axes from their command
///   positions to the targets on one straight line, starting at once: the path runs on parameters
///   36, 33 and 34 of the first axis, each axis at its share of them; with a drive off it is
///   accepted and nothing moves, and an axis that moves, searches or is in torque control refuses
///   it (APS_ERR_STATE). APS_stop_move_multi stops each listed axis as APS_stop_move does;
///   APS_move_trigger has nothing to start.
/// - SDO and PDO writes are recorded with their data (the SDO length in bits, data read as
///   ceil(length / 8) bytes, at most 1024). Field-bus digital ports and analog channels keep what
///   was written or set; unknown ones read 0.
/// - A failing getter (a fault plan, or a refusal of the model) writes the poison value of its type
///   into its out-argument, so a test sees whether the caller kept its own value.
///
/// Fault plans (faults()) see the board as the unit and the axis number as the key on axis calls;
/// board and field-bus calls carry the board as the unit and no key. A failed call has no effect.
/// On the status reads the plan's code is the word returned.
namespace orv::apssim {

/// @name Boards
///@{

/// Forgets every board, file, record, journal entry and fault plan; restores the poison values.
/// The start of every test. (Unlike the GTS and ACS resets it leaves a journal that a test turned
/// off, off.)
void reset();
/// Installs board `board` owning axes firstAxis .. firstAxis + axisCount - 1, every axis in its start
/// state; a board installed again under its number gets new axes. False (nothing installed) for a
/// board outside 0..31, a negative count, or axes that another board owns.
bool installBoard(int board, int firstAxis, int axisCount = 8);
/// Whether a board is installed at the number.
bool isInstalled(int board);
/// Whether the board is installed and initialised (APS_initial, no APS_close since).
bool isInitialised(int board);
/// Whether the board's field bus runs (APS_start_field_bus, no APS_close since).
bool isFieldBusStarted(int board);
/// The path of the last successful APS_load_config_from_file ("" before one and after APS_close).
std::string loadedConfig(int board);
/// Whether a file at `path` is there for APS_load_config_from_file (none is, after reset).
void setFilePresent(const std::string& path, bool present);
///@}

/// The journal of every aps.h call (arguments, result, thread, clock time).
orv::sim::CallJournal& journal();
/// The fault plans that every aps.h call consults first (units and keys: see above).
orv::sim::FaultPlans& faults();

/// What a failing getter writes into its out-argument, by type: values no successful read gives,
/// so a test sees whether the caller used a failed read.
struct Poison {
    double real = std::numeric_limits<double>::quiet_NaN();  ///< Positions, velocities, analog values.
    int32_t integer = -555555555;                            ///< The actual torque.
    uint32_t word = 0xDEADBEEFu;                             ///< Digital ports.
    uint8_t byte = 0xA5;                                     ///< The command control mode.
};
/// Sets the poison values (until reset()).
void setPoison(const Poison& poison);

/// @name Drive inputs and axis behaviour
/// Of one axis; no effect on an axis number that no board owns.
///@{

/// Raises the drive alarm (the drive switches off, APS_set_servo_on(1) is refused) or clears it
/// as the drive would (APS_reset_field_bus_alarm also clears it).
void setAlarm(int axis, bool on);
/// Limit switch positions in feedback counts; nullopt removes one.
void setLimitSwitches(int axis, std::optional<double> negative, std::optional<double> positive);
/// The home sensor is on while the feedback lies within [from, to]; nullopt for either removes it.
void setHomeSensor(int axis, std::optional<double> from, std::optional<double> to);
/// The torque that APS_get_actual_torque reads while no torque move runs.
void setActualTorque(int axis, int32_t torque);
/// The feedback trails the command by a first-order lag of this time constant (0, the start state:
// the feedback is the command), so arrival bands, settling and following errors are real.
void setFeedbackLag(int axis, double timeConstantMs);
/// While locked, APS_set_command_control_mode succeeds and the mode stays as it is (a drive that
/// does not support torque control).
void setControlModeLocked(int axis, bool locked);
///@}

/// How the card's homing of an axis ends. APS_home_move with the drive on starts a search: the
// homing bit is set, motion done is clear, and the axis runs at |parameter 21| counts/s towards the
// side of parameter 17 (1: negative), speeding up with parameter 19 (it stands while these are 0).
// At the end the homing bit clears and the axis stands at homeCounts (command and feedback), or,
// for End::Alarm, stands where the search brought it with the alarm raised. A stop, the drive
// going off or the alarm ends a search early, where it is, with no home position set. With the
// drive off APS_home_move is accepted and nothing moves; a new one restarts the search. Point-to-
// point moves, jogs and lines are refused with APS_ERR_STATE while an axis searches.
struct HomingScript {
    /// How the search ends.
    enum class End {
        Home,   ///< At homeCounts after durationMs.
        Alarm,  ///< Where it stands after durationMs, with the alarm raised.
        Never   ///< It never ends by itself.
    };
    End end = End::Home;        ///< How the search ends.
    double durationMs = 100.0;  ///< From APS_home_move, ms; 0 ends the search within the call.
    double homeCounts = 0.0;    ///< Where End::Home leaves the axis, counts.

    /// Home at 0 counts within the APS_home_move call.
    static HomingScript AtOnce() { return After(0.0); }
    /// Home at 0 counts `ms` after APS_home_move.
    static HomingScript After(double ms) {
        HomingScript script;
        script.durationMs = ms;
        return script;
    }
    /// A search that never ends by itself.
    static HomingScript Never() {
        HomingScript script;
        script.end = End::Never;
        return script;
    }
    /// A search that ends `ms` after APS_home_move with the alarm raised.
    static HomingScript AlarmAfter(double ms) {
        HomingScript script = After(ms);
        script.end = End::Alarm;
        return script;
    }
};
/// Sets how the axis's next home search ends. The start state of every axis is HomingScript{}
/// (home at 0 counts after 100 ms).
void setHomingScript(int axis, const HomingScript& script);

/// @name Records of what the library wrote
///@{

/// One successful parameter write.
struct ParamWrite {
    int32_t param = 0;   ///< The parameter number.
    double value = 0.0;  ///< The value written.
    bool real = false;   ///< Written by APS_set_axis_param_f (else APS_set_axis_param).
};
/// Every parameter write of an axis that succeeded, in order (empty for an unknown axis).
std::vector<ParamWrite> paramWrites(int axis);
/// The parameter's present value (nullopt before a write, or for an unknown axis).
std::optional<double> param(int axis, int32_t param);

/// One successful APS_set_field_bus_sdo, with its arguments.
struct SdoWrite {
    int32_t board = 0;          ///< Board.
    int32_t bus = 0;            ///< Bus (0).
    int32_t module = 0;         ///< Module (slave).
    uint16_t index = 0;         ///< Object index.
    uint16_t subIndex = 0;      ///< Object sub-index.
    std::vector<uint8_t> data;  ///< The bytes written: ceil(lengthBits / 8) of them.
    int32_t lengthBits = 0;     ///< Length in bits.
    int32_t timeoutMs = 0;      ///< The call's time-out, ms (nothing waits in the simulator).
    int32_t flag = 0;           ///< The call's flag.
};
/// One successful APS_set_field_bus_pdo, with its arguments.
struct PdoWrite {
    int32_t board = 0;      ///< Board.
    int32_t bus = 0;        ///< Bus (0).
    uint16_t index = 0;     ///< Object index.
    uint16_t subIndex = 0;  ///< Object sub-index.
    uint32_t value = 0;     ///< The value written.
};
/// Every successful SDO write since reset(), in order.
std::vector<SdoWrite> sdoWrites();
/// Every successful PDO write since reset(), in order.
std::vector<PdoWrite> pdoWrites();
///@}

/// @name Field-bus IO
/// Field-bus IO of a module (no effect, and 0 read, on a board that is not installed). Ports and
/// channels that nobody set read 0.
///@{

/// Sets a module's digital input port.
void setDigitalInput(int board, int module, int port, uint32_t word);
/// Sets a module's digital output port.
void setDigitalOutput(int board, int module, int port, uint32_t word);
/// A module's digital output port.
uint32_t digitalOutput(int board, int module, int port);
/// Sets a module's analog input channel.
void setAnalogInput(int board, int module, int channel, double value);
/// A module's analog output channel.
double analogOutput(int board, int module, int channel);
///@}

/// One axis as the simulator holds it: what a test checks after the library drove it.
struct AxisState {
    bool exists = false;       ///< False for a number no board owns (every other field as here).
    int board = -1;            ///< The board that owns the axis.
    bool servoOn = false;      ///< Drive on.
    bool alarm = false;        ///< Drive alarm raised.
    int controlMode = 0;       ///< 0 position, 1 torque.
    double commandPos = 0.0;   ///< Counts.
    double feedbackPos = 0.0;  ///< Whole counts, as APS_get_position_f reads it.
    double commandVel = 0.0;   ///< Counts/ms.
    bool moving = false;       ///< The command profile runs.
    bool jogging = false;      ///< A jog runs.
    int gearMode = 0;          ///< APS_start_gear's mode.
    bool torqueMove = false;   ///< A torque move was started and not ended.
    int16_t torque = 0;        ///< Of the last torque move.
    int32_t torqueValue = 0;   ///< Of the last torque move.
    int32_t torqueOption = 0;  ///< Of the last torque move.
    int32_t ioStatus = 0;      ///< As APS_motion_io_status gives it (0 while the board is not reachable).
    int32_t motionStatus = 0;  ///< As APS_motion_status gives it (0 while the board is not reachable).
    bool homing = false;       ///< A home search runs.
};
/// The state of an axis now; reads orv::clock() once.
AxisState axisState(int axis);

}  // namespace orv::apssim
