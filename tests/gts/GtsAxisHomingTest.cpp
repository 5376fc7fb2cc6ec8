#include <chrono>
#include <climits>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "MotionFunction/GTS/GTSIO.h"
#include "tests/gts/GtsAxisFixture.h"

// Homing of a GTS axis against the simulated card's outside homing device: the request on output
// point 9 (idle 1, its falling edge starts a search), the done signal on bit 6 of the input word.
namespace {

using gtstest::GtsAxisTest;
using gtstest::GtsCardFixture;
namespace gtssim = orv::gtssim;

constexpr int kRequestBit = 1 << gtssim::kHomeRequestOutput;

AxisHomeStatus HomeOf(GTSAxis& axis) {
    AxisHomeStatus home;
    axis.GetHomeStatus(home);
    return home;
}

void ExpectRunEnded(GTSAxis& axis, int nResult) {
    const AxisHomeStatus home = HomeOf(axis);
    EXPECT_FALSE(home.HomeRunning);
    EXPECT_EQ(home.HomeDone, nResult == 0);
    EXPECT_EQ(home.HomeFailed, nResult != 0);
    EXPECT_EQ(home.HomeResult, nResult);
}

// The fixture axis with procedure 1 and a device that searches for T ms and leaves the axis at
// pulse 800, inside its soft limits.
class GtsHomingTest : public GtsAxisTest {
protected:
    void SetUp() override {
        record.HomingProcId = 1;
        GtsAxisTest::SetUp();
        device.axis = gtstest::kAxisNo;
        device.searchMs = 300;
        device.homePos = 800;
        gtssim::setHomingDevice(0, device);
        gtssim::journal().clear();
    }
    // The levels written to the request output, in order.
    static std::vector<int64_t> RequestLevels() {
        std::vector<int64_t> levels;
        for (const auto& e : gtssim::journal().calls("GT_SetDoBit")) {
            EXPECT_EQ(e.integer(2), gtssim::kHomeRequestOutput);
            levels.push_back(e.integer(3));
        }
        return levels;
    }

    gtssim::HomingDevice device;
};

TEST_F(GtsHomingTest, ProcedureOneHandsTheSearchToTheDeviceAndZerosWhereItEnds) {
    ASSERT_EQ(axis.GoHome(100000.0), 0);

    // Request pulse 1 for 100 ms, 0 until done is seen, then back at its idle level 1.
    EXPECT_EQ(RequestLevels(), (std::vector<int64_t>{1, 0, 1}));
    const auto writes = gtssim::journal().calls("GT_SetDoBit");
    EXPECT_GE(writes[1].timeUs - writes[0].timeUs, 100000);
    const auto reads = gtssim::journal().calls("GT_GetDi");
    const int64_t seenUs = reads.back().timeUs;
    EXPECT_NE(std::stoi(reads.back().args[2].substr(1)) & 0x40, 0);  // done up at the last poll
    EXPECT_GE(seenUs - writes[1].timeUs, 300000);
    EXPECT_LT(seenUs - writes[1].timeUs, 520000 + 20000 + 1000);  // the 500 ms settle, then 20 ms polls
    EXPECT_EQ(gtssim::outputs(0) & kRequestBit, static_cast<uint32_t>(kRequestBit));

    // Zeroed where the search left the axis; homed, the soft limits on, the homing velocity set.
    EXPECT_EQ(gtssim::homingSearches(0), 1);
    EXPECT_EQ(State().prfPos, 0.0);
    EXPECT_EQ(State().encPos, 0.0);
    EXPECT_EQ(State().softLimitPos, 10000);
    EXPECT_EQ(State().vel, 4.0);  // 0.2 x MaximumVelocity in pulses/ms
    EXPECT_TRUE(axis.IsHomed());
    ExpectRunEnded(axis, 0);
    EXPECT_EQ(axis.MoveAbs(100.0, 0.0), 0);

    // A second homing searches again.
    gtssim::journal().clear();
    ASSERT_EQ(axis.GoHome(100000.0), 0);
    EXPECT_EQ(gtssim::homingSearches(0), 2);
    EXPECT_EQ(RequestLevels(), (std::vector<int64_t>{1, 0, 1}));
    ExpectRunEnded(axis, 0);
}

TEST_F(GtsHomingTest, DoneThatNeverComesEndsAtTheBoundWithTheRequestBackAtIdle) {
    device.script = gtssim::HomingDevice::Script::Never;
    gtssim::setHomingDevice(0, device);
    struct Case {
        const char* name;
        double dTimeoutMs;  // of GoHome; 0 and the direct call wait 100000 ms
        bool bDirect;
        int64_t nBoundMs;
    };
    for (const Case& c :
         {Case{"GoHomeTimeout", 2000.0, false, 2000}, Case{"GoHomeNoTimeout", 0.0, false, 100000},
          Case{"HomeProc1", 0.0, true, 100000}}) {
        SCOPED_TRACE(c.name);
        gtssim::journal().clear();
        EXPECT_EQ(c.bDirect ? axis.HomeProc1() : axis.GoHome(c.dTimeoutMs), ErrTimeout);
        const auto writes = gtssim::journal().calls("GT_SetDoBit");
        ASSERT_EQ(RequestLevels(), (std::vector<int64_t>{1, 0, 1}));
        // The wait starts 500 ms after the falling edge and runs to its bound.
        const int64_t waitedUs = writes[2].timeUs - writes[1].timeUs - 500000;
        EXPECT_GE(waitedUs, c.nBoundMs * 1000);
        EXPECT_LT(waitedUs, (c.nBoundMs + 20) * 1000 + 5000);
        EXPECT_EQ(gtssim::outputs(0) & kRequestBit, static_cast<uint32_t>(kRequestBit));
        EXPECT_FALSE(axis.IsHomed());
        ExpectRunEnded(axis, ErrTimeout);
    }
    EXPECT_EQ(axis.MoveAbs(100.0, 0.0), ErrNotHomed);
}

// Called on its own, procedure 1 shows its run and its end as it does under GoHome.
TEST_F(GtsHomingTest, ProcedureOneOnItsOwnShowsItsRunAndItsEnd) {
    ASSERT_EQ(axis.HomeProc1(), 0);
    EXPECT_TRUE(axis.IsHomed());
    ExpectRunEnded(axis, 0);

    device.script = gtssim::HomingDevice::Script::Never;
    gtssim::setHomingDevice(0, device);
    int nResult = -1;
    std::thread homing([&] { nResult = axis.HomeProc1(); });
    while ((gtssim::outputs(0) & kRequestBit) != 0 || gtssim::homingSearches(0) == 0)
        std::this_thread::yield();
    const AxisHomeStatus running = HomeOf(axis);
    EXPECT_TRUE(running.HomeRunning);
    EXPECT_FALSE(running.HomeDone || running.HomeFailed);
    EXPECT_EQ(axis.Stop(1), 0);
    homing.join();
    EXPECT_EQ(nResult, ErrTimeout);
    ExpectRunEnded(axis, ErrTimeout);
}

// A Stop from another thread (the axis test window's button) ends the search within one poll.
TEST_F(GtsHomingTest, StopFromAnotherThreadEndsTheSearchWithinOnePoll) {
    device.script = gtssim::HomingDevice::Script::Never;
    gtssim::setHomingDevice(0, device);
    int nResult = -1;
    std::thread homing([&] { nResult = axis.GoHome(1e9); });
    while ((gtssim::outputs(0) & kRequestBit) != 0 || gtssim::homingSearches(0) == 0)
        std::this_thread::yield();
    const AxisHomeStatus running = HomeOf(axis);
    EXPECT_TRUE(running.HomeRunning);
    EXPECT_FALSE(running.HomeDone || running.HomeFailed);
    EXPECT_EQ(axis.Stop(1), 0);
    homing.join();

    EXPECT_EQ(nResult, ErrTimeout);
    // Polls after the window's stop (the homing's own smooth stop came first): at most the one
    // that was under way. The request output's last write, after the last poll, is its idle 1.
    const auto entries = gtssim::journal().entries();
    size_t nStop = entries.size(), nLastPoll = 0, nLastRequest = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].text() == "GT_Stop(0, 4, 1) = 0") nStop = i;
        if (entries[i].function == "GT_GetDi") nLastPoll = i;
        if (entries[i].function == "GT_SetDoBit") nLastRequest = i;
    }
    ASSERT_LT(nStop, entries.size());
    size_t nPollsAfter = 0;
    for (size_t i = nStop + 1; i < entries.size(); ++i) nPollsAfter += entries[i].function == "GT_GetDi";
    EXPECT_LE(nPollsAfter, 1u);
    EXPECT_GT(nLastRequest, nLastPoll);
    EXPECT_EQ(entries[nLastRequest].text(), "GT_SetDoBit(0, 12, 9, 1) = 0");
    EXPECT_EQ(gtssim::outputs(0) & kRequestBit, static_cast<uint32_t>(kRequestBit));
    ExpectRunEnded(axis, ErrTimeout);
    EXPECT_FALSE(axis.IsHomed());
}

// The request shares the card's output word with the output points. A group of that word written
// from another thread reads the word and writes it back; the simulator holds that write between its
// read and its write (as a slow card would) just as the procedure, having seen done, raises the
// request to its idle level. The request waits for the word's port lock, so neither write undoes the
// other: without the lock the group would write back the request bit it read, 0.
TEST_F(GtsHomingTest, RequestRaisedWhileAGroupOfItsWordIsWrittenIsNotLost) {
    DIOData groupRecord;
    groupRecord.CardIndex = 0;
    groupRecord.IOIndexInCard = 0;  // bits 0 to 3, clear of the request
    groupRecord.IOLength = 4;
    groupRecord.ReverseBit = true;
    CGTSDigitOutputS group;
    group.SetIOData(groupRecord);

    std::mutex mutex;
    std::condition_variable changed;
    bool bInWindow = false;
    bool bRequestWritten = false;
    std::thread writer;
    // The group's read: say so, then hold its write until a request went out, or long enough for
    // one that is not held back by the lock.
    gtssim::setAfterCall("GT_GetDo", [&] {
        std::unique_lock<std::mutex> lock(mutex);
        bInWindow = true;
        bRequestWritten = false;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::milliseconds(200), [&] { return bRequestWritten; });
    });
    gtssim::setAfterCall("GT_SetDoBit", [&] {
        std::lock_guard<std::mutex> lock(mutex);
        bRequestWritten = true;
        changed.notify_all();
    });
    // The poll that sees the search done, on the homing thread: the request goes up next. The group
    // write starts now, and the procedure goes on once that write sits between its read and write.
    gtssim::setAfterCall("GT_GetDi", [&] {
        const bool bDone = (gtssim::inputs(0) & (1u << gtssim::kHomeDoneInput)) != 0;
        if (writer.joinable() || gtssim::homingSearches(0) != 1 || !bDone) return;
        writer = std::thread([&] { EXPECT_EQ(group.SetDOBits(0x5), 0); });
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return bInWindow; });
    });

    EXPECT_EQ(axis.GoHome(100000.0), 0);
    ASSERT_TRUE(writer.joinable());  // the window was opened
    writer.join();
    for (const char* pName : {"GT_GetDo", "GT_SetDoBit", "GT_GetDi"}) gtssim::setAfterCall(pName, {});

    EXPECT_EQ(RequestLevels(), (std::vector<int64_t>{1, 0, 1}));
    EXPECT_EQ(gtssim::outputs(0) & kRequestBit, static_cast<uint32_t>(kRequestBit));
    EXPECT_EQ(gtssim::outputs(0) & 0xFu, 0x5u);
}

// A broken device whose done is stuck on: the procedure sees done at its first poll and zeros the
// axis where it stands, without a search (a done signal already set completes homing at once).
TEST_F(GtsHomingTest, DoneStuckOnCompletesAtTheFirstPollWithoutASearch) {
    ASSERT_EQ(axis.SetTargetVel(10000.0), 0);
    ASSERT_EQ(axis.MoveAbs(1400.0, 1000.0), 0);
    device.script = gtssim::HomingDevice::Script::StuckOn;
    gtssim::setHomingDevice(0, device);
    gtssim::journal().clear();
    ASSERT_EQ(axis.GoHome(100000.0), 0);
    const auto writes = gtssim::journal().calls("GT_SetDoBit");
    const auto reads = gtssim::journal().calls("GT_GetDi");
    ASSERT_EQ(reads.size(), 2u);  // the read before the request, and the first poll
    EXPECT_GE(reads[1].timeUs - writes[1].timeUs, 520000);
    EXPECT_LT(reads[1].timeUs - writes[1].timeUs, 521000);
    EXPECT_EQ(gtssim::homingSearches(0), 0);
    EXPECT_EQ(State().prfPos, 0.0);  // the zero is wherever the axis stood
    EXPECT_TRUE(axis.IsHomed());
}

// Only procedure 1 homes: every other id stops, pauses, clears and reports 20, leaving the axis
// not homed; procedure 5 also zeros both positions and opens the card's soft limits.
TEST_F(GtsHomingTest, IdsThatDoNotHomeReportTwenty) {
    for (int nId : {0, 2, 3, 4, 5, 6, 7, 99}) {
        SCOPED_TRACE(nId);
        ASSERT_EQ(axis.Init(&record, nullptr), 0);
        ASSERT_EQ(axis.SetTargetVel(10000.0), 0);
        ASSERT_EQ(axis.MoveAbs(200.0, 1000.0), 0);
        record.HomingProcId = nId;
        gtssim::journal().clear();
        EXPECT_EQ(axis.GoHome(100000.0), ErrHomingProc);
        const std::vector<std::string> calls = gtssim::journal().names();
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls[0], "GT_Stop");
        EXPECT_EQ(calls[1], "GT_Reset");
        EXPECT_EQ(gtssim::journal().count("GT_SetDoBit"), 0u);
        EXPECT_FALSE(axis.IsHomed());
        EXPECT_EQ(axis.MoveAbs(0.0, 0.0), ErrNotHomed);
        ExpectRunEnded(axis, ErrHomingProc);
        if (nId == 5) {
            EXPECT_EQ(State().prfPos, 0.0);
            EXPECT_EQ(State().encPos, 0.0);
            EXPECT_EQ(State().softLimitPos, INT_MAX);
            EXPECT_EQ(State().softLimitNeg, INT_MIN);
        } else {
            EXPECT_EQ(State().prfPos, 200.0);
        }
    }
    // Called on their own, procedures 2, 4, 6 and 7 do nothing; 5 reports 0 and a failed homing.
    gtssim::journal().clear();
    for (int nRet : {axis.HomeProc2(), axis.HomeProc4(), axis.HomeProc6(), axis.HomeProc7()})
        EXPECT_EQ(nRet, 0);
    EXPECT_EQ(gtssim::journal().count(), 0u);
    EXPECT_EQ(axis.HomeProc5(), 0);
    EXPECT_TRUE(HomeOf(axis).HomeFailed);
    EXPECT_FALSE(axis.IsHomeSensorOn());
}

TEST_F(GtsHomingTest, RefusalsAndFailuresOfTheSteps) {
    // Checking off: refused before anything happens, the home state as it was.
    ASSERT_EQ(axis.SetSoftLimitCheck(false), 0);
    gtssim::journal().clear();
    EXPECT_EQ(axis.GoHome(100000.0), ErrSoftLimitCheckOff);
    EXPECT_EQ(gtssim::journal().count(), 0u);
    EXPECT_TRUE(HomeOf(axis).HomeDone);
    EXPECT_TRUE(axis.IsHomed());
    ASSERT_EQ(axis.SetSoftLimitCheck(true), 0);
    EXPECT_EQ(axis.GoHome(std::numeric_limits<double>::infinity()), ErrGeneric);
    EXPECT_TRUE(axis.IsHomed());

    // A failing stop, fault reset or offset move ends the run with its code.
    struct Case {
        const char* pFunction;
        int16_t nCode;
    };
    for (const Case& c : {Case{"GT_Stop", -7}, Case{"GT_Reset", GTS_ERR_NOT_OPEN}, Case{"GT_Update", -9}}) {
        SCOPED_TRACE(c.pFunction);
        gtssim::faults().clear();
        gtssim::faults().failAlways(c.pFunction, c.nCode);
        EXPECT_EQ(axis.GoHome(100000.0), c.nCode);
        EXPECT_FALSE(axis.IsHomed());
        ExpectRunEnded(axis, c.nCode);
    }
    gtssim::faults().clear();

    // Procedure 1 refuses a record of kind 3; a forcer record has no procedure id at all.
    record.AxisType = 3;
    EXPECT_EQ(axis.GoHome(100000.0), ErrGeneric);
    ExpectRunEnded(axis, ErrGeneric);
    record.AxisType = 0;
}

using GtsHomingRecords = GtsCardFixture;

TEST_F(GtsHomingRecords, ForcerRecordGivesFourteenAfterTheStopAndTheFaultReset) {
    ForcerAxisData record = gtstest::MakeGtsForcerRecord(2);
    GTSAxis axis;
    ASSERT_EQ(axis.Init(&record, nullptr), 0);
    ASSERT_EQ(axis.SetSoftLimitCheck(true), 0);
    gtssim::journal().clear();
    EXPECT_EQ(axis.GoHome(100000.0), ErrAxisType);
    EXPECT_EQ(gtssim::journal().names(), (std::vector<std::string>{"GT_Stop", "GT_Reset", "GT_ClrSts"}));
    ExpectRunEnded(axis, ErrAxisType);
}

// A stepper homes with 0.8 x MaximumJerk and half its acceleration, and keeps them.
TEST_F(GtsHomingRecords, StepperGetsItsHomingPresetsBeforeTheProcedure) {
    StepAxisData record;
    static_cast<ControlAxisData&>(record) = gtstest::MakeGtsServoRecord();
    record.AxisType = 2;
    record.HomingProcId = 1;
    GTSAxis axis;
    ASSERT_EQ(axis.Init(&record, nullptr), 0);
    gtssim::HomingDevice device;
    device.axis = gtstest::kAxisNo;
    device.searchMs = 100;
    gtssim::setHomingDevice(0, device);
    ASSERT_EQ(axis.GoHome(100000.0), 0);
    const gtssim::AxisState state = State();
    EXPECT_EQ(state.trap.smoothTime, 24);  // 0.8 x 30
    EXPECT_EQ(state.trap.acc, 0.5);        // 0.5 x 1e6 units/s² in pulses/ms²
    EXPECT_EQ(state.trap.dec, 0.5);
}

// With an origin IP the start-up leaves the card at pulse -IP (user position 0); homing zeros the
// card where the search ended, sends the axis to the user origin and zeros it there again, so the
// card ends at pulse 0 and the user position reads IP.
TEST_F(GtsHomingRecords, OriginOffsetBeforeAndAfterHoming) {
    ServoAxisData record = gtstest::MakeGtsServoRecord();
    record.InitialPosition = 300.0;
    record.HomingProcId = 1;
    GTSAxis axis;
    ASSERT_EQ(axis.Init(&record, nullptr), 0);
    clock->advanceMs(1000);
    double dPrf = -1.0, dEnc = -1.0;
    ASSERT_EQ(axis.GetPrfPos(dPrf), 0);
    ASSERT_EQ(axis.GetEncPos(dEnc), 0);
    EXPECT_EQ(dPrf, 0.0);
    EXPECT_EQ(dEnc, -300.0);

    gtssim::HomingDevice device;
    device.axis = gtstest::kAxisNo;
    device.homePos = 2000;
    gtssim::setHomingDevice(0, device);
    ASSERT_EQ(axis.GoHome(100000.0), 0);
    EXPECT_FALSE(State().moving);
    ASSERT_EQ(axis.GetPrfPos(dPrf), 0);
    ASSERT_EQ(axis.GetEncPos(dEnc), 0);
    EXPECT_EQ(dPrf, 300.0);
    EXPECT_EQ(dEnc, 0.0);
    EXPECT_EQ(State().prfPos, 0.0);
}

}  // namespace
