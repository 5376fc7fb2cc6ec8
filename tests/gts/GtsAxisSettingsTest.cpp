/*
 * Drives a GTS axis on a simulated card and checks what its setters, switches and stop requests
 * send, store and return. A test changes the record or queues a card failure, calls the axis, then
 * compares the returned code with the card's state and the journal of calls. The axis goes on
 * using the record after Init, so a value written there counts from the next call. Positions have
 * InitialPosition subtracted on the way to the card and added on the way back; velocities are
 * divided by 1000 and accelerations by 1e6.
 */
#include <cmath>
#include <functional>
#include <limits>

#include "tests/gts/GtsAxisFixture.h"
#include "tests/support/fakes/FakeAxis.h"

namespace {

using gtstest::GtsAxisTest;
using gtstest::kAxisNo;
using gtstest::MakeGtsForcerRecord;
namespace gtssim = orv::gtssim;

// A software limit that is switched off is still written to the card, as the outermost 32-bit
// count on its side, so an open side reads as one of these two values.
constexpr int32_t kOpenPos = std::numeric_limits<int32_t>::max();
constexpr int32_t kOpenNeg = std::numeric_limits<int32_t>::min();

// Calls made with retry are repeated at once while they fail, 11 calls at most, and the last
// status counts; the other calls are made once.
TEST_F(GtsAxisTest, RetryRuleRepeatsAFailingCallElevenTimesAtMost) {
    // The lambdas below capture this variable by reference, and the last check reuses it to see
    // that a failed read writes nothing.
    double dValue = 0.0;
    struct Case {
        const char* pOp;
        const char* pFunction;
        int nFailures;
        int16_t nCode;
        std::function<int()> op;
        int nResult;
        size_t nCalls;
    };
    // Ten failures leave the eleventh call to succeed, so the result is 0; with eleven or more the
    // last code comes back unchanged, for example 7 for GTS_ERR_PARAM. The last two rows queue a
    // single failure, which a repeated call would have hidden.
    const Case cases[] = {
        {"GetEncPos", "GT_GetEncPos", 10, GTS_ERR_PARAM, [&] { return axis.GetEncPos(dValue); }, 0, 11},
        {"GetEncPos", "GT_GetEncPos", 11, GTS_ERR_PARAM, [&] { return axis.GetEncPos(dValue); }, 7, 11},
        {"GetEncPos", "GT_GetEncPos", 11, GTS_ERR_NOT_OPEN, [&] { return axis.GetEncPos(dValue); }, -1, 11},
        {"SetPrfPos", "GT_SetPrfPos", 10, GTS_ERR_COMMAND, [&] { return axis.SetPrfPos(5.0); }, 0, 11},
        {"SetEncPos", "GT_SetEncPos", 12, -3, [&] { return axis.SetEncPos(5.0); }, -3, 11},
        {"Stop", "GT_Stop", 11, GTS_ERR_COMMAND, [&] { return axis.Stop(0); }, 1, 11},
        {"SetTargetVel", "GT_SetVel", 1, GTS_ERR_PARAM, [&] { return axis.SetTargetVel(1000.0); }, 7, 1},
        {"SetPos", "GT_SetPrfPos", 1, GTS_ERR_COMMAND, [&] { return axis.SetPos(5.0); }, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pOp) + " with " + std::to_string(c.nFailures) + " failures");
        // Queued failures outlive a row: the SetEncPos row queues 12 and uses up 11, and the one
        // left over must not reach a later row.
        gtssim::faults().clear();
        gtssim::journal().clear();
        gtssim::faults().failNext(c.pFunction, c.nFailures, c.nCode);
        EXPECT_EQ(c.op(), c.nResult);
        EXPECT_EQ(gtssim::journal().count(c.pFunction), c.nCalls);
    }

    // A read that finally fails leaves its output alone.
    gtssim::faults().clear();
    // A standing failure covers all eleven attempts without counting them.
    gtssim::faults().failAlways("GT_GetEncPos", GTS_ERR_PARAM);
    dValue = 123.0;
    EXPECT_EQ(axis.GetEncPos(dValue), GTS_ERR_PARAM);
    EXPECT_EQ(dValue, 123.0);
}

TEST_F(GtsAxisTest, ServoOffClearsServoAndCheckingAndIsReadyFollowsTheDrive) {
    ASSERT_EQ(axis.ServoOff(), 0);
    EXPECT_FALSE(State().servoOn);
    EXPECT_FALSE(axis.IsReady());
    EXPECT_FALSE(axis.IsServoOn());
    // Switching the servo off also ends software limit checking. Relative moves and jogs are
    // refused while checking is off, so this matters to any caller that cycles the servo.
    EXPECT_FALSE(axis.IsSoftLimitCheckOn());
    AxisStatus status;
    axis.GetAxisStatus(status);
    EXPECT_TRUE(status.Ready);  // the start-up flag stays

    // One queued failure is enough to make ServoOn fail, which shows that GT_AxisOn is called once
    // and not repeated. The axis then stays not ready until a later ServoOn succeeds.
    gtssim::faults().failNext("GT_AxisOn", 1, GTS_ERR_COMMAND);
    EXPECT_EQ(axis.ServoOn(), GTS_ERR_COMMAND);
    EXPECT_FALSE(axis.IsReady());
    ASSERT_EQ(axis.ServoOn(), 0);
    EXPECT_TRUE(axis.IsReady());
    EXPECT_FALSE(axis.IsSoftLimitCheckOn());  // switching on does not resume checking
}

TEST_F(GtsAxisTest, ClearFaultResetsTheCardThenClearsTheAxis) {
    ASSERT_EQ(axis.ClearFault(), 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"GT_Reset", "GT_ClrSts"}));
    EXPECT_EQ(gtssim::journal().last("GT_ClrSts")->text(), "GT_ClrSts(0, 3, 1) = 0");
    // GT_ClrSts is not repeated either: its single failure becomes the result, although the reset
    // before it went through.
    gtssim::faults().failNext("GT_ClrSts", 1, GTS_ERR_PARAM);
    EXPECT_EQ(axis.ClearFault(), GTS_ERR_PARAM);
}

TEST_F(GtsAxisTest, HardLimitEnablesFollowTheCardsAnswers) {
    // The negative side is sent first. The last argument picks the side, 1 for negative and 0 for
    // positive, and the function called says whether it goes on or off.
    ASSERT_EQ(axis.SetHardLimitEnable(true, false), 0);
    EXPECT_EQ(gtssim::journal().entries()[0].text(), "GT_LmtsOn(0, 3, 1) = 0");
    EXPECT_EQ(gtssim::journal().entries()[1].text(), "GT_LmtsOff(0, 3, 0) = 0");
    EXPECT_TRUE(State().negLimitInput);
    EXPECT_FALSE(State().posLimitInput);
    // Both start as the opposite of the expected answer, so a getter that wrote nothing would be
    // noticed.
    bool bNeg = false, bPos = true;
    axis.GetHardLimitEnable(bNeg, bPos);
    EXPECT_TRUE(bNeg);
    EXPECT_FALSE(bPos);

    // A refused second call leaves the negative side changed, the positive one as it was.
    gtssim::faults().failNext("GT_LmtsOn", 1, GTS_ERR_PARAM);
    // Switching the negative side off uses GT_LmtsOff and succeeds; the queued failure then meets
    // the GT_LmtsOn of the positive side.
    EXPECT_EQ(axis.SetHardLimitEnable(false, true), GTS_ERR_PARAM);
    axis.GetHardLimitEnable(bNeg, bPos);
    EXPECT_FALSE(bNeg);
    EXPECT_FALSE(bPos);
    // This time the negative side is the one that needs GT_LmtsOn, so the first call fails and
    // that side stays disabled.
    gtssim::faults().failNext("GT_LmtsOn", 1, GTS_ERR_PARAM);
    EXPECT_EQ(axis.SetHardLimitEnable(true, true), GTS_ERR_PARAM);
    axis.GetHardLimitEnable(bNeg, bPos);
    EXPECT_FALSE(bNeg);
}

// Each enable says what the card does: a side that was opened no longer reads enabled.
TEST_F(GtsAxisTest, SoftLimitEnablesMatchTheLimitsOnTheCard) {
    record.InitialPosition = 5.0;
    // The card takes the positive limit before the negative one. With the origin at 5 the record's
    // -10000 becomes -10005, while the disabled positive side is sent as the open value.
    ASSERT_EQ(axis.SetSoftLimitEnable(true, false), 0);
    EXPECT_EQ(gtssim::journal().last("GT_SetSoftLimit")->text(),
              "GT_SetSoftLimit(0, 3, 2147483647, -10005) = 0");
    bool bNeg = false, bPos = true;
    axis.GetSoftLimitEnable(bNeg, bPos);
    EXPECT_TRUE(bNeg);
    EXPECT_FALSE(bPos);

    ASSERT_EQ(axis.SetSoftLimitEnable(false, false), 0);
    EXPECT_EQ(State().softLimitNeg, kOpenNeg);
    EXPECT_EQ(State().softLimitPos, kOpenPos);
    axis.GetSoftLimitEnable(bNeg, bPos);
    EXPECT_FALSE(bNeg);
    EXPECT_FALSE(bPos);

    // Both sides are enabled first, so that the false flags after the refused write come from the
    // refusal and not from the earlier calls.
    ASSERT_EQ(axis.SetSoftLimitEnable(true, true), 0);
    gtssim::faults().failNext("GT_SetSoftLimit", 1, GTS_ERR_NOT_OPEN);
    EXPECT_EQ(axis.SetSoftLimitEnable(true, true), GTS_ERR_NOT_OPEN);
    axis.GetSoftLimitEnable(bNeg, bPos);
    EXPECT_FALSE(bNeg || bPos);

    ForcerAxisData forcer = MakeGtsForcerRecord(5);
    GTSAxis forcerAxis;
    ASSERT_EQ(forcerAxis.Init(&forcer, nullptr), 0);
    EXPECT_EQ(forcerAxis.SetSoftLimitEnable(true, true), ErrAxisType);
}

TEST_F(GtsAxisTest, SoftLimitsGoToTheRecordAndToTheEnabledSidesOfTheCard) {
    record.InitialPosition = 5.0;
    ASSERT_EQ(axis.SetSoftLimitEnable(true, false), 0);
    // Both values reach the record, but only the enabled negative side changes on the card, to
    // -500 - 5 = -505. The positive side stays open until it is enabled.
    ASSERT_EQ(axis.SetSoftLimit(-500.0, 600.0), 0);
    EXPECT_EQ(record.NegCmdLimit, -500.0);
    EXPECT_EQ(record.PosCmdLimit, 600.0);
    EXPECT_EQ(State().softLimitNeg, -505);
    EXPECT_EQ(State().softLimitPos, kOpenPos);

    // Enabling the positive side now sends the 600 kept in the record, as 595 counts. Reading adds
    // the origin again, and the range is 600 - (-500) = 1100.
    ASSERT_EQ(axis.SetSoftLimitEnable(true, true), 0);
    double dNeg = 0.0, dPos = 0.0, dRange = 0.0;
    ASSERT_EQ(axis.GetSoftLimit(dNeg, dPos, dRange), 0);
    EXPECT_EQ(dNeg, -500.0);  // read back with the origin
    EXPECT_EQ(dPos, 600.0);
    EXPECT_EQ(dRange, 1100.0);

    // A refused limit leaves the record as it was, so record and card still agree.
    EXPECT_EQ(axis.SetSoftLimit(100.0, -100.0), GTS_ERR_PARAM);
    EXPECT_EQ(record.NegCmdLimit, -500.0);
    EXPECT_EQ(record.PosCmdLimit, 600.0);
    EXPECT_EQ(axis.SetSoftLimit(std::nan(""), 1.0), ErrGeneric);

    // The marker value 1.0 shows that a failed read leaves its output alone; a single failure is
    // enough because this read is not repeated.
    gtssim::faults().failNext("GT_GetSoftLimit", 1, GTS_ERR_PARAM);
    dNeg = 1.0;
    EXPECT_EQ(axis.GetSoftLimit(dNeg, dPos, dRange), GTS_ERR_PARAM);
    EXPECT_EQ(dNeg, 1.0);
}

// SetEncPos sets the feedback position; the next move's target is not touched.
TEST_F(GtsAxisTest, PositionSettersConvertWithTheOrigin) {
    record.InitialPosition = 50.0;
    // 300 less the origin 50 gives 250 counts for the encoder alone; the planned position and the
    // target stay at 0.
    ASSERT_EQ(axis.SetEncPos(300.0), 0);
    EXPECT_EQ(gtssim::journal().last("GT_SetEncPos")->text(), "GT_SetEncPos(0, 3, 250) = 0");
    EXPECT_EQ(gtssim::journal().count("GT_SetPos"), 0u);
    EXPECT_EQ(State().encPos, 250.0);
    EXPECT_EQ(State().prfPos, 0.0);
    EXPECT_EQ(State().target, 0);

    ASSERT_EQ(axis.SetPrfPos(80.0), 0);
    EXPECT_EQ(State().prfPos, 30.0);

    gtssim::journal().clear();
    // Planned and encoder position both become 60 - 50 = 10, and the synchronising call follows
    // once both are set. It takes a bit mask, not an axis number: axis 3 is bit 2, hence the 4.
    ASSERT_EQ(axis.SetPos(60.0), 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"GT_SetPrfPos", "GT_SetEncPos", "GT_SynchAxisPos"}));
    EXPECT_EQ(gtssim::journal().last("GT_SynchAxisPos")->text(), "GT_SynchAxisPos(0, 4) = 0");
    EXPECT_EQ(State().prfPos, 10.0);
    EXPECT_EQ(State().encPos, 10.0);

    // Zeroing works on raw counts and leaves out the origin: the card reads 0, where SetPos(0)
    // would have given -50.
    ASSERT_EQ(axis.ZeroPos(), 0);
    EXPECT_EQ(State().encPos, 0.0);
    EXPECT_EQ(axis.SetEncPos(std::nan("")), ErrGeneric);
    EXPECT_EQ(axis.SetPrfPos(1e12), ErrGeneric);  // no pulse count holds it
}

TEST_F(GtsAxisTest, ProfileSettersClampBeforeTheyWriteTheCardsProfile) {
    struct Case {
        const char* pOp;
        double dMaxJerk;
        std::function<int()> op;
        double dAcc, dDec;
        int nSmooth;
    };
    // Accelerations are held between 1000 and the maximum 1e6, so -5 and 999 both give 0.001 and
    // 2e6 gives 1.0. Jerk becomes the smoothing time, held between 0 and the smaller of
    // MaximumJerk and 50: 120 gives 50 under a maximum of 200, but 30 under a maximum of 30. A
    // jerk ratio of 0.5 with maximum 40 gives 20.
    const Case cases[] = {
        {"AccDec(-5, 2 max)", 30, [&] { return axis.SetTargetAccDec(-5.0, 2e6); }, 0.001, 1.0, 10},
        {"AccDec(5e5, 2500)", 30, [&] { return axis.SetTargetAccDec(5e5, 2500.0); }, 0.5, 0.0025, 10},
        {"AccDec(999, 5e5)", 30, [&] { return axis.SetTargetAccDec(999.0, 5e5); }, 0.001, 0.5, 10},
        {"AccDecR(1.5, -0.2)", 30, [&] { return axis.SetTargetAccDecR(1.5, -0.2); }, 1.0, 0.001, 10},
        {"AccDecR(0.25, 0.5)", 30, [&] { return axis.SetTargetAccDecR(0.25, 0.5); }, 0.25, 0.5, 10},
        {"Jerk(120), max 200", 200, [&] { return axis.SetTargetJerk(120.0); }, 0.7, 0.7, 50},
        {"Jerk(30), max 200", 200, [&] { return axis.SetTargetJerk(30.0); }, 0.7, 0.7, 30},
        {"Jerk(120), max 30", 30, [&] { return axis.SetTargetJerk(120.0); }, 0.7, 0.7, 30},
        {"Jerk(-3)", 30, [&] { return axis.SetTargetJerk(-3.0); }, 0.7, 0.7, 0},
        {"JerkR(0.5), max 40", 40, [&] { return axis.SetTargetJerkR(0.5); }, 0.7, 0.7, 20},
        {"JerkR(2), max 40", 40, [&] { return axis.SetTargetJerkR(2.0); }, 0.7, 0.7, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pOp);
        // Written straight to the card for every row, so no row depends on the one before. The
        // acceleration rows must still show smoothing 10, and the jerk rows 0.7 for both
        // accelerations.
        TrapProfile start{0.7, 0.7, 0.0, 10};  // the setters keep what they do not set
        ASSERT_EQ(GT_SetTrapPrm(0, kAxisNo, &start), GTS_OK);
        record.MaximumJerk = c.dMaxJerk;
        ASSERT_EQ(c.op(), 0);
        const TrapProfile trap = State().trap;
        EXPECT_DOUBLE_EQ(trap.acc, c.dAcc);
        EXPECT_DOUBLE_EQ(trap.dec, c.dDec);
        EXPECT_EQ(trap.smoothTime, c.nSmooth);
    }
    EXPECT_EQ(axis.SetTargetAccDec(std::nan(""), 1.0), ErrGeneric);
    EXPECT_EQ(axis.SetTargetJerk(std::nan("")), ErrGeneric);
}

// Move mode (3), then the record's kind (14), then motion (16).
TEST_F(GtsAxisTest, ProfileSettersRefuseInTheirGuardOrder) {
    ForcerAxisData forcer = MakeGtsForcerRecord(5);
    GTSAxis forcerAxis;
    ASSERT_EQ(forcerAxis.Init(&forcer, nullptr), 0);
    // This axis breaks two rules at once, the mode and the kind, so the code returned shows which
    // is checked first. With the mode put right, the kind is what refuses.
    forcerAxis.SetMoveMode(5);
    EXPECT_EQ(forcerAxis.SetTargetAccDec(1.0, 1.0), ErrMoveMode);
    forcerAxis.SetMoveMode(0);
    EXPECT_EQ(forcerAxis.SetTargetAccDec(1.0, 1.0), ErrAxisType);
    EXPECT_EQ(forcerAxis.SetTargetJerkR(1.0), ErrAxisType);

    StartMove(1400.0);
    const TrapProfile before = State().trap;
    // Again two reasons to refuse, a bad mode and a running move, and the mode wins. Modes 0 and 1
    // both pass that guard, so below the motion is what refuses.
    axis.SetMoveMode(5);
    EXPECT_EQ(axis.SetTargetAccDecR(0.5, 0.5), ErrMoveMode);
    for (int nMode : {0, 1}) {
        axis.SetMoveMode(nMode);
        EXPECT_EQ(axis.SetTargetAccDec(5e5, 5e5), ErrMoving);
        EXPECT_EQ(axis.SetTargetJerk(10.0), ErrMoving);
        EXPECT_EQ(axis.SetTargetJerkR(0.5), ErrMoving);
    }
    EXPECT_EQ(State().trap.acc, before.acc);
    EXPECT_EQ(State().trap.smoothTime, before.smoothTime);

    // The running move has to end first, or the setter would still answer ErrMoving.
    clock->advanceMs(200);
    axis.SetMoveMode(1);  // jog mode is accepted
    EXPECT_EQ(axis.SetTargetAccDec(5e5, 5e5), 0);
    EXPECT_DOUBLE_EQ(State().trap.acc, 0.5);
}

TEST_F(GtsAxisTest, VelocitySettersProgramTheCardAndKeepNoTarget) {
    ASSERT_EQ(axis.SetTargetVel(50.0), 0);
    EXPECT_DOUBLE_EQ(State().vel, 0.05);
    // A quarter of the top speed 20000 is 5000, which the card holds as 5.0.
    ASSERT_EQ(axis.SetTargetVelR(0.25), 0);
    EXPECT_DOUBLE_EQ(State().vel, 5.0);
    double dVel = -1.0;
    ASSERT_EQ(axis.GetTargetVel(dVel), 0);
    EXPECT_EQ(dVel, 0.0);  // the card keeps the velocity
    // A negative velocity is passed on and refused by the card, unlike in ChangeVel, which raises
    // it to a floor.
    EXPECT_EQ(axis.SetTargetVel(-50.0), GTS_ERR_PARAM);
    EXPECT_EQ(axis.SetTargetVel(std::nan("")), ErrGeneric);
}

TEST_F(GtsAxisTest, StopDecelerationsGoToRecordAndCard) {
    ASSERT_EQ(axis.SetStopDec(2e5, 3e6), 0);
    EXPECT_DOUBLE_EQ(State().smoothStopDec, 0.2);
    EXPECT_DOUBLE_EQ(State().abruptStopDec, 3.0);
    EXPECT_EQ(record.StopDeceleration, 2e5);
    EXPECT_EQ(record.StopDecelerationSD, 3e6);

    // SetStopDec keeps a refused value in the record; SetStopDecR writes it only once accepted.
    EXPECT_EQ(axis.SetStopDec(-2e6, 1e6), GTS_ERR_PARAM);
    EXPECT_EQ(record.StopDeceleration, -2e6);
    EXPECT_DOUBLE_EQ(State().smoothStopDec, 0.2);
    EXPECT_EQ(axis.SetStopDecR(-1.0, 1.0), GTS_ERR_PARAM);
    EXPECT_EQ(record.StopDeceleration, -2e6);
    // Both ratios apply to the maximum acceleration 1e6, and the abrupt one may exceed 1: 4.0
    // gives 4e6, or 4.0 on the card.
    ASSERT_EQ(axis.SetStopDecR(0.5, 4.0), 0);
    EXPECT_EQ(record.StopDeceleration, 5e5);
    EXPECT_EQ(record.StopDecelerationSD, 4e6);
    EXPECT_DOUBLE_EQ(State().abruptStopDec, 4.0);

    // With this type word each of the three calls refuses with its own code, so callers cannot
    // test for one common value. The word is set back to 0 before the last read.
    AxisTypeWordTestAccess::Set(axis, 3);
    EXPECT_EQ(axis.SetStopDec(1.0, 1.0), ErrGeneric);
    EXPECT_EQ(axis.SetStopDecR(1.0, 1.0), ErrAxisType);
    double dVel = -1.0;
    EXPECT_EQ(axis.GetMaxVel(dVel), ErrAxisTypeMaxima);
    EXPECT_EQ(dVel, -1.0);
    AxisTypeWordTestAccess::Set(axis, 0);
    ASSERT_EQ(axis.GetMaxVel(dVel), 0);
    EXPECT_EQ(dVel, 20000.0);
}

TEST_F(GtsAxisTest, EveryStopRequestClearsHomed) {
    // An unknown stop type is refused without a card call, yet Homed is cleared all the same.
    EXPECT_EQ(axis.Stop(2), ErrGeneric);
    EXPECT_EQ(gtssim::journal().count(), 0u);
    EXPECT_FALSE(axis.IsHomed());

    ASSERT_EQ(axis.SetTargetVel(10000.0), 0);
    ASSERT_EQ(axis.MoveRel(1400.0, 0.0), 0);  // relative moves need no homing
    clock->advanceMs(50);
    ASSERT_EQ(axis.Stop(0), 0);
    // The stop, too, names axis 3 by its mask bit, 4; the last argument is the stop type passed
    // in.
    EXPECT_EQ(gtssim::journal().last("GT_Stop")->text(), "GT_Stop(0, 4, 0) = 0");
    EXPECT_TRUE(State().moving);  // decelerating
    clock->advanceMs(50);
    EXPECT_FALSE(State().moving);
}

TEST_F(GtsAxisTest, SetMoveModeAndSetToleranceKeepWhatTheyStoredBeforeRefusing) {
    // The mode is stored before it is checked, so after a refusal the axis holds the bad mode, and
    // calls that need a valid one refuse until it is set again.
    EXPECT_EQ(axis.SetMoveMode(9), ErrMoveMode);
    int nMode = 0;
    axis.GetMoveMode(nMode);
    EXPECT_EQ(nMode, 9);
    EXPECT_EQ(axis.SetMoveMode(-1), ErrMoveMode);

    EXPECT_EQ(axis.SetTolerance(0.5, 0.2), ErrAxisType);  // settling time on a servo axis
    // The tolerance 0.5 was stored before the settling time was refused. The getter does not write
    // a settling time for a servo axis, so the 7.0 survives.
    double dTol = 0.0, dSettle = 7.0;
    ASSERT_EQ(axis.GetTolerance(dTol, dSettle), 0);
    EXPECT_EQ(dTol, 0.5);
    EXPECT_EQ(dSettle, 7.0);
}

// An operation of several values checks every one of them before it reaches the card: one value
// that is not finite, or that no pulse count holds, and the card hears nothing (no read either),
// the record and the target stay as they were.
TEST_F(GtsAxisTest, ABadValueAmongSeveralReachesNoCard) {
    const double dNan = std::nan("");
    const double dInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* pBad;
        std::function<int()> op;
    };
    // Where a call takes several values, a row spoils one and keeps the others valid, so a setter
    // that sent its first value before checking the second would be caught. The 32-bit limit
    // applies to the converted value: 1e18 / 1e6 = 1e12 is too large, and so is the ratio 1e10,
    // which gives 1e16 / 1e6 = 1e10.
    const Case cases[] = {
        {"SetTargetAccDec acc", [&] { return axis.SetTargetAccDec(dNan, 1e5); }},
        {"SetTargetAccDec dec", [&] { return axis.SetTargetAccDec(1e5, dInf); }},
        {"SetTargetAccDecR acc", [&] { return axis.SetTargetAccDecR(-dInf, 0.5); }},
        {"SetTargetAccDecR dec", [&] { return axis.SetTargetAccDecR(0.5, dNan); }},
        {"SetTargetJerk", [&] { return axis.SetTargetJerk(dNan); }},
        {"SetSoftLimit neg", [&] { return axis.SetSoftLimit(dNan, 100.0); }},
        {"SetSoftLimit pos", [&] { return axis.SetSoftLimit(-100.0, dInf); }},
        {"SetSoftLimit neg beyond 32 bits", [&] { return axis.SetSoftLimit(-1e12, 100.0); }},
        {"SetSoftLimit pos beyond 32 bits", [&] { return axis.SetSoftLimit(-100.0, 1e12); }},
        {"SetStopDec dec", [&] { return axis.SetStopDec(dNan, 1e6); }},
        {"SetStopDec sdDec", [&] { return axis.SetStopDec(1e6, dInf); }},
        {"SetStopDec sdDec beyond 32 bits", [&] { return axis.SetStopDec(1e6, 1e18); }},
        {"SetStopDecR ratio", [&] { return axis.SetStopDecR(dNan, 1.0); }},
        {"SetStopDecR sdRatio", [&] { return axis.SetStopDecR(1.0, -dInf); }},
        {"SetStopDecR sdRatio beyond 32 bits", [&] { return axis.SetStopDecR(1.0, 1e10); }},
        {"MoveAbs pos", [&] { return axis.MoveAbs(dNan, 0.0); }},
        {"MoveAbs timeout", [&] { return axis.MoveAbs(100.0, dNan); }},
        {"MoveAbs+check timeout", [&] { return axis.MoveAbs(100.0, dInf, 0.0); }},
        {"MoveAbsR pos", [&] { return axis.MoveAbsR(dInf, 0.5, 0.0); }},
        {"MoveAbsR ratio", [&] { return axis.MoveAbsR(100.0, dNan, 0.0); }},
        {"MoveAbsR timeout", [&] { return axis.MoveAbsR(100.0, 0.5, dInf); }},
        {"MoveAbsR+check ratio", [&] { return axis.MoveAbsR(100.0, dInf, 0.0, 0.0); }},
        {"MoveRel dist", [&] { return axis.MoveRel(dNan, 0.0); }},
        {"MoveRel timeout", [&] { return axis.MoveRel(10.0, dInf); }},
        {"MoveRelR dist", [&] { return axis.MoveRelR(-dInf, 0.5, 0.0); }},
        {"MoveRelR ratio", [&] { return axis.MoveRelR(10.0, dNan, 0.0); }},
        {"MoveRelR timeout", [&] { return axis.MoveRelR(10.0, 0.5, dNan); }},
        {"MoveRelR+check ratio", [&] { return axis.MoveRelR(10.0, dInf, 0.0, 0.0); }},
    };
    // One copy serves all rows, since a refused call may change nothing; a row that did change the
    // record would fail here and in the rows after it.
    const ServoAxisData before = record;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pBad);
        gtssim::journal().clear();
        EXPECT_EQ(c.op(), ErrGeneric);
        EXPECT_EQ(Calls(), std::vector<std::string>{});
        EXPECT_EQ(record.NegCmdLimit, before.NegCmdLimit);
        EXPECT_EQ(record.PosCmdLimit, before.PosCmdLimit);
        EXPECT_EQ(record.StopDeceleration, before.StopDeceleration);
        EXPECT_EQ(record.StopDecelerationSD, before.StopDecelerationSD);
        // Starts at -1 so that the 0 must come from the getter. No row may start a move, so the
        // target stays 0 throughout.
        double dTarget = -1.0;
        ASSERT_EQ(axis.GetTargetPos(dTarget), 0);
        EXPECT_EQ(dTarget, 0.0);
    }
}

}  // namespace
