/*
 * Covers an axis from construction to destruction: what it answers before it has a record, what
 * its destructor sends, and what other threads can read while a call is under way. The hardware is
 * a fake that writes its calls into a journal, which a test can share and so read after the axis
 * is gone. In the blocking tests a gate holds one controller call open in a second thread while
 * the main thread polls. Those tests wait for the gate to be entered before they look, so the
 * result does not depend on thread timing.
 */
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "tests/motion/AxisFixture.h"

namespace {

using orv::fake::CallJournal;
using orv::fake::FakeAxis;

// Every operation of an axis that has no record yet: result code 1, no hardware call, no crash.
TEST(AxisBeforeInit, EveryOperationRefusesWithGeneric) {
    FakeAxis axis;
    // Shared targets for the getters in the table. The lambdas hold references to them and run in
    // this scope, so they must be declared before the table and outlive it.
    double d = 0.0, d2 = 0.0, d3 = 0.0;
    int n = 0;
    bool b = false, b2 = false;
    AxisStatus status;
    AxisHomeStatus home;
    AxisReservedFlags flags;
    // Each entry pairs a label with a call so that one loop can check them all. The labels ending
    // in 4 mark the overload with the extra argument, which would otherwise look the same in a
    // failure message. A new operation that returns a result code belongs in here too.
    const std::vector<std::pair<const char*, std::function<int()>>> ops = {
        {"ServoOn", [&] { return axis.ServoOn(); }},
        {"ServoOff", [&] { return axis.ServoOff(); }},
        {"ClearFault", [&] { return axis.ClearFault(); }},
        {"SetHardLimitEnable", [&] { return axis.SetHardLimitEnable(true, true); }},
        {"SetSoftLimitEnable", [&] { return axis.SetSoftLimitEnable(true, true); }},
        {"SetReservedFlag", [&] { return axis.SetReservedFlag(true); }},
        {"SetPrfPos", [&] { return axis.SetPrfPos(1.0); }},
        {"SetEncPos", [&] { return axis.SetEncPos(1.0); }},
        {"SetPos", [&] { return axis.SetPos(1.0); }},
        {"ZeroPos", [&] { return axis.ZeroPos(); }},
        {"SetSDO", [&] { return axis.SetSDO(1, 0, &n, 4, 10); }},
        {"SetPDO", [&] { return axis.SetPDO(1, 0, 5u); }},
        {"SetTolerance", [&] { return axis.SetTolerance(1.0, 0.0); }},
        {"SetSoftLimit", [&] { return axis.SetSoftLimit(-1.0, 1.0); }},
        {"GetTolerance", [&] { return axis.GetTolerance(d, d2); }},
        {"GetSoftLimit", [&] { return axis.GetSoftLimit(d, d2, d3); }},
        {"GetMaxVel", [&] { return axis.GetMaxVel(d); }},
        {"GetMaxAccDec", [&] { return axis.GetMaxAccDec(d, d2); }},
        {"GetMaxJerk", [&] { return axis.GetMaxJerk(d); }},
        {"SetFloatBufferParameter", [&] { return axis.SetFloatBufferParameter(1, "v", 1.0); }},
        {"SetIntegerBufferParameter", [&] { return axis.SetIntegerBufferParameter(1, "v", 1); }},
        {"GetFloatBufferParameter", [&] { return axis.GetFloatBufferParameter(1, "v", d); }},
        {"GetIntegerBufferParameter", [&] { return axis.GetIntegerBufferParameter(1, "v", n); }},
        {"RunBuffer", [&] { return axis.RunBuffer(1); }},
        {"StopBuffer", [&] { return axis.StopBuffer(1); }},
        {"OpenSerial", [&] { return axis.OpenSerial("COM1", 9600); }},
        {"WriteSerialValueF", [&] { return axis.WriteSerialValueF("v", 1.0); }},
        {"SendUdpValueI", [&] { return axis.SendUdpValueI("v", 1); }},
        {"SendUdpValueF", [&] { return axis.SendUdpValueF("v", 1.0f); }},
        {"SendUdpText", [&] { return axis.SendUdpText("v=1;"); }},
        {"SetSoftLimitCheck", [&] { return axis.SetSoftLimitCheck(true); }},
        {"SetStopDec", [&] { return axis.SetStopDec(1.0, 1.0); }},
        {"SetStopDecR", [&] { return axis.SetStopDecR(1.0, 1.0); }},
        {"Stop", [&] { return axis.Stop(1); }},
        {"SetMoveMode", [&] { return axis.SetMoveMode(0); }},
        {"SetTargetAccDec", [&] { return axis.SetTargetAccDec(1.0, 1.0); }},
        {"SetTargetAccDecR", [&] { return axis.SetTargetAccDecR(1.0, 1.0); }},
        {"SetTargetJerk", [&] { return axis.SetTargetJerk(1.0); }},
        {"SetTargetJerkR", [&] { return axis.SetTargetJerkR(1.0); }},
        {"SetTargetVel", [&] { return axis.SetTargetVel(1.0); }},
        {"SetTargetVelR", [&] { return axis.SetTargetVelR(1.0); }},
        {"MoveAbs4", [&] { return axis.MoveAbs(1.0, 10.0, 1.0); }},
        {"MoveAbs", [&] { return axis.MoveAbs(1.0, 10.0); }},
        {"MoveAbsR4", [&] { return axis.MoveAbsR(1.0, 0.5, 10.0, 1.0); }},
        {"MoveAbsR", [&] { return axis.MoveAbsR(1.0, 0.5, 10.0); }},
        {"MoveRel4", [&] { return axis.MoveRel(1.0, 10.0, 1.0); }},
        {"MoveRel", [&] { return axis.MoveRel(1.0, 10.0); }},
        {"MoveRelR4", [&] { return axis.MoveRelR(1.0, 0.5, 10.0, 1.0); }},
        {"MoveRelR", [&] { return axis.MoveRelR(1.0, 0.5, 10.0); }},
        {"Jog", [&] { return axis.Jog(1.0); }},
        {"JogR", [&] { return axis.JogR(0.5); }},
        {"TorqueMove", [&] { return axis.TorqueMove(1, 1, 1); }},
        {"SetGearIn", [&] { return axis.SetGearIn(); }},
        {"SetGearRatio", [&] { return axis.SetGearRatio(1, 1, 1); }},
        {"SetGearMaster", [&] { return axis.SetGearMaster(nullptr); }},
        {"ChangeVel", [&] { return axis.ChangeVel(1.0); }},
        {"ChangeVelR", [&] { return axis.ChangeVelR(0.5); }},
        {"GoHome", [&] { return axis.GoHome(10.0); }},
        {"GetMoveMode", [&] { return axis.GetMoveMode(n); }},
        {"GetAxisStatus", [&] { return axis.GetAxisStatus(status); }},
        {"GetReservedFlags", [&] { return axis.GetReservedFlags(flags); }},
        {"GetHomeStatus", [&] { return axis.GetHomeStatus(home); }},
        {"GetHardLimitEnable", [&] { return axis.GetHardLimitEnable(b, b2); }},
        {"GetSoftLimitEnable", [&] { return axis.GetSoftLimitEnable(b, b2); }},
        {"GetReservedValue", [&] { return axis.GetReservedValue(d); }},
        {"GetTargetPos", [&] { return axis.GetTargetPos(d); }},
        {"GetTargetVel", [&] { return axis.GetTargetVel(d); }},
        {"GetTargetAccDec", [&] { return axis.GetTargetAccDec(d, d2); }},
        {"GetTargetJerk", [&] { return axis.GetTargetJerk(d); }},
        {"GetPrfPos", [&] { return axis.GetPrfPos(d); }},
        {"GetPrfVel", [&] { return axis.GetPrfVel(d); }},
        {"GetPrfAcc", [&] { return axis.GetPrfAcc(d); }},
        {"GetReservedValue2", [&] { return axis.GetReservedValue2(d); }},
        {"GetEncPos", [&] { return axis.GetEncPos(d); }},
        {"GetEncVel", [&] { return axis.GetEncVel(d); }},
        {"GetEncAcc", [&] { return axis.GetEncAcc(d); }},
        {"GetFollowErr", [&] { return axis.GetFollowErr(d); }},
        {"GetTorque", [&] { return axis.GetTorque(d); }},
        {"HomeProc1", [&] { return axis.HomeProc1(); }},
        {"HomeProc2", [&] { return axis.HomeProc2(); }},
        {"HomeProc4", [&] { return axis.HomeProc4(); }},
        {"HomeProc5", [&] { return axis.HomeProc5(); }},
        {"HomeProc6", [&] { return axis.HomeProc6(); }},
        {"HomeProc7", [&] { return axis.HomeProc7(); }},
    };
    // EXPECT rather than ASSERT lets the loop go on after a failure, and the label names the
    // operation that answered wrongly.
    for (const auto& op : ops) EXPECT_EQ(op.second(), ErrGeneric) << op.first;

    // Queries report nothing.
    EXPECT_EQ(axis.GetName(), "");
    // These have no result code to refuse with, so they fall back on a neutral value: null, false
    // or 0. For SetPTPMode the false is the refusal itself.
    EXPECT_EQ(axis.GetAxisData(), nullptr);
    EXPECT_FALSE(axis.IsMoving());
    EXPECT_FALSE(axis.IsArrival());
    EXPECT_FALSE(axis.SetPTPMode(true));
    EXPECT_EQ(axis.ToPulse(1.0, true), 0);
    EXPECT_EQ(axis.GetAxisType(), 0);
    // A null record is refused like any other call without a record, rather than being
    // dereferenced.
    EXPECT_EQ(axis.Init(nullptr, nullptr), ErrGeneric);
    // Checked last, so it vouches for the table, the queries and the refused Init together.
    EXPECT_TRUE(axis.Journal()->Calls().empty());
}

// The facade deletes its axes through OrvAxis*: the most-derived destructor makes the calls, since
// the base's own would reach none of the back-end's operations.
TEST(AxisDestruction, StopsAtOnceThenSwitchesTheDriveOff) {
    // The test holds its own share of the journal, because the calls of interest are made while
    // the axis is being destroyed and are read afterwards.
    auto pJournal = std::make_shared<CallJournal>();
    ServoAxisData record = MakeServoRecord();
    // Held through the base pointer on purpose: reset() then deletes the axis the way the facade
    // does, and the destructor of FakeAxis has to be reached by virtual dispatch.
    std::unique_ptr<OrvAxis> pAxis = std::make_unique<FakeAxis>(pJournal);
    ASSERT_EQ(pAxis->Init(&record, nullptr), 0);  // never moved
    // Removes whatever Init recorded, so the list below holds the destructor's calls alone.
    pJournal->Clear();
    pAxis.reset();
    // The whole list is compared, so the order counts and an additional call fails as well. The
    // stop goes first, while the drive is still on, and it is sent even though this axis never
    // moved.
    const std::vector<std::string> expected = {"Stop 1", "ServoOff"};
    EXPECT_EQ(pJournal->Calls(), expected);
}

// Without a record the destructor has no axis to address, so it must skip both the stop and the
// switch-off. The inner braces end the axis's life before the journal is read.
TEST(AxisDestruction, AnAxisWithoutRecordMakesNoHardwareCall) {
    auto pJournal = std::make_shared<CallJournal>();
    { FakeAxis axis(pJournal); }
    EXPECT_TRUE(pJournal->Calls().empty());
}

TEST(AxisConstruction, StartsWithEveryRecordZeroed) {
    ServoAxisData record = MakeServoRecord();
    FakeAxis axis;
    ASSERT_EQ(axis.Init(&record, nullptr), 0);
    AxisHomeStatus home;
    // Filled with values a new axis does not have, so the zeros below prove that the getters
    // overwrite the caller's struct. With fresh structs, a getter that did nothing would pass too.
    home.HomeResult = 9;
    AxisReservedFlags flags;
    flags.Reserved3 = true;
    ASSERT_EQ(axis.GetHomeStatus(home), 0);
    ASSERT_EQ(axis.GetReservedFlags(flags), 0);
    EXPECT_EQ(home.HomeResult, 0);
    EXPECT_FALSE(home.HomeDone);
    EXPECT_FALSE(flags.Reserved3);
    EXPECT_EQ(axis.GetAxisType(), 0);
    EXPECT_EQ(axis.GetAlarmText(15), "");
    // Both reserved getters report success but leave the argument alone, so the 3.5 must survive.
    // A caller has to initialise the variable before the call.
    double dValue = 3.5;
    EXPECT_EQ(axis.GetReservedValue(dValue), 0);
    EXPECT_EQ(axis.GetReservedValue2(dValue), 0);
    EXPECT_DOUBLE_EQ(dValue, 3.5);
    // The setter answers 0 and still changes nothing that can be read back: Reserved1 stays false.
    EXPECT_EQ(axis.SetReservedFlag(true), 0);
    ASSERT_EQ(axis.GetReservedFlags(flags), 0);
    EXPECT_FALSE(flags.Reserved1);
}

// A background task blocked inside a controller call must not keep the window's poll out.
TEST_F(AxisTest, StatusStaysReadableWhileAControllerCallBlocks) {
    // From here on a MoveAbs call to the controller stays inside the fake until Release, which
    // stands in for a slow controller.
    auto pGate = axis.Script().Block("MoveAbs");
    std::thread mover([&] { EXPECT_EQ(axis.MoveAbs(10.0, 1000.0), 0); });
    // Without this wait the checks below could run before the mover has reached the controller,
    // and would pass without testing anything.
    ASSERT_TRUE(pGate->WaitEntered(1));
    AxisStatus status;
    EXPECT_EQ(axis.GetAxisStatus(status), 0);
    EXPECT_FALSE(status.Moving);  // not yet accepted
    double dTarget = -1.0;
    EXPECT_EQ(axis.GetTargetPos(dTarget), 0);
    // The target is still the 0 from homing: the new one is published only once the controller has
    // taken the move. If a status lock were held across the controller call, these reads would
    // hang instead.
    EXPECT_DOUBLE_EQ(dTarget, 0.0);
    EXPECT_TRUE(axis.IsHomed());
    pGate->Release();
    // Joining first makes sure that the mover has finished its own updates before the target is
    // read; Release only lets it go on.
    mover.join();
    axis.GetTargetPos(dTarget);
    EXPECT_DOUBLE_EQ(dTarget, 10.0);
}

// The fixture has already homed the axis, so Homed starts out true and its loss here is the work
// of the second run. The run must publish its opening state before it calls the controller, or a
// poll would still see the old home position as valid.
TEST_F(AxisTest, HomingStateIsVisibleWhileTheHomingRunBlocks) {
    auto pGate = axis.Script().Block("GoHome");
    std::thread homer([&] { EXPECT_EQ(axis.GoHome(100000.0), 0); });
    ASSERT_TRUE(pGate->WaitEntered(1));
    AxisHomeStatus home;
    ASSERT_EQ(axis.GetHomeStatus(home), 0);
    EXPECT_TRUE(home.HomeRunning);
    EXPECT_FALSE(axis.IsHomed());
    // Moves are refused for as long as the run lasts, although the axis was homed before it,
    // because a position has no reliable reference during the search.
    EXPECT_EQ(axis.MoveAbs(1.0, 0.0), ErrNotHomed);
    pGate->Release();
    // The final state is written after the controller call returns, so it can be relied on only
    // after the join.
    homer.join();
    ASSERT_EQ(axis.GetHomeStatus(home), 0);
    EXPECT_FALSE(home.HomeRunning);
    EXPECT_TRUE(home.HomeDone);
    EXPECT_TRUE(axis.IsHomed());
}

TEST_F(AxisTest, PollingFromAnotherThreadWhileMovingSeesWholeRecords) {
    // Atomic because one thread writes it while the other reads it; with a plain bool that would
    // be a data race, and the loop might never see the change.
    std::atomic<bool> bDone{false};
    // Polls without a pause to overlap with as many status updates as possible. Both the status
    // record and the encoder position are read, since each is copied out while the main thread
    // moves the axis.
    std::thread poller([&] {
        while (!bDone.load()) {
            AxisStatus status;
            axis.GetAxisStatus(status);
            double dPos = 0.0;
            axis.GetEncPos(dPos);
            // MoveMode is only ever 0 here; a torn copy would show something else.
            EXPECT_EQ(status.MoveMode, 0);
        }
    });
    axis.SetPollsToArrive(2);
    for (int i = 0; i < 200; ++i) {
        // Odd rounds go to 10 and even ones to -10, and the relative move adds 1, so the targets
        // run from -10 to 11 and stay within the limits of -100..100. A refusal would therefore
        // point to a fault in shared state and not to the limits.
        EXPECT_EQ(axis.MoveAbs((i % 2) ? 10.0 : -10.0, 1000.0), 0);
        EXPECT_EQ(axis.MoveRel(1.0, 1000.0), 0);
    }
    // Has to come before the join, since the poller leaves its loop only on this flag.
    bDone = true;
    poller.join();
}

}  // namespace
