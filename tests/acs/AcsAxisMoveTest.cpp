#include <functional>

#include "tests/acs/AcsAxisFixture.h"
#include "tests/support/fakes/FakeAxis.h"

namespace acstest {
namespace {

class AcsAxisMoveTest : public AcsAxisTest {
protected:
    void SetUp() override {
        AcsAxisTest::SetUp();
        Home();
        log.clear();
    }
};

TEST_F(AcsAxisMoveTest, AnAbsoluteMoveRunsAtTheFullProfileAndWaitsForArrival) {
    ASSERT_EQ(axis.SetTargetVel(10.0), 0);
    ASSERT_EQ(axis.MoveAbs(10.0, 2000.0), 0);
    EXPECT_EQ(State().referencePos, 10000.0);
    EXPECT_EQ(State().velocity, 5e4);  // MaximumVelocity, whatever was set before
    EXPECT_EQ(acssim::journal().last("acsc_ToPoint")->integer(1), ACSC_MOVE_ABSOLUTE);
    EXPECT_EQ(acssim::journal().last("acsc_ToPoint")->number(3), 10000.0);
    AxisStatus status = Status();
    EXPECT_TRUE(status.Arrived);
    EXPECT_FALSE(status.Moving);
    double dTarget = 0.0;
    axis.GetTargetPos(dTarget);
    EXPECT_EQ(dTarget, 10.0);

    // Without a time-out the move returns once accepted, Moving set and no poll made.
    acssim::journal().clear();
    ASSERT_EQ(axis.MoveAbs(-10.0, 0.0), 0);
    EXPECT_EQ(Calls().back(), "acsc_ToPoint");
    EXPECT_TRUE(Status().Moving);
}

TEST_F(AcsAxisMoveTest, TheRatioFormsScaleVelocityAccelerationAndJerkByPowersAndKeepThem) {
    ASSERT_EQ(axis.MoveAbsR(5.0, 0.5, 2000.0), 0);
    acssim::AxisState st = State();
    EXPECT_EQ(st.velocity, 25000.0);
    EXPECT_EQ(st.acceleration, 125000.0);
    EXPECT_EQ(st.deceleration, 125000.0);
    EXPECT_EQ(st.jerk, 625000.0);
    double dVel = 0.0;
    axis.GetTargetVel(dVel);
    EXPECT_EQ(dVel, 25.0);

    ASSERT_EQ(axis.MoveAbsR(0.0, 1.0, 2000.0), 0);
    EXPECT_EQ(State().velocity, 5e4);
    EXPECT_EQ(State().jerk, 5e6);

    // A failing setter ends the move before the controller sees it; the check-position form has
    // stored its target already.
    acssim::journal().clear();
    acssim::faults().failNext("acsc_SetJerk", 1, ACSC_CTRL_BAD_VALUE);
    EXPECT_EQ(axis.MoveAbsR(7.0, 0.5, 2000.0, 7.0), ACSC_CTRL_BAD_VALUE);
    EXPECT_EQ(acssim::journal().count("acsc_ToPoint"), 0u);
    double dTarget = 0.0;
    axis.GetTargetPos(dTarget);
    EXPECT_EQ(dTarget, 7.0);
}

// The guards in their order, each row the first one to refuse.
TEST_F(AcsAxisMoveTest, AbsoluteMovesRefuseInTheGuardOrder) {
    ServoAxisData fresh = MakeAcsServoRecord();
    ACSAxis unhomed;
    ASSERT_EQ(unhomed.Init(&fresh, card.GetHandle()), 0);
    acssim::journal().clear();
    EXPECT_EQ(unhomed.MoveAbs(1.0, 0.0), ErrNotHomed);
    ASSERT_EQ(unhomed.SetMoveMode(1), 0);
    EXPECT_EQ(unhomed.MoveAbs(1000.0, 0.0), ErrNotHomed);  // before the mode and the limits

    ASSERT_EQ(axis.SetMoveMode(1), 0);
    EXPECT_EQ(axis.MoveAbs(1000.0, 0.0), ErrMoveMode);  // before the limits
    ASSERT_EQ(axis.SetMoveMode(0), 0);
    EXPECT_EQ(axis.MoveAbs(1000.0, 0.0), ErrPosSoftLimit);
    EXPECT_EQ(acssim::journal().count("acsc_ToPoint"), 0u);
    EXPECT_EQ(acssim::journal().count("acsc_SetVelocity"), 0u);
}

TEST_F(AcsAxisMoveTest, TheLimitTestWidensByATwentiethOfTheToleranceAndRecordsTheSide) {
    record.PositionTolerance = 2.0;
    record.PosCmdLimit = 50.0;
    record.NegCmdLimit = -50.0;
    const struct {
        const char* edge;
        double target;
        int result;
        bool posFlag, negFlag;
    } cases[] = {
        {"on the widened positive limit", 50.1, 0, false, false},
        {"just beyond it", 50.11, ErrPosSoftLimit, true, false},
        {"a passing move clears the flag", 0.0, 0, false, false},
        {"just beyond the negative one", -50.11, ErrNegSoftLimit, false, true},
        {"then beyond the positive one: only its flag stays", 50.11, ErrPosSoftLimit, true, false},
        {"on the widened negative limit", -50.1, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        EXPECT_EQ(axis.MoveAbs(c.target, 0.0), c.result);
        EXPECT_EQ(Status().PosSoftLimit, c.posFlag);
        EXPECT_EQ(Status().NegSoftLimit, c.negFlag);
    }
    ASSERT_EQ(axis.SetSoftLimitEnable(false, false), 0);
    EXPECT_EQ(axis.MoveAbs(80.0, 0.0), 0);
    ASSERT_EQ(axis.SetSoftLimitEnable(true, true), 0);
    ASSERT_EQ(axis.SetSoftLimitCheck(false), 0);
    EXPECT_EQ(axis.MoveAbs(-80.0, 0.0), 0);
}

TEST_F(AcsAxisMoveTest, RelativeMovesStartFromTheFeedbackAndNeedTheLimitCheckNotHoming) {
    acssim::setPositions(0, kAxisNo, 10000.0, 10000.0);
    ASSERT_EQ(axis.MoveRel(5.0, 0.0), 0);
    EXPECT_EQ(acssim::journal().last("acsc_ToPoint")->integer(1), ACSC_MOVE_RELATIVE);
    EXPECT_EQ(acssim::journal().last("acsc_ToPoint")->number(3), 5000.0);
    double dTarget = 0.0;
    axis.GetTargetPos(dTarget);
    EXPECT_EQ(dTarget, 15.0);
    EXPECT_EQ(axis.MoveRel(91.0, 0.0), ErrPosSoftLimit);  // from about 10

    acssim::journal().clear();
    ASSERT_EQ(axis.SetSoftLimitCheck(false), 0);
    EXPECT_EQ(axis.MoveRel(1.0, 0.0), ErrSoftLimitCheckOff);
    EXPECT_EQ(acssim::journal().count(), 0u);  // refused before the position is read
    ASSERT_EQ(axis.SetMoveMode(1), 0);
    EXPECT_EQ(axis.MoveRelR(1.0, 0.5, 0.0), ErrMoveMode);

    ServoAxisData fresh = MakeAcsServoRecord();
    fresh.AxisIndexInCard = 4;
    ACSAxis unhomed;
    ASSERT_EQ(unhomed.Init(&fresh, card.GetHandle()), 0);
    ASSERT_EQ(unhomed.ServoOn(), 0);
    EXPECT_EQ(unhomed.MoveRel(2.0, 1000.0), 0);
    EXPECT_EQ(acssim::axisState(0, 4).referencePos, 2000.0);
}

// Every waiting form: a 100 mm move cannot end within 50 ms. The axis is killed, Moving cleared.
TEST_F(AcsAxisMoveTest, EveryWaitingFormKillsTheAxisAtItsTimeOut) {
    const std::vector<std::pair<const char*, std::function<int()>>> forms = {
        {"MoveAbs", [&] { return axis.MoveAbs(-90.0, 50.0); }},
        {"MoveAbs check", [&] { return axis.MoveAbs(90.0, 50.0, 90.0); }},
        {"MoveAbsR", [&] { return axis.MoveAbsR(-90.0, 1.0, 50.0); }},
        {"MoveAbsR check", [&] { return axis.MoveAbsR(90.0, 1.0, 50.0, 90.0); }},
        {"MoveRel", [&] { return axis.MoveRel(-90.0, 50.0); }},
        {"MoveRel check", [&] { return axis.MoveRel(90.0, 50.0, 90.0); }},
        {"MoveRelR", [&] { return axis.MoveRelR(-90.0, 1.0, 50.0); }},
        {"MoveRelR check", [&] { return axis.MoveRelR(90.0, 1.0, 50.0, 90.0); }},
    };
    for (const auto& [name, move] : forms) {
        SCOPED_TRACE(name);
        acssim::setPositions(0, kAxisNo, 0.0, 0.0);
        acssim::journal().clear();
        const int64_t nStartUs = clock->peekUs();
        EXPECT_EQ(move(), ErrTimeout);
        EXPECT_GE(clock->peekUs() - nStartUs, 50000);
        EXPECT_EQ(Calls().back(), "acsc_Kill");
        EXPECT_FALSE(Status().Moving);
        EXPECT_TRUE(Status().EmgStopped);
        clock->advanceMs(100);
        EXPECT_FALSE(State().moving);
    }
}

// The window is centred on the check position (the start plus it for the relative forms), both
// ends included. Coming down from above with the feedback held 10 counts (the tolerance) over the
// reference, the feedback reaches the window's upper end only where the move ends.
TEST_F(AcsAxisMoveTest, TheCheckPositionWindowIncludesItsEnds) {
    acssim::setPositions(0, kAxisNo, 10000.0, 10000.0);
    ASSERT_EQ(axis.MoveRel(5.0, 1000.0, 5.0), 0);
    clock->advanceMs(500);

    acssim::setPositions(0, kAxisNo, 30000.0, 30010.0);
    EXPECT_EQ(axis.MoveAbs(20.0, 1000.0, 20.0), 0);  // ends at 20.01: on the edge
    EXPECT_EQ(State().feedbackPos, 20010.0);
    clock->advanceMs(100);
    acssim::setPositions(0, kAxisNo, 30000.0, 30011.0);
    EXPECT_EQ(axis.MoveAbs(20.0, 1000.0, 20.0), ErrTimeout);

    // A failing feedback read ends the wait with its code; the move runs on.
    acssim::setPositions(0, kAxisNo, 0.0, 0.0);
    acssim::faults().failNext("acsc_GetFPosition", 11, ACSC_ERR_INVALID_HANDLE);
    EXPECT_EQ(axis.MoveAbs(30.0, 1000.0, 30.0), ACSC_ERR_INVALID_HANDLE);
    EXPECT_TRUE(State().moving);
    EXPECT_TRUE(Status().Moving);
}

TEST_F(AcsAxisMoveTest, JogNeedsJogModeAndSendsTheSignedVelocityInCounts) {
    EXPECT_EQ(axis.Jog(-20.0), ErrMoveMode);
    ASSERT_EQ(axis.SetMoveMode(1), 0);
    ASSERT_EQ(axis.Jog(-20.0), 0);
    EXPECT_EQ(acssim::journal().last("acsc_Jog")->integer(1), ACSC_JOG_VELOCITY);
    EXPECT_EQ(acssim::journal().last("acsc_Jog")->number(3), -20000.0);
    EXPECT_FALSE(Status().Moving);  // a jog sets no flag
    clock->advanceMs(1000);
    EXPECT_NEAR(State().referenceVel, -20000.0, 1e-6);

    // JogR at the maximum, then a new velocity for the running jog.
    ASSERT_EQ(axis.JogR(0.5), 0);
    EXPECT_EQ(acssim::journal().last("acsc_Jog")->number(3), 25000.0);
    ASSERT_EQ(axis.ChangeVelR(0.2), 0);
    EXPECT_EQ(acssim::journal().last("acsc_SetVelocityImm")->number(2), 10000.0);
    clock->advanceMs(1000);
    EXPECT_NEAR(State().referenceVel, 10000.0, 1e-6);
    double dVel = 0.0;
    axis.GetTargetVel(dVel);
    EXPECT_EQ(dVel, 50.0);  // the change leaves the target profile
    ASSERT_EQ(axis.Stop(0), 0);

    // A drive that is off refuses with the controller's code.
    ASSERT_EQ(axis.ServoOff(), 0);
    EXPECT_EQ(axis.Jog(5.0), ACSC_CTRL_MOTOR_DISABLED);
}

TEST_F(AcsAxisMoveTest, ChangeVelReplansARunningMove) {
    ASSERT_EQ(axis.MoveAbsR(90.0, 0.1, 0.0), 0);  // 5 mm/s: 18 s
    clock->advanceMs(1000);
    ASSERT_EQ(axis.SetTargetAccDec(500.0, 500.0), 0);  // the registers the re-plan takes
    ASSERT_EQ(axis.ChangeVel(50.0), 0);
    clock->advanceMs(2000);  // 85 mm more at 50 mm/s
    EXPECT_FALSE(State().moving);
    EXPECT_EQ(State().referencePos, 90000.0);
}

// The kind word 1 or 3 refuses the absolute moves (silently) and ChangeVelR (through GetMaxVel,
// logged) before any call; the word 2 refuses nothing, and jog does not read the word.
TEST_F(AcsAxisMoveTest, TheKindWordRefusesAbsoluteMovesAndChangeVelRButNotJog) {
    for (int nWord : {1, 3, 2}) {
        SCOPED_TRACE(nWord);
        const bool bRefused = nWord != 2;
        AxisTypeWordTestAccess::Set(axis, nWord);
        acssim::journal().clear();
        log.clear();
        ASSERT_EQ(axis.SetMoveMode(0), 0);
        EXPECT_EQ(axis.MoveAbs(5.0, 0.0), bRefused ? ErrAxisType : 0);
        EXPECT_EQ(axis.MoveAbsR(5.0, 0.5, 0.0, 5.0), bRefused ? ErrAxisType : 0);
        // The word is tested before the limits: a refused move leaves the limit flags alone.
        EXPECT_EQ(axis.MoveAbs(1000.0, 0.0), bRefused ? ErrAxisType : ErrPosSoftLimit);
        EXPECT_EQ(Status().PosSoftLimit, !bRefused);
        if (bRefused) {
            EXPECT_EQ(acssim::journal().count(), 0u);
        }
        EXPECT_EQ(acssim::journal().count("acsc_ToPoint"), bRefused ? 0u : 2u);
        EXPECT_TRUE(log.texts().empty());
        ASSERT_EQ(axis.Stop(1), 0);

        ASSERT_EQ(axis.SetMoveMode(1), 0);
        EXPECT_EQ(axis.Jog(10.0), 0);
        acssim::journal().clear();
        EXPECT_EQ(axis.ChangeVelR(0.2), bRefused ? ErrAxisType : 0);
        EXPECT_EQ(acssim::journal().count("acsc_SetVelocityImm"), bRefused ? 0u : 1u);
        EXPECT_EQ(log.texts(), bRefused ? std::vector<std::string>{"ErrorId(14) ACSAxis Type is Wrong AX"}
                                        : std::vector<std::string>{});
        ASSERT_EQ(axis.Stop(1), 0);
        clock->advanceMs(100);
    }
    AxisTypeWordTestAccess::Set(axis, 0);
}

// Only MoveAbsR with a check position keeps its target when the profile fails; the other forms
// store it once the controller has the move.
TEST_F(AcsAxisMoveTest, OnlyTheRatioFormWithACheckPositionStoresItsTargetBeforeTheProfile) {
    const struct {
        const char* form;
        std::function<int()> move;
        double target;  // TargetPos afterwards; homing left 0.0
    } cases[] = {
        {"MoveAbs", [&] { return axis.MoveAbs(7.0, 2000.0); }, 0.0},
        {"MoveAbs check", [&] { return axis.MoveAbs(7.0, 2000.0, 7.0); }, 0.0},
        {"MoveAbsR", [&] { return axis.MoveAbsR(7.0, 0.5, 2000.0); }, 0.0},
        {"MoveAbsR check", [&] { return axis.MoveAbsR(7.0, 0.5, 2000.0, 7.0); }, 7.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        ASSERT_EQ(axis.SetMoveMode(0), 0);
        acssim::journal().clear();
        acssim::faults().failNext("acsc_SetJerk", 1, ACSC_CTRL_BAD_VALUE);
        EXPECT_EQ(c.move(), ACSC_CTRL_BAD_VALUE);
        EXPECT_EQ(acssim::journal().count("acsc_ToPoint"), 0u);
        double dTarget = -1.0;
        axis.GetTargetPos(dTarget);
        EXPECT_EQ(dTarget, c.target);
        // SetPTPMode stores no target: the next case starts from 0.0 again.
        if (c.target != 0.0) {
            ASSERT_EQ(axis.MoveAbs(0.0, 2000.0), 0);
        }
    }
}

// Only MoveAbsR without a check position traces a failed profile step, and it names the step
// that failed: either register of the acceleration step, or the jerk.
TEST_F(AcsAxisMoveTest, TheRatioMoveTracesTheProfileStepThatFailed) {
    const std::vector<std::string> kAccDec = {"fail to set the ACC and DEC"};
    const std::vector<std::string> kJerk = {"Fail to set the Jerk"};
    const struct {
        const char* form;
        const char* failingCall;
        std::function<int()> move;
        std::vector<std::string> traces;
    } cases[] = {
        {"acceleration", "acsc_SetAcceleration", [&] { return axis.MoveAbsR(7.0, 0.5, 2000.0); }, kAccDec},
        {"deceleration", "acsc_SetDeceleration", [&] { return axis.MoveAbsR(7.0, 0.5, 2000.0); }, kAccDec},
        {"jerk", "acsc_SetJerk", [&] { return axis.MoveAbsR(7.0, 0.5, 2000.0); }, kJerk},
        {"velocity", "acsc_SetVelocity", [&] { return axis.MoveAbsR(7.0, 0.5, 2000.0); }, {}},
        {"check form", "acsc_SetAcceleration", [&] { return axis.MoveAbsR(7.0, 0.5, 2000.0, 7.0); }, {}},
        {"relative form", "acsc_SetAcceleration", [&] { return axis.MoveRelR(7.0, 0.5, 2000.0); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.form) + ", " + c.failingCall);
        acssim::faults().failNext(c.failingCall, 1, ACSC_CTRL_BAD_VALUE);
        std::vector<std::string> traces;
        {
            AcsTraceCapture capture;
            EXPECT_EQ(c.move(), ACSC_CTRL_BAD_VALUE);
            traces = capture.lines();
        }
        EXPECT_EQ(traces, c.traces);
        acssim::faults().clear();
    }
}

// A ratio whose profile cannot be sent (its square overflows) is refused before any setter has
// changed a register.
TEST_F(AcsAxisMoveTest, AMoveWhoseProfileWouldBeRefusedSendsNoSetter) {
    const struct {
        const char* form;
        std::function<int()> move;
    } cases[] = {
        {"MoveAbsR", [&] { return axis.MoveAbsR(1.0, 1e200, 0.0); }},
        {"MoveAbsR check", [&] { return axis.MoveAbsR(1.0, 1e200, 1000.0, 1.0); }},
        {"MoveRelR", [&] { return axis.MoveRelR(1.0, 1e200, 0.0); }},
        {"MoveRelR check", [&] { return axis.MoveRelR(1.0, -1e200, 1000.0, 1.0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        acssim::journal().clear();
        EXPECT_EQ(c.move(), ErrGeneric);
        for (const std::string& strCall : Calls()) EXPECT_EQ(strCall, "acsc_GetFPosition");
        EXPECT_EQ(State().velocity, 5e4);
        double dTarget = -1.0;
        axis.GetTargetPos(dTarget);
        EXPECT_EQ(dTarget, 0.0);
    }
}

}  // namespace
}  // namespace acstest
