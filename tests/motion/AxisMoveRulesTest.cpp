/*
 * Pins down when an axis refuses a move and what a refusal or an accepted move leaves in its
 * status, target and settings. The tests work on a fake axis that starts homed with limits of -100
 * and 100 and 100 counts per unit. Its journal records the calls that reach the controller, which
 * tells a refusal made beforehand from a command that was sent. Most moves pass a time-out of 0,
 * so they return without waiting for arrival. Settings stay on the axis between calls, so the
 * order of the steps inside a test matters.
 */
#include <functional>
#include <ostream>

#include "tests/motion/AxisFixture.h"

namespace {

using orv::fake::FakeAxis;

struct LimitCase {
    const char* szName;
    bool bCheck;    // SoftLimitCheck
    bool bEnables;  // both per-direction enables
    double dTarget;
    int nResult;
    bool bPosFlag;  // PosSoftLimit afterwards
    bool bNegFlag;  // NegSoftLimit afterwards
};

// GoogleTest prints a parameter through this operator, so a failing row shows its name instead of
// raw bytes.
std::ostream& operator<<(std::ostream& os, const LimitCase& c) {
    return os << c.szName;
}

// AxisTest already brings in the ::testing::Test base, so just the parameter interface is added;
// TestWithParam would bring a second one.
class SoftLimitTable : public AxisTest, public ::testing::WithParamInterface<LimitCase> {};

// PositionTolerance 1.0 widens the limits -100 / 100 by 0.05.
TEST_P(SoftLimitTable, AbsoluteMoveTestsTheWidenedLimits) {
    const LimitCase& c = GetParam();
    ASSERT_EQ(axis.SetSoftLimitCheck(c.bCheck), 0);
    ASSERT_EQ(axis.SetSoftLimitEnable(c.bEnables, c.bEnables), 0);
    EXPECT_EQ(axis.MoveAbs(c.dTarget, 0.0), c.nResult);
    AxisStatus status;
    ASSERT_EQ(axis.GetAxisStatus(status), 0);
    EXPECT_EQ(status.PosSoftLimit, c.bPosFlag);
    EXPECT_EQ(status.NegSoftLimit, c.bNegFlag);
    // A refused move must not reach the controller at all, so the journal has one command for an
    // accepted row and none otherwise.
    EXPECT_EQ(axis.Journal()->Count("MoveAbs"), c.nResult == 0 ? 1u : 0u);
}

// The rows sit on both sides of each widened limit: 100.05 still passes and 100.06 is refused, and
// likewise below zero. The last three go far outside to show that either switch alone lifts the
// test. Row names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoftLimitTable,
    ::testing::Values(LimitCase{"PosInsideWidened", true, true, 100.05, 0, false, false},
                      LimitCase{"PosBeyond", true, true, 100.06, ErrPosSoftLimit, true, false},
                      LimitCase{"NegInsideWidened", true, true, -100.05, 0, false, false},
                      LimitCase{"NegBeyond", true, true, -100.06, ErrNegSoftLimit, false, true},
                      LimitCase{"CheckingOff", false, true, 500.0, 0, false, false},
                      LimitCase{"EnablesOff", true, false, 500.0, 0, false, false},
                      LimitCase{"EnablesOffNeg", true, false, -500.0, 0, false, false}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return info.param.szName; });

TEST_F(AxisTest, LaterPassingMoveClearsTheLimitFlag) {
    ASSERT_EQ(axis.MoveAbs(100.06, 0.0), ErrPosSoftLimit);
    // A limit refusal does not cost the axis its homed state.
    ASSERT_TRUE(axis.IsHomed());
    AxisStatus status;
    axis.GetAxisStatus(status);
    ASSERT_TRUE(status.PosSoftLimit);
    // A move refused at the negative side has passed the positive test and cleared its flag.
    ASSERT_EQ(axis.MoveAbs(-100.06, 0.0), ErrNegSoftLimit);
    axis.GetAxisStatus(status);
    EXPECT_FALSE(status.PosSoftLimit);
    EXPECT_TRUE(status.NegSoftLimit);
    ASSERT_EQ(axis.MoveAbs(50.0, 0.0), 0);
    axis.GetAxisStatus(status);
    EXPECT_FALSE(status.PosSoftLimit);
    EXPECT_FALSE(status.NegSoftLimit);
}

// A side whose test is off does not refuse, so a flag left from an earlier refusal must go: it
// would be a false lamp in the status display.
TEST_F(AxisTest, FlagClearsWhenItsSideIsNoLongerTested) {
    // Each entry turns off the positive-side test in its own way. The second argument of
    // SetSoftLimitEnable is the positive direction, so (true, false) leaves the negative side
    // tested.
    const std::pair<const char*, std::function<void()>> switches[] = {
        {"enable off", [&] { axis.SetSoftLimitEnable(true, false); }},
        {"checking off", [&] { axis.SetSoftLimitCheck(false); }},
    };
    for (const auto& [pName, switchOff] : switches) {
        SCOPED_TRACE(pName);
        // Both switches go back on in each round, because the previous round left one of them off
        // and the first move would then pass.
        ASSERT_EQ(axis.SetSoftLimitEnable(true, true), 0);
        ASSERT_EQ(axis.SetSoftLimitCheck(true), 0);
        ASSERT_EQ(axis.MoveAbs(100.06, 0.0), ErrPosSoftLimit);
        switchOff();
        ASSERT_EQ(axis.MoveAbs(100.06, 0.0), 0);
        AxisStatus status;
        axis.GetAxisStatus(status);
        EXPECT_FALSE(status.PosSoftLimit);
    }
}

TEST_F(AxisTest, AbsoluteMoveGuardsComeInOrder) {
    // Every guard fails at once; lifting them one by one shows their order: 9, 14, 3, limits.
    ASSERT_EQ(axis.SetMoveMode(5), 0);
    AxisTypeWordTestAccess::Set(axis, 3);
    // The second axis is never homed. With a bad type, mode and target as well, it still answers
    // ErrNotHomed, which puts homing ahead of the other guards.
    FakeAxis unhomed;
    ServoAxisData unhomedRecord = MakeServoRecord();
    ASSERT_EQ(unhomed.Init(&unhomedRecord, nullptr), 0);
    AxisTypeWordTestAccess::Set(unhomed, 1);
    ASSERT_EQ(unhomed.SetMoveMode(5), 0);
    EXPECT_EQ(unhomed.MoveAbs(500.0, 0.0), ErrNotHomed);

    EXPECT_EQ(axis.MoveAbs(500.0, 0.0), ErrAxisType);
    // With the type valid again, mode 5 is the next obstacle, and after that the target of 500
    // fails on the limit.
    AxisTypeWordTestAccess::Set(axis, 0);
    EXPECT_EQ(axis.MoveAbs(500.0, 0.0), ErrMoveMode);
    ASSERT_EQ(axis.SetMoveMode(0), 0);
    EXPECT_EQ(axis.MoveAbs(500.0, 0.0), ErrPosSoftLimit);
    EXPECT_EQ(axis.MoveAbs(50.0, 0.0), 0);
}

TEST_F(AxisTest, ForcerRecordIsRefusedAtTheLimitTest) {
    ForcerAxisData forcer;
    forcer.AxisType = 1;
    forcer.PosScaleFactor = 1.0;
    FakeAxis forcerAxis;
    ASSERT_EQ(forcerAxis.Init(&forcer, nullptr), 0);
    // Homing has to succeed first, otherwise MoveAbs would end at ErrNotHomed before it looks at
    // the record.
    ASSERT_EQ(forcerAxis.GoHome(1000.0), 0);
    EXPECT_EQ(forcerAxis.MoveAbs(1.0, 0.0), ErrAxisType);
    EXPECT_EQ(forcerAxis.Journal()->Count("MoveAbs"), 0u);
}

TEST_F(AxisTest, MoveModeIsStoredBeforeItIsTested) {
    for (int nMode : {8, -1}) {
        // The call reports an error yet keeps the bad mode, so absolute and relative moves are
        // refused until a valid mode is set.
        EXPECT_EQ(axis.SetMoveMode(nMode), ErrMoveMode);
        int nRead = 0;
        ASSERT_EQ(axis.GetMoveMode(nRead), 0);
        EXPECT_EQ(nRead, nMode);
        EXPECT_EQ(axis.MoveAbs(10.0, 0.0), ErrMoveMode);
        EXPECT_EQ(axis.MoveRel(1.0, 0.0), ErrMoveMode);
    }
    EXPECT_EQ(axis.SetMoveMode(0), 0);
    EXPECT_EQ(axis.MoveAbs(10.0, 0.0), 0);
    ASSERT_EQ(axis.SetMoveMode(8), ErrMoveMode);
    // SetPTPMode(true) replaces the stored 8 with 0, so it also brings the axis out of an invalid
    // mode.
    EXPECT_TRUE(axis.SetPTPMode(true));
    EXPECT_EQ(axis.MoveAbs(20.0, 0.0), 0);
    // Being storable is not the same as allowing a move: modes 1 and 5 are accepted here, but
    // MoveAbs refuses them under the default rules.
    for (int nMode = 0; nMode <= 7; ++nMode) EXPECT_EQ(axis.SetMoveMode(nMode), 0) << nMode;
}

TEST_F(AxisTest, SetPTPModeSwitchesBetweenPointToPointAndCoordinated) {
    int nMode = -1;
    // The false result is not a failure: the mode has changed to 5.
    EXPECT_FALSE(axis.SetPTPMode(false));
    axis.GetMoveMode(nMode);
    EXPECT_EQ(nMode, 5);
    EXPECT_TRUE(axis.SetPTPMode(true));
    axis.GetMoveMode(nMode);
    EXPECT_EQ(nMode, 0);
}

TEST_F(AxisTest, JogModeIsAcceptedOnlyWhereTheRulesSaySo) {
    ASSERT_EQ(axis.SetMoveMode(1), 0);
    EXPECT_EQ(axis.MoveAbs(10.0, 0.0), ErrMoveMode);
    FakeAxis::AbsMoveRules gtsRules;
    gtsRules.bAllowJogMode = true;
    axis.SetAbsMoveRules(gtsRules);
    EXPECT_EQ(axis.MoveAbs(10.0, 0.0), 0);
    // Jog needs mode 1, and is refused again once the mode is back at 0.
    EXPECT_EQ(axis.Jog(5.0), 0);
    ASSERT_EQ(axis.SetMoveMode(0), 0);
    EXPECT_EQ(axis.Jog(5.0), ErrMoveMode);
}

TEST_F(AxisTest, LimitTestWithoutEnablesOrFlagsForTheGtsForm) {
    FakeAxis::AbsMoveRules gtsRules;
    gtsRules.bPerDirectionEnables = false;
    gtsRules.bRecordLimitFlags = false;
    axis.SetAbsMoveRules(gtsRules);
    // Under the default rules, switching both enables off would let these targets through. Here
    // the limits still apply, and the refusals leave both flags clear.
    ASSERT_EQ(axis.SetSoftLimitEnable(false, false), 0);
    EXPECT_EQ(axis.MoveAbs(100.06, 0.0), ErrPosSoftLimit);
    EXPECT_EQ(axis.MoveAbs(-100.06, 0.0), ErrNegSoftLimit);
    EXPECT_EQ(axis.MoveAbs(100.05, 0.0), 0);
    AxisStatus status;
    axis.GetAxisStatus(status);
    EXPECT_FALSE(status.PosSoftLimit);
    EXPECT_FALSE(status.NegSoftLimit);
}

// The controller receives the distance in counts, 5.0 * 100 = 500, while the target is kept in
// units. The second move starts from the 15.0 the first one reached: 15 + 90 = 105 is beyond
// 100.05, whereas from 10.0 it would end at 100.0 and pass.
TEST_F(AxisTest, RelativeMoveStartsFromTheFeedbackPosition) {
    axis.SetHardwareCounts(1000.0, 1000.0);  // 10.0 units
    ASSERT_EQ(axis.MoveRel(5.0, 0.0), 0);
    double dTarget = 0.0;
    axis.GetTargetPos(dTarget);
    EXPECT_DOUBLE_EQ(dTarget, 15.0);
    EXPECT_EQ(axis.Journal()->Calls().back(), "MoveRel 500");
    // The limit test runs on start + distance.
    EXPECT_EQ(axis.MoveRel(90.0, 0.0), ErrPosSoftLimit);
}

TEST_F(AxisTest, RelativeMoveNeedsSoftLimitCheckingButNotHoming) {
    // Turning checking off frees an absolute move from the limits but blocks a relative one
    // altogether.
    ASSERT_EQ(axis.SetSoftLimitCheck(false), 0);
    EXPECT_EQ(axis.MoveRel(1.0, 0.0), ErrSoftLimitCheckOff);
    EXPECT_EQ(axis.Journal()->Count("ReadEncPos"), 0u);  // refused before the position is read

    ServoAxisData otherRecord = MakeServoRecord();
    FakeAxis unhomed;
    ASSERT_EQ(unhomed.Init(&otherRecord, nullptr), 0);
    EXPECT_EQ(unhomed.MoveRel(1.0, 0.0), 0);
    EXPECT_EQ(unhomed.MoveAbs(1.0, 0.0), ErrNotHomed);
}

TEST_F(AxisTest, FailingFeedbackReadEndsTheRelativeMove) {
    // Without a start position there is no target to test, so the read's own code comes back and
    // no move is sent.
    axis.Script().SetResult("ReadEncPos", 77);
    EXPECT_EQ(axis.MoveRel(1.0, 0.0), 77);
    EXPECT_EQ(axis.Journal()->Count("MoveRel"), 0u);
}

TEST_F(AxisTest, AcceptedMoveMarksMovingAndTarget) {
    // With -1 the fake does not arrive by itself, so Moving is still set when the status is read.
    axis.SetPollsToArrive(-1);
    ASSERT_EQ(axis.MoveAbs(42.0, 0.0), 0);
    AxisStatus status;
    axis.GetAxisStatus(status);
    EXPECT_TRUE(status.Moving);
    double dTarget = 0.0;
    axis.GetTargetPos(dTarget);
    EXPECT_DOUBLE_EQ(dTarget, 42.0);
}

TEST_F(AxisTest, RefusedControllerCallLeavesMovingAndTarget) {
    axis.Script().SetResult("MoveAbs", 1234);
    EXPECT_EQ(axis.MoveAbs(42.0, 100.0), 1234);
    AxisStatus status;
    axis.GetAxisStatus(status);
    EXPECT_FALSE(status.Moving);
    // Preset to -1 so that the 0.0 read back is known to be the axis's earlier target, not the
    // 42.0 that was refused.
    double dTarget = -1.0;
    axis.GetTargetPos(dTarget);
    EXPECT_DOUBLE_EQ(dTarget, 0.0);
}

TEST_F(AxisTest, ToleranceGoesToTheRecordAndSettlingTimeOnlyToSteppers) {
    EXPECT_EQ(axis.SetTolerance(0.05, 0.0), 0);
    // An ErrAxisType here does not mean that nothing changed: the tolerance goes from 0.05 to 0.5
    // and just the settling time is turned down.
    EXPECT_EQ(axis.SetTolerance(0.5, 2.0), ErrAxisType);
    EXPECT_DOUBLE_EQ(record.PositionTolerance, 0.5);  // stored before the refusal
    double dTol = 0.0, dSettle = -1.0;
    ASSERT_EQ(axis.GetTolerance(dTol, dSettle), 0);
    EXPECT_DOUBLE_EQ(dTol, 0.5);
    EXPECT_DOUBLE_EQ(dSettle, -1.0);  // untouched for a servo record

    StepAxisData stepper;
    stepper.AxisType = 2;
    stepper.PosScaleFactor = 1.0;
    FakeAxis stepAxis;
    ASSERT_EQ(stepAxis.Init(&stepper, nullptr), 0);
    EXPECT_EQ(stepAxis.SetTolerance(0.2, 10.0), 0);
    ASSERT_EQ(stepAxis.GetTolerance(dTol, dSettle), 0);
    EXPECT_DOUBLE_EQ(dTol, 0.2);
    EXPECT_DOUBLE_EQ(dSettle, 10.0);
}

TEST(AxisRecordKind, RecordKindDisagreeingWithTheRecordTypeGivesAxisTypeNotACrash) {
    // AxisType says servo, but the record is a forcer: every ControlAxisData read is checked.
    ForcerAxisData forcer;
    forcer.AxisType = 0;
    forcer.PosScaleFactor = 1.0;
    FakeAxis axis;
    // Init accepts the mismatch, so it is left to each accessor to check the record's real type.
    ASSERT_EQ(axis.Init(&forcer, nullptr), 0);
    double dA = 0.0, dB = 0.0, dC = 0.0;
    EXPECT_EQ(axis.SetTolerance(1.0, 0.0), ErrAxisType);
    EXPECT_EQ(axis.GetTolerance(dA, dB), ErrAxisType);
    EXPECT_EQ(axis.GetSoftLimit(dA, dB, dC), ErrAxisType);
    EXPECT_EQ(axis.SetSoftLimit(-1.0, 1.0), ErrAxisType);
    EXPECT_EQ(axis.GetMaxJerk(dA), ErrAxisType);
}

}  // namespace
