#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

#include "tests/gts/GtsAxisFixture.h"
#include "tests/support/fakes/FakeAxis.h"

namespace {

using gtstest::GtsAxisTest;
using gtstest::MakeGtsForcerRecord;
using gtstest::MakeGtsServoRecord;
namespace gtssim = orv::gtssim;

double TargetPos(GTSAxis& axis) {
    double dPos = std::nan("");
    EXPECT_EQ(axis.GetTargetPos(dPos), 0);
    return dPos;
}

// Limits +-10000 widened by a twentieth of the tolerance 20; the bounds themselves pass.
TEST_F(GtsAxisTest, AbsoluteMovesStayInsideTheWidenedLimitWindow) {
    ASSERT_EQ(axis.SetTargetVel(10000.0), 0);
    struct Case {
        double dPos;
        int nResult;
    };
    const double dInf = std::numeric_limits<double>::infinity();
    for (const Case& c :
         {Case{10001.0, 0}, Case{10001.01, ErrPosSoftLimit}, Case{-10001.0, 0},
          Case{-10001.01, ErrNegSoftLimit}, Case{std::nan(""), ErrGeneric}, Case{dInf, ErrGeneric}}) {
        SCOPED_TRACE(c.dPos);
        const double dTargetBefore = TargetPos(axis);
        gtssim::journal().clear();
        EXPECT_EQ(axis.MoveAbsR(c.dPos, 1.0, 0.0), c.nResult);  // first: it refuses while the axis moves
        EXPECT_EQ(axis.MoveAbs(c.dPos, 0.0), c.nResult);
        AxisStatus status;
        ASSERT_EQ(axis.GetAxisStatus(status), 0);
        EXPECT_FALSE(status.PosSoftLimit || status.NegSoftLimit) << "GTS records no limit flags";
        if (c.nResult == 0) {
            EXPECT_EQ(gtssim::axisState(0, gtstest::kAxisNo).target, static_cast<int32_t>(c.dPos));
            EXPECT_EQ(TargetPos(axis), c.dPos);
        } else {
            EXPECT_EQ(gtssim::journal().count(), 0u);
            EXPECT_EQ(TargetPos(axis), dTargetBefore);
        }
        clock->advanceMs(3000);
    }
}

TEST_F(GtsAxisTest, WithCheckingOffAbsoluteMovesGoAnywhereAndRelativeMovesRefuse) {
    ASSERT_EQ(axis.SetTargetVel(10000.0), 0);
    ASSERT_EQ(axis.SetSoftLimitCheck(false), 0);
    EXPECT_EQ(axis.MoveAbs(50000.0, 0.0), 0);
    EXPECT_EQ(State().target, 50000);
    EXPECT_EQ(axis.MoveRel(10.0, 0.0), ErrSoftLimitCheckOff);
    EXPECT_EQ(axis.Jog(100.0), ErrSoftLimitCheckOff);
}

TEST_F(GtsAxisTest, AbsoluteMovesCheckHomingKindAndModeFirst) {
    AxisTypeWordTestAccess::Set(axis, 3);
    EXPECT_EQ(axis.MoveAbs(10.0, 0.0), ErrAxisType);
    AxisTypeWordTestAccess::Set(axis, 0);
    axis.SetMoveMode(5);
    EXPECT_EQ(axis.MoveAbs(10.0, 0.0), ErrMoveMode);
    EXPECT_EQ(axis.MoveRel(10.0, 0.0), ErrMoveMode);
    axis.SetMoveMode(1);  // jog mode: absolute moves yes, relative moves no
    EXPECT_EQ(axis.MoveRel(10.0, 0.0), ErrMoveMode);
    ASSERT_EQ(axis.SetTargetVel(10000.0), 0);
    EXPECT_EQ(axis.MoveAbs(10.0, 0.0), 0);
    axis.SetMoveMode(0);

    clock->advanceMs(100);
    ASSERT_EQ(axis.Stop(0), 0);
    EXPECT_EQ(axis.MoveAbs(10.0, 0.0), ErrNotHomed);
    EXPECT_EQ(axis.MoveAbsR(10.0, 1.0, 0.0), ErrNotHomed);
    EXPECT_EQ(axis.MoveRel(10.0, 0.0), 0);
}

// The wait does not stop the axis at its time-out: the move runs on and arrives later.
TEST_F(GtsAxisTest, AMoveLongerThanItsTimeOutGivesTimeOutAndRunsOn) {
    struct Case {
        const char* pOp;
        double dTarget;
        std::function<int(double, double)> move;
    };
    // Both take 150 ms: 1400 pulses at 10 pulses/ms, 2600 at 20 (the full ratio), 1 pulse/ms².
    const Case cases[] = {
        {"MoveAbs", 1400.0, [&](double dPos, double dTimeout) { return axis.MoveAbs(dPos, dTimeout); }},
        {"MoveAbsR", 2600.0,
         [&](double dPos, double dTimeout) { return axis.MoveAbsR(dPos, 1.0, dTimeout); }},
        {"MoveRel", 1400.0, [&](double dDist, double dTimeout) { return axis.MoveRel(dDist, dTimeout); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pOp);
        ASSERT_EQ(axis.ZeroPos(), 0);
        ASSERT_EQ(axis.SetTargetVel(10000.0), 0);
        gtssim::journal().clear();
        const int64_t nStartUs = clock->peekUs();
        EXPECT_EQ(c.move(c.dTarget, 100.0), ErrTimeout);
        const int64_t nElapsedUs = clock->peekUs() - nStartUs;
        EXPECT_GE(nElapsedUs, 100000);
        EXPECT_LT(nElapsedUs, 110000);
        EXPECT_TRUE(State().moving);
        EXPECT_EQ(gtssim::journal().count("GT_Stop"), 0u);

        clock->advanceMs(60);
        EXPECT_FALSE(State().moving);
        EXPECT_EQ(State().encPos, c.dTarget);
        EXPECT_TRUE(axis.IsArrival());
    }

    // Long enough, the wait ends at arrival; without a time-out the move returns once started.
    ASSERT_EQ(axis.ZeroPos(), 0);
    EXPECT_EQ(axis.MoveAbs(1400.0, 1000.0), 0);
    EXPECT_TRUE(axis.IsArrival());
    gtssim::journal().clear();
    EXPECT_EQ(axis.MoveAbs(0.0, -5.0), 0);
    EXPECT_EQ(gtssim::journal().count("GT_GetEncPos"), 0u);
    EXPECT_TRUE(State().moving);
}

// A Stop from another thread (the axis test window's button) ends the wait of a background move at
// once instead of at its time-out; a non-finite time-out is refused before the card is addressed.
TEST_F(GtsAxisTest, StopFromAnotherThreadEndsTheArrivalWait) {
    ASSERT_EQ(axis.SetTargetVel(100.0), 0);  // 0.1 pulses/ms: 90 s of travel
    const int64_t nStartUs = clock->peekUs();
    std::atomic<int> nResult{-1};
    std::thread mover([&] { nResult = axis.MoveAbs(9000.0, 50000.0); });
    while (!State().moving && nResult == -1) std::this_thread::yield();
    EXPECT_EQ(axis.Stop(0), 0);
    mover.join();
    EXPECT_EQ(nResult, ErrTimeout);
    EXPECT_LT(clock->peekUs() - nStartUs, 25000 * 1000);

    gtssim::journal().clear();
    EXPECT_EQ(axis.MoveAbs(100.0, std::numeric_limits<double>::infinity()), ErrGeneric);
    EXPECT_EQ(axis.MoveRel(100.0, std::nan("")), ErrGeneric);
    EXPECT_EQ(gtssim::journal().count("GT_SetPos"), 0u);
}

// A failing step ends the move at once, with no wait.
TEST_F(GtsAxisTest, AFailingStepEndsTheMoveWithoutWaiting) {
    struct Case {
        const char* pOp;
        const char* pFunction;
        int nResult;
        size_t nCalls;
    };
    const Case cases[] = {
        {"MoveAbs", "GT_Reset", ErrGeneric, 11},     {"MoveAbs", "GT_GetPrfPos", ErrGeneric, 11},
        {"MoveAbs", "GT_SetPos", ErrGeneric, 11},    {"MoveAbs", "GT_Update", GTS_ERR_PARAM, 11},
        {"MoveAbsR", "GT_SetPos", ErrGeneric, 11},   {"MoveAbsR", "GT_Update", GTS_ERR_PARAM, 11},
        {"MoveRel", "GT_Reset", GTS_ERR_PARAM, 1},   {"MoveRel", "GT_GetPrfPos", GTS_ERR_PARAM, 11},
        {"MoveRel", "GT_SetPos", GTS_ERR_PARAM, 11}, {"MoveRel", "GT_Update", GTS_ERR_PARAM, 11},
    };
    ASSERT_EQ(axis.SetTargetVel(10000.0), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pOp) + " " + c.pFunction);
        gtssim::faults().clear();
        gtssim::journal().clear();
        gtssim::faults().failAlways(c.pFunction, GTS_ERR_PARAM);
        const int64_t nStartUs = clock->peekUs();
        int nRet = 0;
        if (std::string(c.pOp) == "MoveAbs") {
            nRet = axis.MoveAbs(500.0, 1000.0);
        } else if (std::string(c.pOp) == "MoveAbsR") {
            nRet = axis.MoveAbsR(500.0, 1.0, 1000.0);
        } else {
            nRet = axis.MoveRel(500.0, 1000.0);
        }
        EXPECT_EQ(nRet, c.nResult);
        EXPECT_EQ(gtssim::journal().count(c.pFunction), c.nCalls);
        EXPECT_LT(clock->peekUs() - nStartUs, 10000);
        EXPECT_FALSE(State().moving);
        AxisStatus status;
        axis.GetAxisStatus(status);
        EXPECT_FALSE(status.Moving);
    }
}

// The ratio move sends its position as card counts, whatever the origin, at a ratio of the maxima
// clamped to 0.05..1.
TEST_F(GtsAxisTest, MoveAbsRSendsCountsAtARatioOfTheMaxima) {
    record.InitialPosition = 100.0;
    struct Case {
        double dRatio, dTarget;
        double dVel, dAcc;
        int nSmooth;
    };
    for (const Case& c : {Case{0.0, 500.0, 1.0, 0.0025, 0}, Case{0.5, -300.0, 10.0, 0.25, 3},
                          Case{2.0, 200.0, 20.0, 1.0, 30}}) {
        SCOPED_TRACE(c.dRatio);
        ASSERT_EQ(axis.MoveAbsR(c.dTarget, c.dRatio, 0.0), 0);
        const gtssim::AxisState state = State();
        EXPECT_EQ(state.target, static_cast<int32_t>(c.dTarget));
        EXPECT_EQ(TargetPos(axis), c.dTarget);
        EXPECT_DOUBLE_EQ(state.vel, c.dVel);
        EXPECT_DOUBLE_EQ(state.trap.acc, c.dAcc);
        EXPECT_DOUBLE_EQ(state.trap.dec, c.dAcc);
        EXPECT_EQ(state.trap.smoothTime, c.nSmooth);
        clock->advanceMs(2000);
    }
    // MoveAbs sends the same counts: neither applies the origin.
    ASSERT_EQ(axis.MoveAbs(500.0, 0.0), 0);
    EXPECT_EQ(State().target, 500);
}

// The ratio setters refuse a moving axis; the ratio moves ask before their ClearFault, so the refusal
// neither resets the card (its latched limit bits) nor changes the running move's velocity. A status
// that cannot be read ends the move in the same place, with the card's code.
TEST_F(GtsAxisTest, RatioMovesOnAMovingAxisRefuseBeforeTouchingTheCard) {
    const struct {
        double dStart;  // the running move's target
        std::function<int()> move;
    } cases[] = {{1400.0, [&] { return axis.MoveAbsR(-500.0, 0.5, 0.0); }},
                 {0.0, [&] { return axis.MoveRelR(-500.0, 0.5, 0.0); }}};
    for (const auto& c : cases) {
        StartMove(c.dStart, 5.0);
        gtssim::journal().clear();
        EXPECT_EQ(c.move(), ErrMoving);
        EXPECT_DOUBLE_EQ(State().vel, 5.0);
        EXPECT_EQ(State().target, c.dStart);
        EXPECT_EQ(gtssim::journal().count("GT_Reset"), 0u);
        EXPECT_EQ(gtssim::journal().count("GT_SetVel"), 0u);

        gtssim::faults().failNext("GT_GetSts", 11, GTS_ERR_COMMAND);
        gtssim::journal().clear();
        EXPECT_EQ(c.move(), GTS_ERR_COMMAND);
        EXPECT_EQ(gtssim::journal().count("GT_Reset"), 0u);
        EXPECT_DOUBLE_EQ(State().vel, 5.0);
        EXPECT_EQ(State().target, c.dStart);
        clock->advanceMs(2000);
    }
}

// Relative moves start from the raw encoder position and send encoder pulses plus the distance.
TEST_F(GtsAxisTest, RelativeMovesFromTheEncoderWithAnOrigin) {
    ServoAxisData originRecord = MakeGtsServoRecord(4);
    originRecord.InitialPosition = 100.0;
    ASSERT_EQ(GT_SetVel(0, 5, 10.0), GTS_OK);
    GTSAxis origin;
    ASSERT_EQ(origin.Init(&originRecord, nullptr), 0);
    clock->advanceMs(100);
    ASSERT_EQ(State(5).encPos, -100.0);  // at the user origin

    gtssim::journal().clear();
    ASSERT_EQ(origin.MoveRel(50.0, 0.0), 0);
    EXPECT_EQ(gtssim::journal().last("GT_SetPos")->text(), "GT_SetPos(0, 5, -50) = 0");
    EXPECT_EQ(gtssim::journal().count("GT_SetEncPos"), 0u);
    EXPECT_EQ(TargetPos(origin), -50.0);
    AxisStatus status;
    origin.GetAxisStatus(status);
    EXPECT_TRUE(status.Moving);
    clock->advanceMs(100);

    // With a time-out the move waits for arrival, as the absolute moves do.
    EXPECT_EQ(origin.MoveRel(-30.0, 1000.0), 0);
    EXPECT_TRUE(origin.IsArrival());
    clock->advanceMs(100);
    double dEnc = 0.0;
    ASSERT_EQ(origin.GetEncPos(dEnc), 0);
    EXPECT_EQ(dEnc, -80.0);

    // The absolute moves' limit window applies to the target.
    gtssim::journal().clear();
    EXPECT_EQ(origin.MoveRel(10082.0, 0.0), ErrPosSoftLimit);
    EXPECT_EQ(origin.MoveRel(-9922.0, 0.0), ErrNegSoftLimit);
    EXPECT_EQ(origin.MoveRel(-9921.0, 0.0), 0);  // -10001: on the widened limit
    EXPECT_EQ(gtssim::journal().count("GT_SetPos"), 1u);
}

// The check-position forms wait on arrival like the forms without; the relative ratio forms move
// at the ratio as MoveAbsR does.
TEST_F(GtsAxisTest, CheckPositionAndRelativeRatioFormsMove) {
    ASSERT_EQ(axis.SetTargetVel(10000.0), 0);
    struct Case {
        const char* pOp;
        std::function<int()> move;
        int32_t nTarget;
        double dVel;
    };
    const Case cases[] = {
        {"MoveAbs+check", [&] { return axis.MoveAbs(300.0, 0.0, 99999.0); }, 300, 10.0},
        {"MoveAbsR+check", [&] { return axis.MoveAbsR(400.0, 1.0, 0.0, -5.0); }, 400, 20.0},
        {"MoveRel+check", [&] { return axis.MoveRel(50.0, 0.0, 1234.0); }, 450, 20.0},
        {"MoveRelR+check", [&] { return axis.MoveRelR(50.0, 0.5, 0.0, 7.0); }, 500, 10.0},
        {"MoveRelR", [&] { return axis.MoveRelR(-100.0, 0.25, 0.0); }, 400, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pOp);
        ASSERT_EQ(c.move(), 0);
        EXPECT_EQ(State().target, c.nTarget);
        EXPECT_DOUBLE_EQ(State().vel, c.dVel);
        clock->advanceMs(1000);
        EXPECT_EQ(State().encPos, c.nTarget);
    }
    EXPECT_EQ(axis.MoveRelR(10.0, 1.0, 1000.0), 0);  // waits on arrival too
    EXPECT_TRUE(axis.IsArrival());
}

// A homed axis jogs to its software limit; one that is not homed by a fifth of the travel range
// from its encoder, at four fifths of the speed. A started jog clears Homed.
TEST_F(GtsAxisTest, JogTargetsAndVelocities) {
    struct Case {
        const char* pName;
        bool bHomed;
        double dLimit, dOrigin, dMaxVel;
        int nEncoder;
        double dVel;
        int32_t nTarget;
        double dCardVel, dTargetPos;
    };
    const Case cases[] = {
        {"homed, negative", true, 10000, 0, 200, 0, -500, -10000, 0.2, -10000},
        {"homed, positive, clamped", true, 10000, 0, 20000, 0, 1e9, 10000, 20.0, 10000},
        {"homed, with origin", true, 10000, 5, 200, 0, -500, -10005, 0.2, -10000},
        {"not homed, positive", false, 100, 0, 20000, 10, 50, 50, 0.04, 50},
        {"not homed, negative", false, 100, 0, 20000, 10, -50, -30, 0.04, -30},
        {"not homed, with origin", false, 100, 5, 20000, 10, 50, 50, 0.04, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        record.InitialPosition = 0.0;
        ASSERT_EQ(axis.Init(&record, nullptr), 0);
        record.InitialPosition = c.dOrigin;
        record.NegCmdLimit = -c.dLimit;
        record.PosCmdLimit = c.dLimit;
        record.MaximumVelocity = c.dMaxVel;
        ASSERT_EQ(axis.SetPos(axis.FromPulse(c.nEncoder, true)), 0);
        if (!c.bHomed) {
            ASSERT_EQ(axis.Stop(0), 0);
        }
        ASSERT_EQ(axis.Jog(c.dVel), 0);
        EXPECT_EQ(State().target, c.nTarget);
        EXPECT_DOUBLE_EQ(State().vel, c.dCardVel);
        EXPECT_EQ(TargetPos(axis), c.dTargetPos);
        EXPECT_TRUE(State().moving);
        EXPECT_FALSE(axis.IsHomed());
    }
}

TEST_F(GtsAxisTest, JogRJogsAtAClampedRatioOfTheTopSpeed) {
    ASSERT_EQ(axis.JogR(1.5), 0);
    EXPECT_EQ(State().target, 10000);
    EXPECT_DOUBLE_EQ(State().vel, 20.0);

    ASSERT_EQ(axis.Init(&record, nullptr), 0);
    ASSERT_EQ(axis.JogR(-0.5), 0);
    EXPECT_EQ(State().target, -10000);
    EXPECT_DOUBLE_EQ(State().vel, 10.0);
}

TEST_F(GtsAxisTest, JogRefusalsLeaveTheAxisHomed) {
    axis.SetMoveMode(5);
    EXPECT_EQ(axis.Jog(100.0), ErrMoveMode);
    axis.SetMoveMode(1);
    AxisTypeWordTestAccess::Set(axis, 3);
    EXPECT_EQ(axis.Jog(100.0), ErrAxisType);
    EXPECT_EQ(axis.JogR(0.5), ErrAxisType);
    AxisTypeWordTestAccess::Set(axis, 0);
    EXPECT_EQ(axis.Jog(std::nan("")), ErrGeneric);
    EXPECT_EQ(gtssim::journal().count(), 0u);

    // Jog(0) is a negative jog at velocity 0, which the card will not start.
    EXPECT_EQ(axis.Jog(0.0), GTS_ERR_COMMAND);
    EXPECT_EQ(gtssim::journal().last("GT_SetVel")->text(), "GT_SetVel(0, 3, 0) = 0");
    EXPECT_EQ(State().target, -10000);
    EXPECT_TRUE(axis.IsHomed());

    ForcerAxisData forcer = MakeGtsForcerRecord(5);
    GTSAxis forcerAxis;
    ASSERT_EQ(forcerAxis.Init(&forcer, nullptr), 0);
    EXPECT_EQ(forcerAxis.Jog(10.0), ErrAxisType);
    EXPECT_EQ(forcerAxis.JogR(0.5), ErrAxisType);
    EXPECT_EQ(forcerAxis.ChangeVel(10.0), ErrAxisType);
}

// On a standing axis a velocity change only programs the velocity: an update would start the
// last target again.
TEST_F(GtsAxisTest, ChangeVelReplansOnlyARunningMove) {
    ASSERT_EQ(axis.ChangeVel(5000.0), 0);
    EXPECT_EQ(gtssim::journal().count("GT_Update"), 0u);
    EXPECT_DOUBLE_EQ(State().vel, 5.0);

    StartMove(1400.0);
    clock->advanceMs(50);
    ASSERT_EQ(axis.Stop(0), 0);
    clock->advanceMs(50);
    ASSERT_FALSE(State().moving);
    const double dStoppedAt = State().encPos;
    gtssim::journal().clear();
    ASSERT_EQ(axis.ChangeVel(5000.0), 0);
    EXPECT_EQ(gtssim::journal().count("GT_Update"), 0u);
    clock->advanceMs(50);
    EXPECT_FALSE(State().moving);
    EXPECT_EQ(State().encPos, dStoppedAt);

    axis.SetMoveMode(1);  // the test window's jog mode
    ASSERT_EQ(axis.Jog(10000.0), 0);
    clock->advanceMs(50);
    ASSERT_EQ(axis.ChangeVel(5000.0), 0);
    EXPECT_EQ(gtssim::journal().count("GT_Update"), 2u);  // the jog's and the change's
    clock->advanceMs(20);
    EXPECT_DOUBLE_EQ(State().prfVel, 5.0);
}

TEST_F(GtsAxisTest, ChangeVelClampsToTheTopSpeedAndAFloor) {
    struct Case {
        const char* pOp;
        std::function<int()> change;
        double dCardVel;
    };
    const Case cases[] = {
        {"ChangeVel(-10)", [&] { return axis.ChangeVel(-10.0); }, 0.1},
        {"ChangeVel(50)", [&] { return axis.ChangeVel(50.0); }, 0.1},
        {"ChangeVel(1e9)", [&] { return axis.ChangeVel(1e9); }, 20.0},
        {"ChangeVelR(2)", [&] { return axis.ChangeVelR(2.0); }, 20.0},
        {"ChangeVelR(0.25)", [&] { return axis.ChangeVelR(0.25); }, 5.0},
        {"ChangeVelR(-1)", [&] { return axis.ChangeVelR(-1.0); }, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pOp);
        ASSERT_EQ(c.change(), 0);
        EXPECT_DOUBLE_EQ(State().vel, c.dCardVel);
    }
    axis.SetMoveMode(5);
    EXPECT_EQ(axis.ChangeVel(100.0), ErrMoveMode);
    EXPECT_EQ(axis.ChangeVelR(0.5), ErrMoveMode);
}

}  // namespace
