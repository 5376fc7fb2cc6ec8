/*
 * Drives an axis's servo, stop, profile, position, limit and buffer calls against a simulated
 * controller. Results are compared from several sides: the controller's registers through State(),
 * the flags and targets the axis keeps, the journal of library calls and the log. Faults are armed
 * with failNext just before the call they must hit and are used up by it, so the order of
 * statements matters. The record is edited in place between calls, and the axis works with the new
 * values at its next call. Many tests also rely on the profile that was programmed before their
 * body starts, such as an acceleration of 5e5 counts.
 */
#include <cmath>
#include <functional>
#include <limits>

#include "tests/acs/AcsAxisFixture.h"
#include "tests/support/fakes/FakeAxis.h"

namespace acstest {
namespace {

using AcsAxisSettingsTest = AcsAxisTest;

TEST_F(AcsAxisSettingsTest, ServoOnAndOffFollowTheDriveAndLogTheirFailures) {
    EXPECT_TRUE(State().enabled);
    EXPECT_TRUE(axis.IsServoOn());
    // The fixture hands over an axis that is already on, so the off path comes first. Switching
    // off clears SoftLimitCheck as well as ServoOn.
    ASSERT_EQ(axis.ServoOff(), 0);
    EXPECT_FALSE(State().enabled);
    EXPECT_FALSE(Status().ServoOn);
    EXPECT_FALSE(Status().SoftLimitCheck);  // a servo on does not set it again
    ASSERT_EQ(axis.ServoOn(), 0);
    EXPECT_FALSE(Status().SoftLimitCheck);

    // An error code of 0 stands for a library call that fails without giving a reason. The axis
    // then answers ErrGeneric, logged as ErrorId(1), and keeps ServoOn as it was.
    acssim::faults().failNext("acsc_Disable", 1, 0);
    EXPECT_EQ(axis.ServoOff(), ErrGeneric);
    EXPECT_TRUE(Status().ServoOn);
    // A code other than 0 is passed on unchanged, both as the result and in the log line, where it
    // shows as 2017.
    acssim::faults().failNext("acsc_Enable", 1, ACSC_CTRL_BAD_AXIS);
    EXPECT_EQ(axis.ServoOn(), ACSC_CTRL_BAD_AXIS);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"ErrorId(1) ACSAxis Fail to Servo off AX",
                                                     "ErrorId(2017) ACSAxis Fail to Servo On AX"}));

    // The drive switched off at the machine: IsServoOn reads it back.
    acssim::setEnabled(0, kAxisNo, false);
    EXPECT_FALSE(axis.IsServoOn());
    EXPECT_FALSE(Status().ServoOn);

    // A state that cannot be read counts as off, and is stored so, while the drive is on.
    acssim::setEnabled(0, kAxisNo, true);
    // This read puts the stored flag back to true, so the failing read below is what turns it off
    // again.
    ASSERT_TRUE(axis.IsServoOn());
    // One failure is enough, because this state read is not retried the way the position reads
    // are. With a retry the second attempt would succeed and the answer would be true.
    acssim::faults().failNext("acsc_GetAxisState", 1, ACSC_ERR_INVALID_HANDLE);
    EXPECT_FALSE(axis.IsServoOn());
    EXPECT_FALSE(Status().ServoOn);
    // State() looks at the simulated drive itself, so it still shows the drive on while the axis's
    // flag says off.
    EXPECT_TRUE(State().enabled);
}

TEST_F(AcsAxisSettingsTest, ClearFaultRefusesAMovingOrUnreadableAxisAfterSendingTheClear) {
    ASSERT_EQ(axis.SetMoveMode(1), 0);
    ASSERT_EQ(axis.Jog(10.0), 0);
    // The clear goes out first and the motion check follows, so ErrMoving does not mean that
    // nothing was sent: the journal already holds one acsc_FaultClear.
    EXPECT_EQ(axis.ClearFault(), ErrMoving);
    EXPECT_EQ(acssim::journal().count("acsc_FaultClear"), 1u);
    // With the jog killed, the next refusal can come only from the state read that fails.
    ASSERT_EQ(axis.Stop(1), 0);

    acssim::faults().failNext("acsc_GetMotorState", 1, ACSC_ERR_INVALID_HANDLE);
    EXPECT_EQ(axis.ClearFault(), ErrMoving);
    EXPECT_TRUE(Status().Moving);  // an unreadable state counts as moving
    EXPECT_EQ(log.texts().back(), "ErrorId(16) ACSAxis Fail to Clear fault AX");
    // The armed failure is used up, so the motor state is read again, the clear is accepted and
    // the Moving flag is corrected.
    EXPECT_EQ(axis.ClearFault(), 0);
    EXPECT_FALSE(Status().Moving);
}

// Argument 0 goes out as acsc_Halt and sets Halted, argument 1 as acsc_Kill and sets EmgStopped. A
// stop that succeeds clears the flag of the other kind.
TEST_F(AcsAxisSettingsTest, StopHaltsOrKillsAndKeepsTheFlagsOfTheLastStop) {
    ASSERT_EQ(axis.Stop(0), 0);
    EXPECT_TRUE(Status().Halted);
    EXPECT_FALSE(Status().EmgStopped);
    ASSERT_EQ(axis.Stop(1), 0);
    EXPECT_FALSE(Status().Halted);
    EXPECT_TRUE(Status().EmgStopped);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"acsc_Halt", "acsc_Kill"}));
    // The refused halt changes neither flag, so EmgStopped still tells of the kill before it.
    acssim::faults().failNext("acsc_Halt", 1, ACSC_CTRL_BAD_AXIS);
    EXPECT_EQ(axis.Stop(0), ACSC_CTRL_BAD_AXIS);
    EXPECT_TRUE(Status().EmgStopped);
}

TEST_F(AcsAxisSettingsTest, StopDecelerationsProgramTheKillOnlyWhenGiven) {
    // A second value of 0 means that no kill deceleration is given, so only one call is made. The
    // first value goes out as 100 x 1000 = 1e5 counts.
    ASSERT_EQ(axis.SetStopDec(100.0, 0.0), 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"acsc_SetDeceleration"}));
    EXPECT_EQ(State().deceleration, 1e5);
    ASSERT_EQ(axis.SetStopDec(100.0, 300.0), 0);
    EXPECT_EQ(State().killDeceleration, 3e5);

    // The kill ratio scales the record's kill deceleration (2000), the other one the maximum (500).
    ASSERT_EQ(axis.SetStopDecR(0.5, 0.25), 0);
    // The deceleration is 0.5 x 500 x 1000 = 2.5e5 counts and the kill deceleration 0.25 x 2000 x
    // 1000 = 5e5 counts.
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
    // Position 0 with its origin at 10 and 10 counts per unit becomes (0 - 10) x 10 = -100 counts,
    // written to both the feedback and the reference position.
    ASSERT_EQ(axis.ZeroPos(), 0);
    EXPECT_EQ(acssim::journal().last("acsc_SetFPosition")->number(2), -100.0);
    EXPECT_EQ(acssim::journal().last("acsc_SetRPosition")->number(2), -100.0);

    // Back to no origin and 1000 counts per unit, on which the counts in the table rest: 1.9999e-3
    // gives 1.9999, cut to 1.
    record.InitialPosition = 0.0;
    record.PosScaleFactor = 1000.0;
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double kInf = std::numeric_limits<double>::infinity();
    // The rows share one register and must stay in this order: the two refused values expect the
    // 2.6e10 that the row before them left there.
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
    // The kept target is the last value that was accepted; the refused ones did not replace it.
    EXPECT_EQ(dJerk, 2.6e7);

    acssim::journal().clear();
    // 3e6 x 1000 = 3e9 is above 2147483647, the largest signed 32-bit number. The jerk of 2.6e10
    // counts passed because profile values have no such limit.
    EXPECT_EQ(axis.SetPos(3e6), ErrGeneric);  // 3e9 counts: beyond the 32-bit position range
    EXPECT_EQ(axis.SetEncPos(kNaN), ErrGeneric);
    EXPECT_EQ(acssim::journal().count(), 0u);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"ErrorId(1) ACSAxis Fail to Set Actual Position AX",
                                                     "ErrorId(1) ACSAxis Fail to Set Actual Position AX"}));
}

// SetPos writes the feedback position first and the reference position second. When the first
// write fails, its code is returned and the second is not tried, which the single journal entry
// shows.
TEST_F(AcsAxisSettingsTest, SetPosStopsAtTheFirstFailingPositionWrite) {
    ASSERT_EQ(axis.SetPos(2.5), 0);
    EXPECT_EQ(State().feedbackPos, 2500.0);
    EXPECT_EQ(State().referencePos, 2500.0);
    acssim::faults().failNext("acsc_SetFPosition", 1, ACSC_CTRL_BAD_VALUE);
    acssim::journal().clear();
    EXPECT_EQ(axis.SetPos(1.0), ACSC_CTRL_BAD_VALUE);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"acsc_SetFPosition"}));
    // Here the feedback write is let through and only the reference write fails. ZeroPos returns
    // that code and logs it under a text of its own, so the log tells which of the two writes was
    // refused.
    acssim::faults().failNext("acsc_SetRPosition", 1, ACSC_CTRL_MOVING);
    EXPECT_EQ(axis.ZeroPos(), ACSC_CTRL_MOVING);
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{"ErrorId(2016) ACSAxis Fail to Set Actual Position AX",
                                        "ErrorId(2023) ACSAxis Fail to Set Profile Position 0 AX"}));
}

TEST_F(AcsAxisSettingsTest, RecordValuesAreRefusedWithALogWhereTheKindDoesNotFit) {
    EXPECT_EQ(axis.SetTolerance(0.05, 0.0), 0);
    // The first value is stored before the second is judged, so the call that returns ErrAxisType
    // has still put 0.06 in the record. A second value of 0, as in the call above, is let through.
    EXPECT_EQ(axis.SetTolerance(0.06, 10.0), ErrAxisType);
    EXPECT_EQ(record.PositionTolerance, 0.06);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"ErrorId(14) ACSAxis Type is Wrong AX"}));

    // Both hardware limits on whatever is asked; nothing goes to the controller.
    ASSERT_EQ(axis.SetHardLimitEnable(false, false), 0);
    // Both start as false, so the two trues can only have been written by the getter.
    bool bNeg = false, bPos = false;
    axis.GetHardLimitEnable(bNeg, bPos);
    EXPECT_TRUE(bNeg && bPos);
    EXPECT_EQ(acssim::journal().count(), 0u);
}

TEST_F(AcsAxisSettingsTest, BufferVariablesAndProgramsGoThroughTheController) {
    // The number after the controller's is the program buffer; -1 stands for a variable that
    // belongs to no buffer.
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

    // "count" was declared under -1, so it is not found in buffer 4. The 5 shows that a failed
    // read leaves the caller's variable alone.
    nValue = 5;
    EXPECT_EQ(axis.GetIntegerBufferParameter(4, "count", nValue), ACSC_CTRL_NO_VARIABLE);
    EXPECT_EQ(nValue, 5);
    acssim::loadPlainProgram(0, 6, 50);
    ASSERT_EQ(axis.RunBuffer(6), 0);
    // The program from the call above is still running, and the controller refuses a second start.
    // The axis passes the code on and does not restart the buffer.
    EXPECT_EQ(axis.RunBuffer(6), ACSC_CTRL_BUFFER_RUNNING);
    ASSERT_EQ(axis.StopBuffer(6), 0);
    EXPECT_FALSE(acssim::bufferRunning(0, 6));
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{"ErrorId(2041) ACSAxis Fail to Get Integer Buffer Parameter AX",
                                        "ErrorId(2031) ACSAxis Fail to Run the Buffer AX"}));
}

// The record's maxima, read as they stand; the kind word 1 or 3 refuses them with a log line.
TEST_F(AcsAxisSettingsTest, TheMaximaGettersGiveTheRecordsValuesUnlessTheKindWordRefuses) {
    // These differ from the values the axis was set up with, so the getters must read the record
    // at the time of the call.
    record.MaximumVelocity = 40.0;
    record.MaximumAcceleration = 300.0;
    record.MaximumJerk = 3000.0;
    for (int nWord : {0, 1, 2, 3}) {
        SCOPED_TRACE(nWord);
        log.clear();
        // This sets the word inside the axis; the record's own AxisType field stays as it is.
        AxisTypeWordTestAccess::Set(axis, nWord);
        const bool bRefused = nWord == 1 || nWord == 3;
        const int nExpected = bRefused ? ErrAxisType : 0;
        // The -1.0 values stay in place when a getter refuses, which shows that nothing is written
        // on that path.
        double dVel = -1.0, dAcc = -1.0, dDec = -1.0, dJerk = -1.0;
        EXPECT_EQ(axis.GetMaxVel(dVel), nExpected);
        EXPECT_EQ(axis.GetMaxAccDec(dAcc, dDec), nExpected);
        EXPECT_EQ(axis.GetMaxJerk(dJerk), nExpected);
        EXPECT_EQ(dVel, bRefused ? -1.0 : 40.0);
        EXPECT_EQ(dAcc, bRefused ? -1.0 : 300.0);
        EXPECT_EQ(dDec, bRefused ? -1.0 : 300.0);  // the acceleration stands for both
        EXPECT_EQ(dJerk, bRefused ? -1.0 : 3000.0);
        // Three getters are called in each pass, so a refusing word gives three equal lines. The
        // log is emptied at the top of the pass to keep the count per word.
        EXPECT_EQ(log.texts(), bRefused ? std::vector<std::string>(3, "ErrorId(14) ACSAxis Type is Wrong AX")
                                        : std::vector<std::string>{});
    }
    AxisTypeWordTestAccess::Set(axis, 0);
    EXPECT_EQ(acssim::journal().count(), 0u);
}

// Each setter sends its value in counts, then keeps it in the target profile; the ratio forms are
// linear in their ratios. The kind word 1 or 3 refuses them all, silently, before any call.
TEST_F(AcsAxisSettingsTest, ProfileSettersSendCountsKeepTheTargetAndHonourTheKindWord) {
    // Reads the profile back through the axis's getters, so each row checks what the axis keeps as
    // well as what the registers hold.
    const auto target = [&] {
        TargetProfile t;
        axis.GetTargetVel(t.TargetVel);
        axis.GetTargetAccDec(t.TargetAcc, t.TargetDec);
        axis.GetTargetJerk(t.TargetJerk);
        return t;
    };
    // Each row states the whole profile, and the rows build on one another: a setter changes its
    // own columns and the rest must be as the rows before left them. SetTargetVelR(0.25) gives
    // 0.25 x 50 = 12.5, or 1.25e4 counts, and the later rows expect that velocity unchanged.
    const struct Case {
        const char* setter;
        std::function<int()> call;
        double velocity, acceleration, deceleration, jerk;  // registers afterwards, counts
        double targetVel, targetAcc, targetDec, targetJerk;
    } cases[] = {
        {"SetTargetVel", [&] { return axis.SetTargetVel(20.0); }, 2e4, 5e5, 4e5, 5e6, 20.0, 500.0, 400.0,
         5000.0},
        {"SetTargetVelR", [&] { return axis.SetTargetVelR(0.25); }, 1.25e4, 5e5, 4e5, 5e6, 12.5, 500.0, 400.0,
         5000.0},
        {"SetTargetAccDec", [&] { return axis.SetTargetAccDec(100.0, 200.0); }, 1.25e4, 1e5, 2e5, 5e6, 12.5,
         100.0, 200.0, 5000.0},
        {"SetTargetAccDecR", [&] { return axis.SetTargetAccDecR(0.5, 0.25); }, 1.25e4, 2.5e5, 1.25e5, 5e6,
         12.5, 250.0, 125.0, 5000.0},
        {"SetTargetJerk", [&] { return axis.SetTargetJerk(1000.0); }, 1.25e4, 2.5e5, 1.25e5, 1e6, 12.5, 250.0,
         125.0, 1000.0},
        {"SetTargetJerkR", [&] { return axis.SetTargetJerkR(0.5); }, 1.25e4, 2.5e5, 1.25e5, 2.5e6, 12.5,
         250.0, 125.0, 2500.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setter);
        ASSERT_EQ(c.call(), 0);
        const acssim::AxisState st = State();
        EXPECT_EQ(st.velocity, c.velocity);
        EXPECT_EQ(st.acceleration, c.acceleration);
        EXPECT_EQ(st.deceleration, c.deceleration);
        EXPECT_EQ(st.jerk, c.jerk);
        const TargetProfile t = target();
        EXPECT_EQ(t.TargetVel, c.targetVel);
        EXPECT_EQ(t.TargetAcc, c.targetAcc);
        EXPECT_EQ(t.TargetDec, c.targetDec);
        EXPECT_EQ(t.TargetJerk, c.targetJerk);
    }

    for (int nWord : {1, 2, 3}) {
        SCOPED_TRACE(nWord);
        AxisTypeWordTestAccess::Set(axis, nWord);
        acssim::journal().clear();
        // Word 2 is accepted like word 0, so only 1 and 3 are refused.
        const int nExpected = nWord == 2 ? 0 : ErrAxisType;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.setter);
            EXPECT_EQ(c.call(), nExpected);
        }
        // Eight calls for six setters: the four that take one value make one call each, and the
        // two that take an acceleration and a deceleration make two each.
        EXPECT_EQ(acssim::journal().count(), nWord == 2 ? 8u : 0u);
    }
    // The loop ends with word 3, which would refuse the call below before it reached the armed
    // failure.
    AxisTypeWordTestAccess::Set(axis, 0);
    EXPECT_TRUE(log.texts().empty());

    // A controller that refuses the deceleration leaves the acceleration sent and kept.
    acssim::faults().failNext("acsc_SetDeceleration", 1, ACSC_CTRL_BAD_VALUE);
    EXPECT_EQ(axis.SetTargetAccDec(300.0, 350.0), ACSC_CTRL_BAD_VALUE);
    EXPECT_EQ(target().TargetAcc, 300.0);
    // 125 is what SetTargetAccDecR left in the pass with word 2: 0.25 x 500. The acceleration goes
    // out first, so it is already changed when the deceleration is refused.
    EXPECT_EQ(target().TargetDec, 125.0);
    EXPECT_EQ(State().acceleration, 3e5);
    EXPECT_EQ(State().deceleration, 1.25e5);
}

// A setter of several values checks them all first: the one it refuses keeps the other from the
// controller as well.
TEST_F(AcsAxisSettingsTest, ASetterOfSeveralValuesThatRefusesOneSendsNone) {
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double kInf = std::numeric_limits<double>::infinity();
    // Some rows pass finite values that overflow only when scaled: 1e307 x 1000 is beyond the
    // largest double, about 1.8e308, and so is 1e305 x 2000 x 1000. The good value comes first in
    // some rows and second in others, so a setter that sent one value before checking the other
    // would show in the journal.
    const struct {
        const char* edge;
        std::function<int()> call;
    } cases[] = {
        {"SetTargetAccDec, the deceleration infinite", [&] { return axis.SetTargetAccDec(1.0, kInf); }},
        {"SetTargetAccDec, the acceleration not a number", [&] { return axis.SetTargetAccDec(kNaN, 1.0); }},
        {"SetTargetAccDec, a deceleration whose counts overflow",
         [&] { return axis.SetTargetAccDec(1.0, 1e307); }},
        {"SetTargetAccDecR, the deceleration ratio not a number",
         [&] { return axis.SetTargetAccDecR(0.5, kNaN); }},
        {"SetStopDec, the kill deceleration infinite", [&] { return axis.SetStopDec(1.0, kInf); }},
        {"SetStopDec, the deceleration not a number", [&] { return axis.SetStopDec(kNaN, 1.0); }},
        {"SetStopDecR, the kill ratio not a number", [&] { return axis.SetStopDecR(0.5, kNaN); }},
        {"SetStopDecR, a kill ratio whose counts overflow", [&] { return axis.SetStopDecR(0.5, 1e305); }},
        {"SetSoftLimit, the positive limit not a number", [&] { return axis.SetSoftLimit(-5.0, kNaN); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        EXPECT_EQ(c.call(), ErrGeneric);
    }
    EXPECT_EQ(acssim::journal().count(), 0u);
    // The registers and targets must still hold the profile from before the loop: 500, 400 and
    // 2000, times 1000 in counts.
    const acssim::AxisState st = State();
    EXPECT_EQ(st.acceleration, 5e5);
    EXPECT_EQ(st.deceleration, 4e5);
    EXPECT_EQ(st.killDeceleration, 2e6);
    double dAcc = 0.0, dDec = 0.0;
    axis.GetTargetAccDec(dAcc, dDec);
    EXPECT_EQ(dAcc, 500.0);
    EXPECT_EQ(dDec, 400.0);
    // The -5.0 was a usable limit, but it was not stored because its partner was refused.
    EXPECT_EQ(record.NegCmdLimit, -100.0);
}

// The record guard reads the record's AxisType field, not the kind of record it is: a servo
// record marked as a forcer is refused as a forcer is.
TEST_F(AcsAxisSettingsTest, TheRecordGuardRefusesAServoRecordWhoseTypeFieldIsOne) {
    // Only the record's field changes, after the axis was bound to it. SetMoveMode is not under
    // this guard and still succeeds.
    record.AxisType = 1;
    ASSERT_EQ(axis.SetMoveMode(1), 0);
    // The getter rows share these variables. They are checked once after the loop, where the 3.0
    // shows that no refused getter wrote to dValue or dOther.
    double dValue = 3.0, dOther = 3.0, dRange = 3.0;
    const struct {
        const char* operation;
        std::function<int()> call;
    } cases[] = {
        {"SetSoftLimitEnable", [&] { return axis.SetSoftLimitEnable(false, false); }},
        {"SetSoftLimit", [&] { return axis.SetSoftLimit(-1.0, 1.0); }},
        {"GetSoftLimit", [&] { return axis.GetSoftLimit(dValue, dOther, dRange); }},
        {"SetTolerance", [&] { return axis.SetTolerance(0.5, 0.0); }},
        {"GetTolerance", [&] { return axis.GetTolerance(dValue, dOther); }},
        {"SetPrfPos", [&] { return axis.SetPrfPos(1.0); }},
        {"SetEncPos", [&] { return axis.SetEncPos(1.0); }},
        {"GetEncPos", [&] { return axis.GetEncPos(dValue); }},
        {"GetPrfVel", [&] { return axis.GetPrfVel(dValue); }},
        {"GetEncAcc", [&] { return axis.GetEncAcc(dValue); }},
        {"GetTargetVel", [&] { return axis.GetTargetVel(dValue); }},
        {"Jog", [&] { return axis.Jog(1.0); }},
        {"JogR", [&] { return axis.JogR(0.5); }},
        {"ChangeVel", [&] { return axis.ChangeVel(1.0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        EXPECT_EQ(c.call(), ErrAxisType);
    }
    EXPECT_EQ(dValue, 3.0);
    EXPECT_EQ(dOther, 3.0);
    EXPECT_EQ(record.PosCmdLimit, 100.0);
    EXPECT_EQ(record.PositionTolerance, 0.01);
    bool bNeg = false, bPos = false;
    axis.GetSoftLimitEnable(bNeg, bPos);
    // The refused SetSoftLimitEnable(false, false) left both limits on.
    EXPECT_TRUE(bNeg && bPos);
    EXPECT_EQ(acssim::journal().count(), 0u);
    // Fourteen operations are refused but only three of them log it; the others just return the
    // code.
    EXPECT_EQ(log.texts(), std::vector<std::string>(3, "ErrorId(14) ACSAxis Type is Wrong AX"));
    record.AxisType = 0;
}

}  // namespace
}  // namespace acstest
