#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <thread>

#include "tests/motion/AxisFixture.h"

namespace {

using orv::fake::FakeAxis;

TEST_F(AxisTest, ArrivalWaitReturnsOnceTheAxisHasArrived) {
    axis.SetPollsToArrive(5);
    EXPECT_EQ(axis.MoveAbs(10.0, 1000.0), 0);
    EXPECT_FALSE(axis.HardwareMoving());
    EXPECT_EQ(axis.Journal()->Count("Stop"), 0u);
    AxisStatus status;
    axis.GetAxisStatus(status);
    EXPECT_TRUE(status.Arrived);
    EXPECT_FALSE(status.Moving);
}

TEST_F(AxisTest, ArrivalWaitTimesOutStopsAtOnceAndClearsMoving) {
    axis.SetPollsToArrive(-1);
    const int64_t nStartUs = clock->peekUs();
    EXPECT_EQ(axis.MoveAbs(10.0, 250.0), ErrTimeout);
    // On the virtual clock: the wait ran its 250 ms of clock time, in microseconds of real time.
    EXPECT_GE(clock->peekUs() - nStartUs, 250 * 1000);
    EXPECT_EQ(axis.Journal()->Calls().back(), "Stop 1");
    AxisStatus status;
    axis.GetAxisStatus(status);
    EXPECT_FALSE(status.Moving);
    EXPECT_TRUE(status.EmgStopped);
}

TEST_F(AxisTest, TimeoutActionOfTheGtsFormLeavesTheMotionRunning) {
    axis.SetPollsToArrive(-1);
    axis.SetTimeoutAction(FakeAxis::OnTimeout::KeepMoving);
    EXPECT_EQ(axis.MoveAbs(10.0, 50.0), ErrTimeout);
    EXPECT_EQ(axis.Journal()->Count("Stop"), 0u);
    EXPECT_TRUE(axis.HardwareMoving());
}

TEST_F(AxisTest, ZeroOrNegativeTimeoutReturnsAtOnceWithoutPolling) {
    axis.SetPollsToArrive(-1);
    for (double dTimeout : {0.0, -5.0}) {
        axis.Journal()->Clear();
        EXPECT_EQ(axis.MoveAbs(10.0, dTimeout), 0);
        EXPECT_EQ(axis.MoveAbs(10.0, dTimeout, 10.0), 0);
        EXPECT_EQ(axis.MoveRel(1.0, dTimeout), 0);
        EXPECT_EQ(axis.Journal()->Count("ReadMotion"), 0u);
        EXPECT_EQ(axis.Journal()->Count("ReadEncPos"), 1u);  // the relative move's start position
        EXPECT_EQ(axis.Journal()->Count("Stop"), 0u);
    }
    AxisStatus status;
    axis.GetAxisStatus(status);
    EXPECT_TRUE(status.Moving);
}

struct WindowCase {
    double dFeedback;  // user units; centre 20.0, tolerance 1.0
    int nResult;
};

std::ostream& operator<<(std::ostream& os, const WindowCase& c) {
    return os << "feedback " << c.dFeedback << " -> " << c.nResult;
}

class CheckPositionWindow : public AxisTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(CheckPositionWindow, BothEndsOfTheWindowCount) {
    axis.SetPollsToArrive(-1);  // the feedback stays where the test puts it
    axis.SetHardwareCounts(GetParam().dFeedback * 100.0, 0.0);
    EXPECT_EQ(axis.MoveAbs(30.0, 100.0, 20.0), GetParam().nResult);
}

INSTANTIATE_TEST_SUITE_P(Edges, CheckPositionWindow,
                         ::testing::Values(WindowCase{19.0, 0}, WindowCase{21.0, 0}, WindowCase{20.0, 0},
                                           WindowCase{18.99, ErrTimeout}, WindowCase{21.01, ErrTimeout}));

TEST_F(AxisTest, RelativeCheckPositionIsCentredOnTheStart) {
    axis.SetHardwareCounts(1000.0, 1000.0);                // start 10.0
    axis.SetPollsToArrive(-1);                             // the axis does not leave its start
    EXPECT_EQ(axis.MoveRel(5.0, 100.0, 0.0), 0);           // window 10.0 +- 1.0
    EXPECT_EQ(axis.MoveRel(5.0, 100.0, 5.0), ErrTimeout);  // window 15.0 +- 1.0
    axis.SetHardwareCounts(1000.0, 1000.0);
    axis.SetPollsToArrive(3);
    EXPECT_EQ(axis.MoveRel(5.0, 1000.0, 5.0), 0);
    EXPECT_DOUBLE_EQ(axis.HardwareEncCounts(), 1500.0);
}

TEST_F(AxisTest, FailingFeedbackReadEndsTheCheckPositionWaitWithoutStopping) {
    axis.SetPollsToArrive(-1);
    axis.Script().SetResult("ReadEncPos", 55);
    EXPECT_EQ(axis.MoveAbs(10.0, 1000.0, 10.0), 55);
    EXPECT_EQ(axis.Journal()->Count("Stop"), 0u);
    AxisStatus status;
    axis.GetAxisStatus(status);
    EXPECT_TRUE(status.Moving);
}

TEST_F(AxisTest, WaitCountsWholeMillisecondsFromItsStart) {
    // A 1 ms step: the wait polls while the timeout is above the whole milliseconds elapsed.
    clock->setStepUs(1000);
    axis.SetPollsToArrive(-1);
    axis.Journal()->Clear();
    EXPECT_EQ(axis.MoveAbs(10.0, 3.0), ErrTimeout);
    // Polls at 0, 1 and 2 elapsed milliseconds; at 3 the time is out.
    EXPECT_EQ(axis.Journal()->Count("ReadMotion"), 3u);
}

// Infinity would wait forever and NaN would silently mean no wait: both are refused before the
// controller is told anything.
TEST_F(AxisTest, NonFiniteTimeOutIsRefusedBeforeAnythingMoves) {
    const double dInf = std::numeric_limits<double>::infinity();
    for (double dTimeout : {std::nan(""), dInf, -dInf}) {
        SCOPED_TRACE(dTimeout);
        EXPECT_EQ(axis.MoveAbs(10.0, dTimeout), ErrGeneric);
        EXPECT_EQ(axis.MoveAbs(10.0, dTimeout, 10.0), ErrGeneric);
        EXPECT_EQ(axis.MoveAbsR(10.0, 0.5, dTimeout), ErrGeneric);
        EXPECT_EQ(axis.MoveRel(1.0, dTimeout), ErrGeneric);
        EXPECT_EQ(axis.MoveRelR(1.0, 0.5, dTimeout, 1.0), ErrGeneric);
        EXPECT_EQ(axis.GoHome(dTimeout), ErrGeneric);
    }
    EXPECT_TRUE(axis.Journal()->Calls().empty());
    EXPECT_TRUE(axis.IsHomed());
}

// What the check-position wait needs is tested before the move is commanded, never after the axis
// has started.
TEST_F(AxisTest, CheckPositionWindowIsValidatedBeforeTheMove) {
    EXPECT_EQ(axis.MoveAbs(10.0, 100.0, std::nan("")), ErrGeneric);
    EXPECT_EQ(axis.MoveRel(1.0, 100.0, std::numeric_limits<double>::infinity()), ErrGeneric);
    record.PositionTolerance = std::nan("");
    axis.SetSoftLimitCheck(false);  // the limit test reads the tolerance too
    EXPECT_EQ(axis.MoveAbsR(10.0, 1.0, 100.0, 10.0), ErrGeneric);
    EXPECT_EQ(axis.Journal()->Count("MoveAbs") + axis.Journal()->Count("MoveRel"), 0u);
    // Without a wait the check position is not used, so nothing is refused.
    EXPECT_EQ(axis.MoveAbs(10.0, 0.0, std::nan("")), 0);
}

// A Stop or ServoOff from another thread (the Stop button of the axis test window) ends a move
// that a background task waits on, at its next poll, as its time-out would.
TEST_F(AxisTest, StopOrServoOffFromAnotherThreadEndsTheWait) {
    const std::pair<const char*, std::function<int()>> calls[] = {
        {"Stop", [&] { return axis.Stop(0); }},
        {"ServoOff", [&] { return axis.ServoOff(); }},
    };
    for (const auto& [pName, call] : calls) {
        SCOPED_TRACE(pName);
        axis.SetPollsToArrive(-1);
        ASSERT_EQ(axis.SetSoftLimitCheck(true), 0);
        auto pGate = axis.Script().Block("ReadEncPos");
        int nResult = -1;
        const int64_t nStartUs = clock->peekUs();
        std::thread mover([&] { nResult = axis.MoveAbs(10.0, 100000.0); });
        ASSERT_TRUE(pGate->WaitEntered(1));  // the wait is polling
        call();
        axis.Script().Unblock("ReadEncPos");
        mover.join();
        EXPECT_EQ(nResult, ErrTimeout);
        EXPECT_LT(clock->peekUs() - nStartUs, 50000 * 1000);  // long before its time-out, on the clock
        EXPECT_EQ(axis.Journal()->Calls().back(), "Stop 1");  // the time-out's own ending
    }
}

TEST_F(AxisTest, StopFromAnotherThreadEndsAHomingRun) {
    auto pGate = axis.Script().Block("GoHome");
    int nResult = -1;
    std::thread homer([&] { nResult = axis.GoHome(100000.0); });
    ASSERT_TRUE(pGate->WaitEntered(1));
    axis.Stop(1);
    axis.Script().Unblock("GoHome");
    homer.join();
    EXPECT_EQ(nResult, ErrTimeout);
    AxisHomeStatus home;
    ASSERT_EQ(axis.GetHomeStatus(home), 0);
    EXPECT_TRUE(home.HomeFailed);
    EXPECT_EQ(home.HomeResult, ErrTimeout);
    EXPECT_FALSE(axis.IsHomed());
}

// Only a request made while a wait runs counts: an earlier Stop does not end the next wait.
TEST_F(AxisTest, StopMadeWhileNoWaitRunsDoesNotCarryOver) {
    std::thread([&] { axis.Stop(0); }).join();
    axis.SetPollsToArrive(3);
    EXPECT_EQ(axis.MoveAbs(10.0, 1000.0), 0);
    EXPECT_EQ(axis.GoHome(1000.0), 0);
}

TEST(VirtualClock, RefusesAStepWithWhichTimeWouldStandStill) {
    EXPECT_THROW(orv::VirtualClock(0), std::invalid_argument);
    orv::VirtualClock clock(100);
    EXPECT_FALSE(clock.setStepUs(0));
    EXPECT_FALSE(clock.setStepUs(-5));
    EXPECT_EQ(clock.stepUs(), 100);
    EXPECT_TRUE(clock.setStepUs(1));
    const int64_t nBefore = clock.peekUs();
    EXPECT_GT(clock.nowUs(), nBefore);
}

}  // namespace
