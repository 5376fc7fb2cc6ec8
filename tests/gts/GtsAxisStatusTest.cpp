/*
 * Checks what an axis reports about itself: arrival, positions, following error, motion, velocity,
 * acceleration and target values. The tests set a position or start a move, advance the fixture's
 * clock to a known point of the profile and compare the reading with a value worked out by hand.
 * Injected read faults show how often a read is retried and that a failed one leaves no false
 * result. Forcer axes serve as the kind that refuses several of these queries.
 */
#include "tests/gts/GtsAxisFixture.h"

namespace {

using gtstest::GtsAxisTest;
using gtstest::MakeGtsForcerRecord;
namespace gtssim = orv::gtssim;

// The card reports whole pulses: the axis stands at 100 and every target below sends pulse 100.
TEST_F(GtsAxisTest, IsArrivalIsAStrictWindowAroundTheTarget) {
    ASSERT_EQ(axis.SetPos(100.0), 0);
    struct Case {
        double dTarget, dTolerance;
        bool bArrived;
    };
    // The distance must be smaller than the tolerance: 0.4 < 0.5 arrives, 0.5 < 0.5 does not. A
    // tolerance of 0 therefore rejects even an exact hit. The target is compared with its
    // fraction, although the card received 100.
    for (const Case& c : {Case{100.4, 0.5, true}, Case{100.5, 0.5, false}, Case{100.6, 0.5, false},
                          Case{100.0, 0.0, false}, Case{100.0, 1.0, true}}) {
        SCOPED_TRACE(std::to_string(c.dTarget) + " +- " + std::to_string(c.dTolerance));
        ASSERT_EQ(axis.SetTolerance(c.dTolerance, 0.0), 0);
        ASSERT_EQ(axis.MoveAbs(c.dTarget, 0.0), 0);  // sends pulse 100: no motion
        EXPECT_EQ(axis.IsArrival(), c.bArrived);
    }
}

// A failed read is no arrival, even with a target of 0 where the unread value would match.
TEST_F(GtsAxisTest, IsArrivalIsFalseWithoutAReading) {
    EXPECT_TRUE(axis.IsArrival());  // standing at 0, target 0, tolerance 20
    // The fault has to be permanent, because a single failure would be hidden by the retries.
    gtssim::faults().failAlways("GT_GetEncPos", GTS_ERR_PARAM);
    EXPECT_FALSE(axis.IsArrival());
    gtssim::faults().clear();

    ForcerAxisData forcer = MakeGtsForcerRecord(5);
    GTSAxis forcerAxis;
    ASSERT_EQ(forcerAxis.Init(&forcer, nullptr), 0);
    double dTol = 0.0, dSettle = 0.0;
    EXPECT_EQ(forcerAxis.GetTolerance(dTol, dSettle), ErrAxisType);
    // A forcer has no tolerance to offer, so there is no window to be inside, even when standing
    // still.
    EXPECT_FALSE(forcerAxis.IsArrival());
}

// The command position carries the origin, the feedback does not; the following error compares
// the two raw positions.
TEST_F(GtsAxisTest, PositionsReadBackWithAndWithoutTheOrigin) {
    // Changed after Init on purpose: the axis reads the origin from the record at each query. The
    // raw command position 0 then reads as 0 + 10 = 10.
    record.InitialPosition = 10.0;
    double dPrf = 0.0, dEnc = -1.0, dErr = -1.0;
    ASSERT_EQ(axis.GetPrfPos(dPrf), 0);
    ASSERT_EQ(axis.GetEncPos(dEnc), 0);
    ASSERT_EQ(axis.GetFollowErr(dErr), 0);
    EXPECT_EQ(dPrf, 10.0);
    EXPECT_EQ(dEnc, 0.0);
    EXPECT_EQ(dErr, 0.0);

    // SetEncPos takes a user position and removes the origin: 17 - 10 = 7.
    ASSERT_EQ(axis.SetEncPos(17.0), 0);  // feedback at pulse 7, command at 0
    ASSERT_EQ(axis.GetFollowErr(dErr), 0);
    EXPECT_EQ(dErr, 7.0);
}

// Whole reads are repeated, each with its own retries, ten repeats in all for both positions.
TEST_F(GtsAxisTest, GetFollowErrSharesOneBudgetOfRepeatedReads) {
    struct Case {
        int nPrfFailures, nEncFailures;
        int nResult;
        size_t nPrfCalls, nEncCalls;
    };
    // One whole read is 11 calls, the first and ten retries, and ten repeats allow 11 failed
    // reads: 11 x 11 = 121. With 22 and 88 failures, 2 + 8 = 10 repeats are used and the next read
    // succeeds; with 22 and 99 the eleventh failed read, 2 + 9, ends it.
    for (const Case& c :
         {Case{121, 0, GTS_ERR_PARAM, 121, 0}, Case{110, 0, 0, 111, 1}, Case{110, 11, GTS_ERR_PARAM, 111, 11},
          Case{22, 88, 0, 23, 89}, Case{22, 99, GTS_ERR_PARAM, 23, 99}}) {
        SCOPED_TRACE(std::to_string(c.nPrfFailures) + "/" + std::to_string(c.nEncFailures));
        gtssim::faults().clear();
        gtssim::journal().clear();
        gtssim::faults().failNext("GT_GetPrfPos", c.nPrfFailures, GTS_ERR_PARAM);
        gtssim::faults().failNext("GT_GetEncPos", c.nEncFailures, GTS_ERR_PARAM);
        double dErr = 5.0;
        EXPECT_EQ(axis.GetFollowErr(dErr), c.nResult);
        // On failure the caller's variable keeps its earlier value.
        EXPECT_EQ(dErr, c.nResult == 0 ? 0.0 : 5.0);
        EXPECT_EQ(gtssim::journal().count("GT_GetPrfPos"), c.nPrfCalls);
        EXPECT_EQ(gtssim::journal().count("GT_GetEncPos"), c.nEncCalls);
    }
}

TEST_F(GtsAxisTest, IsMovingRefreshesTheFlagAndIsFalseWhenTheCardDoesNotAnswer) {
    StartMove(1400.0);
    AxisStatus status;
    EXPECT_TRUE(axis.IsMoving());
    axis.GetAxisStatus(status);
    EXPECT_TRUE(status.Moving);

    gtssim::journal().clear();
    gtssim::faults().failAlways("GT_GetSts", GTS_ERR_PARAM);
    EXPECT_FALSE(axis.IsMoving());
    // One call and ten retries; after them the stored Moving flag is cleared too, though the axis
    // is still under way.
    EXPECT_EQ(gtssim::journal().count("GT_GetSts"), 11u);
    axis.GetAxisStatus(status);
    EXPECT_FALSE(status.Moving);
    gtssim::faults().clear();

    // The move takes 10 ms up, 130 ms at 10 pulses/ms and 10 ms down, 150 ms in all.
    clock->advanceMs(200);
    EXPECT_FALSE(axis.IsMoving());
}

TEST_F(GtsAxisTest, VelocityAndAccelerationComeBackPerSecond) {
    StartMove(1400.0);  // 10 pulses/ms reached after 10 ms at 1 pulse/ms²
    // 5 ms lies inside the 10 ms ramp, where 1 pulse/ms² x 1000² = 1e6 per second².
    clock->advanceMs(5);
    double dValue = 0.0;
    ASSERT_EQ(axis.GetPrfAcc(dValue), 0);
    EXPECT_DOUBLE_EQ(dValue, 1e6);
    ASSERT_EQ(axis.GetEncAcc(dValue), 0);
    EXPECT_DOUBLE_EQ(dValue, 1e6);
    // At 55 ms the ramp is over and braking has not begun: 10 pulses/ms x 1000 = 10000.
    clock->advanceMs(50);
    ASSERT_EQ(axis.GetPrfVel(dValue), 0);
    EXPECT_DOUBLE_EQ(dValue, 10000.0);
    ASSERT_EQ(axis.GetEncVel(dValue), 0);
    EXPECT_DOUBLE_EQ(dValue, 10000.0);
}

TEST_F(GtsAxisTest, TargetProfileKeepsOnlyTheTargetPosition) {
    ASSERT_EQ(axis.SetTargetVel(50.0), 0);
    ASSERT_EQ(axis.SetTargetAccDec(5e5, 5e5), 0);
    ASSERT_EQ(axis.SetTargetJerk(20.0), 0);
    // Starting at -1 shows that the getters do write their zeros, although other values were set
    // just before.
    double dVel = -1.0, dAcc = -1.0, dDec = -1.0, dJerk = -1.0;
    ASSERT_EQ(axis.GetTargetVel(dVel), 0);
    ASSERT_EQ(axis.GetTargetAccDec(dAcc, dDec), 0);
    ASSERT_EQ(axis.GetTargetJerk(dJerk), 0);
    EXPECT_EQ(dVel + dAcc + dDec + dJerk, 0.0);

    ForcerAxisData forcer = MakeGtsForcerRecord(5);
    GTSAxis forcerAxis;
    ASSERT_EQ(forcerAxis.Init(&forcer, nullptr), 0);
    // Both refusals must leave this 3.0 untouched.
    double dPos = 3.0;
    EXPECT_EQ(forcerAxis.GetTargetPos(dPos), ErrAxisType);
    EXPECT_EQ(forcerAxis.GetEncPos(dPos), ErrAxisType);
    EXPECT_EQ(dPos, 3.0);
}

}  // namespace
