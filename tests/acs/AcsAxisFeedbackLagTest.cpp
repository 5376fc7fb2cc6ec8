#include "tests/acs/AcsAxisFixture.h"

namespace acstest {
namespace {

// The feedback trails the reference by 20 ms (first order): at the 50 mm/s top speed it runs
// 1 mm behind, and when the reference stops it still needs time to settle into the 0.01 window.
class AcsAxisFeedbackLagTest : public AcsAxisTest {
protected:
    void SetUp() override {
        AcsAxisTest::SetUp();
        Home();
        acssim::setFeedbackLag(0, kAxisNo, 20.0);
    }
};

TEST_F(AcsAxisFeedbackLagTest, ArrivalWaitsForTheFeedbackToSettleAfterTheReferenceStops) {
    ASSERT_EQ(axis.MoveAbs(10.0, 0.0), 0);  // 0.3 s of reference motion
    clock->advanceMs(310);
    EXPECT_FALSE(State().moving);
    EXPECT_FALSE(axis.IsArrival());
    EXPECT_FALSE(Status().Arrived);
    EXPECT_FALSE(Status().Moving);  // at rest, outside the band
    clock->advanceMs(300);
    EXPECT_TRUE(axis.IsArrival());

    // The waiting form returns only once the feedback is in the band.
    ASSERT_EQ(axis.MoveAbs(0.0, 2000.0), 0);
    EXPECT_NEAR(State().feedbackPos, 0.0, 10.0);
    EXPECT_TRUE(Status().Arrived);
}

TEST_F(AcsAxisFeedbackLagTest, AMovingAxisShowsAFollowingError) {
    ASSERT_EQ(axis.MoveAbs(50.0, 0.0), 0);  // cruising from 0.1 s to 0.9 s
    clock->advanceMs(500);
    double dErr = 0.0;
    ASSERT_EQ(axis.GetFollowErr(dErr), 0);
    EXPECT_NEAR(dErr, -1.0, 0.01);  // the feedback behind by v x tau
    double dEncVel = 0.0, dPrfVel = 0.0;
    ASSERT_EQ(axis.GetEncVel(dEncVel), 0);
    ASSERT_EQ(axis.GetPrfVel(dPrfVel), 0);
    EXPECT_NEAR(dEncVel, 50.0, 0.1);
    EXPECT_DOUBLE_EQ(dPrfVel, 50.0);
}

// The check-position wait watches the feedback, not the reference: it ends after the reference.
TEST_F(AcsAxisFeedbackLagTest, TheCheckPositionWindowIsReachedByTheFeedback) {
    ASSERT_EQ(axis.MoveAbs(10.0, 1000.0, 10.0), 0);
    const acssim::AxisState st = State();
    EXPECT_FALSE(st.moving);
    EXPECT_EQ(st.referencePos, 10000.0);
    EXPECT_GE(st.feedbackPos, 9990.0);
    EXPECT_LE(st.feedbackPos, 10010.0);

    // With the lag the window may stay out of reach of a short wait, which then kills the axis.
    ASSERT_EQ(axis.MoveAbs(20.0, 310.0, 20.0), ErrTimeout);
    EXPECT_TRUE(Status().EmgStopped);
}

// A homing program that ends while the feedback still trails sets both counters to the home
// position: the feedback then settles there, and the next move arrives.
TEST_F(AcsAxisFeedbackLagTest, AHomingEndedWhileTheFeedbackTrailsLeavesNoOffset) {
    acssim::setFeedbackLag(0, kAxisNo, 15.0);
    Home();
    clock->advanceMs(300);  // twenty time constants
    double dPos = 1.0;
    ASSERT_EQ(axis.GetEncPos(dPos), 0);
    EXPECT_NEAR(dPos, 0.0, record.PositionTolerance);
    double dErr = 1.0;
    ASSERT_EQ(axis.GetFollowErr(dErr), 0);
    EXPECT_NEAR(dErr, 0.0, record.PositionTolerance);

    EXPECT_EQ(axis.MoveAbs(10.0, 2000.0), 0);
    ASSERT_EQ(axis.GetEncPos(dPos), 0);
    EXPECT_NEAR(dPos, 10.0, record.PositionTolerance);
}

}  // namespace
}  // namespace acstest
