#include <cmath>
#include <vector>

#include "tests/gts/GtsAxisFixture.h"

// The GTS axis on a card whose encoder trails the command (a first-order lag), so that the
// arrival window, the following error and the waits see a settling axis rather than an exact one.
namespace {

using gtstest::GtsAxisTest;
namespace gtssim = orv::gtssim;

constexpr double kLagMs = 10.0;
constexpr double kTolerance = 20.0;  // the fixture record's PositionTolerance

class GtsLaggingAxisTest : public GtsAxisTest {
protected:
    void SetUp() override {
        GtsAxisTest::SetUp();
        gtssim::setFeedbackLag(0, gtstest::kAxisNo, kLagMs);
        ASSERT_EQ(axis.SetTargetVel(10000.0), 0);  // 10 pulses/ms: a move of 1400 takes 150 ms
    }
    // The encoder readings that the waits made, in order.
    static std::vector<orv::sim::JournalEntry> EncoderReads() {
        return gtssim::journal().calls("GT_GetEncPos");
    }
};

// The wait ends at the first reading inside the strict window around the target, which with a
// lagging encoder comes after the profile has ended: the settling counts as part of the move.
TEST_F(GtsLaggingAxisTest, MoveWaitsUntilTheFeedbackSettlesIntoTheArrivalBand) {
    ASSERT_EQ(axis.MoveAbs(1400.0, 1000.0), 0);
    const int64_t startUs = gtssim::journal().last("GT_Update")->timeUs;
    std::vector<orv::sim::JournalEntry> reads = EncoderReads();
    ASSERT_GE(reads.size(), 2u);
    for (size_t i = 0; i + 1 < reads.size(); ++i) {
        double enc = std::stod(reads[i].args[2].substr(1));
        EXPECT_GE(std::fabs(enc - 1400.0), kTolerance) << "reading " << i;
    }
    double arrived = std::stod(reads.back().args[2].substr(1));
    EXPECT_LT(std::fabs(arrived - 1400.0), kTolerance);
    EXPECT_GT(reads.back().timeUs - startUs, 150000);  // later than the profile's own end
    EXPECT_FALSE(State().moving);
    EXPECT_TRUE(axis.IsArrival());

    // Settled a while later: no error left.
    clock->advanceMs(200);
    double err = -1.0;
    ASSERT_EQ(axis.GetFollowErr(err), 0);
    EXPECT_EQ(err, 0.0);
}

TEST_F(GtsLaggingAxisTest, FollowingErrorIsVelocityTimesLagWhileCruising) {
    ASSERT_EQ(axis.MoveAbs(5000.0, 0.0), 0);
    clock->advanceMs(200);
    double err = 0.0;
    ASSERT_EQ(axis.GetFollowErr(err), 0);
    EXPECT_NEAR(err, -10.0 * kLagMs, 2.0);  // feedback minus command, behind by v · tau
    double encVel = 0.0;
    ASSERT_EQ(axis.GetEncVel(encVel), 0);
    EXPECT_NEAR(encVel, 10000.0, 10.0);
    EXPECT_FALSE(axis.IsArrival());
}

// The check-position form waits on the same window: a time-out that falls while the command
// already stands but the feedback is still outside gives 15 and leaves the axis to settle.
TEST_F(GtsLaggingAxisTest, CheckPositionWindowTimesOutWhileTheFeedbackSettles) {
    ASSERT_EQ(axis.MoveAbs(1400.0, 151.0, 0.0), ErrTimeout);
    EXPECT_FALSE(State().moving);  // the command has ended
    EXPECT_GE(std::fabs(State().encPos - 1400.0), kTolerance);
    EXPECT_FALSE(axis.IsArrival());
    clock->advanceMs(100);
    EXPECT_TRUE(axis.IsArrival());
    EXPECT_EQ(State().encPos, 1400.0);

    ASSERT_EQ(axis.MoveAbs(0.0, 1000.0, 1400.0), 0);  // the window is around the target, not checkPos
    EXPECT_LT(std::fabs(State().encPos), kTolerance);
}

}  // namespace
