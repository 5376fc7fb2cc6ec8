/*
 * Checks homing and the reads of position, velocity, acceleration, torque and arrival. For homing,
 * GoHome clears "home_ok_flag", starts the program in the homing buffer and reads the flag until
 * it is 1 or the time is up; on a time-out it stops the program and then the axis. The reads go
 * through a retry, so a short run of failures stays hidden and a longer one gives its last code.
 * Time comes from a virtual clock that moves on with each reading and can be pushed ahead with
 * advanceMs, so waits and samples fall at known moments.
 */
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "tests/acs/AcsAxisFixture.h"

namespace acstest {
namespace {

using acssim::HomingEnd;

class AcsAxisHomingTest : public AcsAxisTest {
protected:
    // Loads a program for the tested axis that ends in the given way. The default of 100 ms is
    // shorter than the time-outs and clock jumps used below, so a program still running would have
    // ended by then.
    static void Load(HomingEnd end, int64_t nDurationMs = 100) {
        acssim::loadHomingProgram(0, kHomingBuffer, {kAxisNo, -5000.0, end, nDurationMs});
    }
    AxisHomeStatus HomeState() {
        AxisHomeStatus home;
        axis.GetHomeStatus(home);
        return home;
    }
    // Index of the first journal entry of a function, or the journal's size.
    static size_t IndexOf(const std::string& strName) {
        // Kept in a local so that both iterators belong to the same list.
        const auto names = Calls();
        // A missing function gives the list's size, so a stop of the buffer that never came would
        // fail the order check in the time-out rows.
        return static_cast<size_t>(std::find(names.begin(), names.end(), strName) - names.begin());
    }
};

TEST_F(AcsAxisHomingTest, GoHomeEndsAsTheProgramAndTheControllerAnswer) {
    // The rows fall into three groups: the flag arrives in time (200 ms against a time-out of
    // 500), the wait runs out, or the program is never started. A program that reports failure
    // sets the flag to -1, but GoHome accepts only 1 and goes on waiting, so this too ends as
    // ErrTimeout.
    const struct {
        const char* edge;
        std::function<void()> prepare;
        int result;
        int flag;  // "home_ok_flag" afterwards: cleared before the program starts
    } cases[] = {
        {"the flag is set in time", [] { Load(HomingEnd::SetsFlag, 200); }, 0, 1},
        {"the program never ends", [] { Load(HomingEnd::Never); }, ErrTimeout, 0},
        {"the program reports failure", [] { Load(HomingEnd::ReportsFailure); }, ErrTimeout, -1},
        {"failing reads, then the flag",
         [] {
             Load(HomingEnd::SetsFlag, 50);
             // Even 200 failing reads in a row do not end the wait. Only the flag or the time-out
             // does, and the flag is seen once the reads work again.
             acssim::faults().failNext("acsc_ReadInteger", 200, ACSC_ERR_INVALID_HANDLE);
         },
         0, 1},
        {"a flag of 1 left from an earlier run",
         [] {
             Load(HomingEnd::Never);
             // This program never sets the flag itself, so the old 1 would pass for success if
             // GoHome did not clear it first.
             acssim::setInteger(0, kHomingBuffer, "home_ok_flag", 1);
         },
         ErrTimeout, 0},
        {"the buffer does not start",
         [] {
             Load(HomingEnd::SetsFlag);
             acssim::faults().failNext("acsc_RunBuffer", 1, ACSC_CTRL_BUFFER_EMPTY);
         },
         ACSC_CTRL_BUFFER_EMPTY, 0},
        {"the buffer does not start, without a code",
         [] {
             Load(HomingEnd::SetsFlag);
             acssim::faults().failNext("acsc_RunBuffer", 1, 0);
         },
         ErrGeneric, 0},
        {"the flag cannot be cleared",
         [] {
             Load(HomingEnd::SetsFlag);
             acssim::setInteger(0, kHomingBuffer, "home_ok_flag", 1);
             // The write that fails is the one that clears the flag. GoHome then gives up before
             // starting the buffer, and the 1 still standing there is not taken as a result.
             acssim::faults().failNext("acsc_WriteInteger", 1, ACSC_CTRL_NO_VARIABLE);
         },
         ACSC_CTRL_NO_VARIABLE, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        // The reset wipes the simulated controller, so the connection and the axis are set up anew
        // for each row. The row's own preparation has to come after it, or the loaded program
        // would be lost.
        acssim::reset();
        acssim::installController(0, kAddress, kPort);
        ASSERT_TRUE(card.Open());
        ASSERT_EQ(axis.Init(&record, card.GetHandle()), 0);
        ASSERT_EQ(axis.ServoOn(), 0);
        c.prepare();
        // Cleared after the preparation, so the calls counted and ordered below are those of
        // GoHome alone.
        acssim::journal().clear();

        EXPECT_EQ(axis.GoHome(500.0), c.result);
        const AxisHomeStatus home = HomeState();
        EXPECT_EQ(home.HomeResult, c.result);
        EXPECT_EQ(home.HomeDone, c.result == 0);
        EXPECT_EQ(home.HomeFailed, c.result != 0);
        EXPECT_FALSE(home.HomeRunning);
        EXPECT_EQ(axis.IsHomed(), c.result == 0);
        EXPECT_FALSE(acssim::bufferRunning(0, kHomingBuffer));
        // Starts at 1.0 to show that the getter writes the 0, which is expected whether homing
        // succeeded or not.
        double dTarget = 1.0;
        axis.GetTargetPos(dTarget);
        EXPECT_EQ(dTarget, 0.0);
        if (c.result == ErrTimeout) {
            // The program is stopped before the axis, so nothing moves it afterwards.
            EXPECT_LT(IndexOf("acsc_StopBuffer"), IndexOf("acsc_Kill"));
            EXPECT_FALSE(Status().Moving);
            // Gives a program that was still running the time to move the axis again.
            clock->advanceMs(200);
            EXPECT_FALSE(State().moving);
        }
        // When the start itself fails, the call returns without reading the flag even once.
        if (c.result != 0 && c.result != ErrTimeout) {
            EXPECT_EQ(acssim::journal().count("acsc_ReadInteger"), 0u);
        }
        EXPECT_EQ(acssim::integer(0, kHomingBuffer, "home_ok_flag"), c.flag);
        ASSERT_TRUE(card.Close());
    }
    // Each pass closes the card, so it is opened again for the fixture's axis, which is destroyed
    // after this body.
    ASSERT_TRUE(card.Open());
}

TEST_F(AcsAxisHomingTest, AfterATimeOutTheNextGoHomeStartsTheProgramAgain) {
    Load(HomingEnd::Never);
    ASSERT_EQ(axis.GoHome(300.0), ErrTimeout);
    // If the first time-out had left the program running, the controller would refuse this start
    // with ACSC_CTRL_BUFFER_RUNNING instead.
    EXPECT_EQ(axis.GoHome(300.0), ErrTimeout);
    EXPECT_EQ(acssim::bufferStarts(0, kHomingBuffer), 2);
    // The library's calls return 0 for failure, so the 1 says that the second start was accepted.
    EXPECT_EQ(acssim::journal().last("acsc_RunBuffer")->result, 1);
}

TEST_F(AcsAxisHomingTest, WithoutATimeOutTheProgramRunsOnAndTheAxisIsNotHomed) {
    Load(HomingEnd::SetsFlag);
    // A time-out of 0 means no waiting: the call returns 0 once the program is started, and the
    // status says running and not homed.
    ASSERT_EQ(axis.GoHome(0.0), 0);
    AxisHomeStatus home = HomeState();
    EXPECT_TRUE(home.HomeRunning && home.HomeFailed);
    EXPECT_FALSE(axis.IsHomed());
    // The program has finished by now, but nobody reads its flag afterwards, so the axis stays
    // unhomed and refuses the absolute move.
    clock->advanceMs(200);
    EXPECT_EQ(axis.MoveAbs(1.0, 0.0), ErrNotHomed);
}

// A Stop pressed in a window while a background task homes: the wait ends at once with the
// time-out's ending, and the program is stopped with it.
TEST_F(AcsAxisHomingTest, AStopFromAnotherThreadEndsTheWaitAndStopsTheProgram) {
    Load(HomingEnd::Never);
    // -1 stands for a GoHome that has not returned yet. The value is atomic because the two
    // threads share it.
    std::atomic<int> nResult{-1};
    // The time-out is so long that only the Stop can end the wait. The loop below holds the Stop
    // back until the flag has been read once, so GoHome is known to be waiting; it also leaves if
    // GoHome returns early, instead of spinning forever.
    std::thread homing([&] { nResult = axis.GoHome(1e9); });
    while (nResult == -1 && acssim::journal().count("acsc_ReadInteger") == 0) std::this_thread::yield();
    EXPECT_EQ(axis.Stop(0), 0);
    homing.join();
    EXPECT_EQ(nResult.load(), ErrTimeout);
    EXPECT_EQ(HomeState().HomeResult, ErrTimeout);
    EXPECT_FALSE(acssim::bufferRunning(0, kHomingBuffer));
    EXPECT_GT(acssim::journal().count("acsc_StopBuffer"), 0u);
    clock->advanceMs(200);
    EXPECT_FALSE(State().moving);
}

TEST_F(AcsAxisHomingTest, HomeProc6And7RunBufferOneAndReportItsFailure) {
    acssim::loadPlainProgram(0, 1, 0);
    EXPECT_EQ(axis.HomeProc6(), 0);
    EXPECT_TRUE(HomeState().HomeDone);
    EXPECT_EQ(acssim::bufferStarts(0, 1), 1);

    ServoAxisData other = MakeAcsServoRecord();
    // A new axis is needed here, since the first one already has HomeDone set and could not show
    // that a failure leaves it false.
    ACSAxis fresh;
    ASSERT_EQ(fresh.Init(&other, card.GetHandle()), 0);
    // Two failures, one for each of the two calls below.
    acssim::faults().failNext("acsc_RunBuffer", 2, ACSC_CTRL_BUFFER_RUNNING);
    EXPECT_EQ(fresh.HomeProc6(), ACSC_CTRL_BUFFER_RUNNING);
    EXPECT_EQ(fresh.HomeProc7(), ACSC_CTRL_BUFFER_RUNNING);
    AxisHomeStatus home;
    fresh.GetHomeStatus(home);
    EXPECT_FALSE(home.HomeDone);
}

using AcsAxisStatusTest = AcsAxisTest;

TEST_F(AcsAxisStatusTest, ReadsRetryTenTimesAndGiveTheLastCode) {
    acssim::setPositions(0, kAxisNo, 1500.0, 1500.0);
    // Ten failures use up the ten retries but one, the last, which succeeds: one first attempt and
    // ten more make the 11 calls.
    acssim::faults().failNext("acsc_GetFPosition", 10, ACSC_ERR_INVALID_HANDLE);
    double dPos = 0.0;
    EXPECT_EQ(axis.GetEncPos(dPos), 0);
    EXPECT_EQ(dPos, 1.5);
    EXPECT_EQ(acssim::journal().count("acsc_GetFPosition"), 11u);

    acssim::journal().clear();
    // One failure more than above, so the last retry fails too and its code is returned, with dVel
    // left at 9.0.
    acssim::faults().failNext("acsc_GetRVelocity", 11, ACSC_CTRL_BAD_AXIS);
    double dVel = 9.0;
    EXPECT_EQ(axis.GetPrfVel(dVel), ACSC_CTRL_BAD_AXIS);
    EXPECT_EQ(dVel, 9.0);
    EXPECT_EQ(acssim::journal().count("acsc_GetRVelocity"), 11u);  // no twelfth call
    acssim::faults().failNext("acsc_GetRPosition", 11, 0);
    EXPECT_EQ(axis.GetPrfPos(dPos), ErrGeneric);
}

TEST_F(AcsAxisStatusTest, VelocitiesReadBackPerSecondAndAccelerationsFromTwoSamples) {
    record.PosScaleFactor = 100.0;
    record.InitialPosition = 7.0;  // velocities convert without the origin
    ASSERT_EQ(axis.SetMoveMode(1), 0);
    // If the origin were added as it is for positions, the readings below would be 507 instead of
    // 500.
    ASSERT_EQ(axis.Jog(500.0), 0);  // 50000 counts/s, 50 counts/ms
    // At 5e5 counts/s² the axis needs 100 ms to reach 50000 counts/s, so after a second its speed
    // is steady.
    clock->advanceMs(1000);
    double dVel = 0.0;
    ASSERT_EQ(axis.GetPrfVel(dVel), 0);
    EXPECT_DOUBLE_EQ(dVel, 500.0);
    ASSERT_EQ(axis.GetEncVel(dVel), 0);
    EXPECT_DOUBLE_EQ(dVel, 500.0);

    // The virtual clock steps 0.1 ms per reading: both samples fall in one millisecond.
    double dAcc = -1.0;
    // No time lies between the two samples, and the result is 0 instead of a division by zero.
    ASSERT_EQ(axis.GetPrfAcc(dAcc), 0);
    EXPECT_EQ(dAcc, 0.0);
    // Brings the axis to rest so that the next jog has a full ramp to sample.
    ASSERT_EQ(axis.Stop(1), 0);
    clock->advanceMs(100);

    // Speeding up at 500 mm/s² (5e4 counts/s² at this scale), samples a few ms apart.
    ASSERT_EQ(axis.SetTargetAccDec(500.0, 500.0), 0);
    // Reaching 500 at 500 per second squared takes a whole second, so both samples fall within the
    // ramp.
    ASSERT_EQ(axis.Jog(500.0), 0);
    // At 1.5 ms per reading the two samples can no longer share a millisecond.
    clock->setStepUs(1500);
    ASSERT_EQ(axis.GetEncAcc(dAcc), 0);
    EXPECT_NEAR(dAcc, 500.0, 1e-6);
}

TEST_F(AcsAxisStatusTest, IsArrivalTestsTheBandAroundTheTargetOnceAtRest) {
    // Without homing, MoveAbs would be refused with ErrNotHomed.
    Home();
    ASSERT_EQ(axis.MoveAbs(15.0, 0.0), 0);
    EXPECT_FALSE(axis.IsArrival());  // still moving: Arrived as it was
    EXPECT_FALSE(Status().Arrived);
    clock->advanceMs(1000);

    // The tolerance of 0.01 is 10 counts at this scale, and the edge belongs to the band: 15010
    // has arrived, 15011 has not.
    const struct {
        double feedback;
        bool arrived;
    } cases[] = {{15010.0, true}, {15011.0, false}, {14990.0, true}, {14989.0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feedback);
        acssim::setPositions(0, kAxisNo, 15000.0, c.feedback);
        EXPECT_EQ(axis.IsArrival(), c.arrived);
        EXPECT_EQ(Status().Arrived, c.arrived);
        EXPECT_FALSE(Status().Moving);
    }
    // The axis is at rest, but a state that cannot be read counts as moving, so a failed read is
    // not taken for a standstill.
    acssim::faults().failNext("acsc_GetMotorState", 1, ACSC_ERR_INVALID_HANDLE);
    EXPECT_TRUE(axis.IsMoving());
    EXPECT_TRUE(Status().Moving);
}

TEST_F(AcsAxisStatusTest, FollowingErrorAndTorque) {
    acssim::setPositions(0, kAxisNo, 10000.0, 10200.0);
    double dErr = 0.0;
    ASSERT_EQ(axis.GetFollowErr(dErr), 0);
    // Positions of 10.0 and 10.2 give 0.2. The comparison leaves room for rounding, since 10.2 has
    // no exact binary form.
    EXPECT_NEAR(dErr, 0.2, 1e-12);
    // Eleven failures outlast the retries; with ten the read would still succeed.
    acssim::faults().failNext("acsc_GetRPosition", 11, ACSC_CTRL_BAD_AXIS);
    EXPECT_EQ(axis.GetFollowErr(dErr), ACSC_CTRL_BAD_AXIS);

    // Element 0 holds a different value, so a read that ignored the axis number would give 9.0.
    acssim::setReal(0, -1, "RMSM", 9.0, 0);
    acssim::setReal(0, -1, "RMSM", 3.5, kAxisNo);
    double dTorque = 0.0;
    ASSERT_EQ(axis.GetTorque(dTorque), 0);
    EXPECT_EQ(dTorque, 3.5);
    EXPECT_EQ(acssim::journal().last("acsc_ReadReal")->integer(3), kAxisNo);
    EXPECT_FALSE(axis.IsReady() || axis.IsAlarm() || axis.IsFault() || axis.IsHomeSensorOn());
}

}  // namespace
}  // namespace acstest
