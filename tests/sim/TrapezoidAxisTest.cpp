#include "platform/clock/Clock.h"
#include "platform/sim/TrapezoidAxis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using orv::sim::FenceSide;
using orv::sim::MotionResult;
using orv::sim::MotionState;
using orv::sim::TrapezoidAxis;
using orv::sim::TrapezoidProfile;

namespace {

constexpr double kOpen = std::numeric_limits<double>::infinity();

int64_t now() {
    return orv::clock().nowUs();
}

struct Sample {
    int64_t t;
    MotionState st;
};

// Polls the axis on the clock until it stands (or `limitUs` passes); returns every reading.
std::vector<Sample> pollUntilStopped(const TrapezoidAxis& axis, int64_t limitUs = 600000000) {
    std::vector<Sample> out;
    int64_t start = now();
    for (;;) {
        int64_t t = now();
        MotionState st = axis.command(t);
        out.push_back({t, st});
        if (!st.moving || t - start > limitUs) return out;
    }
}

class TrapezoidAxisTest : public ::testing::Test {
protected:
    orv::ScopedVirtualClock m_clock;  // 100 us per reading
    TrapezoidAxis m_axis;

    void SetUp() override { m_axis.setEnabled(now(), true); }
    int64_t step() { return m_clock->stepUs(); }
};

// Rest-to-rest time from the textbook formulas, written independently of the model.
double expectedDurationSec(double L, double V, double A, double D) {
    if (V * V / (2 * A) + V * V / (2 * D) <= L) return L / V + V / (2 * A) + V / (2 * D);
    double vp = std::sqrt(2 * L * A * D / (A + D));
    return vp / A + vp / D;
}

struct MoveCase {
    const char* name;
    double from, to, vel, acc, dec;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class MoveDuration : public TrapezoidAxisTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveDuration, TakesTheTrapezoidTimeAndEndsOnTarget) {
    const MoveCase& c = GetParam();
    ASSERT_EQ(m_axis.setPositions(now(), c.from), MotionResult::Ok);
    double L = std::fabs(c.to - c.from);
    double expectedUs = expectedDurationSec(L, c.vel, c.acc, c.dec) * 1e6;
    EXPECT_NEAR(TrapezoidAxis::moveDurationUs(c.to - c.from, {c.vel, c.acc, c.dec}), expectedUs, 1e-3);

    int64_t t0 = now();
    ASSERT_EQ(m_axis.moveTo(t0, c.to, {c.vel, c.acc, c.dec}), MotionResult::Ok);
    std::vector<Sample> s = pollUntilStopped(m_axis);

    double measured = static_cast<double>(s.back().t - t0);
    EXPECT_GE(measured, expectedUs - 1e-3);
    EXPECT_LE(measured, expectedUs + step());
    EXPECT_DOUBLE_EQ(s.back().st.pos, c.to);
    EXPECT_EQ(s.back().st.vel, 0.0);

    // Monotone towards the target, never faster than allowed, never overshooting.
    double dir = c.to > c.from ? 1.0 : -1.0;
    double vpeak = 0.0;
    for (size_t i = 1; i < s.size(); ++i) {
        EXPECT_GE(dir * (s[i].st.pos - s[i - 1].st.pos), -1e-9);
        EXPECT_LE(dir * (s[i].st.pos - c.to), 1e-9);
        vpeak = std::max(vpeak, std::fabs(s[i].st.vel));
        if (s[i].st.moving) {
            double a = s[i].st.acc * dir;
            EXPECT_TRUE(std::fabs(a - c.acc) < 1e-9 || std::fabs(a + c.dec) < 1e-9 || a == 0.0) << a;
        }
    }
    EXPECT_LE(vpeak, c.vel + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Profiles, MoveDuration,
                         ::testing::Values(MoveCase{"TrapezoidEqual", 0, 10000, 5000, 20000, 20000},
                                           MoveCase{"TrapezoidFastStop", 0, 10000, 5000, 10000, 50000},
                                           MoveCase{"TrapezoidSlowStop", 500, -9500, 5000, 50000, 8000},
                                           MoveCase{"TriangularEqual", 0, 400, 5000, 20000, 20000},
                                           MoveCase{"TriangularUnequal", 100, 500, 5000, 40000, 10000},
                                           MoveCase{"TriangularNegative", 0, -300, 5000, 10000, 30000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrapezoidAxisTest, ReplanningWhileMovingKeepsPositionAndVelocityContinuous) {
    struct Case {
        const char* name;
        double newTarget;
        double newVel;
    };
    // From the middle of a 0 -> 10000 move at 2000/s: a target ahead, one inside the stopping
    // distance, one behind, and a lower velocity.
    const Case cases[] = {{"FurtherAhead", 20000, 2000},
                          {"TooCloseToStop", 2600, 2000},
                          {"Behind", 1000, 2000},
                          {"SlowerSameTarget", 10000, 500}};
    const double A = 4000, D = 8000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(m_axis.setPositions(now(), 0), MotionResult::Ok);
        ASSERT_EQ(m_axis.moveTo(now(), 10000, {2000, A, D}), MotionResult::Ok);
        m_clock->advanceMs(1500);  // cruising at 2000/s near 2000
        int64_t t = now();
        MotionState before = m_axis.command(t);
        ASSERT_TRUE(before.moving);
        ASSERT_EQ(m_axis.moveTo(t, c.newTarget, {c.newVel, A, D}), MotionResult::Ok);
        MotionState after = m_axis.command(t);
        EXPECT_DOUBLE_EQ(after.pos, before.pos);
        EXPECT_DOUBLE_EQ(after.vel, before.vel);

        std::vector<Sample> s = pollUntilStopped(m_axis);
        for (size_t i = 1; i < s.size(); ++i) {
            double dt = static_cast<double>(s[i].t - s[i - 1].t) / 1e6;
            EXPECT_LE(std::fabs(s[i].st.vel - s[i - 1].st.vel), std::max(A, D) * dt + 1e-6);
            // A peak can lie between two readings: allow for one step of acceleration.
            double vmax = std::max(std::fabs(s[i].st.vel), std::fabs(s[i - 1].st.vel)) + std::max(A, D) * dt;
            EXPECT_LE(std::fabs(s[i].st.pos - s[i - 1].st.pos), vmax * dt + 1e-6);
        }
        EXPECT_DOUBLE_EQ(s.back().st.pos, c.newTarget);
    }
}

TEST_F(TrapezoidAxisTest, SmoothStopCoversVSquaredOverTwoD) {
    const double v = 3000, d = 12000;
    ASSERT_EQ(m_axis.jog(now(), v, 10000, 10000), MotionResult::Ok);
    m_clock->advanceMs(1000);
    int64_t t0 = now();
    MotionState st = m_axis.command(t0);
    ASSERT_DOUBLE_EQ(st.vel, v);
    m_axis.stop(t0, d);
    std::vector<Sample> s = pollUntilStopped(m_axis);
    EXPECT_NEAR(s.back().st.pos - st.pos, v * v / (2 * d), 1e-6);
    EXPECT_GE(s.back().t - t0, v / d * 1e6 - 1e-3);
    EXPECT_LE(s.back().t - t0, v / d * 1e6 + step());
}

TEST_F(TrapezoidAxisTest, ImmediateStopAndInvalidDecelerationStopWhereTheAxisStands) {
    for (double dec : {0.0, -5.0, std::nan("")}) {
        ASSERT_EQ(m_axis.jog(now(), -2000, 10000, 10000), MotionResult::Ok);
        m_clock->advanceMs(500);
        int64_t t = now();
        double pos = m_axis.command(t).pos;
        m_axis.stop(t, dec);
        MotionState st = m_axis.command(now());
        EXPECT_FALSE(st.moving);
        EXPECT_DOUBLE_EQ(st.pos, pos);
        EXPECT_EQ(st.vel, 0.0);
    }
}

TEST_F(TrapezoidAxisTest, JogRunsUntilStopped) {
    ASSERT_EQ(m_axis.jog(now(), -1000, 5000, 5000), MotionResult::Ok);
    m_clock->advanceMs(60000);
    int64_t t = now();
    MotionState st = m_axis.command(t);
    EXPECT_TRUE(st.moving);
    EXPECT_DOUBLE_EQ(st.vel, -1000);
    EXPECT_EQ(m_axis.motionEndUs(), std::numeric_limits<double>::infinity());  // no end while jogging
    m_axis.stop(t, 5000);
    std::vector<Sample> s = pollUntilStopped(m_axis);
    EXPECT_FALSE(s.back().st.moving);
    EXPECT_NEAR(s.back().st.pos - st.pos, -100.0, 1e-6);  // 1000² / (2 · 5000)

    // A jog reversing its direction slows down with the deceleration first.
    ASSERT_EQ(m_axis.jog(now(), 1000, 5000, 5000), MotionResult::Ok);
    m_clock->advanceMs(1000);
    t = now();
    ASSERT_EQ(m_axis.jog(t, -1000, 2000, 10000), MotionResult::Ok);
    EXPECT_DOUBLE_EQ(m_axis.command(t + 50000).acc, -10000);   // braking
    EXPECT_DOUBLE_EQ(m_axis.command(t + 200000).acc, -2000);   // speeding up the other way
    EXPECT_DOUBLE_EQ(m_axis.command(t + 1000000).vel, -1000);  // cruising
}

TEST_F(TrapezoidAxisTest, DisabledDriveDoesNotMove) {
    ASSERT_EQ(m_axis.moveTo(now(), 5000, {1000, 5000, 5000}), MotionResult::Ok);
    m_clock->advanceMs(1000);
    int64_t t = now();
    double pos = m_axis.command(t).pos;
    m_axis.setEnabled(t, false);
    m_clock->advanceMs(5000);
    EXPECT_FALSE(m_axis.isMoving(now()));
    EXPECT_DOUBLE_EQ(m_axis.command(now()).pos, pos);

    EXPECT_EQ(m_axis.moveTo(now(), 0, {1000, 5000, 5000}), MotionResult::Disabled);
    EXPECT_EQ(m_axis.jog(now(), 1000, 5000, 5000), MotionResult::Disabled);
    m_clock->advanceMs(1000);
    EXPECT_DOUBLE_EQ(m_axis.command(now()).pos, pos);
}

TEST_F(TrapezoidAxisTest, BadProfilesAreRefusedUnlessThereIsNothingToDo) {
    EXPECT_EQ(m_axis.moveTo(now(), 0.0, {0, 0, 0}), MotionResult::Ok);  // already there
    const TrapezoidProfile bad[] = {{0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {-1, 1, 1}, {std::nan(""), 1, 1}};
    for (const TrapezoidProfile& p : bad) EXPECT_EQ(m_axis.moveTo(now(), 10, p), MotionResult::BadProfile);
    EXPECT_EQ(m_axis.moveTo(now(), std::nan(""), {1, 1, 1}), MotionResult::BadProfile);
    EXPECT_EQ(m_axis.jog(now(), 10, 0, 1), MotionResult::BadProfile);
    EXPECT_FALSE(m_axis.isMoving(now()));
}

TEST_F(TrapezoidAxisTest, CommandAndFeedbackPositions) {
    ASSERT_EQ(m_axis.setPositions(now(), 100), MotionResult::Ok);
    m_axis.setFeedbackPosition(now(), 130);
    EXPECT_DOUBLE_EQ(m_axis.command(now()).pos, 100);
    EXPECT_DOUBLE_EQ(m_axis.feedback(now()).pos, 130);

    // Setting the command position leaves the feedback reading as it is.
    ASSERT_EQ(m_axis.setCommandPosition(now(), 0), MotionResult::Ok);
    EXPECT_DOUBLE_EQ(m_axis.feedback(now()).pos, 130);

    // The feedback follows the command during a move, shifted by the offset.
    ASSERT_EQ(m_axis.moveBy(now(), 50, {1000, 10000, 10000}), MotionResult::Ok);
    EXPECT_EQ(m_axis.setCommandPosition(now(), 7), MotionResult::Moving);
    EXPECT_EQ(m_axis.setPositions(now(), 7), MotionResult::Moving);
    int64_t t = now() + 20000;
    EXPECT_DOUBLE_EQ(m_axis.feedback(t).pos - m_axis.command(t).pos, 130);
    EXPECT_DOUBLE_EQ(m_axis.feedback(t).vel, m_axis.command(t).vel);
    pollUntilStopped(m_axis);
    EXPECT_DOUBLE_EQ(m_axis.command(now()).pos, 50);
    EXPECT_DOUBLE_EQ(m_axis.feedback(now()).pos, 180);

    ASSERT_EQ(m_axis.setPositions(now(), 0), MotionResult::Ok);
    EXPECT_DOUBLE_EQ(m_axis.feedback(now()).pos, 0);
}

TEST_F(TrapezoidAxisTest, FenceStopsAMotionAtItsPositionAndLatchesTheSide) {
    const unsigned softPos = TrapezoidAxis::fenceBit(0, FenceSide::Positive);
    const unsigned switchNeg = TrapezoidAxis::fenceBit(1, FenceSide::Negative);
    m_axis.setFence(now(), 0, -1e300, 1000);
    m_axis.setFence(now(), 1, -500, 1e300);

    // A move to exactly the fence ends normally.
    ASSERT_EQ(m_axis.moveTo(now(), 1000, {2000, 10000, 10000}), MotionResult::Ok);
    pollUntilStopped(m_axis);
    EXPECT_DOUBLE_EQ(m_axis.command(now()).pos, 1000);
    EXPECT_EQ(m_axis.latched(now()), 0u);

    // Going further out stops at once where the axis stands; the side is latched.
    ASSERT_EQ(m_axis.moveTo(now(), 1500, {2000, 10000, 10000}), MotionResult::Ok);
    EXPECT_FALSE(m_axis.isMoving(now()));
    EXPECT_DOUBLE_EQ(m_axis.command(now()).pos, 1000);
    EXPECT_EQ(m_axis.latched(now()), softPos);

    // Inwards is allowed; a jog through the other fence stops at that fence.
    m_axis.clearLatched(now());
    EXPECT_EQ(m_axis.latched(now()), 0u);
    ASSERT_EQ(m_axis.jog(now(), -3000, 10000, 10000), MotionResult::Ok);
    std::vector<Sample> s = pollUntilStopped(m_axis);
    EXPECT_DOUBLE_EQ(s.back().st.pos, -500);
    for (const Sample& x : s) EXPECT_GE(x.st.pos, -500 - 1e-9);
    EXPECT_EQ(m_axis.latched(now()), switchNeg);

    // A fence moved in front of a running motion stops it there.
    m_axis.clearLatched(now());
    ASSERT_EQ(m_axis.moveTo(now(), 900, {2000, 10000, 10000}), MotionResult::Ok);
    m_clock->advanceMs(200);
    m_axis.setFence(now(), 0, -1e300, 400);
    s = pollUntilStopped(m_axis);
    EXPECT_DOUBLE_EQ(s.back().st.pos, 400);
    EXPECT_EQ(m_axis.latched(now()), softPos);
}

}  // namespace

namespace {

// A seeded sweep of rest-to-rest moves against the analytic profile: whatever the distance and
// the limits, the axis ends on its target in the textbook time, never beyond its velocity, never
// with an acceleration other than +-A, -+D or 0, and without a jump between two readings.
TEST_F(TrapezoidAxisTest, RandomMovesFollowTheirAnalyticProfile) {
    m_clock->setStepUs(500);
    std::mt19937 rng(20261227);
    std::uniform_real_distribution<double> start(-1e5, 1e5), dist(-2e4, 2e4), vel(1e3, 5e4), acc(2e3, 5e5);
    for (int n = 0; n < 200; ++n) {
        const double from = std::round(start(rng)), to = from + std::round(dist(rng));
        const double V = vel(rng), A = acc(rng), D = acc(rng);
        SCOPED_TRACE(::testing::Message() << "case " << n << ": " << from << " -> " << to << " V " << V
                                          << " A " << A << " D " << D);
        ASSERT_EQ(m_axis.setPositions(now(), from), MotionResult::Ok);
        const double expectedUs = expectedDurationSec(std::fabs(to - from), V, A, D) * 1e6;
        const int64_t t0 = now();
        ASSERT_EQ(m_axis.moveTo(t0, to, {V, A, D}), MotionResult::Ok);
        std::vector<Sample> s = pollUntilStopped(m_axis);

        const double tookUs = static_cast<double>(s.back().t - t0);
        EXPECT_GE(tookUs, expectedUs - 1e-3);
        EXPECT_LE(tookUs, expectedUs + step());
        EXPECT_EQ(s.back().st.pos, to);
        const double tol = 1e-9 * std::max({1.0, std::fabs(from), std::fabs(to)});
        const double dir = to >= from ? 1.0 : -1.0;
        for (size_t i = 1; i < s.size(); ++i) {
            const MotionState &a = s[i - 1].st, &b = s[i].st;
            const double dt = static_cast<double>(s[i].t - s[i - 1].t) / 1e6;
            ASSERT_LE(std::fabs(b.vel), V * (1 + 1e-12)) << "at reading " << i;
            ASSERT_LE(dir * (b.pos - to), tol) << "overshoot at reading " << i;
            ASSERT_GE(dir * (b.pos - a.pos), -tol) << "backwards at reading " << i;
            ASSERT_LE(std::fabs(b.pos - a.pos), V * dt + tol) << "jump at reading " << i;
            ASSERT_LE(std::fabs(b.vel - a.vel), std::max(A, D) * dt * (1 + 1e-9)) << "at reading " << i;
            if (b.moving) {
                const double acc = b.acc * dir;
                ASSERT_TRUE(acc == 0.0 || std::fabs(acc - A) <= 1e-9 * A || std::fabs(acc + D) <= 1e-9 * D)
                    << acc << " at reading " << i;
            }
        }
    }
}

// The lagging feedback: a following error of v·tau at cruise, a monotone settling after the
// command has stopped, and no jump when the lag is switched.
TEST_F(TrapezoidAxisTest, LaggingFeedbackTrailsTheCommandAndSettles) {
    const double tauUs = 20000, V = 1000;
    m_axis.setFeedbackLag(now(), tauUs);
    EXPECT_EQ(m_axis.feedbackLagUs(), tauUs);
    ASSERT_EQ(m_axis.moveTo(now(), 2000, {V, 1e6, 1e6}), MotionResult::Ok);
    m_clock->advanceMs(1000);  // 10 time constants into the cruise
    int64_t t = now();
    EXPECT_NEAR(m_axis.command(t).pos - m_axis.feedback(t).pos, V * tauUs / 1e6, 1e-3);
    EXPECT_NEAR(m_axis.feedback(t).vel, V, 1e-3);

    std::vector<Sample> s = pollUntilStopped(m_axis);
    int64_t stopUs = s.back().t;
    double trail = 2000 - m_axis.feedback(stopUs).pos;
    EXPECT_GT(trail, 1.0);  // still on its way when the command stands
    double last = m_axis.feedback(stopUs).pos;
    for (int64_t dt = 1000; dt <= 200000; dt += 1000) {
        double fb = m_axis.feedback(stopUs + dt).pos;
        EXPECT_GE(fb, last);  // first order: no overshoot
        EXPECT_LE(fb, 2000.0);
        last = fb;
    }
    // Within e^-10 of the trail after ten time constants.
    EXPECT_NEAR(m_axis.feedback(stopUs + 10 * static_cast<int64_t>(tauUs)).pos, 2000, trail * 1e-4 + 1e-6);

    // A re-plan and a position set keep the reading continuous.
    t = now();
    double before = m_axis.feedback(t).pos;
    ASSERT_EQ(m_axis.setCommandPosition(t, 0), MotionResult::Ok);
    EXPECT_NEAR(m_axis.feedback(t).pos, before, 1e-9);
    m_axis.setFeedbackLag(t, 0);
    EXPECT_NEAR(m_axis.feedback(t).pos, before, 1e-9);
    EXPECT_EQ(m_axis.feedback(t + 1000).vel, m_axis.command(t + 1000).vel);  // exact again
}

// Setting both counters to one value while the feedback still trails (a homing that ends with an
// immediate stop) leaves no following error behind: the feedback reads the new value and keeps
// it, and the next move ends with the feedback on its target.
TEST_F(TrapezoidAxisTest, SettingBothPositionsWhileTheFeedbackTrailsLeavesNoOffset) {
    const double tauUs = 15000;
    m_axis.setFeedbackLag(now(), tauUs);
    ASSERT_EQ(m_axis.jog(now(), -5000, 1e6, 1e6), MotionResult::Ok);
    m_clock->advanceMs(100);
    m_axis.stopImmediately(now());
    ASSERT_GT(m_axis.feedback(now()).pos - m_axis.command(now()).pos, 50.0);  // still trailing

    ASSERT_EQ(m_axis.setPositions(now(), 250), MotionResult::Ok);
    const int64_t t = now();
    EXPECT_DOUBLE_EQ(m_axis.command(t).pos, 250);
    EXPECT_DOUBLE_EQ(m_axis.feedback(t).pos, 250);
    EXPECT_DOUBLE_EQ(m_axis.feedbackOffset(), 0);
    const int64_t settled = t + 20 * static_cast<int64_t>(tauUs);
    EXPECT_NEAR(m_axis.feedback(settled).pos, 250, 1e-9);

    m_clock->advanceUs(settled - t);
    ASSERT_EQ(m_axis.moveTo(now(), 1250, {5000, 1e5, 1e5}), MotionResult::Ok);
    pollUntilStopped(m_axis);
    EXPECT_NEAR(m_axis.feedback(now() + 20 * static_cast<int64_t>(tauUs)).pos, 1250, 1e-6);
}

TEST_F(TrapezoidAxisTest, DeceleratingFenceBrakesFromTheCrossingAndLatchesThere) {
    const unsigned switchPos = TrapezoidAxis::fenceBit(1, FenceSide::Positive);
    const double V = 2000, D = 20000;
    m_axis.setFence(now(), 1, -kOpen, 1000);
    m_axis.setFenceDeceleration(now(), 1, D);

    ASSERT_EQ(m_axis.jog(now(), V, 1e6, 1e6), MotionResult::Ok);
    std::vector<Sample> s = pollUntilStopped(m_axis);
    EXPECT_NEAR(s.back().st.pos, 1000 + V * V / (2 * D), 1e-6);  // 100 beyond the switch
    EXPECT_EQ(m_axis.latched(now()), switchPos);
    bool latchedBeforeSwitch = false;
    for (size_t i = 1; i < s.size(); ++i) {
        double dt = static_cast<double>(s[i].t - s[i - 1].t) / 1e6;
        EXPECT_LE(std::fabs(s[i].st.vel - s[i - 1].st.vel), 1e6 * dt + 1e-6);
        if (s[i].st.pos < 1000 - 1e-9 && m_axis.latched(s[i].t) != 0) latchedBeforeSwitch = true;
    }
    EXPECT_FALSE(latchedBeforeSwitch);

    // Outwards from beyond the switch it brakes at once; inwards it moves.
    m_axis.clearLatched(now());
    ASSERT_EQ(m_axis.moveTo(now(), 1500, {V, 1e6, 1e6}), MotionResult::Ok);
    s = pollUntilStopped(m_axis);
    EXPECT_LT(s.back().st.pos, 1100 + 3.0);
    EXPECT_EQ(m_axis.latched(now()), switchPos);
    ASSERT_EQ(m_axis.moveTo(now(), 0, {V, 1e6, 1e6}), MotionResult::Ok);
    EXPECT_DOUBLE_EQ(pollUntilStopped(m_axis).back().st.pos, 0);

    // A fence opened before the crossing lets the motion run on as commanded.
    m_axis.clearLatched(now());
    ASSERT_EQ(m_axis.moveTo(now(), 3000, {V, 1e6, 1e6}), MotionResult::Ok);
    m_clock->advanceMs(100);
    m_axis.setFence(now(), 1, -kOpen, kOpen);
    EXPECT_DOUBLE_EQ(pollUntilStopped(m_axis).back().st.pos, 3000);
    EXPECT_EQ(m_axis.latched(now()), 0u);

    // A fence that stops at once beyond the braking distance ends the braking there.
    m_axis.setFence(now(), 1, -kOpen, 3200);
    m_axis.setFence(now(), 0, -kOpen, 3250);
    ASSERT_EQ(m_axis.jog(now(), V, 1e6, 1e6), MotionResult::Ok);
    s = pollUntilStopped(m_axis);
    EXPECT_DOUBLE_EQ(s.back().st.pos, 3250);
    EXPECT_EQ(m_axis.latched(now()), switchPos | TrapezoidAxis::fenceBit(0, FenceSide::Positive));
}

}  // namespace
