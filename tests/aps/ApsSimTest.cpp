/*
 * Checks the simulated APS library itself: starting and closing boards, motion over time, status
 * words, field-bus writes, homing and planned failures. The tests call the APS_ functions as a
 * control program would, while apssim sets up the simulated hardware and shows its inner state.
 * Motion advances with the virtual clock, so a test can look at a move at a chosen instant. A
 * board has to be initialised and its field bus started before its axes accept commands, and an
 * axis needs its servo on before a move has any effect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/aps/ApsSimControl.h"
#include "platform/aps/aps.h"
#include "platform/clock/Clock.h"

namespace {

namespace apssim = orv::apssim;

// SetUp marks this path as present in the simulator; a path that was not marked is refused with
// APS_ERR_FILE.
constexpr const char* kFile = "C:/map.csv";

// Board 0 owns axes 0..3, board 1 axes 4..7; neither is initialised.
class ApsSimTest : public testing::Test {
protected:
    // The simulator's state is shared by all tests of the process, so the reset has to come first.
    // Boards left by an earlier test would own the same axes, and installBoard refuses an axis
    // that is already taken.
    void SetUp() override {
        apssim::reset();
        ASSERT_TRUE(apssim::installBoard(0, 0, 4));
        ASSERT_TRUE(apssim::installBoard(1, 4, 4));
        apssim::setFilePresent(kFile, true);
    }

    // APS_initial takes a mask with one bit per board, so board 1 gives 1 << 1 = 2, while the
    // field bus is started by board number. The order is fixed, as the bus of an uninitialised
    // board does not start. A failed ASSERT leaves only this helper and the calling test runs on.
    static void StartBoard(int32_t nBoard) {
        int32_t nMask = 1 << nBoard;
        ASSERT_EQ(APS_initial(&nMask, 0), APS_OK);
        ASSERT_EQ(APS_start_field_bus(nBoard, 0, 1500), APS_OK);
    }

    // Board 0 started and axis 1 on, with a profile of 1000 counts/s and 10000 counts/s².
    void StartAxis() {
        StartBoard(0);
        ASSERT_EQ(APS_set_servo_on(1, 1), APS_OK);
        // These three writes enter the axis's parameter history.
        // ParametersKeepTheirHistoryAndFieldBusWritesTheirData counts them, so another write here
        // changes its expected size.
        ASSERT_EQ(APS_set_axis_param_f(1, APS_PRM_VEL, 1000.0), APS_OK);
        ASSERT_EQ(APS_set_axis_param_f(1, APS_PRM_ACC, 10000.0), APS_OK);
        ASSERT_EQ(APS_set_axis_param_f(1, APS_PRM_DEC, 10000.0), APS_OK);
    }

    orv::ScopedVirtualClock clock{10};
    ApsWaitRecord wait{};
};

TEST_F(ApsSimTest, BoardsStartInOrderAndCloseTogether) {
    EXPECT_FALSE(apssim::installBoard(2, 3, 2)) << "axis 3 belongs to board 0";
    // APS_initial names boards by the bits of a 32-bit mask, which has no bit for board 32.
    EXPECT_FALSE(apssim::installBoard(32, 100, 1));

    // A mask naming an absent board initialises none of them.
    int32_t nMask = 0b101;
    // Bits 0 and 2 are set, and board 2 was refused above. Board 0 exists, yet it must not come up
    // as a side effect of the failed call.
    EXPECT_EQ(APS_initial(&nMask, 0), APS_ERR_NO_BOARD);
    EXPECT_FALSE(apssim::isInitialised(0));
    EXPECT_EQ(APS_start_field_bus(0, 0, 1500), APS_ERR_NOT_INITIAL);

    StartBoard(0);
    EXPECT_EQ(APS_load_config_from_file(1, kFile, 0), APS_ERR_NOT_INITIAL);
    EXPECT_EQ(APS_load_config_from_file(0, "C:/absent.csv", 0), APS_ERR_FILE);
    EXPECT_EQ(APS_load_config_from_file(0, kFile, 0), APS_OK);
    EXPECT_EQ(apssim::loadedConfig(0), kFile);

    // Initialising board 1 leaves board 0 started; axis calls follow each axis's own board.
    nMask = 2;
    ASSERT_EQ(APS_initial(&nMask, 0), APS_OK);
    EXPECT_TRUE(apssim::isFieldBusStarted(0));
    // Axis 5 sits on board 1, which is initialised but has no running field bus; axis 1 sits on
    // the started board 0; axis 8 lies past the last installed axis, 7. Each gets its own result.
    EXPECT_EQ(APS_set_servo_on(5, 1), APS_ERR_FIELD_BUS);
    EXPECT_EQ(APS_set_servo_on(1, 1), APS_OK);
    EXPECT_EQ(APS_set_servo_on(8, 1), APS_ERR_AXIS);
    // A status read returns the word itself and has no separate error code. A readable axis
    // carries APS_STS_PRESENT, so a word of 0 tells the caller that the axis cannot be read.
    EXPECT_EQ(APS_motion_io_status(8), 0);
    EXPECT_EQ(APS_motion_io_status(5), 0);
    EXPECT_EQ(APS_motion_io_status(1), APS_STS_PRESENT | APS_MIO_SVON);
    EXPECT_EQ(APS_motion_status(1), APS_STS_PRESENT | APS_MTS_MDN);

    // The call names no board and ends both, dropping the loaded configuration and the servo state
    // with them. The whole start-up has to be repeated afterwards.
    ASSERT_EQ(APS_close(), APS_OK);
    EXPECT_FALSE(apssim::isInitialised(0));
    EXPECT_FALSE(apssim::isInitialised(1));
    EXPECT_EQ(apssim::loadedConfig(0), "");
    EXPECT_EQ(APS_motion_io_status(1), 0);
    EXPECT_EQ(APS_set_servo_on(1, 1), APS_ERR_NOT_INITIAL);
    EXPECT_FALSE(apssim::axisState(1).servoOn) << "closing drops the drives";
}

TEST_F(ApsSimTest, PointToPointMovesTakeTimeOnTheParameterProfile) {
    StartAxis();
    // Reaching 1000 counts/s at 10000 counts/s² takes 0.1 s and 50 counts at either end. That
    // leaves 400 counts, or 0.4 s, of cruise, so the check at 300 ms falls in the middle of it.
    EXPECT_EQ(APS_ptp(1, APS_OPT_PROFILE, 500.0, &wait), APS_OK);
    EXPECT_TRUE(apssim::axisState(1).moving);
    EXPECT_EQ(APS_motion_status(1) & APS_MTS_MDN, 0);
    clock->advanceMs(300);  // 0.1 s ramp up, cruise, 0.1 s ramp down: 0.6 s in all
    double dVel = 0.0;
    ASSERT_EQ(APS_get_command_velocity_f(1, &dVel), APS_OK);
    // Parameters are given per second but this getter answers per millisecond, so 1000 counts/s
    // reads as 1.0.
    EXPECT_DOUBLE_EQ(dVel, 1.0) << "counts per ms";
    clock->advanceMs(400);
    double dPos = 0.0;
    ASSERT_EQ(APS_get_position_f(1, &dPos), APS_OK);
    EXPECT_EQ(dPos, 500.0);
    EXPECT_NE(APS_motion_status(1) & APS_MTS_MDN, 0);

    // Relative option, the wait record's use by the library, and a profile of 0.
    EXPECT_EQ(APS_ptp(1, APS_OPT_PROFILE | APS_OPT_RELATIVE, -100.0, nullptr), APS_OK);
    clock->advanceMs(1000);
    EXPECT_EQ(apssim::axisState(1).feedbackPos, 400.0);
    wait.opaque[2] = 7;
    // The same record was accepted while it was zeroed; one non-zero element is enough to have it
    // refused.
    EXPECT_EQ(APS_ptp(1, APS_OPT_PROFILE, 0.0, &wait), APS_ERR_PARAM);
    EXPECT_EQ(APS_ptp(1, 0x2000, 0.0, nullptr), APS_ERR_PARAM);
    ASSERT_EQ(APS_set_axis_param_f(1, APS_PRM_VEL, 0.0), APS_OK);
    // A velocity of 0 can be stored as a parameter. It is the move that is refused, since it could
    // never arrive.
    EXPECT_EQ(APS_ptp(1, APS_OPT_PROFILE, 0.0, nullptr), APS_ERR_STATE);

    // With the drive off a move is accepted and nothing moves.
    ASSERT_EQ(APS_set_axis_param_f(1, APS_PRM_VEL, 1000.0), APS_OK);
    // The velocity is valid again by now, so the drive being off is all that keeps the next move
    // from running.
    ASSERT_EQ(APS_set_servo_on(1, 0), APS_OK);
    EXPECT_EQ(APS_ptp(1, APS_OPT_PROFILE, 0.0, nullptr), APS_OK);
    EXPECT_FALSE(apssim::axisState(1).moving);
    EXPECT_EQ(apssim::axisState(1).feedbackPos, 400.0);
}

TEST_F(ApsSimTest, StopsJogsAndPositions) {
    StartAxis();
    // Jog: |parameter 69| towards the side that parameter 65 names.
    ASSERT_EQ(APS_set_axis_param(1, APS_PRM_JOG_DIR, 1), APS_OK);
    ASSERT_EQ(APS_set_axis_param(1, APS_PRM_JOG_VEL, 500), APS_OK);
    ASSERT_EQ(APS_jog_start(1, 1), APS_OK);
    clock->advanceMs(1000);
    // Direction 1 is the negative side, and 500 counts/s are 0.5 counts per ms.
    EXPECT_DOUBLE_EQ(apssim::axisState(1).commandVel, -0.5);
    EXPECT_TRUE(apssim::axisState(1).jogging);

    // A smooth stop decelerates with parameter 7 (2500 counts/s²: 0.2 s from 500 counts/s).
    ASSERT_EQ(APS_set_axis_param_f(1, APS_PRM_STOP_DEC, 2500.0), APS_OK);
    ASSERT_EQ(APS_stop_move(1), APS_OK);
    clock->advanceMs(100);
    // The stop is checked on both sides of its 200 ms ramp: half the speed is left at 100 ms, and
    // at 250 ms the axis stands.
    EXPECT_TRUE(apssim::axisState(1).moving);
    clock->advanceMs(150);
    EXPECT_FALSE(apssim::axisState(1).moving);

    // The command position is fixed while moving; the feedback can be set at any time.
    ASSERT_EQ(APS_ptp(1, APS_OPT_PROFILE, 5000.0, nullptr), APS_OK);
    // The axis counts as moving from the call on, before the clock has advanced, so the command
    // position is locked at once.
    EXPECT_EQ(APS_set_command_f(1, 0.0), APS_ERR_STATE);
    ASSERT_EQ(APS_emg_stop(1), APS_OK);
    EXPECT_FALSE(apssim::axisState(1).moving) << "an emergency stop is immediate";
    ASSERT_EQ(APS_set_command_f(1, 100.0), APS_OK);
    ASSERT_EQ(APS_set_position_f(1, 90.0), APS_OK);
    double dErr = 0.0;
    // The error is command minus feedback, 100 - 90 = 10, and so positive when the feedback is the
    // lower one.
    ASSERT_EQ(APS_get_error_position_f(1, &dErr), APS_OK);
    EXPECT_DOUBLE_EQ(dErr, 10.0);
}

TEST_F(ApsSimTest, LimitSwitchesAlarmAndHomeSensorShowInTheIoWord) {
    StartAxis();
    apssim::setLimitSwitches(1, -50.0, 200.0);
    apssim::setHomeSensor(1, -5.0, 5.0);
    // The axis stands at 0 after the reset, inside the home sensor's window of -5 to 5.
    EXPECT_EQ(APS_motion_io_status(1), APS_STS_PRESENT | APS_MIO_SVON | APS_MIO_ORG);
    ASSERT_EQ(APS_ptp(1, APS_OPT_PROFILE, 1000.0, nullptr), APS_OK);
    clock->advanceMs(2000);
    // The target of 1000 lies behind the switch at 200. Standing there sets the positive limit
    // bit, and the home bit is gone because 200 is outside the window.
    EXPECT_EQ(apssim::axisState(1).feedbackPos, 200.0) << "stopped on the switch";
    EXPECT_EQ(APS_motion_io_status(1), APS_STS_PRESENT | APS_MIO_SVON | APS_MIO_PEL);

    apssim::setAlarm(1, true);
    // The alarm also switches the drive off, so the servo bit disappears while the limit bit
    // stays. The servo is refused as long as the alarm stands, so recovery means resetting first
    // and switching on second.
    EXPECT_EQ(APS_motion_io_status(1), APS_STS_PRESENT | APS_MIO_ALM | APS_MIO_PEL);
    EXPECT_EQ(APS_set_servo_on(1, 1), APS_ERR_STATE);
    ASSERT_EQ(APS_reset_field_bus_alarm(1), APS_OK);
    EXPECT_EQ(APS_set_servo_on(1, 1), APS_OK);
}

TEST_F(ApsSimTest, FailingGettersPoisonTheirOutputAndPlansFollowAxisAndBoard) {
    StartAxis();
    StartBoard(1);
    // The filter names first the unit and then the axis, and an empty field matches any. The read
    // of axis 2 neither fails nor uses up the single planned failure, which still waits for axis
    // 1.
    apssim::faults().failNext("APS_get_position_f", 1, -99, {std::nullopt, 1});
    double dPos = 3.0;
    EXPECT_EQ(APS_get_position_f(2, &dPos), APS_OK) << "another axis";
    EXPECT_EQ(dPos, 0.0);
    EXPECT_EQ(APS_get_position_f(1, &dPos), -99);
    // A failing getter overwrites its output, doubles with NaN and integers with the Poison value.
    // Code that ignores the return code then carries a conspicuous value instead of a plausible
    // old one.
    EXPECT_TRUE(std::isnan(dPos));
    int32_t nTorque = 3;
    // No board owns axis 40, so this error is the simulator's own and not a planned one; the
    // output is poisoned all the same.
    EXPECT_EQ(APS_get_actual_torque(40, &nTorque), APS_ERR_AXIS);
    EXPECT_EQ(nTorque, apssim::Poison{}.integer);

    // The unit of an axis call is the board that owns the axis.
    apssim::faults().failAlways("APS_set_servo_on", -7, {1, std::nullopt});
    EXPECT_EQ(APS_set_servo_on(1, 1), APS_OK);
    EXPECT_EQ(APS_set_servo_on(5, 1), -7);
    // A planned failure replaces the call's effect as well as its result.
    EXPECT_FALSE(apssim::axisState(5).servoOn);

    // On a status read the plan's code is the word.
    apssim::faults().failNext("APS_motion_status", 1, 0);
    // A planned word of 0 makes an existing axis look like one that cannot be read.
    EXPECT_EQ(APS_motion_status(1), 0);
}

TEST_F(ApsSimTest, ParametersKeepTheirHistoryAndFieldBusWritesTheirData) {
    StartAxis();
    ASSERT_EQ(APS_set_axis_param_f(1, APS_PRM_VEL, 123.5), APS_OK);
    EXPECT_EQ(APS_set_axis_param_f(1, APS_PRM_VEL, NAN), APS_ERR_PARAM);
    const auto writes = apssim::paramWrites(1);
    // Three writes from StartAxis and the 123.5 above make four; the refused NaN leaves no entry
    // and does not replace the stored value.
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_EQ(writes.back().param, APS_PRM_VEL);
    EXPECT_EQ(writes.back().value, 123.5);
    EXPECT_TRUE(writes.back().real);
    EXPECT_EQ(apssim::param(1, APS_PRM_VEL), 123.5);
    // A parameter that was never written has no value, which differs from a value of 0.
    EXPECT_EQ(apssim::param(1, APS_PRM_JERK), std::nullopt);

    int32_t nValue = 7000000;
    // The length is counted in bits, so 32 sends four bytes, lowest first: 7000000 is 0x006ACFC0
    // and goes out as C0 CF 6A 00.
    ASSERT_EQ(APS_set_field_bus_sdo(0, 0, 20, 0x6085, 0, &nValue, 32, 3000, 0), APS_OK);
    EXPECT_EQ(APS_set_field_bus_sdo(0, 0, 20, 0x6085, 0, nullptr, 32, 3000, 0), APS_ERR_PARAM);
    EXPECT_EQ(APS_set_field_bus_sdo(0, 0, 20, 0x6085, 0, &nValue, 0, 3000, 0), APS_ERR_PARAM);
    // The calls refused for a null pointer and for a length of 0 leave no write behind.
    ASSERT_EQ(apssim::sdoWrites().size(), 1u);
    EXPECT_EQ(apssim::sdoWrites()[0].data, (std::vector<uint8_t>{0xC0, 0xCF, 0x6A, 0x00}));
    EXPECT_EQ(apssim::journal().calls("APS_set_field_bus_sdo")[0].text(),
              "APS_set_field_bus_sdo(0, 0, 20, 24709, 0, C0 CF 6A 00, 32, 3000, 0) = 0");

    ASSERT_EQ(APS_set_field_bus_pdo(0, 0, 0x10, 2, 0xABCD), APS_OK);
    EXPECT_EQ(apssim::pdoWrites()[0].value, 0xABCDu);
    ASSERT_EQ(APS_set_field_bus_d_port_output(0, 0, 3, 1, 0x5A), APS_OK);
    EXPECT_EQ(apssim::digitalOutput(0, 3, 1), 0x5Au);
    apssim::setAnalogInput(0, 3, 2, 1.25);
    double dIn = 0.0;
    ASSERT_EQ(APS_get_field_bus_a_input(0, 0, 3, 2, &dIn), APS_OK);
    // The simulator hands the fraction on; cutting it to a whole number is the caller's business.
    EXPECT_EQ(dIn, 1.25);
}

TEST_F(ApsSimTest, TorqueMovesNeedTorqueControl) {
    StartAxis();
    EXPECT_EQ(APS_torque_move(1, 300, 5, 1, nullptr), APS_ERR_STATE);
    ASSERT_EQ(APS_set_command_control_mode(1, 1), APS_OK);
    uint8_t nMode = 0;
    ASSERT_EQ(APS_get_command_control_mode(1, &nMode), APS_OK);
    EXPECT_EQ(nMode, 1);
    apssim::setActualTorque(1, 40);
    int32_t nTorque = 0;
    ASSERT_EQ(APS_get_actual_torque(1, &nTorque), APS_OK);
    EXPECT_EQ(nTorque, 40);
    ASSERT_EQ(APS_torque_move(1, -300, 5, 1, nullptr), APS_OK);
    // The torque follows the command without any clock step, sign included, and replaces the 40
    // planted before.
    ASSERT_EQ(APS_get_actual_torque(1, &nTorque), APS_OK);
    EXPECT_EQ(nTorque, -300);

    apssim::setControlModeLocked(2, true);
    // A locked axis answers APS_OK and keeps its old mode, so only reading the mode back tells
    // whether the change took effect. nMode still holds 1 from axis 1, which means the 0 below
    // comes from that read.
    ASSERT_EQ(APS_set_command_control_mode(2, 1), APS_OK);
    ASSERT_EQ(APS_get_command_control_mode(2, &nMode), APS_OK);
    EXPECT_EQ(nMode, 0);
}

// The search shows the homing bit until its end, then the axis stands at the home position; a stop
// ends it where it is, the alarm ends it with the drive off, and a drive that is off never starts.
TEST_F(ApsSimTest, HomingSearchesUntilItsScriptedEnd) {
    StartAxis();
    ASSERT_EQ(APS_set_axis_param(1, APS_PRM_HOME_DIR, 1), APS_OK);
    ASSERT_EQ(APS_set_axis_param_f(1, APS_PRM_HOME_VEL, 200.0), APS_OK);
    ASSERT_EQ(APS_set_axis_param_f(1, APS_PRM_HOME_ACC, 2000.0), APS_OK);
    // The search ends after 500 ms, so the checks at 300 ms and 600 ms fall on either side of the
    // end.
    apssim::HomingScript script = apssim::HomingScript::After(500);
    script.homeCounts = 25.0;
    apssim::setHomingScript(1, script);
    ASSERT_EQ(APS_home_move(1), APS_OK);
    EXPECT_EQ(APS_motion_status(1), APS_STS_PRESENT | APS_MTS_HMV);
    EXPECT_EQ(APS_ptp(1, APS_OPT_PROFILE, 100.0, nullptr), APS_ERR_STATE) << "busy searching";
    clock->advanceMs(300);
    // With 200 counts/s and 2000 counts/s² the ramp takes 0.1 s and 10 counts, and 0.2 s of cruise
    // add 40. About -50 is expected, well past the bound.
    EXPECT_LT(apssim::axisState(1).feedbackPos, -20.0) << "towards the negative side";
    clock->advanceMs(300);
    EXPECT_EQ(APS_motion_status(1), APS_STS_PRESENT | APS_MTS_MDN);
    // The search was on the negative side, yet both positions take homeCounts at its end.
    EXPECT_EQ(apssim::axisState(1).feedbackPos, 25.0);
    EXPECT_EQ(apssim::axisState(1).commandPos, 25.0);

    apssim::setHomingScript(1, apssim::HomingScript::Never());
    ASSERT_EQ(APS_home_move(1), APS_OK);
    clock->advanceMs(100);
    ASSERT_EQ(APS_stop_move(1), APS_OK);
    clock->advanceMs(1000);
    // The done bit returns although no home was found, so by itself it does not prove a successful
    // homing.
    EXPECT_EQ(APS_motion_status(1), APS_STS_PRESENT | APS_MTS_MDN);
    EXPECT_LT(apssim::axisState(1).feedbackPos, 25.0) << "no home position after a stop";

    apssim::setHomingScript(1, apssim::HomingScript::AlarmAfter(50));
    ASSERT_EQ(APS_home_move(1), APS_OK);
    clock->advanceMs(100);
    // The alarm came at 50 ms. The missing servo bit shows that it switched the drive off, which
    // the next call depends on.
    EXPECT_EQ(APS_motion_io_status(1), APS_STS_PRESENT | APS_MIO_ALM);
    EXPECT_EQ(APS_motion_status(1), APS_STS_PRESENT | APS_MTS_MDN);

    ASSERT_EQ(APS_home_move(1), APS_OK) << "drive off: accepted";
    EXPECT_FALSE(apssim::axisState(1).homing);
}

// A line moves its axes from their command positions on one straight line, on the first axis's
// profile, and arrives together; a stop of several axes stops each.
TEST_F(ApsSimTest, LinesRunStraightOnTheFirstAxisProfile) {
    StartAxis();
    ASSERT_EQ(APS_set_servo_on(2, 1), APS_OK);
    const int32_t axes[] = {1, 2};
    const double targets[] = {300.0, -400.0};  // a path of 500 counts: 0.6 s
    double dTrans = 0.0;
    // None of the four refused calls may start an axis; if one did, the valid line below would
    // return APS_ERR_STATE.
    EXPECT_EQ(APS_line(2, axes, 0x1000, targets, &dTrans, nullptr), APS_ERR_PARAM);
    EXPECT_EQ(APS_line(0, axes, APS_OPT_LINE, targets, &dTrans, nullptr), APS_ERR_PARAM);
    const int32_t twice[] = {1, 1};
    EXPECT_EQ(APS_line(2, twice, APS_OPT_LINE, targets, &dTrans, nullptr), APS_ERR_PARAM);
    const int32_t otherBoard[] = {1, 5};
    // Axis 5 belongs to board 1, which this test never initialises.
    EXPECT_EQ(APS_line(2, otherBoard, APS_OPT_LINE, targets, &dTrans, nullptr), APS_ERR_NOT_INITIAL);

    ASSERT_EQ(APS_line(2, axes, APS_OPT_LINE, targets, &dTrans, nullptr), APS_OK);
    // The journal prints the option word in decimal, outputs with & and their value, and a missing
    // wait record as null.
    EXPECT_EQ(apssim::journal().last("APS_line")->text(),
              "APS_line(2, {1, 2}, 12544, {300, -400}, &0, null) = 0");
    EXPECT_EQ(APS_line(2, axes, APS_OPT_LINE, targets, &dTrans, nullptr), APS_ERR_STATE) << "moving";
    clock->advanceMs(300);
    // Half of the 0.6 s has passed and the speed profile is symmetrical, so 250 of the 500 counts
    // are done. Axis 2 has a share of -400/500 in the path, which gives -200.
    EXPECT_NEAR(apssim::axisState(2).commandPos, -200.0, 1.0) << "halfway at the half time";
    // The trigger is accepted during the running line and does not disturb it: both axes still
    // reach their targets.
    EXPECT_EQ(APS_move_trigger(2, axes), APS_OK);
    clock->advanceMs(400);
    EXPECT_EQ(apssim::axisState(1).feedbackPos, 300.0);
    EXPECT_EQ(apssim::axisState(2).feedbackPos, -400.0);

    const double back[] = {0.0, 0.0};
    ASSERT_EQ(APS_line(2, axes, APS_OPT_LINE, back, nullptr, nullptr), APS_OK);
    clock->advanceMs(100);
    ASSERT_EQ(APS_stop_move_multi(2, axes), APS_OK);
    clock->advanceMs(1000);
    EXPECT_FALSE(apssim::axisState(1).moving);
    EXPECT_FALSE(apssim::axisState(2).moving);
    // The target was 0, so a position above it shows that the axis was stopped on the way and had
    // not simply arrived.
    EXPECT_GT(apssim::axisState(1).feedbackPos, 0.0);

    // A drive that is off: accepted, and nothing moves.
    ASSERT_EQ(APS_set_servo_on(2, 0), APS_OK);
    ASSERT_EQ(APS_line(2, axes, APS_OPT_LINE, back, nullptr, nullptr), APS_OK);
    // Axis 1 has its drive on and is away from its target, yet it stays: one drive that is off
    // holds back the whole line.
    EXPECT_FALSE(apssim::axisState(1).moving);
}

}  // namespace
