#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/aps/ApsAxisFixture.h"

namespace {

using apstest::ApsAxisTest;
using apstest::kAxisNo;
using apstest::MakeApsServoRecord;
using apstest::TestApsAxis;
namespace apssim = orv::apssim;

TEST_F(ApsAxisTest, AxisStatusDecodesTheTwoCardWords) {
    apssim::faults().failNext("APS_motion_io_status", 1, 0x85);  // alarm, negative limit, drive on
    apssim::faults().failNext("APS_motion_status", 1, 0x20);     // motion done
    AxisStatus status;
    ASSERT_EQ(axis.GetAxisStatus(status), 0);
    EXPECT_TRUE(status.Alarm);
    EXPECT_TRUE(status.NegHardLimit);
    EXPECT_TRUE(status.ServoOn);
    EXPECT_FALSE(status.PosHardLimit);
    EXPECT_FALSE(status.Moving);
    EXPECT_TRUE(status.Homed) << "the other flags are copied as they stand";
    EXPECT_TRUE(axis.IsAlarm());
    EXPECT_FALSE(axis.IsFault());
    EXPECT_FALSE(axis.IsReady());

    // A word of 0 (absent axis, closed card) gives 25 and leaves the caller's record alone.
    for (const char* pWord : {"APS_motion_io_status", "APS_motion_status"}) {
        SCOPED_TRACE(pWord);
        apssim::faults().failNext(pWord, 1, 0);
        AxisStatus mine;
        mine.Ready = true;
        mine.MoveMode = 42;
        EXPECT_EQ(axis.GetAxisStatus(mine), ErrStatusRead);
        EXPECT_TRUE(mine.Ready);
        EXPECT_EQ(mine.MoveMode, 42);
    }
    card.Close();
    EXPECT_EQ(axis.GetAxisStatus(status), ErrStatusRead);
}

TEST_F(ApsAxisTest, SingleBitsAreReadFromTheCardEachTime) {
    apssim::setHomeSensor(kAxisNo, -1.0, 1.0);
    EXPECT_TRUE(axis.IsHomeSensorOn());
    EXPECT_TRUE(axis.IsServoOn());
    ASSERT_EQ(APS_set_servo_on(kAxisNo, 0), 0);
    EXPECT_FALSE(axis.IsServoOn());
    ASSERT_EQ(APS_set_position_f(kAxisNo, 500.0), 0);
    EXPECT_FALSE(axis.IsHomeSensorOn());
}

// A failing read is repeated at once, 11 calls at most; the last code counts, and the caller's
// value stays as it was, though the library wrote its poison into the read's own variable.
TEST_F(ApsAxisTest, FailingReadsAreRepeatedTenTimes) {
    struct Case {
        const char* pFunction;
        std::function<int(double&)> read;
        size_t nCallsOnSuccess = 11;
    };
    const std::vector<Case> cases = {
        {"APS_get_position_f", [&](double& v) { return axis.GetEncPos(v); }},
        {"APS_get_command_f", [&](double& v) { return axis.GetPrfPos(v); }},
        {"APS_get_command_velocity_f", [&](double& v) { return axis.GetPrfVel(v); }},
        {"APS_get_feedback_velocity_f", [&](double& v) { return axis.GetEncVel(v); }},
        {"APS_get_error_position_f", [&](double& v) { return axis.GetFollowErr(v); }},
        {"APS_get_actual_torque", [&](double& v) { return axis.GetTorque(v); }},
        {"APS_get_command_velocity_f", [&](double& v) { return axis.GetPrfAcc(v); }, 12},  // two reads
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pFunction);
        apssim::journal().clear();
        apssim::faults().failNext(c.pFunction, 10, -31);
        double dValue = 77.0;
        EXPECT_EQ(c.read(dValue), 0);
        EXPECT_EQ(dValue, 0.0);
        EXPECT_EQ(apssim::journal().count(c.pFunction), c.nCallsOnSuccess);

        apssim::journal().clear();
        apssim::faults().failNext(c.pFunction, 11, -32);
        dValue = 77.0;
        EXPECT_EQ(c.read(dValue), -32);
        EXPECT_EQ(dValue, 77.0);
        EXPECT_EQ(apssim::journal().count(c.pFunction), 11u);
    }
}

TEST_F(ApsAxisTest, ReadsConvertCountsToUserUnits) {
    record.InitialPosition = 5.0;
    ASSERT_EQ(APS_set_position_f(kAxisNo, 1000.0), 0);
    EXPECT_EQ(EncPos(), 15.0);
    double dPos = 0.0;
    ASSERT_EQ(axis.GetPrfPos(dPos), 0);
    EXPECT_EQ(dPos, 5.0);
    // The following error is a distance: no origin.
    double dErr = 0.0;
    ASSERT_EQ(axis.GetFollowErr(dErr), 0);
    EXPECT_EQ(dErr, -10.0);

    apssim::setActualTorque(kAxisNo, -37);
    double dTorque = 0.0;
    ASSERT_EQ(axis.GetTorque(dTorque), 0);
    EXPECT_EQ(dTorque, -37.0);

    // Jogging at 25000 counts/s, which the card reads as 25 counts/ms.
    ASSERT_EQ(axis.SetMoveMode(1), 0);
    ASSERT_EQ(axis.Jog(25000.0), 0);
    clock->advanceMs(1000);
    double dVel = 0.0;
    ASSERT_EQ(axis.GetPrfVel(dVel), 0);
    EXPECT_DOUBLE_EQ(dVel, 250.0);
    ASSERT_EQ(axis.GetEncVel(dVel), 0);
    EXPECT_DOUBLE_EQ(dVel, 250.0);
}

// Two velocity reads timed in microseconds; no time between them gives 0, not a division by 0.
TEST_F(ApsAxisTest, AccelerationsComeFromTwoTimedVelocityReads) {
    ASSERT_EQ(axis.SetMoveMode(1), 0);
    ASSERT_EQ(axis.Jog(25000.0), 0);
    clock->advanceMs(50);  // on the ramp of 1e5 counts/s² = 1000 mm/s²
    double dAcc = 0.0;
    ASSERT_EQ(axis.GetPrfAcc(dAcc), 0);
    EXPECT_NEAR(dAcc, 1000.0, 1e-6);
    ASSERT_EQ(axis.GetEncAcc(dAcc), 0);
    EXPECT_NEAR(dAcc, 1000.0, 1e-6);

    struct FrozenClock : orv::Clock {
        int64_t nowUs() override { return 5000000; }
        void sleepUs(int64_t) override {}
    } frozen;
    orv::setClock(&frozen);
    dAcc = 3.0;
    EXPECT_EQ(axis.GetPrfAcc(dAcc), 0);
    EXPECT_EQ(dAcc, 0.0);
    orv::setClock(&clock.get());
}

// An arrival completes a homing run in progress, and only that: it does not home an unhomed axis.
TEST_F(ApsAxisTest, ArrivalCompletesOnlyAHomingRunInProgress) {
    ServoAxisData other = MakeApsServoRecord(3);
    TestApsAxis fresh;
    ASSERT_EQ(fresh.Init(&other, nullptr), 0);
    ASSERT_EQ(fresh.ServoOn(), 0);
    EXPECT_TRUE(fresh.IsArrival()) << "standing at its target 0";
    EXPECT_FALSE(fresh.IsHomed());
    AxisStatus status;
    ASSERT_EQ(fresh.GetAxisStatus(status), 0);
    EXPECT_TRUE(status.Arrived);

    fresh.StartHomingRun();
    EXPECT_TRUE(fresh.IsArrival());
    EXPECT_TRUE(fresh.IsHomed());
    AxisHomeStatus home;
    ASSERT_EQ(fresh.GetHomeStatus(home), 0);
    EXPECT_TRUE(home.HomeDone);
    EXPECT_FALSE(home.HomeRunning);
    EXPECT_FALSE(home.HomeFailed);
    EXPECT_EQ(home.HomeResult, 0);

    // Outside the tolerance: not arrived, the home state as it was.
    ASSERT_EQ(APS_set_position_f(3, 20.0), 0);  // 0.2 mm from the target, tolerance 0.1
    EXPECT_FALSE(fresh.IsArrival());
    ASSERT_EQ(fresh.GetAxisStatus(status), 0);
    EXPECT_FALSE(status.Arrived);
    EXPECT_TRUE(status.Homed);

    // Moving, or a failing position read: not arrived either.
    ASSERT_EQ(axis.MoveAbs(10.0, 0.0), 0);
    EXPECT_FALSE(axis.IsArrival());
    EXPECT_TRUE(axis.IsMoving());
    clock->advanceMs(1000);
    apssim::faults().failNext("APS_get_position_f", 11, -1);
    EXPECT_FALSE(axis.IsArrival());
    EXPECT_TRUE(axis.IsArrival());
    EXPECT_FALSE(Status().Moving);
}

// The arrival window includes both its ends: 10 counts is the tolerance of 0.1 mm exactly.
TEST_F(ApsAxisTest, ArrivalIncludesTheToleranceOnBothSides) {
    ASSERT_EQ(axis.MoveAbs(20.0, 1000.0), 0);
    struct Case {
        double dCounts;
        bool bArrived;
    };
    for (const Case& c : {Case{1990.0, true}, Case{2010.0, true}, Case{1989.0, false}, Case{2011.0, false},
                          Case{2000.0, true}}) {
        SCOPED_TRACE(c.dCounts);
        ASSERT_EQ(APS_set_position_f(kAxisNo, c.dCounts), 0);
        EXPECT_EQ(axis.IsArrival(), c.bArrived);
        EXPECT_EQ(Status().Arrived, c.bArrived);
    }
}

// After APS_close an initialised axis passes the library's refusals up and changes no state of its
// own: nothing is called moving, on or stopped that the card did not take.
TEST_F(ApsAxisTest, AfterTheLibraryClosesTheAxisPassesItsRefusalsUp) {
    ASSERT_EQ(axis.MoveAbs(10.0, 1000.0), 0);
    ASSERT_TRUE(card.Close());
    apssim::journal().clear();
    double dValue = 7.0;
    EXPECT_EQ(axis.GetEncPos(dValue), APS_ERR_NOT_INITIAL);
    EXPECT_EQ(dValue, 7.0);
    EXPECT_EQ(apssim::journal().count("APS_get_position_f"), 11u);
    EXPECT_FALSE(axis.IsServoOn());
    EXPECT_FALSE(axis.IsArrival());

    EXPECT_EQ(axis.ServoOn(), APS_ERR_NOT_INITIAL);
    EXPECT_FALSE(axis.IsSoftLimitCheckOn());
    ASSERT_EQ(axis.SetSoftLimitCheck(true), 0);
    EXPECT_EQ(axis.MoveAbs(30.0, 0.0), APS_ERR_NOT_INITIAL);
    EXPECT_EQ(axis.MoveAbs(30.0, 1000.0), APS_ERR_NOT_INITIAL);
    double dTarget = 0.0;
    ASSERT_EQ(axis.GetTargetPos(dTarget), 0);
    EXPECT_EQ(dTarget, 10.0);
    EXPECT_EQ(axis.SetTargetVel(5.0), APS_ERR_NOT_INITIAL);
    double dVel = 0.0;
    ASSERT_EQ(axis.GetTargetVel(dVel), 0);
    EXPECT_EQ(dVel, 100.0);
    EXPECT_EQ(axis.SetPos(1.0), APS_ERR_NOT_INITIAL);
    EXPECT_EQ(axis.Stop(0), APS_ERR_NOT_INITIAL);
    AxisStatus status;
    EXPECT_EQ(axis.GetAxisStatus(status), ErrStatusRead);
    status = axis.StoredStatus();
    EXPECT_FALSE(status.Moving);
    EXPECT_FALSE(status.ServoOn);
    EXPECT_FALSE(status.Halted);
    EXPECT_FALSE(status.EmgStopped);
    EXPECT_TRUE(status.Arrived) << "as the last arrival left it";
}

}  // namespace
