/*
 * Drives the simulated motion controller through the acsc_ calls that production code would use,
 * and checks the outcome through the orv::acssim control functions, which reach the simulated
 * controller directly. The fixture starts from a reset simulation with one four-axis controller
 * and an open connection, and keeps virtual time, so motion progresses as a test moves the clock
 * on. A test usually enables an axis, sets its motion registers, commands a move, advances the
 * clock and then compares the state. An acsc_ call reports failure by returning 0, and the reason
 * is then read with acsc_GetLastError on the same thread.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/acs/AcsSimControl.h"
#include "platform/acs/acsc.h"
#include "platform/clock/Clock.h"

namespace {

namespace acssim = orv::acssim;

// The simulated controller is installed at this address and port, and a connection needs both to
// match: the tests also try the next port and a neighbouring address, and both are refused.
constexpr const char* kAddress = "10.0.0.100";
constexpr int kPort = 701;

// Holds a fresh controller 0 with axes 0 to 3 for each test. Axes start disabled with no motion
// registers prepared here, so a test that moves one calls PrepareAxis first.
class AcsSimTest : public ::testing::Test {
protected:
    // The order matters: the reset removes what an earlier test left behind, and the controller
    // must be installed before the open call, which succeeds only for an endpoint that answers. A
    // fatal assertion in SetUp keeps the test body from running on a bad handle.
    void SetUp() override {
        acssim::reset();
        acssim::installController(0, kAddress, kPort, 4);
        handle = acsc_OpenCommEthernetTCP(kAddress, kPort);
        ASSERT_NE(handle, ACSC_NO_CONNECTION);
    }
    void TearDown() override { acssim::reset(); }

    // Axis 1 enabled at 1000 counts/s, 10000 counts/s² both ways.
    void PrepareAxis(int axis = 1) {
        // With these values the ramp to full speed takes 1000 / 10000 = 0.1 s and covers 50
        // counts, which the waiting times and distances in the tests build on. A failed ASSERT
        // leaves just this helper; the calling test goes on.
        ASSERT_NE(acsc_Enable(handle, axis, nullptr), 0);
        ASSERT_NE(acsc_SetVelocity(handle, axis, 1000.0, nullptr), 0);
        ASSERT_NE(acsc_SetAcceleration(handle, axis, 1e4, nullptr), 0);
        ASSERT_NE(acsc_SetDeceleration(handle, axis, 1e4, nullptr), 0);
    }

    // As a member it is in place before SetUp and until after TearDown, so the whole life of the
    // controller runs on virtual time, and a test skips seconds of motion without waiting for
    // them.
    orv::ScopedVirtualClock clock;
    AcscHandle handle = nullptr;
};

TEST_F(AcsSimTest, OnlyAnAnsweringEndpointGivesAHandleAndEachConnectionItsOwn) {
    EXPECT_NE(handle, nullptr);
    AcscHandle second = acsc_OpenCommEthernetTCP(kAddress, kPort);
    EXPECT_NE(second, ACSC_NO_CONNECTION);
    EXPECT_NE(second, handle);
    // The fixture's connection and this second one.
    EXPECT_EQ(acssim::openConnections(0), 2);

    // A failed open returns ACSC_NO_CONNECTION, so callers compare with that constant; the null
    // check on the fixture's handle above is a separate one.
    EXPECT_EQ(acsc_OpenCommEthernetTCP(kAddress, kPort + 1), ACSC_NO_CONNECTION);
    EXPECT_EQ(acsc_GetLastError(), ACSC_ERR_CONNECT);
    EXPECT_EQ(acsc_OpenCommEthernetTCP("10.0.0.101", kPort), ACSC_NO_CONNECTION);
    // A controller that stops answering refuses new connections at an address that worked before,
    // but the open ones remain: the count is still 2 until one is closed below.
    acssim::setAnswering(0, false);
    EXPECT_EQ(acsc_OpenCommEthernetTCP(kAddress, kPort), ACSC_NO_CONNECTION);

    EXPECT_NE(acsc_CloseComm(second), 0);
    EXPECT_EQ(acsc_CloseComm(second), 0);  // closed already
    EXPECT_EQ(acssim::openConnections(0), 1);
}

// Every call shape on a null, a closed and a made-up handle: failure, the library's code, and the
// out-argument as the caller left it.
TEST_F(AcsSimTest, AHandleThatNamesNoOpenConnectionFailsEveryCallShape) {
    // Opened and then closed, so this value once named a real connection; a check for null alone
    // would let it through.
    AcscHandle closed = acsc_OpenCommEthernetTCP(kAddress, kPort);
    ASSERT_NE(acsc_CloseComm(closed), 0);
    const std::vector<AcscHandle> bad = {nullptr, closed, reinterpret_cast<AcscHandle>(intptr_t{12345})};

    // Recognisable start values: if a failed read wrote even a zero to its out-argument, the
    // comparisons after the loop would show it.
    double dOut = 7.5;
    int32_t nOut = 7;
    // One call for each kind of signature, ten in all, run against three bad handles. The lambdas
    // with an out-argument capture by reference, so they share dOut and nOut across all the runs.
    const std::vector<std::pair<const char*, std::function<int32_t(AcscHandle)>>> calls = {
        {"value", [](AcscHandle h) { return acsc_SetVelocity(h, 0, 10.0, nullptr); }},
        {"double out", [&](AcscHandle h) { return acsc_GetFPosition(h, 0, &dOut, nullptr); }},
        {"int out", [&](AcscHandle h) { return acsc_GetMotorState(h, 0, &nOut, nullptr); }},
        {"command", [](AcscHandle h) { return acsc_Enable(h, 0, nullptr); }},
        {"move", [](AcscHandle h) { return acsc_ToPoint(h, ACSC_MOVE_ABSOLUTE, 0, 10.0, nullptr); }},
        {"jog", [](AcscHandle h) { return acsc_Jog(h, ACSC_JOG_VELOCITY, 0, 10.0, nullptr); }},
        {"buffer", [](AcscHandle h) { return acsc_RunBuffer(h, 0, nullptr, nullptr); }},
        {"variable",
         [&](AcscHandle h) { return acsc_ReadInteger(h, -1, "x", -1, -1, -1, -1, &nOut, nullptr); }},
        {"real variable",
         [&](AcscHandle h) { return acsc_ReadReal(h, -1, "RMSM", 0, 0, -1, -1, &dOut, nullptr); }},
        {"close", [](AcscHandle h) { return acsc_CloseComm(h); }},
    };
    for (AcscHandle h : bad) {
        for (const auto& [name, call] : calls) {
            SCOPED_TRACE(name);
            EXPECT_EQ(call(h), 0);
            EXPECT_EQ(acsc_GetLastError(), ACSC_ERR_INVALID_HANDLE);
        }
    }
    EXPECT_EQ(dOut, 7.5);
    EXPECT_EQ(nOut, 7);
    // The enable command was among the calls, so this shows that a bad handle did not reach the
    // installed controller by some default.
    EXPECT_FALSE(acssim::axisState(0, 0).enabled);
}

TEST_F(AcsSimTest, TheLastErrorBelongsToTheFailingThreadAndCanBeZero) {
    // The fixture enables no axis, so the move is refused because the drive is off.
    EXPECT_EQ(acsc_ToPoint(handle, ACSC_MOVE_ABSOLUTE, 0, 10.0, nullptr), 0);
    EXPECT_EQ(acsc_GetLastError(), ACSC_CTRL_MOTOR_DISABLED);
    int32_t nOther = -1;
    // The new thread has had no failing call, so it reads 0 rather than this thread's code.
    // Joining at once makes nOther ready to compare.
    std::thread([&] { nOther = acsc_GetLastError(); }).join();
    EXPECT_EQ(nOther, 0);

    // A success leaves the code; a planned failure without a code sets 0.
    EXPECT_NE(acsc_Enable(handle, 0, nullptr), 0);
    EXPECT_EQ(acsc_GetLastError(), ACSC_CTRL_MOTOR_DISABLED);
    acssim::faults().failNext("acsc_Disable", 1, 0, {0, 0});
    EXPECT_EQ(acsc_Disable(handle, 0, nullptr), 0);
    // A code of 0 therefore does not mean success: a caller has to decide by the return value and
    // use the code just for the reason.
    EXPECT_EQ(acsc_GetLastError(), 0);
    EXPECT_TRUE(acssim::axisState(0, 0).enabled);  // the failed call changed nothing
}

TEST_F(AcsSimTest, RegistersTakeFiniteNonNegativeValuesAndVelocitiesReadBackPerMillisecond) {
    EXPECT_EQ(acsc_SetVelocity(handle, 1, -1.0, nullptr), 0);
    EXPECT_EQ(acsc_GetLastError(), ACSC_CTRL_BAD_VALUE);
    EXPECT_EQ(acsc_SetJerk(handle, 1, std::numeric_limits<double>::infinity(), nullptr), 0);
    // The value 1.0 is acceptable, so the refusal is due to axis 9, which a four-axis controller
    // does not have.
    EXPECT_EQ(acsc_SetKillDeceleration(handle, 9, 1.0, nullptr), 0);
    EXPECT_EQ(acsc_GetLastError(), ACSC_CTRL_BAD_AXIS);
    ASSERT_NE(acsc_SetJerk(handle, 1, 2.6e7, nullptr), 0);
    EXPECT_EQ(acssim::axisState(0, 1).jerk, 2.6e7);

    PrepareAxis();
    // The 500 counts take 0.6 s: 50 counts in each 0.1 s ramp and 400 counts in 0.4 s of cruising.
    // At 200 ms the axis is therefore at constant speed, and the later 1000 ms is well past the
    // end.
    ASSERT_NE(acsc_ToPoint(handle, ACSC_MOVE_ABSOLUTE, 1, 500.0, nullptr), 0);
    clock->advanceMs(200);  // cruising at 1000 counts/s
    double dVel = 0.0;
    int32_t nState = 0;
    ASSERT_NE(acsc_GetRVelocity(handle, 1, &dVel, nullptr), 0);
    // Velocity is set in counts per second but read back per millisecond: 1000 / 1000 = 1.0. A
    // caller has to convert one of the two before comparing them.
    EXPECT_DOUBLE_EQ(dVel, 1.0);
    ASSERT_NE(acsc_GetMotorState(handle, 1, &nState, nullptr), 0);
    EXPECT_EQ(nState, ACSC_MOTOR_ENABLED | ACSC_MOTOR_MOVING);
    ASSERT_NE(acsc_GetAxisState(handle, 1, &nState, nullptr), 0);
    // The axis state has no moving bit set although the axis is cruising; the motor state read
    // just before is where motion shows.
    EXPECT_EQ(nState, ACSC_AXIS_ENABLED);

    clock->advanceMs(1000);
    double dPos = 0.0;
    ASSERT_NE(acsc_GetFPosition(handle, 1, &dPos, nullptr), 0);
    EXPECT_EQ(dPos, 500.0);
    ASSERT_NE(acsc_GetMotorState(handle, 1, &nState, nullptr), 0);
    EXPECT_EQ(nState, ACSC_MOTOR_ENABLED);

    // Relative to the reference position; the feedback offset stays out of it.
    ASSERT_NE(acsc_SetFPosition(handle, 1, 520.0, nullptr), 0);
    ASSERT_NE(acsc_ToPoint(handle, ACSC_MOVE_RELATIVE, 1, -100.0, nullptr), 0);
    clock->advanceMs(1000);
    acssim::AxisState st = acssim::axisState(0, 1);
    EXPECT_EQ(st.referencePos, 400.0);
    EXPECT_EQ(st.feedbackPos, 420.0);
    EXPECT_EQ(acsc_ToPoint(handle, 1, 1, 0.0, nullptr), 0);  // no such flag
}

TEST_F(AcsSimTest, HaltUsesTheDecelerationKillTheKillDecelerationAndSetVelocityImmReplans) {
    PrepareAxis();
    ASSERT_NE(acsc_SetKillDeceleration(handle, 1, 1e5, nullptr), 0);
    // Measures how far the axis travels after the given stop call. The jog gets 500 ms, well
    // beyond its 0.1 s ramp, so each measurement begins at the full 1000 counts/s, and resetting
    // the positions makes the runs independent.
    auto stoppingDistance = [&](int32_t (*stop)(AcscHandle, int32_t, AcscWait*)) {
        acssim::setPositions(0, 1, 0.0, 0.0);
        EXPECT_NE(acsc_Jog(handle, ACSC_JOG_VELOCITY, 1, 1000.0, nullptr), 0);
        clock->advanceMs(500);
        double dFrom = acssim::axisState(0, 1).referencePos;
        EXPECT_NE(stop(handle, 1, nullptr), 0);
        clock->advanceMs(500);
        EXPECT_FALSE(acssim::axisState(0, 1).moving);
        return acssim::axisState(0, 1).referencePos - dFrom;
    };
    // Halt: 1000² / (2 * 10000) = 50 counts. Kill with its own register: 1000² / (2 * 100000) = 5
    // counts.
    EXPECT_NEAR(stoppingDistance(acsc_Halt), 50.0, 0.5);  // v² / 2d
    EXPECT_NEAR(stoppingDistance(acsc_Kill), 5.0, 0.5);
    // A kill deceleration of 0 means an immediate stop, not a stop that never comes.
    ASSERT_NE(acsc_SetKillDeceleration(handle, 1, 0.0, nullptr), 0);
    EXPECT_NEAR(stoppingDistance(acsc_Kill), 0.0, 0.5);

    // A move of 2000 at 1000 counts/s, sped up to 4000 half-way.
    acssim::setPositions(0, 1, 0.0, 0.0);
    ASSERT_NE(acsc_ToPoint(handle, ACSC_MOVE_ABSOLUTE, 1, 2000.0, nullptr), 0);
    // After one second the axis has done 50 counts in the ramp and 900 at speed, so 1050 remain.
    // With ramps of 10000 counts/s² the new plan peaks near 3300 counts/s, short of the 4000 asked
    // for, and needs about 0.56 s, which fits in the 600 ms below.
    clock->advanceMs(1000);
    ASSERT_NE(acsc_SetVelocityImm(handle, 1, 4000.0, nullptr), 0);
    clock->advanceMs(600);  // 1.05 s more at the old velocity
    EXPECT_FALSE(acssim::axisState(0, 1).moving);
    EXPECT_EQ(acssim::axisState(0, 1).referencePos, 2000.0);
    // The immediate change also stays in the velocity register, so it applies to later moves, not
    // just to the one under way.
    EXPECT_EQ(acssim::axisState(0, 1).velocity, 4000.0);

    // The drive off stops at once and refuses motion with the controller's code.
    ASSERT_NE(acsc_Jog(handle, ACSC_JOG_VELOCITY, 1, -1000.0, nullptr), 0);
    ASSERT_NE(acsc_Disable(handle, 1, nullptr), 0);
    // Checked without advancing the clock, since a disabled drive has no ramp to wait for.
    EXPECT_FALSE(acssim::axisState(0, 1).moving);
    EXPECT_EQ(acsc_Jog(handle, ACSC_JOG_VELOCITY, 1, -1000.0, nullptr), 0);
    EXPECT_EQ(acsc_GetLastError(), ACSC_CTRL_MOTOR_DISABLED);
}

TEST_F(AcsSimTest, HomingProgramsSetTheirFlagReportFailureOrRunUntilStopped) {
    PrepareAxis();
    int32_t nFlag = -5;
    // The flag is looked up in the scope of the given buffer, so each homing program has its own
    // flag and the reader must pass the number of the buffer it started.
    auto readFlag = [&](int buffer) {
        return acsc_ReadInteger(handle, buffer, "home_ok_flag", -1, -1, -1, -1, &nFlag, nullptr);
    };

    // The flag is still 0 after 200 ms and reads 1 after 400 ms, either side of the program's 300
    // ms. In between, a second start of the same buffer is refused and leaves the running program
    // alone.
    acssim::loadHomingProgram(0, 2, {1, -2000.0, acssim::HomingEnd::SetsFlag, 300});
    ASSERT_NE(acsc_RunBuffer(handle, 2, nullptr, nullptr), 0);
    EXPECT_EQ(acsc_RunBuffer(handle, 2, nullptr, nullptr), 0);
    EXPECT_EQ(acsc_GetLastError(), ACSC_CTRL_BUFFER_RUNNING);
    clock->advanceMs(200);
    ASSERT_NE(readFlag(2), 0);
    EXPECT_EQ(nFlag, 0);
    EXPECT_TRUE(acssim::axisState(0, 1).moving);
    clock->advanceMs(200);
    ASSERT_NE(readFlag(2), 0);
    EXPECT_EQ(nFlag, 1);
    EXPECT_FALSE(acssim::bufferRunning(0, 2));
    EXPECT_EQ(acssim::axisState(0, 1).referencePos, 0.0);

    // No program clears the flag: it still reads 1 when the next run starts.
    ASSERT_NE(acsc_RunBuffer(handle, 2, nullptr, nullptr), 0);
    ASSERT_NE(readFlag(2), 0);
    EXPECT_EQ(nFlag, 1);

    // A failed homing shows as a negative value in the flag, here -7, while the calls themselves
    // succeed. Waiting for 1 alone would never notice it.
    acssim::loadHomingProgram(0, 3, {1, 2000.0, acssim::HomingEnd::ReportsFailure, 100, -7});
    ASSERT_NE(acsc_RunBuffer(handle, 3, nullptr, nullptr), 0);
    clock->advanceMs(150);
    ASSERT_NE(readFlag(3), 0);
    EXPECT_EQ(nFlag, -7);

    // The endless search commands its jog again after a kill, until its buffer is stopped.
    acssim::loadHomingProgram(0, 4, {1, 2000.0, acssim::HomingEnd::Never, 0});
    ASSERT_NE(acsc_RunBuffer(handle, 4, nullptr, nullptr), 0);
    clock->advanceMs(5000);
    // The order of the two stops is what counts: a kill while the buffer runs is answered by a new
    // jog, so the axis still moves. Stopping the buffer first and killing second brings it to
    // rest.
    ASSERT_NE(acsc_Kill(handle, 1, nullptr), 0);
    EXPECT_TRUE(acssim::axisState(0, 1).moving);
    ASSERT_NE(acsc_StopBuffer(handle, 4, nullptr), 0);
    ASSERT_NE(acsc_Kill(handle, 1, nullptr), 0);
    clock->advanceMs(100);
    EXPECT_FALSE(acssim::axisState(0, 1).moving);
    EXPECT_FALSE(acssim::bufferRunning(0, 4));
    EXPECT_NE(acsc_StopBuffer(handle, 4, nullptr), 0);  // at rest already

    EXPECT_EQ(acsc_RunBuffer(handle, 5, nullptr, nullptr), 0);
    EXPECT_EQ(acsc_GetLastError(), ACSC_CTRL_BUFFER_EMPTY);
    // Buffers are numbered from 0, so kBufferCount is the first number past the end. That gives a
    // different code from buffer 5, which exists but has no program.
    EXPECT_EQ(acsc_RunBuffer(handle, acssim::kBufferCount, nullptr, nullptr), 0);
    EXPECT_EQ(acsc_GetLastError(), ACSC_CTRL_BAD_BUFFER);
    // Buffer 2 was asked to run three times; the start refused while it was running is not
    // counted.
    EXPECT_EQ(acssim::bufferStarts(0, 2), 2);
}

TEST_F(AcsSimTest, VariablesHaveScopesTypesAndIndexRanges) {
    // Buffer -1 means the global scope. The same name is declared in buffer 3 as well, to show
    // that the two are separate variables.
    acssim::declareInteger(0, -1, "G");
    acssim::declareInteger(0, 3, "G");
    acssim::declareReal(0, -1, "M", 2, 3);
    int32_t nValue = 41;
    ASSERT_NE(acsc_WriteInteger(handle, -1, "G", -1, -1, -1, -1, &nValue, nullptr), 0);
    EXPECT_EQ(acssim::integer(0, -1, "G"), 41);
    EXPECT_EQ(acssim::integer(0, 3, "G"), 0);  // the buffer's own

    double dValue = 0.0;
    // Reading converts one way: an integer variable can be read as a real, while reading the real
    // M as an integer is refused with a type error.
    ASSERT_NE(acsc_ReadReal(handle, -1, "G", -1, -1, -1, -1, &dValue, nullptr), 0);
    EXPECT_EQ(dValue, 41.0);
    EXPECT_EQ(acsc_ReadInteger(handle, -1, "M", 0, 0, 0, 0, &nValue, nullptr), 0);
    EXPECT_EQ(acsc_GetLastError(), ACSC_CTRL_BAD_TYPE);

    acssim::setReal(0, -1, "RMSM", 12.5, 2);
    ASSERT_NE(acsc_ReadReal(handle, -1, "RMSM", 2, 2, -1, -1, &dValue, nullptr), 0);
    EXPECT_EQ(dValue, 12.5);
    double three[3] = {1.0, 2.0, 3.0};
    // Both ends of an index range are included: row 1 to 1 and columns 0 to 2 make three values,
    // taken from the array in order, so three[2] lands in M(1)(2).
    ASSERT_NE(acsc_WriteReal(handle, -1, "M", 1, 1, 0, 2, three, nullptr), 0);
    EXPECT_EQ(acssim::real(0, -1, "M", 1, 2), 3.0);

    struct Case {
        const char* edge;
        int buffer;
        const char* name;
        int32_t from1, to1, from2, to2;
        int32_t code;
    };
    // Each row breaks one rule. An index pair of -1 means that dimension is not used, which fits a
    // scalar; an array needs a real range for each of its dimensions. A name missing from a buffer
    // is not looked up among the globals.
    const Case cases[] = {
        {"an array read whole", -1, "RMSM", -1, -1, -1, -1, ACSC_CTRL_BAD_INDEX},
        {"an element past the end", -1, "RMSM", 4, 4, -1, -1, ACSC_CTRL_BAD_INDEX},
        {"a second index on a vector", -1, "RMSM", 0, 0, 0, 0, ACSC_CTRL_BAD_INDEX},
        {"an index on a scalar", -1, "G", 0, 0, -1, -1, ACSC_CTRL_BAD_INDEX},
        {"a reversed range", -1, "M", 1, 0, 0, 0, ACSC_CTRL_BAD_INDEX},
        {"an unknown name", -1, "nothing", -1, -1, -1, -1, ACSC_CTRL_NO_VARIABLE},
        {"a global looked up in a buffer", 2, "RMSM", 0, 0, -1, -1, ACSC_CTRL_NO_VARIABLE},
        {"no such buffer", 99, "G", -1, -1, -1, -1, ACSC_CTRL_BAD_BUFFER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        // Set again for each case, so the check at the end of the loop covers this call's refusal
        // by itself.
        dValue = -3.0;
        EXPECT_EQ(acsc_ReadReal(handle, c.buffer, c.name, c.from1, c.to1, c.from2, c.to2, &dValue, nullptr),
                  0);
        EXPECT_EQ(acsc_GetLastError(), c.code);
        EXPECT_EQ(dValue, -3.0);
    }
}

}  // namespace

namespace {

// An axis list as the library takes it, ended by -1.
struct AxisList {
    std::vector<int32_t> axes;
    // The terminator is added here, so an empty list becomes just {-1}, which the calls still read
    // as a proper list with no axes.
    AxisList(std::initializer_list<int32_t> a) : axes(a) { axes.push_back(-1); }
    // The pointer is valid as long as this object lives. A temporary written inside a call lasts
    // until the end of that full expression, so it is good for the call but must not be kept.
    int32_t* data() { return axes.data(); }
};

TEST_F(AcsSimTest, GroupsAreDisjointAndASplitDissolvesExactlyOneFormedGroup) {
    EXPECT_NE(acsc_Group(handle, AxisList{0, 1}.data(), nullptr), 0);
    // Axis 1 is already in a group, so the whole request fails and axis 2 stays free; the group of
    // 3 and 2 below depends on that.
    EXPECT_EQ(acsc_Group(handle, AxisList{1, 2}.data(), nullptr), 0);
    EXPECT_EQ(acsc_GetLastError(), ACSC_CTRL_AXIS_GROUPED);
    EXPECT_EQ(acsc_Group(handle, AxisList{0, 1}.data(), nullptr), 0);  // the same group again
    EXPECT_NE(acsc_Group(handle, AxisList{3, 2}.data(), nullptr), 0);
    // Groups are reported with their axes in ascending order, whatever order they were formed in.
    EXPECT_EQ(acssim::groups(0), (std::vector<std::vector<int>>{{0, 1}, {2, 3}}));

    struct Case {
        const char* edge;
        AxisList list;
        int32_t code;
    };
    // A well-formed list that does not match one whole group gives ACSC_CTRL_NOT_A_GROUP, while an
    // empty or repeating list is a bad value. None of these refusals dissolves anything, which the
    // successful split after the loop relies on.
    Case refused[] = {
        {"part of a group", {0}, ACSC_CTRL_NOT_A_GROUP},
        {"two groups at once", {0, 1, 2, 3}, ACSC_CTRL_NOT_A_GROUP},
        {"empty list", {}, ACSC_CTRL_BAD_VALUE},
        {"an axis twice", {0, 1, 1}, ACSC_CTRL_BAD_VALUE},
        {"no such axis", {0, 9}, ACSC_CTRL_BAD_AXIS},
    };
    for (Case& c : refused) {
        SCOPED_TRACE(c.edge);
        EXPECT_EQ(acsc_Split(handle, c.list.data(), nullptr), 0);
        EXPECT_EQ(acsc_GetLastError(), c.code);
    }
    EXPECT_NE(acsc_Split(handle, AxisList{1, 0}.data(), nullptr), 0);  // any order
    EXPECT_EQ(acsc_Split(handle, AxisList{0, 1}.data(), nullptr), 0);  // gone already
    EXPECT_EQ(acsc_GetLastError(), ACSC_CTRL_NOT_A_GROUP);
    EXPECT_EQ(acssim::groups(0), (std::vector<std::vector<int>>{{2, 3}}));
}

TEST_F(AcsSimTest, APlannedLineWaitsForGoAndRunsStraightToItsPoints) {
    PrepareAxis(0);
    PrepareAxis(1);
    // A 3-4-5 triangle: the path is 5000 counts long, and at a path velocity of 1000 the axes run
    // at 600 and 800 counts/s in opposite directions.
    double points[] = {3000.0, -4000.0};
    constexpr int32_t kPlanned = ACSC_MULTI_WAIT | ACSC_MULTI_VELOCITY | ACSC_MULTI_END_VELOCITY;
    EXPECT_EQ(acsc_ExtToPointM(handle, kPlanned, AxisList{0, 1}.data(), points, 1000.0, 0.0, nullptr), 0);
    EXPECT_EQ(acsc_GetLastError(), ACSC_CTRL_NOT_A_GROUP);
    ASSERT_NE(acsc_Group(handle, AxisList{0, 1}.data(), nullptr), 0);
    EXPECT_EQ(acsc_ExtToPointM(handle, kPlanned, AxisList{0, 1}.data(), points, -1.0, 0.0, nullptr), 0);
    EXPECT_EQ(acsc_GetLastError(), ACSC_CTRL_BAD_VALUE);
    ASSERT_NE(acsc_ExtToPointM(handle, kPlanned, AxisList{0, 1}.data(), points, 1000.0, 0.0, nullptr), 0);
    // The first plan is still waiting for its go, and these axes take no second one on top of it.
    EXPECT_EQ(acsc_ExtToPointM(handle, kPlanned, AxisList{0, 1}.data(), points, 1000.0, 0.0, nullptr), 0);
    EXPECT_EQ(acsc_GetLastError(), ACSC_CTRL_MOTION_PENDING);
    EXPECT_EQ(acsc_Go(handle, 2, nullptr), 0);
    EXPECT_EQ(acsc_GetLastError(), ACSC_CTRL_NO_MOTION);

    // The planned move belongs to its axes: it waits on after the group is dissolved.
    ASSERT_NE(acsc_Split(handle, AxisList{0, 1}.data(), nullptr), 0);
    // Half a second passes without a go, so an axis that ignored the wait flag would be seen
    // moving here.
    orv::clock().sleepMs(500);
    EXPECT_FALSE(acssim::axisState(0, 0).moving);
    EXPECT_EQ(acssim::pendingMotions(0), 1);

    ASSERT_NE(acsc_Go(handle, 1, nullptr), 0);  // any axis of the move starts it
    EXPECT_EQ(acssim::pendingMotions(0), 0);
    orv::clock().sleepMs(2000);
    const acssim::AxisState x = acssim::axisState(0, 0), y = acssim::axisState(0, 1);
    ASSERT_TRUE(x.moving && y.moving);
    // On the line, at the path velocity (the two states are read at two clock readings).
    EXPECT_NEAR(x.referencePos / y.referencePos, -0.75, 1e-3);
    EXPECT_NEAR(std::hypot(x.referenceVel, y.referenceVel), 1000.0, 1e-6);
    // The line needs about 5.1 s in all, and 7 s have passed after this, so both axes rest exactly
    // on their end points.
    orv::clock().sleepMs(5000);
    EXPECT_FALSE(acssim::axisState(0, 0).moving);
    EXPECT_EQ(acssim::axisState(0, 0).referencePos, 3000.0);
    EXPECT_EQ(acssim::axisState(0, 1).referencePos, -4000.0);
}

TEST_F(AcsSimTest, HaltMStopsALineOnItsPathAndDropsWhatWaits) {
    PrepareAxis(0);
    PrepareAxis(1);
    ASSERT_NE(acsc_Group(handle, AxisList{0, 1}.data(), nullptr), 0);
    double points[] = {3000.0, 4000.0};
    // Without the wait flag the line runs at once, at the first axis's velocity register.
    ASSERT_NE(acsc_ExtToPointM(handle, 0, AxisList{0, 1}.data(), points, 0.0, 0.0, nullptr), 0);
    orv::clock().sleepMs(2000);
    ASSERT_NE(acsc_HaltM(handle, AxisList{1, 0}.data(), nullptr), 0);
    orv::clock().sleepMs(1000);
    const acssim::AxisState x = acssim::axisState(0, 0), y = acssim::axisState(0, 1);
    EXPECT_FALSE(x.moving || y.moving);
    EXPECT_LT(y.referencePos, 4000.0);
    // Both axes are at rest, so the tighter tolerance holds here. Separate ramps for each axis
    // would have left the line and changed the 3000 to 4000 ratio.
    EXPECT_NEAR(x.referencePos / y.referencePos, 0.75, 1e-9);

    ASSERT_NE(acsc_ExtToPointM(handle, ACSC_MULTI_WAIT, AxisList{0, 1}.data(), points, 0.0, 0.0, nullptr), 0);
    // Naming one axis is enough to drop a waiting move that spans both.
    ASSERT_NE(acsc_HaltM(handle, AxisList{0}.data(), nullptr), 0);
    EXPECT_EQ(acssim::pendingMotions(0), 0);
    // Axis 0 is still enabled; a single disabled axis is enough to refuse the whole line.
    acssim::setEnabled(0, 1, false);
    EXPECT_EQ(acsc_ExtToPointM(handle, ACSC_MULTI_WAIT, AxisList{0, 1}.data(), points, 0.0, 0.0, nullptr), 0);
    EXPECT_EQ(acsc_GetLastError(), ACSC_CTRL_MOTOR_DISABLED);
}

TEST_F(AcsSimTest, IoPortsKeepTheirBitsAndAnalogChannelsWholeNumbers) {
    // Bits 31, 1 and 0 are set. Setting bit 5 adds 0x20 and clearing bit 0 takes away 1, which
    // gives 0x80000022. The cast below is needed because the port is read into a signed integer,
    // where bit 31 makes it negative.
    ASSERT_NE(acsc_SetOutputPort(handle, 2, 0x80000003, nullptr), 0);
    ASSERT_NE(acsc_SetOutput(handle, 2, 5, 1, nullptr), 0);
    ASSERT_NE(acsc_SetOutput(handle, 2, 0, 0, nullptr), 0);
    int32_t nValue = 0;
    ASSERT_NE(acsc_GetOutputPort(handle, 2, &nValue, nullptr), 0);
    EXPECT_EQ(static_cast<uint32_t>(nValue), 0x80000022u);

    acssim::setInputPort(0, 1, 0x10);
    ASSERT_NE(acsc_GetInput(handle, 1, 4, &nValue, nullptr), 0);
    // A single input reads as 0 or 1, not as its mask 0x10.
    EXPECT_EQ(nValue, 1);

    // The highest bit of a 32-bit port is a bit like the others.
    ASSERT_NE(acsc_SetOutput(handle, 3, 31, 1, nullptr), 0);
    EXPECT_EQ(acssim::outputPort(0, 3), 0x80000000u);
    acssim::setInputPort(0, 3, 0x80000000u);
    ASSERT_NE(acsc_GetInput(handle, 3, 31, &nValue, nullptr), 0);
    EXPECT_EQ(nValue, 1);
    ASSERT_NE(acsc_SetOutput(handle, 3, 31, 0, nullptr), 0);
    EXPECT_EQ(acssim::outputPort(0, 3), 0u);
    ASSERT_NE(acsc_GetInputPort(handle, 1, &nValue, nullptr), 0);
    EXPECT_EQ(nValue, 0x10);

    // The fraction is cut off toward zero: -12.9 becomes -12, not -13.
    ASSERT_NE(acsc_SetAnalogOutputNT(handle, 3, -12.9, nullptr), 0);
    ASSERT_NE(acsc_GetAnalogOutput(handle, 3, &nValue, nullptr), 0);
    EXPECT_EQ(nValue, -12);
    // The simulator keeps 40000 as it is, although it does not fit a signed 16-bit value;
    // narrowing is left to the caller.
    acssim::setAnalogInput(0, 0, 40000);
    ASSERT_NE(acsc_GetAnalogInput(handle, 0, &nValue, nullptr), 0);
    EXPECT_EQ(nValue, 40000);

    nValue = 7;
    // Each entry has one argument out of range: ports and channels start at 0, bits run from 0 to
    // 31, and 3e9 is above the 32-bit limit of 2147483647. The calls run in the loop below, not
    // here.
    const std::vector<std::tuple<const char*, std::function<int32_t()>, int32_t>> refused = {
        {"port beyond the last",
         [&] { return acsc_GetInputPort(handle, acssim::kIoPortCount, &nValue, nullptr); },
         ACSC_CTRL_BAD_PORT},
        {"negative port", [&] { return acsc_SetOutputPort(handle, -1, 0, nullptr); }, ACSC_CTRL_BAD_PORT},
        {"bit 32", [&] { return acsc_GetInput(handle, 0, 32, &nValue, nullptr); }, ACSC_CTRL_BAD_VALUE},
        {"output bit 32", [&] { return acsc_SetOutput(handle, 0, 32, 1, nullptr); }, ACSC_CTRL_BAD_VALUE},
        {"output bit -1", [&] { return acsc_SetOutput(handle, 0, -1, 1, nullptr); }, ACSC_CTRL_BAD_VALUE},
        {"bit value 2", [&] { return acsc_SetOutput(handle, 0, 1, 2, nullptr); }, ACSC_CTRL_BAD_VALUE},
        {"analog not finite", [&] { return acsc_SetAnalogOutputNT(handle, 0, NAN, nullptr); },
         ACSC_CTRL_BAD_VALUE},
        {"analog beyond 32 bits", [&] { return acsc_SetAnalogOutputNT(handle, 0, 3e9, nullptr); },
         ACSC_CTRL_BAD_VALUE},
        {"analog channel",
         [&] { return acsc_GetAnalogInput(handle, acssim::kAnalogPortCount, &nValue, nullptr); },
         ACSC_CTRL_BAD_PORT},
    };
    for (const auto& [edge, call, code] : refused) {
        SCOPED_TRACE(edge);
        EXPECT_EQ(call(), 0);
        EXPECT_EQ(acsc_GetLastError(), code);
    }
    EXPECT_EQ(nValue, 7);
    // Several of the refused writes were aimed at output port 0 and analog channel 0, so zeros
    // here show that a refusal changes nothing.
    EXPECT_EQ(acssim::outputPort(0, 0), 0u);
    EXPECT_EQ(acssim::analogOutput(0, 0), 0);
}

}  // namespace
