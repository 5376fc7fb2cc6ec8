/*
 * Checks the calls that prepare an axis rather than move it: servo, faults, positions, modes,
 * stops, profile, tolerances, soft limits and field bus writes. A call has up to three effects, on
 * the card, on the values the axis keeps and on the record, and the tests compare these with the
 * result code. Their common rule is the order: values and kind are tested before the card is
 * called, and a kept value changes after the card has accepted it. Modes are the exception, since
 * the requested one is stored even when refused. Armed faults show how far a sequence got.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tests/aps/ApsAxisFixture.h"
#include "tests/support/fakes/FakeAxis.h"

namespace {

using apstest::ApsAxisTest;
using apstest::Calls;
using apstest::kAxisNo;
using apstest::MakeApsForcerRecord;
using apstest::TestApsAxis;
namespace apssim = orv::apssim;
using Writes = std::vector<std::pair<int, double>>;

TEST_F(ApsAxisTest, ServoOnAndOffAskTheDriveFirst) {
    // On already: no enabling call, flags set.
    ASSERT_EQ(axis.ServoOn(), 0);
    // The whole journal is compared, so the single status read proves that a drive which is
    // already on gets no second enable. Both flags must be set on this path too, not just after a
    // real enable.
    EXPECT_EQ(Calls(), std::vector<std::string>{"APS_motion_io_status"});
    EXPECT_TRUE(Status().ServoOn);
    EXPECT_TRUE(axis.IsSoftLimitCheckOn());

    ASSERT_EQ(axis.ServoOff(), 0);
    EXPECT_FALSE(State().servoOn);
    EXPECT_FALSE(axis.IsSoftLimitCheckOn());
    // The second ServoOff finds the drive off and sends nothing but the status read, the mirror of
    // the first case.
    apssim::journal().clear();
    ASSERT_EQ(axis.ServoOff(), 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"APS_motion_io_status"});

    // A refused enable clears both flags; a refused disable leaves them.
    apssim::faults().failNext("APS_set_servo_on", 1, -20);
    // ServoOff cleared the check flag above. It is set by hand so that the refused enable has
    // something to clear; otherwise the test would pass without any effect.
    ASSERT_EQ(axis.SetSoftLimitCheck(true), 0);
    EXPECT_EQ(axis.ServoOn(), -20);
    EXPECT_FALSE(axis.IsSoftLimitCheckOn());
    ASSERT_EQ(axis.ServoOn(), 0);
    // After a refused disable the drive is still on, so soft-limit checking must stay on with it.
    // Clearing the flag here would leave a powered axis without its limits.
    apssim::faults().failNext("APS_set_servo_on", 1, -21);
    EXPECT_EQ(axis.ServoOff(), -21);
    EXPECT_TRUE(axis.IsSoftLimitCheckOn());
    EXPECT_TRUE(axis.IsServoOn());
}

TEST_F(ApsAxisTest, ClearFaultResetsTheDriveAlarmUnlessMoving) {
    apssim::setAlarm(kAxisNo, true);
    EXPECT_TRUE(Status().Alarm);
    ASSERT_EQ(axis.ClearFault(), 0);
    EXPECT_FALSE(axis.IsAlarm());
    EXPECT_FALSE(State().alarm);

    ASSERT_EQ(axis.ServoOn(), 0);
    ASSERT_EQ(axis.MoveAbs(10.0, 0.0), 0);
    apssim::journal().clear();
    // The move runs with time-out 0 and the clock has not been advanced to its end, so the axis is
    // still moving. The refusal comes before the card, and the alarm reset is not sent.
    EXPECT_EQ(axis.ClearFault(), ErrMoving);
    EXPECT_EQ(apssim::journal().count("APS_reset_field_bus_alarm"), 0u);
    // One second is more than the move needs, so the next ClearFault gets past the motion test and
    // the card's own code comes back.
    clock->advanceMs(1000);
    apssim::faults().failNext("APS_reset_field_bus_alarm", 1, -3);
    EXPECT_EQ(axis.ClearFault(), -3);
}

TEST_F(ApsAxisTest, HardLimitEnablesAreAlwaysBothOn) {
    ASSERT_EQ(axis.SetHardLimitEnable(false, false), 0);
    // Both start as false, the values just requested, so that a getter which writes nothing cannot
    // pass. The setter reports success but changes nothing and makes no card call.
    bool bNeg = false, bPos = false;
    ASSERT_EQ(axis.GetHardLimitEnable(bNeg, bPos), 0);
    EXPECT_TRUE(bNeg && bPos);
    EXPECT_EQ(apssim::journal().count(), 0u);
}

TEST_F(ApsAxisTest, PositionsAreSetInCountsFromTheOrigin) {
    record.InitialPosition = 5.0;
    ASSERT_EQ(axis.Stop(1), 0);
    ASSERT_EQ(axis.SetPos(7.5), 0);
    // (7.5 - 5) x 100 = 250 counts for command and feedback alike. SetEncPos then gives (6 - 5) x
    // 100 = 100, and ZeroPos makes the present place position 0, which is -500 counts from an
    // origin at 5.
    EXPECT_EQ(State().commandPos, 250.0);
    EXPECT_EQ(State().feedbackPos, 250.0);
    ASSERT_EQ(axis.SetEncPos(6.0), 0);
    EXPECT_EQ(State().feedbackPos, 100.0);
    ASSERT_EQ(axis.ZeroPos(), 0);
    EXPECT_EQ(State().commandPos, -500.0);

    // A refused command position ends SetPos before the feedback is touched.
    apssim::faults().failNext("APS_set_command_f", 1, -4);
    EXPECT_EQ(axis.SetPos(9.0), -4);
    EXPECT_EQ(State().feedbackPos, -500.0);
    EXPECT_EQ(axis.SetPrfPos(std::nan("")), ErrGeneric);
}

// Mode 7 switches the drive to torque control and must read it back; the value stays stored.
TEST_F(ApsAxisTest, SetMoveModeStoresTheModeAndConfirmsForceControl) {
    struct Case {
        int nMode;
        int nResult;
        size_t nCalls;
    };
    // Modes 0, 1 and 6 are stored without any card call. Mode 7 takes two, the switch and the
    // read-back. The invalid 8 and -1 are refused, yet GetMoveMode returns them afterwards.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{6, 0, 0}, Case{7, 0, 2}, Case{8, ErrMoveMode, 0},
                          Case{-1, ErrMoveMode, 0}}) {
        SCOPED_TRACE(c.nMode);
        apssim::journal().clear();
        EXPECT_EQ(axis.SetMoveMode(c.nMode), c.nResult);
        EXPECT_EQ(apssim::journal().count(), c.nCalls);
        // 99 is none of the modes tried, so a getter that leaves its output untouched is noticed.
        int nMode = 99;
        ASSERT_EQ(axis.GetMoveMode(nMode), 0);
        EXPECT_EQ(nMode, c.nMode);
    }
    // The modes after 7 made no card call, so the drive is still in torque control although the
    // axis has left that mode. The stored mode is now -1, which is why the move below is refused
    // before the card.
    EXPECT_EQ(State().controlMode, 1);
    EXPECT_EQ(axis.MoveAbs(1.0, 0.0), ErrMoveMode);
    EXPECT_TRUE(axis.SetPTPMode(true));
    EXPECT_EQ(axis.MoveAbs(1.0, 0.0), APS_ERR_STATE)
        << "point-to-point mode makes no card call: the drive stays in torque control";
}

TEST_F(ApsAxisTest, ForceControlThatIsNotConfirmedGivesMoveModeError) {
    // The drive stays in position control.
    apssim::setControlModeLocked(kAxisNo, true);
    // The switching call itself succeeds here and only the read-back shows that the drive did not
    // follow, so its success alone is no confirmation.
    EXPECT_EQ(axis.SetMoveMode(7), ErrMoveMode);
    int nMode = 0;
    ASSERT_EQ(axis.GetMoveMode(nMode), 0);
    EXPECT_EQ(nMode, 7);

    // The read-back fails: whatever it left in the byte, here the confirming 1, says nothing.
    apssim::setControlModeLocked(kAxisNo, false);
    apssim::Poison poison;
    // The byte is filled with the very value that would confirm torque control. Code that looked
    // at it without testing the return code first would report success for a failed read.
    poison.byte = 1;
    apssim::setPoison(poison);
    apssim::faults().failNext("APS_get_command_control_mode", 1, -9);
    EXPECT_EQ(axis.SetMoveMode(7), ErrMoveMode);

    // When the switch is refused outright there is nothing to confirm, and the card's code is
    // returned instead of the mode error.
    apssim::faults().failNext("APS_set_command_control_mode", 1, -10);
    EXPECT_EQ(axis.SetMoveMode(7), -10);
}

TEST_F(ApsAxisTest, StopChoosesSmoothOrEmergencyAndKeepsFlagsOnFailure) {
    ASSERT_EQ(axis.Stop(0), 0);
    EXPECT_EQ(Calls().back(), "APS_stop_move");
    EXPECT_TRUE(Status().Halted);
    // Both 0 and 2 are stops, but 2 goes out as the emergency call. The two flags exclude each
    // other: the emergency stop clears the Halted set by the smooth one.
    ASSERT_EQ(axis.Stop(2), 0);
    EXPECT_EQ(Calls().back(), "APS_emg_stop");
    AxisStatus status = Status();
    EXPECT_TRUE(status.EmgStopped);
    EXPECT_FALSE(status.Halted);

    // The flags describe the last stop the card accepted. A smooth stop that fails must therefore
    // leave EmgStopped set and Halted clear.
    apssim::faults().failNext("APS_stop_move", 1, -5);
    EXPECT_EQ(axis.Stop(0), -5);
    status = Status();
    EXPECT_TRUE(status.EmgStopped);
    EXPECT_FALSE(status.Halted);
}

TEST_F(ApsAxisTest, StopDecelerationGoesToParameterSevenAsAWholeCount) {
    // The second argument has no influence: with 0, 123 or -5 the card receives the same single
    // value. 2.345 x 100 = 234.5 is cut to 234 and goes through the integer call, hence real is
    // false.
    for (double dKill : {0.0, 123.0, -5.0}) {
        ASSERT_EQ(axis.SetStopDec(2.345, dKill), 0);
        EXPECT_EQ(apssim::paramWrites(kAxisNo).back().param, 7);
        EXPECT_EQ(apssim::paramWrites(kAxisNo).back().value, 234.0);
        EXPECT_FALSE(apssim::paramWrites(kAxisNo).back().real);
    }
    // The record keeps the value as given, not the 2.34 that the whole counts amount to.
    EXPECT_EQ(record.StopDeceleration, 2.345);
    // Half of the maximum 1000 is 500, sent as 50000 counts. The record receives the resulting
    // deceleration and not the ratio.
    ASSERT_EQ(axis.SetStopDecR(0.5, 9.0), 0);
    EXPECT_EQ(apssim::param(kAxisNo, 7), 50000.0);
    EXPECT_EQ(record.StopDeceleration, 500.0);

    apssim::faults().failNext("APS_set_axis_param", 1, -6);
    EXPECT_EQ(axis.SetStopDec(1.0, 0.0), -6);
    EXPECT_EQ(record.StopDeceleration, 500.0);
    EXPECT_EQ(axis.SetStopDec(1e30, 0.0), ErrGeneric) << "the card takes an int";
}

// Each setter writes its parameter in whole counts and keeps the value as the target profile.
TEST_F(ApsAxisTest, TargetSettersWriteTheirParameterAndKeepTheTarget) {
    ASSERT_EQ(axis.SetTargetVel(12.345), 0);
    ASSERT_EQ(axis.SetTargetAccDec(20.0, 30.0), 0);
    ASSERT_EQ(axis.SetTargetJerk(40.0), 0);
    ASSERT_EQ(axis.SetTargetVelR(0.5), 0);
    ASSERT_EQ(axis.SetTargetAccDecR(0.1, 0.2), 0);
    ASSERT_EQ(axis.SetTargetJerkR(0.25), 0);
    // The first four are the plain values times 100, the fraction cut off. The others are ratios
    // of the maxima 100, 1000 and 10000: 0.25 of the jerk is 2500 units, or 250000 counts. Unlike
    // in a ratio move, these ratios are not squared or cubed.
    EXPECT_EQ(NewParamWrites(), (Writes{{36, 1234},
                                        {33, 2000},
                                        {34, 3000},
                                        {361, 4000},
                                        {36, 5000},
                                        {33, 10000},
                                        {34, 20000},
                                        {361, 250000}}));
    double dVel = 0, dAcc = 0, dDec = 0, dJerk = 0;
    ASSERT_EQ(axis.GetTargetVel(dVel), 0);
    ASSERT_EQ(axis.GetTargetAccDec(dAcc, dDec), 0);
    ASSERT_EQ(axis.GetTargetJerk(dJerk), 0);
    // The ratio setters ran last, so the target holds their results in units; the ratios
    // themselves are not kept.
    EXPECT_EQ(std::vector<double>({dVel, dAcc, dDec, dJerk}),
              std::vector<double>({50.0, 100.0, 200.0, 2500.0}));

    // A failing deceleration write keeps the acceleration it wrote; nothing goes out for NaN.
    apssim::faults().failOnCall("APS_set_axis_param_f", 2, -7);
    EXPECT_EQ(axis.SetTargetAccDec(1.0, 2.0), -7);
    ASSERT_EQ(axis.GetTargetAccDec(dAcc, dDec), 0);
    EXPECT_EQ(std::make_pair(dAcc, dDec), std::make_pair(1.0, 200.0));
    apssim::journal().clear();
    EXPECT_EQ(axis.SetTargetVel(std::nan("")), ErrGeneric);
    EXPECT_EQ(axis.SetTargetJerk(std::numeric_limits<double>::infinity()), ErrGeneric);
    EXPECT_EQ(apssim::journal().count(), 0u);
}

// The kind word 1 or 3 refuses every profile setter, maximum and move with 14 (the top speed with
// 5), before the card; the word 2 refuses none of them.
TEST_F(ApsAxisTest, TheKindWordOneOrThreeRefusesProfileAndMaxima) {
    double a = 0, b = 0;
    const std::vector<std::pair<const char*, std::function<int()>>> refused = {
        {"SetTargetVel", [&] { return axis.SetTargetVel(1.0); }},
        {"SetTargetVelR", [&] { return axis.SetTargetVelR(0.5); }},
        {"SetTargetAccDec", [&] { return axis.SetTargetAccDec(1.0, 1.0); }},
        {"SetTargetAccDecR", [&] { return axis.SetTargetAccDecR(0.5, 0.5); }},
        {"SetTargetJerk", [&] { return axis.SetTargetJerk(1.0); }},
        {"SetTargetJerkR", [&] { return axis.SetTargetJerkR(0.5); }},
        {"SetStopDec", [&] { return axis.SetStopDec(1.0, 1.0); }},
        {"SetStopDecR", [&] { return axis.SetStopDecR(0.5, 0.5); }},
        {"GetMaxAccDec", [&] { return axis.GetMaxAccDec(a, b); }},
        {"GetMaxJerk", [&] { return axis.GetMaxJerk(a); }},
        {"MoveAbs", [&] { return axis.MoveAbs(1.0, 0.0); }},
        {"MoveAbsR", [&] { return axis.MoveAbsR(1.0, 0.5, 0.0); }},
    };
    // Kept apart because reading the top speed answers with a code of its own, and ChangeVelR,
    // which needs that speed, passes the same one on.
    const std::vector<std::pair<const char*, std::function<int()>>> refusedWithFive = {
        {"GetMaxVel", [&] { return axis.GetMaxVel(a); }},
        {"ChangeVelR", [&] { return axis.ChangeVelR(0.5); }},
    };
    // The word 2 comes last as the counter-check: the same calls must then succeed, so the
    // refusals before are due to the word and not to the arguments or the state of the axis.
    for (int nWord : {1, 3, 2}) {
        SCOPED_TRACE(nWord);
        AxisTypeWordTestAccess::Set(axis, nWord);
        const bool bRefused = nWord != 2;
        for (const auto& c : refused) {
            SCOPED_TRACE(c.first);
            if (bRefused) apssim::journal().clear();
            const int nRet = c.second();
            if (bRefused) {
                EXPECT_EQ(nRet, ErrAxisType);
                EXPECT_EQ(apssim::journal().count(), 0u);
            } else {
                EXPECT_EQ(nRet, 0);
            }
        }
        for (const auto& c : refusedWithFive) {
            SCOPED_TRACE(c.first);
            EXPECT_EQ(c.second(), bRefused ? ErrAxisTypeMaxima : 0);
        }
        // With word 2 the list really starts moves, which return without waiting; the stop ends
        // them. For 1 and 3 nothing has started, and the stop must still succeed.
        ASSERT_EQ(axis.Stop(1), 0);
    }
}

// An operation of several values checks every one before its first call to the card: one that is
// refused (not finite, beyond the counts a double holds, beyond a limit, or a move refused as a
// whole) sends none of the others, and the target profile, the target and the record stay.
TEST_F(ApsAxisTest, ARefusedValueSendsNoneOfTheOthers) {
    const double kInf = std::numeric_limits<double>::infinity();
    const double kNaN = std::nan("");
    ASSERT_EQ(axis.SetSoftLimitEnable(true, true), 0);
    struct Case {
        const char* name;
        std::function<int()> call;
        int nResult;
        // Defaults to the point-to-point mode, so a row names a mode only where it needs jogging.
        int nMoveMode = 0;
    };
    // Most rows pair a good value with a bad one, so an early write of the good one would show.
    // The large numbers are finite in units and overflow later: 1e307 x 100 exceeds the largest
    // double, about 1.8e308. A ratio of 1e305 gives 1e308 units, still finite, but not its counts.
    // For the move with ratio 1e101 only the jerk overflows: 1e303 x 10000 = 1e307 units, then
    // 1e309 counts, so the velocity and acceleration must have been held back.
    const Case cases[] = {
        {"deceleration infinite", [&] { return axis.SetTargetAccDec(1.0, kInf); }, ErrGeneric},
        {"acceleration NaN", [&] { return axis.SetTargetAccDec(kNaN, 1.0); }, ErrGeneric},
        {"deceleration beyond a double in counts", [&] { return axis.SetTargetAccDec(1.0, 1e307); },
         ErrGeneric},
        {"deceleration ratio beyond counts", [&] { return axis.SetTargetAccDecR(0.5, 1e305); }, ErrGeneric},
        {"ratio move, target NaN", [&] { return axis.MoveAbsR(kNaN, 0.5, 0.0); }, ErrGeneric},
        {"ratio move, target beyond the limit", [&] { return axis.MoveAbsR(150.0, 0.5, 0.0); },
         ErrPosSoftLimit},
        {"ratio move, target below the limit", [&] { return axis.MoveAbsR(-150.0, 0.5, 0.0); },
         ErrNegSoftLimit},
        {"ratio move in jog mode", [&] { return axis.MoveAbsR(10.0, 0.5, 0.0); }, ErrMoveMode, 1},
        {"ratio move, jerk beyond counts", [&] { return axis.MoveAbsR(10.0, 1e101, 0.0); }, ErrGeneric},
        {"ratio move, ratio NaN", [&] { return axis.MoveAbsR(10.0, kNaN, 0.0); }, ErrGeneric},
        {"relative ratio move beyond the limit", [&] { return axis.MoveRelR(150.0, 0.5, 0.0); },
         ErrPosSoftLimit},
        {"relative ratio move, ratio infinite", [&] { return axis.MoveRelR(1.0, kInf, 0.0); }, ErrGeneric},
        {"SetPos NaN", [&] { return axis.SetPos(kNaN); }, ErrGeneric},
        {"SetPos beyond a double in counts", [&] { return axis.SetPos(1e307); }, ErrGeneric},
        {"SetEncPos infinite", [&] { return axis.SetEncPos(kInf); }, ErrGeneric},
        {"move target NaN", [&] { return axis.MoveAbs(kNaN, 0.0); }, ErrGeneric},
        {"move target infinite", [&] { return axis.MoveAbs(kInf, 0.0); }, ErrGeneric},
        {"move time-out infinite", [&] { return axis.MoveAbs(10.0, kInf); }, ErrGeneric},
        {"move time-out NaN", [&] { return axis.MoveAbs(10.0, kNaN, 10.0); }, ErrGeneric},
        {"move check position NaN", [&] { return axis.MoveAbs(10.0, 100.0, kNaN); }, ErrGeneric},
        {"relative distance NaN", [&] { return axis.MoveRel(kNaN, 0.0); }, ErrGeneric},
        {"relative time-out infinite", [&] { return axis.MoveRel(1.0, kInf); }, ErrGeneric},
        {"relative check offset NaN", [&] { return axis.MoveRel(1.0, 100.0, kNaN); }, ErrGeneric},
        {"ChangeVel NaN", [&] { return axis.ChangeVel(kNaN); }, ErrGeneric},
        {"ChangeVel infinite", [&] { return axis.ChangeVel(-kInf); }, ErrGeneric},
        {"SetStopDec NaN", [&] { return axis.SetStopDec(kNaN, 0.0); }, ErrGeneric},
        {"SetStopDecR infinite", [&] { return axis.SetStopDecR(kInf, 0.0); }, ErrGeneric},
        {"Jog NaN", [&] { return axis.Jog(kNaN); }, ErrGeneric, 1},
    };
    // Collects what a refused call could change without the card noticing: the four profile
    // values, the target and the stop deceleration in the record. Two such snapshots can be
    // compared as a whole.
    const auto profile = [&] {
        double dVel = 0, dAcc = 0, dDec = 0, dJerk = 0, dTarget = 0;
        EXPECT_EQ(axis.GetTargetVel(dVel), 0);
        EXPECT_EQ(axis.GetTargetAccDec(dAcc, dDec), 0);
        EXPECT_EQ(axis.GetTargetJerk(dJerk), 0);
        EXPECT_EQ(axis.GetTargetPos(dTarget), 0);
        return std::vector<double>{dVel, dAcc, dDec, dJerk, dTarget, record.StopDeceleration};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode is set before the snapshot and before the journal is cleared, so that preparing
        // a row is not taken for an effect of the refused call.
        ASSERT_EQ(axis.SetMoveMode(c.nMoveMode), 0);
        const std::vector<double> before = profile();
        apssim::journal().clear();
        EXPECT_EQ(c.call(), c.nResult);
        // The relative forms read the feedback; nothing else reaches the card.
        for (const std::string& strCall : Calls()) EXPECT_EQ(strCall, "APS_get_position_f");
        EXPECT_EQ(NewParamWrites(), Writes{});
        EXPECT_EQ(profile(), before);
    }
}

TEST_F(ApsAxisTest, ToleranceAndSoftLimitsLiveInTheRecord) {
    // The tolerance is stored although the call reports an error: the nonzero settling time is
    // what gets refused, not the first value. With 0 as the second argument the same call
    // succeeds.
    EXPECT_EQ(axis.SetTolerance(0.5, 2.0), ErrAxisType) << "a servo has no settling time";
    EXPECT_EQ(record.PositionTolerance, 0.5);
    EXPECT_EQ(axis.SetTolerance(0.5, 0.0), 0);
    ASSERT_EQ(axis.SetSoftLimit(-10.0, 250.0), 0);
    double dNeg = 0, dPos = 0, dRange = 0;
    ASSERT_EQ(axis.GetSoftLimit(dNeg, dPos, dRange), 0);
    // The third output is the travel between the limits, 250 - (-10) = 260.
    EXPECT_EQ(std::vector<double>({dNeg, dPos, dRange}), std::vector<double>({-10.0, 250.0, 260.0}));
}

TEST_F(ApsAxisTest, FieldBusWritesGoToTheRecordsCard) {
    uint16_t nWord = 0x1234;
    // The length is given in bits: 16 make two bytes, sent with the low byte first, so 0x1234
    // arrives as 0x34, 0x12. The module 20 is not an argument; it belongs to the axis.
    ASSERT_EQ(axis.SetSDO(0x2000, 3, &nWord, 16, 500), 0);
    const auto sdo = apssim::sdoWrites();
    ASSERT_EQ(sdo.size(), 1u);
    EXPECT_EQ(sdo[0].module, 20);
    EXPECT_EQ(sdo[0].index, 0x2000);
    EXPECT_EQ(sdo[0].subIndex, 3);
    EXPECT_EQ(sdo[0].data, (std::vector<uint8_t>{0x34, 0x12}));
    EXPECT_EQ(sdo[0].timeoutMs, 500);

    // Nothing to read from: refused before the library.
    apssim::journal().clear();
    // A null pointer and a length of 0 are both refused by the axis itself, and the journal
    // confirms that no call was made with them.
    EXPECT_EQ(axis.SetSDO(0x2000, 3, nullptr, 16, 500), ErrGeneric);
    EXPECT_EQ(axis.SetSDO(0x2000, 3, &nWord, 0, 500), ErrGeneric);
    EXPECT_EQ(apssim::journal().count(), 0u);

    ASSERT_EQ(axis.SetPDO(7, 8, 99u), 0);
    EXPECT_EQ(apssim::pdoWrites().back().value, 99u);
    EXPECT_EQ(apssim::journal().last("APS_set_field_bus_pdo")->text(),
              "APS_set_field_bus_pdo(0, 0, 7, 8, 99) = 0");
}

// A forcer record has no ControlAxisData part: whatever would read or write one is refused first.
TEST_F(ApsAxisTest, AForcerIsRefusedBeforeAnyCallThatNeedsLimitsOrMaxima) {
    ForcerAxisData forcer = MakeApsForcerRecord(5);
    TestApsAxis force;
    ASSERT_EQ(force.Init(&forcer, nullptr), 0);
    apssim::journal().clear();
    double a = 0, b = 0, c = 0;
    // The braces run all these calls, from left to right, before the loop body starts, so the
    // journal count after the loop covers the whole list. Some of them need no maximum, such as
    // ChangeVel and SetPrfPos, and are refused for this kind all the same.
    for (int nRet :
         {force.SetStopDec(1.0, 0.0), force.SetStopDecR(1.0, 0.0), force.SetTargetVelR(1.0),
          force.SetTargetAccDecR(1.0, 1.0), force.SetTargetJerkR(1.0), force.GetMaxVel(a),
          force.GetMaxAccDec(a, b), force.GetMaxJerk(a), force.ChangeVelR(1.0), force.ChangeVel(1.0),
          force.SetSoftLimit(1.0, 2.0), force.GetSoftLimit(a, b, c), force.SetTolerance(1.0, 0.0),
          force.GetTolerance(a, b), force.SetPrfPos(1.0), force.GetPrfPos(a), force.GetEncVel(a),
          force.GetFollowErr(a), force.SetSoftLimitEnable(true, true)}) {
        EXPECT_EQ(nRet, ErrAxisType);
    }
    EXPECT_EQ(apssim::journal().count(), 0u);
    // The moves without a kind test still reach the card.
    EXPECT_EQ(force.SetTargetVel(2.0), 0);
    EXPECT_EQ(apssim::param(5, 36), 20.0);
}

}  // namespace
