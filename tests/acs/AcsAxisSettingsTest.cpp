#include <cmath>
#include <limits>

#include "tests/acs/AcsAxisFixture.h"

namespace acstest {
namespace {

using AcsAxisSettingsTest = AcsAxisTest;

TEST_F(AcsAxisSettingsTest, ServoOnAndOffFollowTheDriveAndLogTheirFailures) {
    EXPECT_TRUE(State().enabled);
    EXPECT_TRUE(axis.IsServoOn());
    ASSERT_EQ(axis.ServoOff(), 0);
    EXPECT_FALSE(State().enabled);
    EXPECT_FALSE(Status().ServoOn);
    EXPECT_FALSE(Status().SoftLimitCheck);  // a servo on does not set it again
    ASSERT_EQ(axis.ServoOn(), 0);
    EXPECT_FALSE(Status().SoftLimitCheck);

    acssim::faults().failNext("acsc_Disable", 1, 0);
    EXPECT_EQ(axis.ServoOff(), ErrGeneric);
    EXPECT_TRUE(Status().ServoOn);
    acssim::faults().failNext("acsc_Enable", 1, ACSC_CTRL_BAD_AXIS);
    EXPECT_EQ(axis.ServoOn(), ACSC_CTRL_BAD_AXIS);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"ErrorId(1) ACSAxis Fail to Servo off AX",
                                                     "ErrorId(2017) ACSAxis Fail to Servo On AX"}));

    // The drive switched off at the machine: IsServoOn reads it back.
    acssim::setEnabled(0, kAxisNo, false);
    EXPECT_FALSE(axis.IsServoOn());
    EXPECT_FALSE(Status().ServoOn);
}

TEST_F(AcsAxisSettingsTest, ClearFaultRefusesAMovingOrUnreadableAxisAfterSendingTheClear) {
    ASSERT_EQ(axis.SetMoveMode(1), 0);
    ASSERT_EQ(axis.Jog(10.0), 0);
    EXPECT_EQ(axis.ClearFault(), ErrMoving);
    EXPECT_EQ(acssim::journal().count("acsc_FaultClear"), 1u);
    ASSERT_EQ(axis.Stop(1), 0);

    acssim::faults().failNext("acsc_GetMotorState", 1, ACSC_ERR_INVALID_HANDLE);
    EXPECT_EQ(axis.ClearFault(), ErrMoving);
    EXPECT_TRUE(Status().Moving);  // an unreadable state counts as moving
    EXPECT_EQ(log.texts().back(), "ErrorId(16) ACSAxis Fail to Clear fault AX");
    EXPECT_EQ(axis.ClearFault(), 0);
    EXPECT_FALSE(Status().Moving);
}

TEST_F(AcsAxisSettingsTest, StopHaltsOrKillsAndKeepsTheFlagsOfTheLastStop) {
    ASSERT_EQ(axis.Stop(0), 0);
    EXPECT_TRUE(Status().Halted);
    EXPECT_FALSE(Status().EmgStopped);
    ASSERT_EQ(axis.Stop(1), 0);
    EXPECT_FALSE(Status().Halted);
    EXPECT_TRUE(Status().EmgStopped);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"acsc_Halt", "acsc_Kill"}));
    acssim::faults().failNext("acsc_Halt", 1, ACSC_CTRL_BAD_AXIS);
    EXPECT_EQ(axis.Stop(0), ACSC_CTRL_BAD_AXIS);
    EXPECT_TRUE(Status().EmgStopped);
}

TEST_F(AcsAxisSettingsTest, StopDecelerationsProgramTheKillOnlyWhenGiven) {
    ASSERT_EQ(axis.SetStopDec(100.0, 0.0), 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"acsc_SetDeceleration"}));
    EXPECT_EQ(State().deceleration, 1e5);
    ASSERT_EQ(axis.SetStopDec(100.0, 300.0), 0);
    EXPECT_EQ(State().killDeceleration, 3e5);

    // The kill ratio scales the record's kill deceleration (2000), the other one the maximum (500).
    ASSERT_EQ(axis.SetStopDecR(0.5, 0.25), 0);
    EXPECT_EQ(State().deceleration, 2.5e5);
    EXPECT_EQ(State().killDeceleration, 5e5);
    double dDec = 0.0, dAcc = 0.0;
    axis.GetTargetAccDec(dAcc, dDec);
    EXPECT_EQ(dDec, 400.0);  // the stop decelerations are not the move's profile
}

// Positions go out with the origin as 32-bit counts; profile values as whole counts in doubles,
// with no 32-bit limit. Nothing is sent for a value that gives no count.
TEST_F(AcsAxisSettingsTest, ValuesReachTheControllerAsTruncatedCounts) {
    record.InitialPosition = 10.0;
    record.PosScaleFactor = 10.0;
    ASSERT_EQ(axis.ZeroPos(), 0);
    EXPECT_EQ(acssim::journal().last("acsc_SetFPosition")->number(2), -100.0);
    EXPECT_EQ(acssim::journal().last("acsc_SetRPosition")->number(2), -100.0);

    record.InitialPosition = 0.0;
    record.PosScaleFactor = 1000.0;
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double kInf = std::numeric_limits<double>::infinity();
    const struct {
        const char* edge;
        double value;
        int result;
        double counts;  // what the register holds afterwards
    } cases[] = {
        {"a fraction of a count is cut", 1.9999e-3, 0, 1.0},
        {"a jerk beyond 32-bit counts", 2.6e7, 0, 2.6e10},
        {"not a number", kNaN, ErrGeneric, 2.6e10},
        {"infinity", kInf, ErrGeneric, 2.6e10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        EXPECT_EQ(axis.SetTargetJerk(c.value), c.result);
        EXPECT_EQ(State().jerk, c.counts);
    }
    double dJerk = 0.0;
    axis.GetTargetJerk(dJerk);
    EXPECT_EQ(dJerk, 2.6e7);

    acssim::journal().clear();
    EXPECT_EQ(axis.SetPos(3e6), ErrGeneric);  // 3e9 counts: beyond the 32-bit position range
    EXPECT_EQ(axis.SetEncPos(kNaN), ErrGeneric);
    EXPECT_EQ(acssim::journal().count(), 0u);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"ErrorId(1) ACSAxis Fail to Set Actual Position AX",
                                                     "ErrorId(1) ACSAxis Fail to Set Actual Position AX"}));
}

TEST_F(AcsAxisSettingsTest, SetPosStopsAtTheFirstFailingPositionWrite) {
    ASSERT_EQ(axis.SetPos(2.5), 0);
    EXPECT_EQ(State().feedbackPos, 2500.0);
    EXPECT_EQ(State().referencePos, 2500.0);
    acssim::faults().failNext("acsc_SetFPosition", 1, ACSC_CTRL_BAD_VALUE);
    acssim::journal().clear();
    EXPECT_EQ(axis.SetPos(1.0), ACSC_CTRL_BAD_VALUE);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"acsc_SetFPosition"}));
    acssim::faults().failNext("acsc_SetRPosition", 1, ACSC_CTRL_MOVING);
    EXPECT_EQ(axis.ZeroPos(), ACSC_CTRL_MOVING);
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{"ErrorId(2016) ACSAxis Fail to Set Actual Position AX",
                                        "ErrorId(2023) ACSAxis Fail to Set Profile Position 0 AX"}));
}

TEST_F(AcsAxisSettingsTest, RecordValuesAreRefusedWithALogWhereTheKindDoesNotFit) {
    EXPECT_EQ(axis.SetTolerance(0.05, 0.0), 0);
    EXPECT_EQ(axis.SetTolerance(0.06, 10.0), ErrAxisType);
    EXPECT_EQ(record.PositionTolerance, 0.06);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"ErrorId(14) ACSAxis Type is Wrong AX"}));

    // Both hardware limits on whatever is asked; nothing goes to the controller.
    ASSERT_EQ(axis.SetHardLimitEnable(false, false), 0);
    bool bNeg = false, bPos = false;
    axis.GetHardLimitEnable(bNeg, bPos);
    EXPECT_TRUE(bNeg && bPos);
    EXPECT_EQ(acssim::journal().count(), 0u);
}

TEST_F(AcsAxisSettingsTest, BufferVariablesAndProgramsGoThroughTheController) {
    acssim::declareReal(0, 4, "speed");
    acssim::declareInteger(0, -1, "count");
    ASSERT_EQ(axis.SetFloatBufferParameter(4, "speed", 2.5), 0);
    ASSERT_EQ(axis.SetIntegerBufferParameter(-1, "count", 9), 0);
    EXPECT_EQ(acssim::real(0, 4, "speed"), 2.5);
    double dValue = 0.0;
    int nValue = 0;
    ASSERT_EQ(axis.GetFloatBufferParameter(4, "speed", dValue), 0);
    ASSERT_EQ(axis.GetIntegerBufferParameter(-1, "count", nValue), 0);
    EXPECT_EQ(dValue, 2.5);
    EXPECT_EQ(nValue, 9);

    nValue = 5;
    EXPECT_EQ(axis.GetIntegerBufferParameter(4, "count", nValue), ACSC_CTRL_NO_VARIABLE);
    EXPECT_EQ(nValue, 5);
    acssim::loadPlainProgram(0, 6, 50);
    ASSERT_EQ(axis.RunBuffer(6), 0);
    EXPECT_EQ(axis.RunBuffer(6), ACSC_CTRL_BUFFER_RUNNING);
    ASSERT_EQ(axis.StopBuffer(6), 0);
    EXPECT_FALSE(acssim::bufferRunning(0, 6));
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{"ErrorId(2041) ACSAxis Fail to Get Integer Buffer Parameter AX",
                                        "ErrorId(2031) ACSAxis Fail to Run the Buffer AX"}));
}

}  // namespace
}  // namespace acstest
