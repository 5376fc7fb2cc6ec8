#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "MotionFunction/GTS/GTSAxis.h"
#include "tests/aps/ApsAxisFixture.h"
#include "tests/support/fakes/FakeAxis.h"

namespace {

using apstest::ApsAxisTest;
using apstest::Calls;
using apstest::kAxisNo;
using apstest::MakeApsForcerRecord;
using apstest::MakeApsServoRecord;
using apstest::ParamWrites;
using apstest::TestApsAxis;
namespace apssim = orv::apssim;
using Writes = std::vector<std::pair<int, double>>;

// Starts from NaN, which equals nothing: a getter that reports success without writing its output
// fails the caller's comparison instead of passing on a leftover value.
double TargetPos(APSAxis& axis) {
    double dPos = std::nan("");
    EXPECT_EQ(axis.GetTargetPos(dPos), 0);
    return dPos;
}

// The record scales 100 counts to a unit, so a target of 10 with the origin at 5 is sent as (10 -
// 5) x 100 = 500 counts, while GetTargetPos still answers in units, origin included.
TEST_F(ApsAxisTest, AMoveWithoutWaitCommandsCountsFromTheOrigin) {
    record.InitialPosition = 5.0;
    ASSERT_EQ(axis.MoveAbs(10.0, 0.0), 0);
    const auto ptp = apssim::journal().last("APS_ptp");
    ASSERT_TRUE(ptp);
    EXPECT_EQ(ptp->text(), "APS_ptp(2, 4096, 500, &) = 0")
        << "the wait record zeroed: the sim refuses another";
    EXPECT_TRUE(Status().Moving);
    EXPECT_EQ(TargetPos(axis), 10.0);

    clock->advanceMs(1000);
    EXPECT_EQ(EncPos(), 10.0);
    // A distance of 0 from position 10 must give the same 500 counts again. Taking the origin off
    // twice, or not at all, when start and distance are added would show here as 0 or 1000.
    ASSERT_EQ(axis.MoveRel(0.0, 0.0), 0);
    EXPECT_EQ(apssim::journal().last("APS_ptp")->number(2), 500.0);
}

// No advanceMs is needed: the wait polls until arrival, so the position and both flags are already
// final when MoveAbs returns.
TEST_F(ApsAxisTest, AWaitingMoveEndsWhenTheAxisHasArrived) {
    ASSERT_EQ(axis.MoveAbs(10.0, 1000.0), 0);
    EXPECT_EQ(EncPos(), 10.0);
    const AxisStatus status = Status();
    EXPECT_TRUE(status.Arrived);
    EXPECT_FALSE(status.Moving);
}

// Homed first, then the kind word, the move mode, and the limits.
TEST_F(ApsAxisTest, AbsoluteMovesCheckHomingKindModeAndLimitsInOrder) {
    ASSERT_EQ(axis.SetSoftLimitEnable(true, true), 0);
    ServoAxisData other = MakeApsServoRecord(3);
    TestApsAxis unhomed;
    ASSERT_EQ(unhomed.Init(&other, nullptr), 0);
    // The second axis breaks every later test as well: kind word 3, mode 5 and a target of 1000
    // beyond the limit. ErrNotHomed as the answer therefore proves that homing is tested first,
    // not merely that it is tested.
    AxisTypeWordTestAccess::Set(unhomed, 3);
    unhomed.SetMoveMode(5);
    apssim::journal().clear();
    EXPECT_EQ(unhomed.MoveAbs(1000.0, 0.0), ErrNotHomed);
    EXPECT_EQ(unhomed.MoveAbsR(1000.0, 0.5, 0.0), ErrNotHomed);
    EXPECT_EQ(apssim::journal().count(), 0u) << "the ratio form refuses before its setters";

    // From here one obstacle is removed per step, and the next test in the order answers: kind
    // word, then mode, then the limit. Changing the order in the axis changes which code a caller
    // sees when several conditions fail together.
    AxisTypeWordTestAccess::Set(axis, 3);
    axis.SetMoveMode(5);
    EXPECT_EQ(axis.MoveAbs(1000.0, 0.0), ErrAxisType);
    AxisTypeWordTestAccess::Set(axis, 0);
    EXPECT_EQ(axis.MoveAbs(1000.0, 0.0), ErrMoveMode);
    axis.SetMoveMode(0);
    EXPECT_EQ(axis.MoveAbs(1000.0, 0.0), ErrPosSoftLimit);
    EXPECT_EQ(apssim::journal().count("APS_ptp"), 0u);
}

// The relative forms carry every test of the absolute form on start + distance, and none of their
// own for soft-limit checking: with it off they move beyond the limits.
TEST_F(ApsAxisTest, RelativeMovesCarryTheTestsOfTheAbsoluteMove) {
    ASSERT_EQ(axis.SetSoftLimitEnable(true, true), 0);
    // The four forms are reduced to one signature so that a single table covers them. Time-out 0
    // keeps them from waiting, and ratio 1.0 affects the profile but not the target, so equal
    // distances must give equal results.
    const std::vector<std::pair<const char*, std::function<int(double)>>> forms = {
        {"MoveRel", [&](double d) { return axis.MoveRel(d, 0.0); }},
        {"MoveRel with check", [&](double d) { return axis.MoveRel(d, 0.0, 0.0); }},
        {"MoveRelR", [&](double d) { return axis.MoveRelR(d, 1.0, 0.0); }},
        {"MoveRelR with check", [&](double d) { return axis.MoveRelR(d, 1.0, 0.0, 0.0); }},
    };
    struct Case {
        const char* name;
        bool bHomed;
        int nMoveMode;
        bool bCheck;
        double dDist;
        int nResult;
    };
    const Case cases[] = {
        {"not homed", false, 0, true, 1.0, ErrNotHomed},
        {"in jog mode", true, 1, true, 1.0, ErrMoveMode},
        {"beyond the positive limit", true, 0, true, 150.0, ErrPosSoftLimit},
        {"beyond the negative limit", true, 0, true, -150.0, ErrNegSoftLimit},
        {"checking off", true, 0, false, 150.0, 0},
    };
    for (const Case& c : cases) {
        for (const auto& form : forms) {
            SCOPED_TRACE(std::string(c.name) + ", " + form.first);
            if (c.bHomed) {
                axis.MarkHomed();
            } else {
                axis.MarkNotHomed();
            }
            // Mode and checking are set anew for each form, since both stay on the axis; a value
            // left by the case before would decide the result otherwise.
            ASSERT_EQ(axis.SetMoveMode(c.nMoveMode), 0);
            ASSERT_EQ(axis.SetSoftLimitCheck(c.bCheck), 0);
            apssim::journal().clear();
            EXPECT_EQ(form.second(c.dDist), c.nResult);
            // A refused move must not reach the card at all, so the call count is tested along
            // with the code. An accepted one sends exactly one command, here 150 x 100 = 15000
            // counts from a start at 0.
            EXPECT_EQ(apssim::journal().count("APS_ptp"), c.nResult == 0 ? 1u : 0u);
            if (c.nResult == 0) {
                EXPECT_EQ(apssim::journal().last("APS_ptp")->number(2), 15000.0);
            }
            EXPECT_EQ(Status().PosSoftLimit, c.nResult == ErrPosSoftLimit);
            // Brings the axis back to a standing start at 0. The next form adds its distance to
            // the position it finds, so both the limit cases and the expected 15000 counts depend
            // on this.
            ASSERT_EQ(axis.Stop(1), 0);
            ASSERT_EQ(axis.SetPos(0.0), 0);
        }
    }
}

// Tolerance 1.0 widens the limits by 0.05; a target on the widened limit passes.
TEST_F(ApsAxisTest, TheSoftLimitTestRunsPerEnabledSideWhileCheckingIsOn) {
    record.PositionTolerance = 1.0;
    struct Case {
        bool bCheck, bNeg, bPos;
        double dPos;
        int nResult;
    };
    for (const Case& c :
         {Case{true, true, true, 100.05, 0}, Case{true, true, true, 100.06, ErrPosSoftLimit},
          Case{true, true, true, -100.05, 0}, Case{true, true, true, -100.06, ErrNegSoftLimit},
          Case{true, true, true, 100.06, ErrPosSoftLimit},  // clears the negative flag
          Case{true, true, false, 150.0, 0}, Case{true, false, true, -150.0, 0},
          Case{false, true, true, 150.0, 0}}) {
        SCOPED_TRACE(c.dPos);
        ASSERT_EQ(axis.SetSoftLimitCheck(c.bCheck), 0);
        ASSERT_EQ(axis.SetSoftLimitEnable(c.bNeg, c.bPos), 0);
        apssim::journal().clear();
        EXPECT_EQ(axis.MoveAbs(c.dPos, 0.0), c.nResult);
        EXPECT_EQ(apssim::journal().count("APS_ptp"), c.nResult == 0 ? 1u : 0u);
        const AxisStatus status = Status();
        EXPECT_EQ(status.PosSoftLimit, c.nResult == ErrPosSoftLimit);
        EXPECT_EQ(status.NegSoftLimit, c.nResult == ErrNegSoftLimit);
        axis.Stop(1);
    }
}

// Ten refusals followed by an acceptance count as success: the first try plus ten repeats make 11
// calls, and the caller sees 0. When the refusals go on, the same 11 calls are made and the card's
// code is returned.
TEST_F(ApsAxisTest, ARefusedMoveCommandIsRepeatedTenTimes) {
    apssim::faults().failNext("APS_ptp", 10, -40);
    EXPECT_EQ(axis.MoveAbs(10.0, 0.0), 0);
    EXPECT_EQ(apssim::journal().count("APS_ptp"), 11u);
    axis.Stop(1);

    apssim::journal().clear();
    // The lasting failure is tried on a new axis because the first one already holds 10 as its
    // target. Here the target must still be 0 afterwards, which shows that a refused move does not
    // store its target or set Moving.
    ServoAxisData other = MakeApsServoRecord(3);
    TestApsAxis fresh;
    ASSERT_EQ(fresh.Init(&other, nullptr), 0);
    fresh.MarkHomed();
    apssim::faults().failAlways("APS_ptp", -41);
    EXPECT_EQ(fresh.MoveAbs(10.0, 0.0), -41);
    EXPECT_EQ(apssim::journal().count("APS_ptp"), 11u);
    AxisStatus status;
    ASSERT_EQ(fresh.GetAxisStatus(status), 0);
    EXPECT_FALSE(status.Moving);
    EXPECT_EQ(TargetPos(fresh), 0.0);
}

// A limit switch holds the axis short of its target: the wait runs out, stops it at once, 15.
TEST_F(ApsAxisTest, AMoveThatNeverArrivesTimesOutWithAnEmergencyStop) {
    // The switch is placed in counts: 1000 counts are position 10, well short of the target 50, so
    // arrival is impossible and the time-out decides.
    apssim::setLimitSwitches(kAxisNo, std::nullopt, 1000.0);
    const int64_t nStartUs = clock->peekUs();
    EXPECT_EQ(axis.MoveAbs(50.0, 300.0), ErrTimeout);
    // The clock counts microseconds, so 300 ms are 300000. The lower bound shows that the axis was
    // given its full time before being stopped.
    EXPECT_GE(clock->peekUs() - nStartUs, 300000);
    EXPECT_EQ(Calls().back(), "APS_emg_stop");
    EXPECT_FALSE(Status().Moving);
    EXPECT_TRUE(Status().EmgStopped);
    EXPECT_EQ(axis.MoveAbs(50.0, NAN), ErrGeneric) << "a time-out that is no number";
}

// The check window ends the wait while the axis still runs; Moving stays set.
TEST_F(ApsAxisTest, TheCheckPositionFormReturnsInsideItsWindow) {
    // The third argument is an absolute position on the way: the axis runs from 0 to 40 and the
    // call returns near 20. The caller gets control back with motion still under way, so the test
    // lets it finish before the next move.
    ASSERT_EQ(axis.MoveAbs(40.0, 2000.0, 20.0), 0);
    EXPECT_NEAR(EncPos(), 20.0, 0.11);
    EXPECT_TRUE(State().moving);
    EXPECT_TRUE(Status().Moving);
    clock->advanceMs(2000);

    // A failing position read ends the wait with its code and leaves the axis moving.
    apssim::faults().failOnCall("APS_get_position_f", 2, -50);
    apssim::faults().failNext("APS_get_position_f", 11, -50);
    // The way from 40 to 0 does not pass -20, so the check window cannot end this wait and the
    // failing read is what returns.
    EXPECT_EQ(axis.MoveAbs(0.0, 2000.0, -20.0), -50);
    EXPECT_TRUE(State().moving);
}

// The window of a relative move lies around its target shifted by the check offset, wherever the
// axis starts.
TEST_F(ApsAxisTest, TheRelativeCheckWindowTravelsWithTheStart) {
    for (double dStart : {0.0, 20.0}) {
        SCOPED_TRACE(dStart);
        ASSERT_EQ(axis.MoveAbs(dStart, 2000.0), 0);
        // The offset -5 counts from the target, not from the start: from 20 the target is 30 and
        // the window lies around 25. Two different starts are used because from 0 alone a window
        // fixed at 5 would pass too.
        ASSERT_EQ(axis.MoveRel(10.0, 2000.0, -5.0), 0);
        EXPECT_NEAR(EncPos(), dStart + 5.0, 0.11);
        EXPECT_EQ(TargetPos(axis), dStart + 10.0);
        EXPECT_TRUE(State().moving);
        clock->advanceMs(1000);
        EXPECT_EQ(EncPos(), dStart + 10.0);
    }
    // The plain relative move arrives at start + distance.
    ASSERT_EQ(axis.MoveRelR(5.0, 1.0, 2000.0), 0);
    EXPECT_EQ(EncPos(), 35.0);
}

// A ratio r programs velocity r, acceleration and deceleration r², jerk r³ times the maxima; the
// profile stays for the following moves.
TEST_F(ApsAxisTest, TheRatioOfAMoveStaysInTheProfile) {
    // For r = 0.5 and maxima of 100, 1000 and 10000 units: velocity 50, acceleration and
    // deceleration 0.25 x 1000 = 250, jerk 0.125 x 10000 = 1250. Times 100 counts this gives the
    // four values below, in the order in which they are written.
    ASSERT_EQ(axis.MoveAbsR(10.0, 0.5, 0.0), 0);
    EXPECT_EQ(NewParamWrites(), (Writes{{36, 5000}, {33, 25000}, {34, 25000}, {361, 125000}}));
    clock->advanceMs(2000);
    ASSERT_EQ(axis.MoveAbs(0.0, 0.0), 0);
    EXPECT_EQ(NewParamWrites(), Writes{});
    clock->advanceMs(100);
    // The plain move sends no profile, so it runs on the 25000 counts/s² left by the ratio move:
    // after 0.1 s that is 2500 counts/s, or 2.5 per ms, negative because the axis returns to 0.
    EXPECT_NEAR(State().commandVel, -2.5, 0.02)
        << "counts per ms after 0.1 s at a quarter of the acceleration";
    double dVel = 0.0;
    ASSERT_EQ(axis.GetTargetVel(dVel), 0);
    EXPECT_EQ(dVel, 50.0);

    // Position commands are repeated on refusal, but a refused profile write ends the ratio move
    // at once with the card's code.
    apssim::faults().failNext("APS_set_axis_param_f", 1, -60);
    EXPECT_EQ(axis.MoveRelR(1.0, 1.0, 0.0), -60);

    // A time-out or check position that is no number leaves the profile as it was.
    EXPECT_EQ(axis.MoveAbsR(1.0, 1.0, NAN), ErrGeneric);
    EXPECT_EQ(axis.MoveAbsR(1.0, 1.0, 100.0, NAN), ErrGeneric);
    EXPECT_EQ(NewParamWrites(), Writes{});
}

TEST_F(ApsAxisTest, JogWritesModeDirectionAndTheVelocityAsGiven) {
    EXPECT_EQ(axis.Jog(10.0), ErrMoveMode);
    EXPECT_EQ(axis.JogR(0.5), ErrMoveMode);
    EXPECT_EQ(apssim::journal().count(), 0u);
    ASSERT_EQ(axis.SetMoveMode(1), 0);
    struct Case {
        double dVel;
        double dDir;
        double dSent;
    };
    // Jog does not scale by the 100 counts of a unit; it cuts the fraction off towards zero, so
    // -3.7 becomes -3. The direction parameter is 0 for a positive velocity and 1 otherwise, which
    // includes zero.
    for (const Case& c : {Case{-3.7, 1, -3}, Case{0.0, 1, 0}, Case{2500.9, 0, 2500}}) {
        SCOPED_TRACE(c.dVel);
        apssim::journal().clear();
        ASSERT_EQ(axis.Jog(c.dVel), 0);
        EXPECT_EQ(NewParamWrites(), (Writes{{64, 0}, {65, c.dDir}, {69, c.dSent}}));
        EXPECT_EQ(apssim::journal().last("APS_jog_start")->text(), "APS_jog_start(2, 1) = 0");
    }
    clock->advanceMs(1000);
    // 2500 counts per second are 2.5 per ms, which confirms that the velocity is taken as counts
    // and not as units.
    EXPECT_DOUBLE_EQ(State().commandVel, 2.5);

    apssim::faults().failNext("APS_set_axis_param", 1, -70);
    EXPECT_EQ(axis.Jog(5.0), -70);
    apssim::faults().failNext("APS_jog_start", 1, -71);
    EXPECT_EQ(axis.Jog(5.0), -71);
    EXPECT_EQ(axis.Jog(std::nan("")), ErrGeneric);
    ASSERT_EQ(axis.Stop(0), 0);
}

// A refusal at any step ends the jog there: the later steps are not sent and the axis stands.
TEST_F(ApsAxisTest, AJogEndsAtTheStepTheCardRefuses) {
    ASSERT_EQ(axis.SetMoveMode(1), 0);
    struct Case {
        const char* pFunction;
        int nOnCall;
        Writes written;
    };
    // Follows the fixed order mode, direction, velocity, start. The fault moves one step further
    // in each row, and the list holds what the card had accepted before it; those writes are not
    // taken back.
    const Case cases[] = {
        {"APS_set_axis_param", 1, {}},
        {"APS_set_axis_param", 2, {{64, 0}}},
        {"APS_set_axis_param", 3, {{64, 0}, {65, 0}}},
        {"APS_jog_start", 1, {{64, 0}, {65, 0}, {69, 500}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written.size());
        apssim::faults().clear();
        apssim::faults().failOnCall(c.pFunction, c.nOnCall, -70);
        apssim::journal().clear();
        EXPECT_EQ(axis.Jog(500.0), -70);
        EXPECT_EQ(NewParamWrites(), c.written);
        // The journal also records refused calls, so a start is counted in the last row, where all
        // three parameters got through, although it failed.
        EXPECT_EQ(apssim::journal().count("APS_jog_start"), c.written.size() == 3 ? 1u : 0u);
        // Lets time pass before looking: a jog that had started in spite of the error would have
        // moved the feedback by now.
        clock->advanceMs(100);
        EXPECT_FALSE(State().jogging);
        EXPECT_EQ(State().feedbackPos, 0.0);
    }
}

// JogR jogs as Jog(ratio x MaximumVelocity): sign and failures alike; it needs checking on.
TEST_F(ApsAxisTest, JogRIsJogAtARatioOfTheTopSpeed) {
    ASSERT_EQ(axis.SetMoveMode(1), 0);
    ASSERT_EQ(axis.JogR(-0.5), 0);
    // The ratio is applied to the top speed in units, -0.5 x 100 = -50, and passed on to Jog,
    // which sends it without conversion to counts.
    EXPECT_EQ(NewParamWrites(), (Writes{{64, 0}, {65, 1}, {69, -50}}));
    apssim::faults().failNext("APS_jog_start", 1, -72);
    EXPECT_EQ(axis.JogR(0.5), -72);

    ASSERT_EQ(axis.SetSoftLimitCheck(false), 0);
    apssim::journal().clear();
    EXPECT_EQ(axis.JogR(0.5), ErrSoftLimitCheckOff);
    EXPECT_EQ(apssim::journal().count(), 0u);
    EXPECT_EQ(axis.Jog(5.0), 0) << "Jog itself does not ask";
}

TEST_F(ApsAxisTest, ATorqueMoveStartsFromTheTorqueTheDriveHolds) {
    ForcerAxisData forcer = MakeApsForcerRecord(5);
    TestApsAxis force;
    ASSERT_EQ(force.Init(&forcer, nullptr), 0);
    ASSERT_EQ(force.ServoOn(), 0);
    apssim::setActualTorque(5, 40);
    apssim::journal().clear();
    // Earlier calls on this axis may have written parameters too. Remembering the length lets the
    // comparison cut them off and look at the torque move alone.
    const size_t nBefore = apssim::paramWrites(5).size();
    ASSERT_EQ(force.TorqueMove(-300, 5, 200), 0);
    const auto writes = ParamWrites(5);
    // The third argument goes to 769 first, then the torque just read from the drive, 40, goes to
    // 768, and after both the move is started. Starting from the held torque avoids a jump in
    // force.
    EXPECT_EQ(Writes(writes.begin() + static_cast<long>(nBefore), writes.end()),
              (Writes{{769, 200}, {768, 40}}));
    EXPECT_EQ(apssim::journal().last("APS_torque_move")->text(), "APS_torque_move(5, -300, 5, 1, null) = 0");
    EXPECT_EQ(apssim::axisState(5).torque, -300);

    // The card takes a signed 16-bit torque; the low half of a larger one would reverse the force.
    for (int nTorque : {32768, -32769, 70000}) {
        apssim::journal().clear();
        EXPECT_EQ(force.TorqueMove(nTorque, 5, 200), ErrGeneric);
        EXPECT_EQ(apssim::journal().count(), 0u);
    }
    EXPECT_EQ(force.TorqueMove(32767, 5, 200), 0);

    // A refusal at any step ends the move there, with the later steps not sent.
    struct Case {
        const char* pFunction;
        int nOnCall;
        std::vector<std::string> calls;
    };
    // The lists include the refused call itself, since the journal records it. Parameter writes 1
    // and 2 have the torque read between them, which is why the second row breaks a different
    // function.
    const Case cases[] = {
        {"APS_set_axis_param", 1, {"APS_set_axis_param"}},
        {"APS_get_actual_torque", 1, {"APS_set_axis_param", "APS_get_actual_torque"}},
        {"APS_set_axis_param", 2, {"APS_set_axis_param", "APS_get_actual_torque", "APS_set_axis_param"}},
        {"APS_torque_move",
         1,
         {"APS_set_axis_param", "APS_get_actual_torque", "APS_set_axis_param", "APS_torque_move"}},
    };
    // The drive off ends the running torque move.
    ASSERT_EQ(force.ServoOff(), 0);
    ASSERT_EQ(force.ServoOn(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls.size());
        apssim::faults().clear();
        apssim::faults().failOnCall(c.pFunction, c.nOnCall, -80);
        apssim::journal().clear();
        EXPECT_EQ(force.TorqueMove(10, 5, 200), -80);
        EXPECT_EQ(apssim::journal().names(), c.calls);
        EXPECT_FALSE(apssim::axisState(5).torqueMove);
    }
}

TEST_F(ApsAxisTest, GearingNeedsGearModeAndWritesTheRatioInDouble) {
    EXPECT_EQ(axis.SetGearIn(), ErrMoveMode);
    EXPECT_EQ(axis.SetGearRatio(2, 3, 7), ErrMoveMode);
    EXPECT_EQ(apssim::journal().count(), 0u);

    ASSERT_EQ(axis.SetMoveMode(3), 0);
    ASSERT_EQ(axis.SetGearIn(), 0);
    EXPECT_EQ(State().gearMode, 1);
    struct Case {
        int nDen, nNum;
        double dRatio;
    };
    // The denominator comes first, so (2, 3) means 3 / 2 = 1.5. The division has to be done in
    // double: integers would give 1 here and 0 for (2, 1). A negative term carries its sign into
    // the ratio.
    for (const Case& c : {Case{2, 3, 1.5}, Case{2, 1, 0.5}, Case{1, 2, 2.0}, Case{-4, 2, -0.5}}) {
        SCOPED_TRACE(c.dRatio);
        ASSERT_EQ(axis.SetGearRatio(c.nDen, c.nNum, 7), 0);
        EXPECT_EQ(NewParamWrites(), (Writes{{98, c.dRatio}, {97, 7}}));
    }
    apssim::journal().clear();
    // A zero denominator is refused before the division and before the card, so the ratio already
    // in force stays.
    EXPECT_EQ(axis.SetGearRatio(0, 3, 7), ErrGeneric);
    EXPECT_EQ(apssim::journal().count(), 0u);

    // The card's refusals: of the gear start, of the ratio (the value then not sent), of the value.
    apssim::faults().failNext("APS_start_gear", 1, -90);
    EXPECT_EQ(axis.SetGearIn(), -90);
    apssim::faults().failOnCall("APS_set_axis_param_f", 1, -91);
    EXPECT_EQ(axis.SetGearRatio(2, 4, 7), -91);
    EXPECT_EQ(NewParamWrites(), Writes{});
    // The ratio is sent before the value, so a refusal of the second write leaves the new ratio, 4
    // / 2 = 2.0, on the card together with the old value.
    apssim::faults().failOnCall("APS_set_axis_param_f", 2, -92);
    EXPECT_EQ(axis.SetGearRatio(2, 4, 7), -92);
    EXPECT_EQ(NewParamWrites(), (Writes{{98, 2.0}}));
    ServoAxisData other = MakeApsServoRecord(5);
    TestApsAxis master;
    ASSERT_EQ(master.Init(&other, nullptr), 0);
    apssim::faults().failNext("APS_set_axis_param", 1, -93);
    EXPECT_EQ(axis.SetGearMaster(&master), -93);
    EXPECT_EQ(apssim::param(5, 96), std::nullopt);
}

// The master flag goes to the master's axis; an axis of another vendor has no APS axis number.
TEST_F(ApsAxisTest, TheGearMasterIsFlaggedOnItsOwnAxis) {
    ServoAxisData other = MakeApsServoRecord(5);
    TestApsAxis master;
    ASSERT_EQ(master.Init(&other, nullptr), 0);
    apssim::journal().clear();
    // Flagging the master asks for no gear mode, unlike SetGearIn and SetGearRatio: the axis is
    // still in its point-to-point mode here.
    ASSERT_EQ(axis.SetGearMaster(&master), 0);
    EXPECT_EQ(apssim::journal().last("APS_set_axis_param")->text(), "APS_set_axis_param(5, 96, 1) = 0");

    apssim::journal().clear();
    GTSAxis gts;
    EXPECT_EQ(axis.SetGearMaster(&gts), ErrAxisType);
    EXPECT_EQ(axis.SetGearMaster(nullptr), ErrGeneric);
    EXPECT_EQ(apssim::journal().count(), 0u);
}

// A velocity change writes a thousandth of the count a target velocity writes.
TEST_F(ApsAxisTest, ChangeVelWritesAThousandthOfTheCount) {
    // 12.345 units are cut to 1234 whole counts before the division by 1000, hence 1.234 and not
    // 1.2345. The ratio form takes 0.5 x 100 = 50 units, or 5000 counts, and writes 5.
    ASSERT_EQ(axis.ChangeVel(12.345), 0);
    EXPECT_EQ(apssim::paramWrites(kAxisNo).back().value, 1.234);
    ASSERT_EQ(axis.ChangeVelR(0.5), 0);
    EXPECT_EQ(apssim::paramWrites(kAxisNo).back().value, 5.0);
    double dVel = 0.0;
    ASSERT_EQ(axis.GetTargetVel(dVel), 0);
    EXPECT_EQ(dVel, 100.0) << "the target profile stays";
    AxisTypeWordTestAccess::Set(axis, 1);
    EXPECT_EQ(axis.ChangeVelR(0.5), ErrAxisTypeMaxima);
}

// A Stop from another thread (a window's button) ends a running wait with 15.
TEST_F(ApsAxisTest, AStopFromAnotherThreadEndsARunningWait) {
    apssim::setLimitSwitches(kAxisNo, std::nullopt, 1000.0);  // the move never arrives
    // As microseconds this is 1e10, more than 32 bits hold, so the comparison at the end is made
    // in 64 bits.
    constexpr double kTimeoutMs = 1e7;  // far beyond what the waiter polls before the stop comes
    const int64_t nStartUs = clock->peekUs();
    std::atomic<int> nResult{-1};
    std::thread waiter([&] { nResult = axis.MoveAbs(50.0, kTimeoutMs); });
    while (apssim::journal().count("APS_ptp") == 0) std::this_thread::yield();
    // The loop above waits until the move command is in the journal. A stop sent earlier would
    // come before the move it is meant to end, and the waiter would then run towards its full
    // time-out.
    EXPECT_EQ(axis.Stop(0), 0);
    waiter.join();
    // A stopped wait and an expired one give the same code, so only the elapsed simulated time
    // tells them apart.
    EXPECT_EQ(nResult.load(), ErrTimeout);
    EXPECT_LT(clock->peekUs() - nStartUs, static_cast<int64_t>(kTimeoutMs * 1000)) << "ended by the stop";
}

}  // namespace
