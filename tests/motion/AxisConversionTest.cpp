/*
 * Tests how an axis turns user units into controller counts and what it refuses to send. A
 * conversion is (value - origin) x scale, cut to a whole count. The first tests call ToPulse and
 * FromPulse directly on a locally built axis. The AxisTest cases go through the move and profile
 * setters and read the fake controller's journal, where a call shows up as its name and its value
 * in counts. Fixture tests may change the record after SetUp has run Init, and expect the axis to
 * work with the changed values.
 */
#include <climits>
#include <cmath>
#include <limits>
#include <ostream>

#include "tests/motion/AxisFixture.h"

namespace {

// One row of the ToPulse table: the inputs and the count expected from them. With bWithOrigin set,
// dOrigin is taken off dValue before scaling; without it, dOrigin must have no effect even when it
// is not zero.
struct PulseCase {
    double dScale;
    double dOrigin;
    double dValue;
    bool bWithOrigin;
    int nCounts;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PulseCase. Without it a failing row would be printed as raw bytes.
std::ostream& operator<<(std::ostream& os, const PulseCase& c) {
    return os << c.dValue << " x " << c.dScale << " origin " << c.dOrigin
              << (c.bWithOrigin ? " with" : " without") << " origin -> " << c.nCounts;
}

class ToPulseTable : public ::testing::TestWithParam<PulseCase> {};

TEST_P(ToPulseTable, ConvertsScalesTruncatesAndSaturates) {
    const PulseCase& c = GetParam();
    ServoAxisData record = MakeServoRecord();
    record.PosScaleFactor = c.dScale;
    record.InitialPosition = c.dOrigin;
    orv::fake::FakeAxis axis;
    ASSERT_EQ(axis.Init(&record, nullptr), 0);
    EXPECT_EQ(axis.ToPulse(c.dValue, c.bWithOrigin), c.nCounts);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ToPulseTable,
    ::testing::Values(PulseCase{100.0, 2.0, 10.0, true, 800},    // with origin
                      PulseCase{100.0, 2.0, 10.0, false, 1000},  // origin not applied
                      PulseCase{100.0, 0.0, -0.004, false, 0},   // toward zero, not -1
                      PulseCase{1.0, 0.0, 2.7, false, 2}, PulseCase{1.0, 0.0, -2.7, false, -2},
                      PulseCase{1.0, 0.0, 1.9999, false, 1}, PulseCase{1.0, 0.0, -1.5, false, -1},
                      PulseCase{10.0, 10.0, 0.0, true, -100},  // ZeroPos sends user position 0
                      PulseCase{1.0, 5.0, 0.0, true, -5},
                      PulseCase{10.0, 0.0, 12.34, false, 123},  // 123.4 truncated
                      PulseCase{100.0, 0.0, 0.57, false, 57},   // 56.999999999999993 in double
                      PulseCase{100.0, 0.0, -0.57, false, -57},
                      PulseCase{1000.0, 0.0, 4.35, false, 4350},  // 4349.999999999999
                      PulseCase{0.0, 0.0, 5.0, false, 0},         // empty scale column
                      PulseCase{1e6, 0.0, 1e6, false, INT_MAX},   // saturates
                      PulseCase{1e6, 0.0, -1e6, false, INT_MIN}));

// The inverse path: 800 / 100 = 8, and the origin 2 is added after the division, giving 10. Adding
// it before dividing would mix units with counts.
TEST(UnitConversion, FromPulseAddsTheOriginBack) {
    ServoAxisData record = MakeServoRecord();
    record.InitialPosition = 2.0;
    orv::fake::FakeAxis axis;
    ASSERT_EQ(axis.Init(&record, nullptr), 0);
    EXPECT_DOUBLE_EQ(axis.FromPulse(800.0, true), 10.0);
    EXPECT_DOUBLE_EQ(axis.FromPulse(800.0, false), 8.0);
}

// A forcer conversion has no origin to apply, so the flag must make no difference: 1.5 x 100 = 150
// either way.
TEST(UnitConversion, ForcerConvertsWithAndWithoutOriginAlike) {
    ForcerAxisData record;
    record.AxisType = 1;
    record.PosScaleFactor = 100.0;
    orv::fake::FakeAxis axis;
    ASSERT_EQ(axis.Init(&record, nullptr), 0);
    EXPECT_EQ(axis.ToPulse(1.5, true), axis.ToPulse(1.5, false));
    EXPECT_EQ(axis.ToPulse(1.5, true), 150);
    EXPECT_DOUBLE_EQ(axis.FromPulse(150.0, true), 1.5);
}

// Converting NaN or an out-of-range double to int is undefined behaviour in C++, so ToPulse has to
// sort these out before its cast: NaN becomes 0 and the infinities go to the ends of the int
// range.
TEST(UnitConversion, NonFiniteValuesGiveNoUndefinedCount) {
    ServoAxisData record = MakeServoRecord();
    orv::fake::FakeAxis axis;
    ASSERT_EQ(axis.Init(&record, nullptr), 0);
    const double dInf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(axis.ToPulse(std::nan(""), false), 0);
    EXPECT_EQ(axis.ToPulse(dInf, false), INT_MAX);
    EXPECT_EQ(axis.ToPulse(-dInf, false), INT_MIN);
}

TEST_F(AxisTest, NonFiniteTargetsAndProfileValuesNeverReachTheController) {
    const double dNaN = std::nan("");
    const double dInf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(axis.MoveAbs(dNaN, 0.0), ErrGeneric);  // would pass both strict limit comparisons
    EXPECT_EQ(axis.MoveAbs(dInf, 0.0), ErrGeneric);
    EXPECT_EQ(axis.MoveAbsR(10.0, dNaN, 0.0), ErrGeneric);
    EXPECT_EQ(axis.MoveRel(dNaN, 0.0), ErrGeneric);
    EXPECT_EQ(axis.SetTargetVel(dNaN), ErrGeneric);
    EXPECT_EQ(axis.SetTargetVelR(dInf), ErrGeneric);
    EXPECT_EQ(axis.SetTolerance(dNaN, 0.0), ErrGeneric);
    EXPECT_EQ(axis.SetSoftLimit(-10.0, dNaN), ErrGeneric);
    // The counts are unsigned, so a zero sum means that none of the three calls was made.
    EXPECT_EQ(axis.Journal()->Count("MoveAbs") + axis.Journal()->Count("MoveRel") +
                  axis.Journal()->Count("SetVelocity"),
              0u);
    // The refused SetTolerance must leave the fixture's value of 1.0 in the record; a NaN stored
    // there would make later comparisons with it false.
    EXPECT_DOUBLE_EQ(record.PositionTolerance, 1.0);
}

// Here the target is fine and the limit is not. Any ordering comparison with NaN is false, so a
// test that only asks whether the target lies beyond the limit would let the move through.
TEST_F(AxisTest, NonFiniteLimitsRefuseTheMove) {
    record.PosCmdLimit = std::nan("");
    EXPECT_EQ(axis.MoveAbs(10.0, 0.0), ErrGeneric);
    EXPECT_EQ(axis.Journal()->Count("MoveAbs"), 0u);
}

TEST_F(AxisTest, TargetOutsideTheCountRangeIsRefused) {
    // Both targets lie far outside the record's limits of -100..100. With that check off, only the
    // count range can decide: 3e7 x 100 = 3e9 is above INT_MAX, 2e7 x 100 = 2e9 is not.
    axis.SetSoftLimitCheck(false);
    EXPECT_EQ(axis.MoveAbs(3e7, 0.0), ErrGeneric);  // 3e9 counts
    EXPECT_EQ(axis.Journal()->Count("MoveAbs"), 0u);
    EXPECT_EQ(axis.MoveAbs(2e7, 0.0), 0);
    EXPECT_EQ(axis.Journal()->Calls().back(), "MoveAbs 2000000000");
}

// The ends of the int range are counts like any other: accepted and sent as they are.
TEST_F(AxisTest, TargetsOnTheEndsOfTheCountRangeAreSent) {
    // With scale 1 and origin 0 the target is the count itself, so the edge can be hit exactly.
    record.PosScaleFactor = 1.0;
    axis.SetSoftLimitCheck(false);
    ASSERT_EQ(axis.MoveAbs(static_cast<double>(INT_MAX), 0.0), 0);
    EXPECT_EQ(axis.Journal()->Calls().back(), "MoveAbs 2147483647");
    ASSERT_EQ(axis.MoveAbs(static_cast<double>(INT_MIN), 0.0), 0);
    EXPECT_EQ(axis.Journal()->Calls().back(), "MoveAbs -2147483648");
    // Drops the two accepted moves, so that the zero below speaks for the refused ones alone. A
    // double holds INT_MAX + 1 and INT_MIN - 1 exactly, so these are the first values outside the
    // range.
    axis.Journal()->Clear();
    EXPECT_EQ(axis.MoveAbs(static_cast<double>(INT_MAX) + 1.0, 0.0), ErrGeneric);
    EXPECT_EQ(axis.MoveAbs(static_cast<double>(INT_MIN) - 1.0, 0.0), ErrGeneric);
    EXPECT_EQ(axis.Journal()->Count("MoveAbs"), 0u);
}

// Profile registers take doubles: a maximum times a large scale passes INT_MAX and must still
// reach the controller, truncated to whole counts.
TEST_F(AxisTest, ProfileValuesBeyondTheIntRangeStillReachTheController) {
    record.PosScaleFactor = 1e6;  // MaximumAcceleration 4000 gives 4e9 counts
    // The deceleration ratio 0.5 of 4000 is 2000, which gives 2e9 counts.
    ASSERT_EQ(axis.SetTargetAccDecR(1.0, 0.5), 0);
    // 2500.0000004 x 1e6 = 2500000000.4, whose fraction must be cut off. The value is also above
    // MaximumVelocity, which this setter accepts.
    ASSERT_EQ(axis.SetTargetVel(2500.0000004), 0);
    const std::vector<std::string> expected = {"SetAcceleration 4000000000", "SetDeceleration 2000000000",
                                               "SetVelocity 2500000000"};
    EXPECT_EQ(axis.Journal()->Calls(), expected);
    EXPECT_EQ(axis.SetTargetVel(std::numeric_limits<double>::max()), ErrGeneric);  // product infinite
    EXPECT_EQ(axis.Journal()->Count("SetVelocity"), 1u);
}

// Velocity scales with the ratio, acceleration with its square and jerk with its cube, which is
// the same motion stretched in time. For 0.5 the velocity is 100 units, the acceleration 1000 and
// the jerk 10000; times 100 these are the counts in the journal.
TEST_F(AxisTest, RatioMoveProgramsPowersOfTheRatio) {
    ASSERT_EQ(axis.MoveAbsR(10.0, 0.5, 0.0), 0);
    double dVel = 0.0, dAcc = 0.0, dDec = 0.0, dJerk = 0.0;
    ASSERT_EQ(axis.GetTargetVel(dVel), 0);
    ASSERT_EQ(axis.GetTargetAccDec(dAcc, dDec), 0);
    ASSERT_EQ(axis.GetTargetJerk(dJerk), 0);
    EXPECT_DOUBLE_EQ(dVel, 0.5 * record.MaximumVelocity);
    EXPECT_DOUBLE_EQ(dAcc, 0.25 * record.MaximumAcceleration);
    EXPECT_DOUBLE_EQ(dDec, 0.25 * record.MaximumAcceleration);
    EXPECT_DOUBLE_EQ(dJerk, 0.125 * record.MaximumJerk);
    // The profile goes out before the move: velocity, acceleration, deceleration, jerk.
    const std::vector<std::string> expected = {"SetVelocity 10000", "SetAcceleration 100000",
                                               "SetDeceleration 100000", "SetJerk 1000000", "MoveAbs 1000"};
    EXPECT_EQ(axis.Journal()->Calls(), expected);
}

// A velocity set by hand does not carry over into a plain move: the getter must report 200
// afterwards, not 10.
TEST_F(AxisTest, PlainMoveRunsAtTheMaximaWhateverWasSetBefore) {
    ASSERT_EQ(axis.SetTargetVel(10.0), 0);
    ASSERT_EQ(axis.MoveAbs(10.0, 0.0), 0);
    double dVel = 0.0;
    ASSERT_EQ(axis.GetTargetVel(dVel), 0);
    EXPECT_DOUBLE_EQ(dVel, record.MaximumVelocity);
}

// Jerk is the last profile value before the move, so a failure there is the latest point at which
// the move can still be held back. The controller's code must come back unchanged.
TEST_F(AxisTest, FailingProfileSetterEndsTheRatioMoveWithItsCode) {
    axis.Script().SetResult("SetJerk", 4321);
    EXPECT_EQ(axis.MoveAbsR(10.0, 0.5, 0.0), 4321);
    EXPECT_EQ(axis.Journal()->Count("MoveAbs"), 0u);
}

// A ratio move checks its whole profile before the first setter sends a value: a refusal at the
// acceleration or the jerk must not leave the new velocity on the controller.
TEST_F(AxisTest, RatioMoveRefusedLaterInItsProfileSendsNothing) {
    struct Case {
        const char* szEdge;
        double dRatio;
        double dMaxAcc;
        double dMaxJerk;
        double dScale;
    };
    // Each row overflows at a later stage while the velocity stays finite. 1e103 cubed is 1e309,
    // above the largest double of about 1.8e308; 1e5 squared x 1e305 is 1e315; and a jerk of 1e300
    // is finite in units but 1e310 in counts.
    const Case cases[] = {
        {"ratio cubed is infinite", 1e103, 4000.0, 80000.0, 100.0},
        {"acceleration product is infinite", 1e5, 1e305, 80000.0, 100.0},
        {"jerk in counts is infinite", 1.0, 4000.0, 1e300, 1e10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szEdge);
        ServoAxisData edge = MakeServoRecord();
        edge.MaximumAcceleration = c.dMaxAcc;
        edge.MaximumJerk = c.dMaxJerk;
        edge.PosScaleFactor = c.dScale;
        orv::fake::FakeAxis edgeAxis;
        ASSERT_EQ(edgeAxis.Init(&edge, nullptr), 0);
        // An axis that is not homed refuses moves with ErrNotHomed, which would hide the refusal
        // under test. Clearing the journal afterwards removes what homing recorded.
        ASSERT_EQ(edgeAxis.GoHome(1000.0), 0);
        edgeAxis.Journal()->Clear();
        // Target and distance are 0, which converts under any of these scales, so the refusal can
        // come only from the profile.
        EXPECT_EQ(edgeAxis.MoveAbsR(0.0, c.dRatio, 0.0), ErrGeneric);
        EXPECT_EQ(edgeAxis.MoveRelR(0.0, c.dRatio, 0.0), ErrGeneric);
        for (const char* szCall : {"SetVelocity", "SetAcceleration", "SetDeceleration", "SetJerk", "Move"}) {
            EXPECT_EQ(edgeAxis.Journal()->Count(szCall), 0u) << szCall;
        }
        double dVel = 0.0;
        ASSERT_EQ(edgeAxis.GetTargetVel(dVel), 0);
        EXPECT_DOUBLE_EQ(dVel, edge.MaximumVelocity);  // as Init set it
    }
}

// These ratios are linear, not squared as in a ratio move. The maxima differ, 4000 and 8000, so
// swapped ratios would show as 100000 and 400000 instead of two equal values.
TEST_F(AxisTest, StopDecRatiosScaleTheirOwnRecordValues) {
    ASSERT_EQ(axis.SetStopDecR(0.5, 0.25), 0);
    // 0.5 x MaximumAcceleration, 0.25 x StopDecelerationSD, in counts.
    const std::vector<std::string> expected = {"SetDeceleration 200000", "SetKillDeceleration 200000"};
    EXPECT_EQ(axis.Journal()->Calls(), expected);
}

// A ratio needs a maximum from the record to scale. For a forcer the ratio setters must answer
// ErrAxisType, the same code as GetMaxVel, rather than compute with some value.
TEST(UnitConversion, RatioOfForcerMaximaIsRefusedWithoutTouchingTheRecord) {
    ForcerAxisData record;
    record.AxisType = 1;
    record.PosScaleFactor = 1.0;
    orv::fake::FakeAxis axis;
    ASSERT_EQ(axis.Init(&record, nullptr), 0);
    EXPECT_EQ(axis.SetTargetVelR(0.5), ErrAxisType);
    EXPECT_EQ(axis.JogR(0.5), ErrAxisType);
    double dVel = 0.0;
    EXPECT_EQ(axis.GetMaxVel(dVel), ErrAxisType);
}

}  // namespace
