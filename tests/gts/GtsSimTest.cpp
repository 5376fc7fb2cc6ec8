/*
 * Checks the simulated GTS motion card through its own GT_ calls, with gtssim functions setting up
 * and inspecting what lies outside that interface: installed cards, input signals, switches,
 * homing devices, faults and the call journal. Each test starts from a reset simulator with card 0
 * open. A typical test readies an axis, programs a target, starts it with GT_Update, polls the
 * status until the moving bit clears, then reads positions. Time is virtual and advances with
 * clock readings, so polling itself moves the axes on. Expected times and distances come from
 * motion formulas and are compared with the journal's call times, with slack for the clock steps
 * between calls.
 */
#include "platform/clock/Clock.h"
#include "platform/gts/GtsSimControl.h"
#include "platform/gts/gts.h"
#include "tests/support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <thread>

namespace gtssim = orv::gtssim;

namespace {

// Each value opens one side only: with a positive limit of 100 and kNoNegLimit, the axis is still
// held at 100 but may travel down freely.
constexpr int32_t kNoPosLimit = std::numeric_limits<int32_t>::max();
constexpr int32_t kNoNegLimit = std::numeric_limits<int32_t>::min();

class GtsSimTest : public orvtest::TempWorkDirTest {
protected:
    // As a member, the virtual clock exists before SetUp opens the card and outlives the reset in
    // TearDown, so the simulator runs on virtual time for the whole test.
    orv::ScopedVirtualClock m_clock;  // 100 us per reading

    // The card must be installed before it is opened, because GT_Open fails for a card that is not
    // there. A fatal failure here keeps the test body from running.
    void SetUp() override {
        gtssim::reset();
        gtssim::installCard(0);
        ASSERT_EQ(GT_Open(0, 0, 1), GTS_OK);
    }
    void TearDown() override { gtssim::reset(); }

    // Drive on, trapezoid profile and velocity (pulses/ms, pulses/ms²).
    void readyAxis(int16_t axis, double vel, double acc, double dec) {
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with a
        // half-prepared axis and reports further failures.
        ASSERT_EQ(GT_AxisOn(0, axis), GTS_OK);
        TrapProfile p{acc, dec, 0.0, 0};
        ASSERT_EQ(GT_SetTrapPrm(0, axis, &p), GTS_OK);
        ASSERT_EQ(GT_SetVel(0, axis, vel), GTS_OK);
    }
    // GT_SetPos only stores the target; GT_Update starts the motion. The mask has axis n at bit n
    // - 1, so axis 3 is 0x4. If the target is refused, that code is returned and nothing is
    // started.
    int16_t moveTo(int16_t axis, int32_t target) {
        int16_t rc = GT_SetPos(0, axis, target);
        return rc != GTS_OK ? rc : GT_Update(0, 1 << (axis - 1));
    }
    // Uses EXPECT because ASSERT macros cannot be used in a function that returns a value.
    uint32_t status(int16_t axis) {
        uint32_t s = 0;
        EXPECT_EQ(GT_GetSts(0, axis, &s, 1, nullptr), GTS_OK);
        return s;
    }
    // Takes any of the card's getters with this signature. The NaN start value equals nothing, so
    // a getter that reports success without writing its output still fails the caller's equality
    // or nearness check.
    double read(int16_t (*fn)(int16_t, int16_t, double*, int16_t, uint32_t*), int16_t axis) {
        double v = std::nan("");
        EXPECT_EQ(fn(0, axis, &v, 1, nullptr), GTS_OK);
        return v;
    }
    // Polls GT_GetSts until the moving bit clears; returns the clock time of that reading.
    int64_t waitStopped(int16_t axis) {
        // The cap ends the loop even if the axis never stops. At 100 us per reading, ten million
        // polls are 1000 s of virtual time, far longer than the moves tested here.
        for (int i = 0; i < 10000000 && (status(axis) & GTS_STS_MOVING); ++i) {
        }
        // The loop condition polls at least once, so there is a GT_GetSts entry to take the time
        // from.
        return gtssim::journal().last("GT_GetSts")->timeUs;
    }
    // Takes the time from the journal, because reading the clock would itself advance it. The
    // named call must already be in the journal, since the entry is used unchecked.
    int64_t lastCallUs(const char* name) { return gtssim::journal().last(name)->timeUs; }
};

TEST_F(GtsSimTest, CardOpensClosesAndLoadsItsConfigurationFromTheWorkingDirectory) {
    EXPECT_EQ(GT_Open(3, 0, 1), GTS_ERR_OPEN);  // no card 3
    EXPECT_EQ(GT_Reset(3), GTS_ERR_NOT_OPEN);

    // The relative name is looked up in the working directory, where the file does not exist yet.
    EXPECT_NE(GT_LoadConfig(0, "GTSCard0.cfg"), GTS_OK);
    EXPECT_EQ(gtssim::loadedConfig(0), "");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before GT_LoadConfig opens it.
    std::ofstream("GTSCard0.cfg") << "card 0\n";
    EXPECT_EQ(GT_LoadConfig(0, "GTSCard0.cfg"), GTS_OK);
    EXPECT_EQ(gtssim::loadedConfig(0), "GTSCard0.cfg");
    EXPECT_EQ(GT_LoadConfig(0, nullptr), GTS_ERR_PARAM);

    EXPECT_EQ(GT_Close(0), GTS_OK);
    EXPECT_FALSE(gtssim::isOpen(0));
    EXPECT_EQ(GT_AxisOn(0, 1), GTS_ERR_NOT_OPEN);
    EXPECT_EQ(GT_Close(0), GTS_ERR_NOT_OPEN);
    EXPECT_EQ(GT_Open(0, 0, 1), GTS_OK);
    EXPECT_EQ(GT_Open(0, 0, 1), GTS_OK);  // opening an open card is harmless
    EXPECT_EQ(GT_AxisOn(0, 1), GTS_OK);

    // Taking out an open card makes its calls answer as they do for a closed one.
    gtssim::removeCard(0);
    EXPECT_EQ(GT_AxisOn(0, 1), GTS_ERR_NOT_OPEN);
}

TEST_F(GtsSimTest, ResetClearsLatchedBitsOfEveryAxisAndLeavesTheRest) {
    readyAxis(1, 10, 1, 1);
    readyAxis(2, 1, 0.01, 0.01);
    // Stops the move to 500 at 100, which latches the soft limit bit that GT_Reset has to clear.
    ASSERT_EQ(GT_SetSoftLimit(0, 1, 100, kNoNegLimit), GTS_OK);
    ASSERT_EQ(moveTo(1, 500), GTS_OK);
    waitStopped(1);
    ASSERT_TRUE(status(1) & GTS_STS_POS_SOFT_LIMIT);
    ASSERT_EQ(GT_SetStopDec(0, 2, 0.5, 5), GTS_OK);
    // At 1 pulse/ms this move takes more than 100 s, so axis 2 is certainly under way before and
    // after the reset.
    ASSERT_EQ(moveTo(2, 100000), GTS_OK);
    gtssim::AxisState before = gtssim::axisState(0, 2);

    ASSERT_EQ(GT_Reset(0), GTS_OK);
    EXPECT_EQ(status(1) & GTS_STS_LATCHED, 0u);
    gtssim::AxisState after = gtssim::axisState(0, 2);
    EXPECT_TRUE(after.moving);
    EXPECT_TRUE(after.servoOn);
    EXPECT_GT(after.prfPos, before.prfPos);  // still on its way
    EXPECT_EQ(after.target, 100000);
    EXPECT_EQ(after.trap.acc, 0.01);
    EXPECT_EQ(after.smoothStopDec, 0.5);
    EXPECT_EQ(gtssim::axisState(0, 1).prfPos, 100);
}

struct TrapCase {
    const char* name;
    int32_t from, to;
    double vel, acc, dec;  // pulses/ms, pulses/ms²
};
// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// TrapCase. Failure messages then show the case name instead of raw bytes.
void PrintTo(const TrapCase& c, std::ostream* os) {
    *os << c.name;
}

class GtsMoveTime : public GtsSimTest, public ::testing::WithParamInterface<TrapCase> {};

TEST_P(GtsMoveTime, MoveTakesItsTrapezoidTimeWithTheMovingBitSet) {
    const TrapCase& c = GetParam();
    readyAxis(1, c.vel, c.acc, c.dec);
    ASSERT_EQ(GT_SetPrfPos(0, 1, c.from), GTS_OK);
    // The encoder has to start level with the command; an offset here would last through the move
    // and break the final encoder check.
    ASSERT_EQ(GT_SetEncPos(0, 1, c.from), GTS_OK);
    double L = std::fabs(static_cast<double>(c.to - c.from));
    double V = c.vel, A = c.acc, D = c.dec, expectedMs;
    // V²/2A and V²/2D are the distances for speeding up and braking. If both fit into L, the axis
    // cruises at V in between. For Trapezoid they are 400 + 800 = 1200 of 20000 pulses, so the
    // time is 1000 + 20 + 40 = 1060 ms.
    if (V * V / (2 * A) + V * V / (2 * D) <= L) {
        expectedMs = L / V + V / (2 * A) + V / (2 * D);
    } else {
        // Too short to reach V: the peak is where the speeding-up and braking distances add up to
        // L. For TriangularUnequal, 2000 + 500 exceeds 600, so vp = sqrt(96), about 9.8 pulses/ms,
        // and the time is about 98 + 24.5 = 122.5 ms.
        double vp = std::sqrt(2 * L * A * D / (A + D));
        expectedMs = vp / A + vp / D;
        // The peak check below then compares with the velocity this move can really reach.
        V = vp;
    }

    ASSERT_EQ(moveTo(1, c.to), GTS_OK);
    int64_t startUs = lastCallUs("GT_Update");
    EXPECT_TRUE(status(1) & GTS_STS_MOVING);
    double peak = 0.0;
    while (status(1) & GTS_STS_MOVING) peak = std::max(peak, std::fabs(read(GT_GetPrfVel, 1)));
    int64_t endUs = lastCallUs("GT_GetSts");

    // Each pass of the loop reads the clock twice (status, velocity): two steps of slack.
    double elapsedUs = static_cast<double>(endUs - startUs);
    EXPECT_GE(elapsedUs, expectedMs * 1000 - 1e-3);
    EXPECT_LE(elapsedUs, expectedMs * 1000 + 2 * m_clock->stepUs());
    // The peak is the highest sampled velocity, and the top of a triangular profile can fall
    // between two samples, hence the 2 %. Sampling absolute values lets the downward case use the
    // same check.
    EXPECT_NEAR(peak, V, V * 0.02);
    EXPECT_EQ(read(GT_GetPrfPos, 1), c.to);
    EXPECT_EQ(read(GT_GetEncPos, 1), c.to);
    EXPECT_EQ(read(GT_GetPrfVel, 1), 0.0);
}

// The second case runs downwards with unequal ramps, so a mix-up of acceleration and deceleration,
// or of the sign, would show.
INSTANTIATE_TEST_SUITE_P(Profiles, GtsMoveTime,
                         ::testing::Values(TrapCase{"Trapezoid", 0, 20000, 20, 0.5, 0.25},
                                           TrapCase{"TriangularUnequal", 1000, 400, 20, 0.1, 0.4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GtsSimTest, ReadsGiveCommandAndFeedbackInPulsesPerMs) {
    readyAxis(1, 10, 0.02, 0.02);
    ASSERT_EQ(GT_SetEncPos(0, 1, 500), GTS_OK);  // encoder 500 pulses ahead of the command
    ASSERT_EQ(moveTo(1, 100000), GTS_OK);
    m_clock->advanceMs(100);  // accelerating: 0.02 pulses/ms² for 500 ms
    EXPECT_NEAR(read(GT_GetPrfVel, 1), 2.0, 0.01);
    EXPECT_DOUBLE_EQ(read(GT_GetPrfAcc, 1), 0.02);
    EXPECT_NEAR(read(GT_GetAxisEncVel, 1), 2.0, 0.01);
    EXPECT_DOUBLE_EQ(read(GT_GetAxisEncAcc, 1), 0.02);
    double prf = read(GT_GetPrfPos, 1), enc = read(GT_GetEncPos, 1);
    // Two separate calls are one clock step apart, about 0.2 pulses at this speed, and the encoder
    // is rounded to whole counts. The tolerance of 1 covers both.
    EXPECT_NEAR(enc - prf, 500, 1.0);
    EXPECT_EQ(enc, std::round(enc));  // whole encoder counts
}

TEST_F(GtsSimTest, DisabledAxisDoesNotMove) {
    readyAxis(1, 10, 1, 1);
    readyAxis(2, 10, 1, 1);
    ASSERT_EQ(GT_AxisOff(0, 2), GTS_OK);

    // GT_Update is all or nothing: with one drive off, no axis of the mask starts.
    ASSERT_EQ(GT_SetPos(0, 1, 1000), GTS_OK);
    ASSERT_EQ(GT_SetPos(0, 2, 1000), GTS_OK);
    // The refused call leaves both targets pending, which is why axis 1 can be started further
    // down without another GT_SetPos.
    EXPECT_EQ(GT_Update(0, 0x3), GTS_ERR_COMMAND);
    m_clock->advanceMs(1000);
    EXPECT_EQ(read(GT_GetPrfPos, 1), 0.0);
    EXPECT_EQ(read(GT_GetPrfPos, 2), 0.0);

    // Switching a drive off while it moves stops it where it is.
    ASSERT_EQ(GT_Update(0, 0x1), GTS_OK);
    // After 50 ms the axis has covered about 50 + 10 · 40 = 450 of its 1000 pulses, so the drive
    // goes off in the middle of the move.
    m_clock->advanceMs(50);
    ASSERT_EQ(GT_AxisOff(0, 1), GTS_OK);
    double pos = read(GT_GetPrfPos, 1);
    EXPECT_GT(pos, 0.0);
    EXPECT_EQ(status(1) & (GTS_STS_MOVING | GTS_STS_SERVO_ON), 0u);
    m_clock->advanceMs(1000);
    EXPECT_EQ(read(GT_GetPrfPos, 1), pos);
}

TEST_F(GtsSimTest, MoveNeedsAVelocityUnlessTheAxisIsAlreadyThere) {
    ASSERT_EQ(GT_AxisOn(0, 1), GTS_OK);
    EXPECT_EQ(GT_Update(0, 0x1), GTS_OK);  // target = position: nothing to do
    ASSERT_EQ(GT_SetPos(0, 1, 10), GTS_OK);
    EXPECT_EQ(GT_Update(0, 0x1), GTS_ERR_COMMAND);  // no velocity or profile programmed
    EXPECT_EQ(GT_Update(0, 0), GTS_ERR_PARAM);
    EXPECT_EQ(GT_Update(0, 0x100), GTS_ERR_PARAM);  // axis 9 of an 8-axis card
}

TEST_F(GtsSimTest, SmoothAndImmediateStopUseTheStopDecelerations) {
    struct Case {
        const char* name;
        double smoothDec, abruptDec;
        // Option for GT_Stop: 0 brakes with smoothDec, 1 with abruptDec.
        int32_t option;
        double expectedDist;  // pulses from the stop to standstill, at 10 pulses/ms
    };
    // Distances follow v² / 2·dec, so Immediate gives 100 / (2 · 5) = 10 pulses. A zero means
    // different things for the two: a zero smooth deceleration falls back to the profile's, a zero
    // immediate one stops without any braking distance.
    const Case cases[] = {
        {"Smooth", 0.5, 5.0, 0, 100.0},                      // 10² / (2 · 0.5)
        {"SmoothFallsBackToProfileDec", 0.0, 5.0, 0, 50.0},  // profile dec 1
        {"Immediate", 0.5, 5.0, 1, 10.0},
        {"ImmediateAtOnce", 0.5, 0.0, 1, 0.0},
    };
    readyAxis(1, 10, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(GT_SetStopDec(0, 1, c.smoothDec, c.abruptDec), GTS_OK);
        // The target is set relative to where the previous case stopped and far ahead, so the axis
        // cannot arrive before it is told to stop.
        ASSERT_EQ(moveTo(1, static_cast<int32_t>(read(GT_GetPrfPos, 1)) + 1000000), GTS_OK);
        // Speeding up to 10 pulses/ms takes 10 ms, so after 100 ms the axis cruises and the
        // velocity can be compared exactly.
        m_clock->advanceMs(100);
        ASSERT_EQ(read(GT_GetPrfVel, 1), 10.0);
        double at = read(GT_GetPrfPos, 1);
        ASSERT_EQ(GT_Stop(0, 0x1, c.option), GTS_OK);
        waitStopped(1);
        // Within the distance covered in the one clock step between the read and the stop.
        EXPECT_NEAR(read(GT_GetPrfPos, 1) - at, c.expectedDist, 10.0 * 0.1 + 1e-6);
    }
    EXPECT_EQ(GT_Stop(0, 0x1, 2), GTS_ERR_PARAM);
    EXPECT_EQ(GT_SetStopDec(0, 1, -1, 0), GTS_ERR_PARAM);
}

TEST_F(GtsSimTest, StoppedMoveRestartsTowardsItsPendingTarget) {
    readyAxis(1, 10, 1, 1);
    ASSERT_EQ(moveTo(1, 5000), GTS_OK);
    m_clock->advanceMs(100);
    ASSERT_EQ(GT_Stop(0, 0x1, 1), GTS_OK);
    // No new GT_SetPos comes before this: the stop leaves the target of 5000 in place and
    // GT_Update heads for it again.
    ASSERT_EQ(GT_Update(0, 0x1), GTS_OK);
    waitStopped(1);
    EXPECT_EQ(read(GT_GetPrfPos, 1), 5000);
}

TEST_F(GtsSimTest, UpdateWhileMovingReplansFromTheCurrentState) {
    readyAxis(1, 20, 0.5, 0.5);
    ASSERT_EQ(moveTo(1, 100000), GTS_OK);
    // Well past the 40 ms needed to reach 20 pulses/ms.
    m_clock->advanceMs(500);
    ASSERT_EQ(read(GT_GetPrfVel, 1), 20.0);
    ASSERT_EQ(GT_SetVel(0, 1, 5), GTS_OK);
    ASSERT_EQ(GT_Update(0, 0x1), GTS_OK);
    double v0 = read(GT_GetPrfVel, 1);
    EXPECT_GT(v0, 19.0);  // no jump: it slows down with the deceleration
    EXPECT_DOUBLE_EQ(read(GT_GetPrfAcc, 1), -0.5);
    // Slowing from 20 to 5 at 0.5 pulses/ms² takes 30 ms, so the new velocity has settled by now.
    m_clock->advanceMs(100);
    EXPECT_EQ(read(GT_GetPrfVel, 1), 5.0);
    waitStopped(1);
    EXPECT_EQ(read(GT_GetPrfPos, 1), 100000);
}

TEST_F(GtsSimTest, SoftLimitStopsAMoveAtTheLimit) {
    readyAxis(1, 10, 1, 1);
    ASSERT_EQ(GT_SetSoftLimit(0, 1, 1000, -2000), GTS_OK);
    int32_t pos = 0, neg = 0;
    ASSERT_EQ(GT_GetSoftLimit(0, 1, &pos, &neg), GTS_OK);
    EXPECT_EQ(pos, 1000);
    EXPECT_EQ(neg, -2000);

    ASSERT_EQ(moveTo(1, 5000), GTS_OK);
    waitStopped(1);
    EXPECT_EQ(read(GT_GetPrfPos, 1), 1000);
    EXPECT_TRUE(status(1) & GTS_STS_POS_SOFT_LIMIT);

    ASSERT_EQ(GT_ClrSts(0, 1, 1), GTS_OK);
    EXPECT_EQ(status(1) & GTS_STS_LATCHED, 0u);
    ASSERT_EQ(moveTo(1, -5000), GTS_OK);  // away from the limit, then into the other one
    waitStopped(1);
    EXPECT_EQ(read(GT_GetPrfPos, 1), -2000);
    // Comparing the whole latched mask also proves that moving away from the positive limit did
    // not set its bit again.
    EXPECT_EQ(status(1) & GTS_STS_LATCHED, GTS_STS_NEG_SOFT_LIMIT);

    // The largest and smallest 32-bit values mean no limit.
    ASSERT_EQ(GT_SetSoftLimit(0, 1, kNoPosLimit, kNoNegLimit), GTS_OK);
    ASSERT_EQ(GT_ClrSts(0, 1, 1), GTS_OK);
    // Lies beyond the former limit of -2000, so arriving there shows that the limit is gone.
    ASSERT_EQ(moveTo(1, -6000), GTS_OK);
    waitStopped(1);
    EXPECT_EQ(read(GT_GetPrfPos, 1), -6000);
    EXPECT_EQ(status(1) & GTS_STS_LATCHED, 0u);
    // A positive limit below the negative one is refused.
    EXPECT_EQ(GT_SetSoftLimit(0, 1, -1, 1), GTS_ERR_PARAM);
}

TEST_F(GtsSimTest, LimitSwitchStopsWhileItsInputIsOn) {
    readyAxis(1, 10, 1, 1);
    // Only the positive side has a switch, at 3000 pulses.
    gtssim::setLimitSwitches(0, 1, std::nullopt, 3000.0);
    ASSERT_EQ(GT_LmtsOff(0, 1, 0), GTS_OK);
    ASSERT_EQ(moveTo(1, 4000), GTS_OK);
    waitStopped(1);
    EXPECT_EQ(read(GT_GetPrfPos, 1), 4000);  // input off: the switch is ignored

    // Goes back below the switch while its input is still off, so that the next move meets the
    // switch from the free side.
    ASSERT_EQ(moveTo(1, 0), GTS_OK);
    waitStopped(1);
    ASSERT_EQ(GT_LmtsOn(0, 1, 0), GTS_OK);
    ASSERT_EQ(moveTo(1, 4000), GTS_OK);
    waitStopped(1);
    EXPECT_EQ(read(GT_GetPrfPos, 1), 3000);  // no immediate-stop deceleration: at once
    EXPECT_TRUE(status(1) & GTS_STS_POS_LIMIT_SWITCH);
    EXPECT_EQ(GT_LmtsOn(0, 1, 2), GTS_ERR_PARAM);

    // With an immediate-stop deceleration the switch brakes from its position: the bit latches
    // as the axis passes it, and the axis ends v² / 2·dec beyond.
    ASSERT_EQ(moveTo(1, 0), GTS_OK);
    waitStopped(1);
    // The loop below waits for the switch bit, which is still latched from the previous move and
    // would otherwise end it at once.
    ASSERT_EQ(GT_ClrSts(0, 1, 1), GTS_OK);
    ASSERT_EQ(GT_SetStopDec(0, 1, 1, 0.5), GTS_OK);
    ASSERT_EQ(moveTo(1, 10000), GTS_OK);
    double pos = 0;
    while ((status(1) & GTS_STS_POS_LIMIT_SWITCH) == 0) pos = read(GT_GetPrfPos, 1);
    // Holds the last position read before the poll that showed the bit. Together with the next
    // read it brackets the switch at 3000.
    EXPECT_LE(pos, 3000);
    EXPECT_GT(read(GT_GetPrfPos, 1), 3000);
    EXPECT_TRUE(status(1) & GTS_STS_MOVING);
    waitStopped(1);
    // Braking from 10 pulses/ms at 0.5 takes 100 pulses, so the axis ends at 3100.
    EXPECT_NEAR(read(GT_GetPrfPos, 1), 3000 + 10.0 * 10.0 / (2 * 0.5), 1e-6);
}

TEST_F(GtsSimTest, FeedbackLagGivesAFollowingErrorAndSettling) {
    readyAxis(1, 10, 1, 1);
    gtssim::setFeedbackLag(0, 1, 5.0);  // 5 ms
    ASSERT_EQ(moveTo(1, 5000), GTS_OK);
    m_clock->advanceMs(200);  // cruising at 10 pulses/ms
    // A single call gives both positions, so no clock step falls between command and feedback.
    gtssim::AxisState st = gtssim::axisState(0, 1);
    EXPECT_NEAR(st.prfPos - st.encPos, 50.0, 1.0);  // v · tau
    EXPECT_NEAR(read(GT_GetAxisEncVel, 1), 10.0, 0.01);
    waitStopped(1);
    double enc = read(GT_GetEncPos, 1);
    EXPECT_LT(enc, 5000);  // the command stands, the feedback is still on its way
    // Twenty times the lag, enough for the whole-count feedback to arrive at the target.
    m_clock->advanceMs(100);
    EXPECT_EQ(read(GT_GetEncPos, 1), 5000);

    gtssim::setFeedbackLag(0, 1, 0.0);
    ASSERT_EQ(moveTo(1, 0), GTS_OK);
    m_clock->advanceMs(200);
    st = gtssim::axisState(0, 1);
    EXPECT_EQ(st.encPos, std::round(st.prfPos));
}

// The outside homing device of procedure 1, driven as the procedure drives it: the request output
// idles at 1 and its falling edge starts a search.
TEST_F(GtsSimTest, HomingDeviceAnswersAFallingRequestEdgeAsScripted) {
    readyAxis(2, 10, 1, 1);
    // Home at -300 lies inside these limits, so the search must not latch a limit bit.
    ASSERT_EQ(GT_SetSoftLimit(0, 2, 1000, -1000), GTS_OK);
    auto done = [] { return (gtssim::inputs(0) >> gtssim::kHomeDoneInput) & 1u; };
    auto request = [](int16_t level) {
        ASSERT_EQ(GT_SetDoBit(0, GTS_DO_GENERAL, gtssim::kHomeRequestOutput, level), GTS_OK);
    };

    gtssim::HomingDevice device;
    device.axis = 2;
    device.searchMs = 400;
    device.homePos = -300;
    // The device is installed again after each later change of its script, and that also restarts
    // the count of searches.
    gtssim::setHomingDevice(0, device);
    // The output has to be at 1 first, because only a change from 1 to 0 starts a search.
    request(1);  // idle level: no search
    EXPECT_EQ(gtssim::homingSearches(0), 0);
    request(0);
    int64_t edgeUs = lastCallUs("GT_SetDoBit");
    EXPECT_EQ(done(), 0u);
    EXPECT_TRUE(status(2) & GTS_STS_MOVING);
    int32_t word = 0;
    do {
        orv::clock().sleepMs(20);
        ASSERT_EQ(GT_GetDi(0, GTS_DI_GENERAL, &word), GTS_OK);
    } while ((word & 0x40) == 0);
    int64_t seenUs = lastCallUs("GT_GetDi");
    EXPECT_GE(seenUs - edgeUs, 400000);
    // Polling every 20 ms can notice the signal up to 20 ms late; the further 1000 us allow for
    // the clock steps of the calls themselves.
    EXPECT_LT(seenUs - edgeUs, 420000 + 1000);
    EXPECT_FALSE(status(2) & GTS_STS_MOVING);  // the search has ended when done rises
    EXPECT_EQ(read(GT_GetPrfPos, 2), -300);
    EXPECT_EQ(status(2) & GTS_STS_LATCHED, 0u);  // inside the soft limits

    // Done stays up through the idle level, until the next falling edge searches again.
    request(1);
    m_clock->advanceMs(1000);
    EXPECT_EQ(done(), 1u);
    request(0);
    EXPECT_EQ(done(), 0u);
    EXPECT_EQ(gtssim::homingSearches(0), 2);
    m_clock->advanceMs(400);
    EXPECT_EQ(done(), 1u);

    // Never: done drops and stays down. Stuck on: done is up and no edge drops it.
    device.script = gtssim::HomingDevice::Script::Never;
    gtssim::setHomingDevice(0, device);
    request(1);
    request(0);
    m_clock->advanceMs(100000);
    EXPECT_EQ(done(), 0u);
    device.script = gtssim::HomingDevice::Script::StuckOn;
    gtssim::setHomingDevice(0, device);
    request(1);
    request(0);
    EXPECT_EQ(done(), 1u);
    // The edge given to the stuck device is not counted as a search, and the two earlier searches
    // went with the reinstall.
    EXPECT_EQ(gtssim::homingSearches(0), 0);
}

TEST_F(GtsSimTest, TrapParametersAreValidated) {
    // Each entry has a single bad field: a negative value in each of the four, a smoothTime above
    // its maximum of 50, and a NaN, which a plain "less than zero" test would let through.
    const TrapProfile bad[] = {{-0.1, 1, 0, 0}, {1, -0.1, 0, 0}, {1, 1, -1, 0},
                               {1, 1, 0, -1},   {1, 1, 0, 51},   {std::nan(""), 1, 0, 0}};
    for (TrapProfile p : bad) EXPECT_EQ(GT_SetTrapPrm(0, 1, &p), GTS_ERR_PARAM);
    TrapProfile good{0.5, 0.25, 0.0, 50};
    ASSERT_EQ(GT_SetTrapPrm(0, 1, &good), GTS_OK);
    TrapProfile back{};
    ASSERT_EQ(GT_GetTrapPrm(0, 1, &back), GTS_OK);
    EXPECT_EQ(back.acc, 0.5);
    EXPECT_EQ(back.dec, 0.25);
    EXPECT_EQ(back.smoothTime, 50);
    EXPECT_EQ(GT_SetTrapPrm(0, 1, nullptr), GTS_ERR_PARAM);
    EXPECT_EQ(GT_SetTrapPrm(0, 9, &good), GTS_ERR_PARAM);
    EXPECT_EQ(GT_SetVel(0, 1, -1), GTS_ERR_PARAM);
}

TEST_F(GtsSimTest, PositionSettersAndTheirRefusalWhileMoving) {
    readyAxis(1, 10, 1, 1);
    ASSERT_EQ(GT_SetPrfPos(0, 1, 100), GTS_OK);
    ASSERT_EQ(GT_SetEncPos(0, 1, 250), GTS_OK);
    EXPECT_EQ(read(GT_GetPrfPos, 1), 100);
    EXPECT_EQ(read(GT_GetEncPos, 1), 250);
    EXPECT_EQ(GT_Update(0, 0x1), GTS_OK);  // the target followed the command position
    EXPECT_FALSE(status(1) & GTS_STS_MOVING);

    // Copies the encoder position to the command, so the command goes from 100 to 250.
    ASSERT_EQ(GT_SynchAxisPos(0, 0x1), GTS_OK);
    EXPECT_EQ(read(GT_GetPrfPos, 1), 250);

    ASSERT_EQ(moveTo(1, 10000), GTS_OK);
    EXPECT_EQ(GT_SetPrfPos(0, 1, 0), GTS_ERR_COMMAND);
    EXPECT_EQ(GT_ZeroPos(0, 1, 1), GTS_ERR_COMMAND);
    EXPECT_EQ(GT_SynchAxisPos(0, 0x1), GTS_ERR_COMMAND);
    EXPECT_EQ(GT_SetEncPos(0, 1, 0), GTS_OK);  // the encoder can be set at any time
    waitStopped(1);
    // The encoder was set to 0 just after the move began at 250, when the axis had hardly moved.
    // It therefore stays 250 counts behind and ends at 9750.
    EXPECT_EQ(read(GT_GetEncPos, 1), 10000 - 250);

    ASSERT_EQ(GT_ZeroPos(0, 1, 1), GTS_OK);
    EXPECT_EQ(read(GT_GetPrfPos, 1), 0);
    EXPECT_EQ(read(GT_GetEncPos, 1), 0);
}

TEST_F(GtsSimTest, JournalRecordsCallsAndAFaultPlanFailsTheNextCalls) {
    readyAxis(2, 10, 1, 1);
    ASSERT_EQ(GT_SetEncPos(0, 2, 42), GTS_OK);
    gtssim::journal().clear();
    // Fails the next two matching calls with code 7; the filter {0, 2} means card 0, axis 2.
    gtssim::faults().failNext("GT_GetEncPos", 2, 7, {0, 2});

    double v = -1;
    EXPECT_EQ(GT_GetEncPos(0, 1, &v, 1, nullptr), GTS_OK);  // other axis: not filtered in
    v = -1;
    EXPECT_EQ(GT_GetEncPos(0, 2, &v, 1, nullptr), 7);
    EXPECT_EQ(v, -1);  // a failed call leaves its output alone
    // The second planned failure is used up by another thread, so the plan is shared between
    // threads. Joining at once keeps the order of the journal entries fixed.
    std::thread([] {
        double w = 0;
        EXPECT_EQ(GT_GetEncPos(0, 2, &w, 1, nullptr), 7);
    }).join();
    EXPECT_EQ(GT_GetEncPos(0, 2, &v, 1, nullptr), GTS_OK);
    EXPECT_EQ(v, 42);

    std::vector<orv::sim::JournalEntry> calls = gtssim::journal().calls("GT_GetEncPos");
    ASSERT_EQ(calls.size(), 4u);
    // An output the call did not write appears as a bare "&"; a successful call shows the value
    // after it, as in "&42".
    EXPECT_EQ(calls[1].text(), "GT_GetEncPos(0, 2, &, 1, null) = 7 (injected)");
    EXPECT_TRUE(calls[2].injected);
    EXPECT_NE(calls[2].thread, calls[1].thread);
    EXPECT_EQ(calls[3].text(), "GT_GetEncPos(0, 2, &42, 1, null) = 0");

    // A mask call is matched by any axis of its mask.
    gtssim::faults().failAlways("GT_Update", 5, {0, 2});
    EXPECT_EQ(GT_Update(0, 0x2), 5);
    EXPECT_EQ(GT_Update(0, 0x6), 5);
    EXPECT_TRUE(gtssim::journal().last("GT_Update")->injected);
    EXPECT_EQ(GT_Update(0, 0x1), GTS_ERR_COMMAND);  // axis 1: not filtered in, and its drive is off
    EXPECT_FALSE(gtssim::journal().last("GT_Update")->injected);
}

TEST_F(GtsSimTest, CoordinateSystemRunsQueuedLinesOnTheBoundAxes) {
    readyAxis(1, 10, 1, 1);
    readyAxis(3, 10, 1, 1);
    // Zeroing the profile leaves axes without an axisMap entry unbound. The index is the card axis
    // minus 1, the value is the coordinate number.
    CoordProfile prm{};
    prm.dimension = 2;
    prm.axisMap[2] = 1;  // card axis 3 is X
    prm.axisMap[0] = 2;  // card axis 1 is Y
    prm.maxPathVel = 5;
    prm.maxPathAcc = 0.5;
    prm.setOriginFlag = 1;
    ASSERT_EQ(GT_SetCrdPrm(0, 1, &prm), GTS_OK);
    EXPECT_EQ(gtssim::axisState(0, 3).coordSystem, 1);
    EXPECT_EQ(GT_Update(0, 0x1), GTS_ERR_COMMAND);  // bound axes take no trapezoid moves

    ASSERT_EQ(GT_LnXY(0, 1, 3000, 4000, 100, 100, 0, 0), GTS_OK);  // capped to 5 and 0.5
    ASSERT_EQ(GT_LnXYG0(0, 1, 0, 4000, 5, 0.5, 0), GTS_OK);
    EXPECT_EQ(GT_LnXYZ(0, 1, 1, 2, 3, 5, 0.5, 0, 0), GTS_ERR_PARAM);  // 3 coordinates on 2 axes
    // The refused three-coordinate line has not been queued.
    EXPECT_EQ(gtssim::coordState(0, 1).queued, 2u);

    ASSERT_EQ(GT_CrdStart(0, 1, 0), GTS_OK);
    int64_t startUs = lastCallUs("GT_CrdStart");
    m_clock->advanceMs(500);
    double pos[3] = {};
    ASSERT_EQ(GT_GetPrfPos(0, 1, pos, 3, nullptr), GTS_OK);  // axes 1 to 3 at one instant
    EXPECT_GT(pos[2], 0.0);
    // pos[0] is axis 1, which is Y, and pos[2] is axis 3, which is X, so the ratio is that of the
    // line to (3000, 4000). Separate reads would differ by a clock step and miss this tolerance.
    EXPECT_NEAR(pos[0] / pos[2], 4.0 / 3.0, 1e-9);  // on the line
    int16_t run = 0;
    int32_t seg = -1;
    ASSERT_EQ(GT_CrdStatus(0, 1, &run, &seg, 0), GTS_OK);
    EXPECT_EQ(run, 1);
    EXPECT_EQ(seg, 0);

    do {
        ASSERT_EQ(GT_CrdStatus(0, 1, &run, &seg, 0), GTS_OK);
    } while (run != 0);
    // Both lines start and end at rest, so each takes L/v + v/a: 1010 ms and 610 ms, together 1620
    // ms.
    double expectedMs = (5000.0 / 5 + 5 / 0.5) + (3000.0 / 5 + 5 / 0.5);  // lines of 5000 and 3000 pulses
    double elapsedUs = static_cast<double>(lastCallUs("GT_CrdStatus") - startUs);
    EXPECT_GE(elapsedUs, expectedMs * 1000);
    EXPECT_LE(elapsedUs, expectedMs * 1000 + m_clock->stepUs() + 2);
    EXPECT_EQ(seg, 2);
    EXPECT_EQ(read(GT_GetPrfPos, 3), 0);
    EXPECT_EQ(read(GT_GetPrfPos, 1), 4000);

    // Back to trapezoid mode: the axis stands where the line left it.
    ASSERT_EQ(GT_PrfTrap(0, 1), GTS_OK);
    // Succeeds because the target equals the position the line left, so there is nothing to move.
    EXPECT_EQ(GT_Update(0, 0x1), GTS_OK);
    EXPECT_FALSE(status(1) & GTS_STS_MOVING);
}

TEST_F(GtsSimTest, StopOfABoundAxisEndsTheRunAlongItsPath) {
    readyAxis(1, 10, 1, 1);
    readyAxis(2, 10, 1, 1);
    CoordProfile prm{};
    prm.dimension = 2;
    prm.axisMap[0] = 1;
    prm.axisMap[1] = 2;
    prm.maxPathVel = 5;
    prm.maxPathAcc = 0.5;
    ASSERT_EQ(GT_SetCrdPrm(0, 1, &prm), GTS_OK);
    ASSERT_EQ(GT_LnXY(0, 1, 30000, 40000, 5, 0.5, 0, 0), GTS_OK);
    ASSERT_EQ(GT_LnXY(0, 1, 0, 0, 5, 0.5, 0, 0), GTS_OK);
    ASSERT_EQ(GT_CrdStart(0, 1, 0), GTS_OK);
    m_clock->advanceMs(1000);
    // The mask may name axes the card does not have; GT_Update refuses such bits. After 1000 ms
    // the run has covered only about 5000 of the first line's 50000 pulses.
    ASSERT_EQ(GT_Stop(0, 0xFFFF, 0), GTS_OK);
    waitStopped(1);
    waitStopped(2);
    double x = read(GT_GetPrfPos, 1), y = read(GT_GetPrfPos, 2);
    // Both axes have braked together along the line, so the ratio of the coordinates is unchanged.
    EXPECT_NEAR(y / x, 4.0 / 3.0, 1e-9);
    gtssim::CoordState st = gtssim::coordState(0, 1);
    EXPECT_FALSE(st.running);
    // The second line is dropped with the stop and does not wait for another start.
    EXPECT_EQ(st.queued, 0u);
}

TEST_F(GtsSimTest, DigitalOutputsInputsAndScriptedDoneSignal) {
    ASSERT_EQ(GT_SetDoBit(0, GTS_DO_GENERAL, 9, 1), GTS_OK);
    int32_t word = 0;
    ASSERT_EQ(GT_GetDo(0, GTS_DO_GENERAL, &word), GTS_OK);
    EXPECT_EQ(word, 1 << 9);  // point n is bit n
    ASSERT_EQ(GT_SetDo(0, GTS_DO_GENERAL, 0x5), GTS_OK);
    EXPECT_EQ(gtssim::outputs(0), 0x5u);
    EXPECT_EQ(GT_SetDoBit(0, GTS_DO_GENERAL, 32, 1), GTS_ERR_PARAM);
    EXPECT_EQ(GT_GetDi(0, 12, &word), GTS_ERR_PARAM);

    // The done input comes on 300 ms after the request output goes to 1.
    gtssim::whenOutputSet(0, 9, true, 6, true, 300);
    ASSERT_EQ(GT_SetDoBit(0, GTS_DO_GENERAL, 9, 1), GTS_OK);
    int64_t requestUs = lastCallUs("GT_SetDoBit");
    // Taking the request back does not cancel the scripted input, which still comes on 300 ms
    // after the rising edge.
    ASSERT_EQ(GT_SetDoBit(0, GTS_DO_GENERAL, 9, 0), GTS_OK);
    do {
        orv::clock().sleepMs(20);
        ASSERT_EQ(GT_GetDi(0, GTS_DI_GENERAL, &word), GTS_OK);
    } while ((word & 0x40) == 0);
    int64_t seenUs = lastCallUs("GT_GetDi");
    EXPECT_GE(seenUs - requestUs, 300000);
    EXPECT_LT(seenUs - requestUs, 320000 + 1000);

    // Input 6 is still on from the script, and the exact comparison with 0x8 below needs it off.
    gtssim::setInputBit(0, 6, false);
    gtssim::setInputBit(0, 3, true);
    ASSERT_EQ(GT_GetDi(0, GTS_DI_GENERAL, &word), GTS_OK);
    EXPECT_EQ(word, 0x8);
}

TEST_F(GtsSimTest, DacChannelsKeepTheirValues) {
    int16_t v = -1234;
    ASSERT_EQ(GT_SetDac(0, 2, &v, 1), GTS_OK);
    int16_t back = 0;
    ASSERT_EQ(GT_GetDac(0, 2, &back, 1, nullptr), GTS_OK);
    EXPECT_EQ(back, -1234);
    EXPECT_EQ(gtssim::dac(0, 2), -1234);
    // Channel 16 is out of range and is refused.
    EXPECT_EQ(GT_GetDac(0, 16, &back, 1, nullptr), GTS_ERR_PARAM);
}

}  // namespace
