#include "tests/aps/ApsAxisFixture.h"

namespace {

using apstest::ApsAxisTest;
using apstest::kAxisNo;
namespace apssim = orv::apssim;

// The feedback trails the command by a first-order lag of 20 ms: at 100 mm/s it runs 2 mm behind,
// and after the command stops it settles into the arrival window.
class ApsAxisLagTest : public ApsAxisTest {
protected:
    void SetUp() override {
        ApsAxisTest::SetUp();
        apssim::setFeedbackLag(kAxisNo, 20.0);
    }
    double PrfPos() {
        double dPos = -1.0;
        EXPECT_EQ(axis.GetPrfPos(dPos), 0);
        return dPos;
    }
};

TEST_F(ApsAxisLagTest, ArrivalWaitsForTheFeedbackToSettleIntoTheBand) {
    ASSERT_EQ(axis.MoveAbs(10.0, 0.0), 0);
    clock->advanceMs(201);  // the command has ended: 0.1 s up, 0.1 s down
    EXPECT_FALSE(axis.IsMoving());
    EXPECT_FALSE(axis.IsArrival()) << "the feedback still trails by more than the tolerance";
    EXPECT_LT(EncPos(), 10.0 - 0.1);
    clock->advanceMs(200);
    EXPECT_TRUE(axis.IsArrival());

    // A waiting move returns once the feedback is inside the band, not at the command's end.
    ASSERT_EQ(axis.MoveAbs(0.0, 2000.0), 0);
    EXPECT_NEAR(EncPos(), 0.0, 0.1);
    EXPECT_NE(EncPos(), 0.0);
}

TEST_F(ApsAxisLagTest, AMovingAxisShowsItsFollowingError) {
    ASSERT_EQ(axis.MoveAbs(50.0, 0.0), 0);
    clock->advanceMs(300);  // cruising at 100 mm/s since 0.1 s
    double dErr = 0.0;
    ASSERT_EQ(axis.GetFollowErr(dErr), 0);
    EXPECT_NEAR(dErr, 2.0, 0.05);
    EXPECT_NEAR(PrfPos() - EncPos(), dErr, 0.05);
}

// The check window is tested on the feedback: the command is ahead when the wait ends.
TEST_F(ApsAxisLagTest, TheCheckWindowIsTestedOnTheFeedback) {
    ASSERT_EQ(axis.MoveAbs(50.0, 2000.0, 20.0), 0);
    EXPECT_NEAR(EncPos(), 20.0, 0.11);
    EXPECT_GT(PrfPos() - EncPos(), 1.5);
    EXPECT_TRUE(State().moving);
}

// A homing that ends while the feedback still trails sets both counters to the home position:
// the feedback then settles there, and the next move arrives.
TEST_F(ApsAxisLagTest, AHomingEndedWhileTheFeedbackTrailsLeavesNoOffset) {
    apstest::SetApsHomingFields(record);
    apssim::setFeedbackLag(kAxisNo, 15.0);
    apssim::setHomingScript(kAxisNo, apssim::HomingScript::After(200));
    ASSERT_EQ(axis.GoHome(1000.0), 0);
    clock->advanceMs(300);  // twenty time constants
    EXPECT_NEAR(EncPos(), 0.0, record.PositionTolerance);
    double dErr = 1.0;
    ASSERT_EQ(axis.GetFollowErr(dErr), 0);
    EXPECT_NEAR(dErr, 0.0, record.PositionTolerance);

    EXPECT_EQ(axis.MoveAbs(10.0, 2000.0), 0);
    EXPECT_NEAR(EncPos(), 10.0, record.PositionTolerance);
}

}  // namespace
