// The axis test window on an axis of the simulated ACS controller and of the simulated APS card:
// what its controls do to the simulated axis, on the virtual clock. One set of cases, each vendor
// naming its own calls.

#include <QLabel>

#include <memory>

#include "platform/acs/AcsSimControl.h"
#include "platform/aps/ApsSimControl.h"
#include "tests/acs/AcsAxisFixture.h"
#include "tests/aps/ApsAxisFixture.h"
#include "tests/ui/AxisTestPageFixture.h"

namespace uitest {
namespace {

namespace acssim = orv::acssim;
namespace apssim = orv::apssim;

// The calls and simulator queries of the ACS axis, passed to the fixture template as a set of
// static members. The shared cases use only these names, so a vendor difference belongs here and
// in ApsCalls, under the same member name in both.
struct AcsCalls {
    static constexpr const char* kPosRead = "acsc_GetFPosition";
    static constexpr const char* kMoveStart = "acsc_ToPoint";
    static constexpr const char* kSmoothStop = "acsc_Halt";
    static constexpr const char* kImmediateStop = "acsc_Kill";
    static constexpr bool kHomesFirst = true;  // moves need a homed axis; the fixture has not homed
    static orv::sim::CallJournal& journal() { return acssim::journal(); }
    static orv::sim::FaultPlans& faults() { return acssim::faults(); }
    static bool servoOn() { return acssim::axisState(0, acstest::kAxisNo).enabled; }
    static bool moving() { return acssim::axisState(0, acstest::kAxisNo).moving; }
    // On this controller the search shows as ordinary motion of the axis, so there is no separate
    // state to ask for.
    static bool searching() { return moving(); }
    // Empty, but it has to exist: SetUp calls it for both vendors without a condition.
    static void prepareRecord(ServoAxisData&) {}
    // A homing program that ends at home after 100 ms, or searches until it is stopped.
    static void prepareHoming(bool bEnds) {
        acssim::loadHomingProgram(
            0, acstest::kHomingBuffer,
            {acstest::kAxisNo, -5000.0, bEnds ? acssim::HomingEnd::SetsFlag : acssim::HomingEnd::Never, 100});
    }
};

// The APS counterpart of AcsCalls, with the same member names. Here homing has its own state, so
// searching() and moving() read different fields.
struct ApsCalls {
    static constexpr const char* kPosRead = "APS_get_position_f";
    static constexpr const char* kMoveStart = "APS_ptp";
    static constexpr const char* kSmoothStop = "APS_stop_move";
    static constexpr const char* kImmediateStop = "APS_emg_stop";
    static constexpr bool kHomesFirst = false;  // the fixture marks the axis homed
    static orv::sim::CallJournal& journal() { return apssim::journal(); }
    static orv::sim::FaultPlans& faults() { return apssim::faults(); }
    static bool servoOn() { return apssim::axisState(apstest::kAxisNo).servoOn; }
    static bool moving() { return apssim::axisState(apstest::kAxisNo).moving; }
    static bool searching() { return apssim::axisState(apstest::kAxisNo).homing; }
    // The card's own homing procedure at round speeds.
    static void prepareRecord(ServoAxisData& record) { apstest::SetApsHomingFields(record); }
    // The card's search ends at home after 100 ms, or never.
    static void prepareHoming(bool bEnds) {
        apssim::setHomingScript(apstest::kAxisNo,
                                bEnds ? apssim::HomingScript::After(100) : apssim::HomingScript::Never());
    }
};

// Both fixture axes: limits -100..100 mm; a velocity of 1/20 of the maximum for the slow legs.
template <class AxisFixture, class Calls>
class VendorAxisTestPageTest : public AxisFixture, public WindowDriver {
protected:
    // The order matters: the base fixture first, then the record fields that homing uses, then
    // homing where moves need it, and the page last.
    void SetUp() override {
        AxisFixture::SetUp();
        // Names from AxisFixture need this-> because that base depends on a template parameter.
        // Names from WindowDriver, such as page and click, do not.
        Calls::prepareRecord(this->record);
        // With if constexpr the call is not compiled for a vendor that has kHomesFirst false, so
        // that vendor's fixture needs no Home().
        if constexpr (Calls::kHomesFirst) this->Home();
        // Drops the calls made while setting up, so the counts in the cases start at the window's
        // own calls.
        Calls::journal().clear();
        page = std::make_unique<AxisTestPage>(&this->axis);
    }
    // The page holds a pointer to the fixture's axis, so it goes while the axis and the trace
    // capture still exist.
    void TearDown() override { page.reset(); }

    // Runs the virtual clock in 1 ms steps until the axis stands, for at most 100 s of virtual
    // time. It returns at once if the axis is not moving yet, so a caller must first know that the
    // move has started. A failed assertion here leaves only settle(), not the case that called it.
    void settle() {
        for (int i = 0; i < 100000 && Calls::moving(); ++i) this->clock->advanceMs(1);
        ASSERT_FALSE(Calls::moving());
    }
    double slowVel() const { return this->record.MaximumVelocity / 20.0; }

    void RelMoveIsShownAndAFailedReadShowsZero() {
        setBox("RelMoveDis", -12.5);
        click("pushButtonRelMove");
        // Without this wait settle() could look before the move has started, find the axis
        // standing and let the test read the old position.
        ASSERT_TRUE(trace.waitFor("Successfully start Relative Movement Smoothly"));
        probe().waitForTasks();
        settle();
        page->updateAxisStatus();
        // The relative distance is also the position shown, so the case relies on the axis
        // starting at 0.
        EXPECT_EQ(probe().positionText(), QStringLiteral("-12.5"));
        EXPECT_EQ(find<QLabel>("labelSvrOn")->styleSheet(), QStringLiteral("background-color: green"));
        EXPECT_EQ(find<QLabel>("labelHome")->styleSheet(), QStringLiteral("background-color: green"));

        // From here each position read fails. The axis still stands at -12.5, so a shown 0 can
        // only come from the failure.
        Calls::faults().failAlways(Calls::kPosRead, 3);
        page->updateAxisStatus();
        EXPECT_EQ(probe().positionText(), QStringLiteral("0"));
    }

    void JogRunsWhileHeldAndStopsSmoothly() {
        click("pushButtonSvrOn");
        setBox("doubleSpinBoxVel", slowVel());
        press("toolButtonMoveN");
        // Switching the servo on may trace lines of its own, so only the newest one is compared.
        // On an empty list value(-1) gives an empty string and the check fails without a crash.
        EXPECT_EQ(trace.lines().value(trace.lines().size() - 1), QStringLiteral("Jog Backward"));
        this->clock->advanceMs(200);
        EXPECT_TRUE(Calls::moving());
        release("toolButtonMoveN");
        EXPECT_EQ(Calls::journal().count(Calls::kSmoothStop), 1u);
        EXPECT_EQ(Calls::journal().count(Calls::kImmediateStop), 0u);
        // The smooth stop needs time to slow the axis down, and that time passes only when the
        // clock is advanced.
        settle();
    }

    void StopDuringBackForthStartsNoFurtherLeg() {
        // At this speed the leg to 90 mm is still under way when Stop is clicked.
        setBox("doubleSpinBoxVel", slowVel());
        setBox("doubleSpinBoxPos1", 90.0);
        setBox("doubleSpinBoxPos2", -90.0);
        click("pushButtonBackForth");
        // Stop has to meet a running leg. Clicked earlier, it could come before the first start,
        // and the order checked below would mean nothing.
        ASSERT_TRUE(orvtest::waitUntil([] { return Calls::moving(); }));
        trace.clear();
        click("pushButtonStop");
        // First the task has to end, then the axis has to stand. The other way round, a leg
        // started late by the task would escape settle().
        probe().waitForTasks();
        settle();

        const auto stop = Calls::journal().last(Calls::kImmediateStop);
        const auto lastStart = Calls::journal().last(Calls::kMoveStart);
        ASSERT_TRUE(stop && lastStart);
        // The journal numbers its calls in order, so a smaller seq means the last start came
        // before the stop.
        EXPECT_LT(lastStart->seq, stop->seq) << "no leg after Stop";
        EXPECT_EQ(Calls::journal().count(Calls::kMoveStart), 1u) << "stopped in the first leg";
        EXPECT_TRUE(probe().taskKeys().isEmpty());
        // The whole list is compared, so the interrupted task may not report a failure or a
        // finished leg.
        EXPECT_EQ(trace.lines(), QStringList{"Stop the Axis Immediately"});
    }

    void DisableSwitchesTheDriveOff() {
        click("pushButtonDisable");
        EXPECT_FALSE(Calls::servoOn());
        EXPECT_EQ(trace.lines(), QStringList{"Successfully Disable"});
        click("pushButtonSvrOn");
        EXPECT_TRUE(Calls::servoOn());
        // The trace was not cleared, so index 0 still holds the line of the Disable click.
        EXPECT_EQ(trace.lines().value(1), QStringLiteral("The Axis is Enabled"));
    }

    void HomeRunsTheVendorsHoming() {
        Calls::prepareHoming(true);
        click("pushButtonHome");
        // The case itself does not advance the clock, so the 100 ms of the search have to pass
        // while the task runs.
        probe().waitForTasks();
        EXPECT_EQ(trace.lines(), QStringList{"the Axis is Homing"});
        EXPECT_TRUE(this->axis.IsHomed());
        page->updateAxisStatus();
        EXPECT_EQ(find<QLabel>("labelHome")->styleSheet(), QStringLiteral("background-color: green"));
    }

    // A search that never ends: Stop ends the Home task at the homing's next poll, long before its
    // 100 s time-out.
    void StopEndsAHomingTaskPromptly() {
        Calls::prepareHoming(false);
        const int64_t nStartUs = this->clock->peekUs();
        click("pushButtonHome");
        // The task has to be searching before Stop is clicked, otherwise Stop would not be tested
        // against a running search.
        ASSERT_TRUE(orvtest::waitUntil([] { return Calls::searching(); }));
        click("pushButtonStop");
        probe().waitForTasks();
        EXPECT_EQ(trace.count("Stop the Axis Immediately"), 1);
        EXPECT_EQ(trace.count(orvtest::quoted("Axis Failed to Go Home, ErrorCode: 15")), 1);
        // The clock counts in microseconds: 100000 ms times 1000 is the 100 s of the time-out.
        EXPECT_LT(this->clock->peekUs() - nStartUs, 100000 * 1000);
        // Both axes count as homed before the click, so the broken-off search also has to take
        // that state away.
        EXPECT_FALSE(this->axis.IsHomed());
    }

    // Captures from construction on, before SetUp runs. Cases that compare the whole list
    // therefore rely on SetUp tracing nothing.
    orvtest::TraceCapture trace;
};

using AcsAxisTestPageTest = VendorAxisTestPageTest<acstest::AcsAxisTest, AcsCalls>;
using ApsAxisTestPageTest = VendorAxisTestPageTest<apstest::ApsAxisTest, ApsCalls>;

// The cases are plain member functions, and each vendor runs them through a TEST_F of its own, so
// a failure names the vendor. A new case needs one entry for each alias.
TEST_F(AcsAxisTestPageTest, RelMoveIsShownAndAFailedReadShowsZero) {
    RelMoveIsShownAndAFailedReadShowsZero();
}
TEST_F(ApsAxisTestPageTest, RelMoveIsShownAndAFailedReadShowsZero) {
    RelMoveIsShownAndAFailedReadShowsZero();
}
TEST_F(AcsAxisTestPageTest, JogRunsWhileHeldAndStopsSmoothly) {
    JogRunsWhileHeldAndStopsSmoothly();
}
TEST_F(ApsAxisTestPageTest, JogRunsWhileHeldAndStopsSmoothly) {
    JogRunsWhileHeldAndStopsSmoothly();
}
TEST_F(AcsAxisTestPageTest, StopDuringBackForthStartsNoFurtherLeg) {
    StopDuringBackForthStartsNoFurtherLeg();
}
TEST_F(ApsAxisTestPageTest, StopDuringBackForthStartsNoFurtherLeg) {
    StopDuringBackForthStartsNoFurtherLeg();
}
TEST_F(AcsAxisTestPageTest, DisableSwitchesTheDriveOff) {
    DisableSwitchesTheDriveOff();
}
TEST_F(ApsAxisTestPageTest, DisableSwitchesTheDriveOff) {
    DisableSwitchesTheDriveOff();
}

TEST_F(AcsAxisTestPageTest, HomeRunsTheVendorsHoming) {
    HomeRunsTheVendorsHoming();
}
TEST_F(ApsAxisTestPageTest, HomeRunsTheVendorsHoming) {
    HomeRunsTheVendorsHoming();
}
// An ASSERT in the shared function returns only from that function, so nothing should follow the
// call here.
TEST_F(AcsAxisTestPageTest, StopEndsAHomingTaskPromptly) {
    StopEndsAHomingTaskPromptly();
}
TEST_F(ApsAxisTestPageTest, StopEndsAHomingTaskPromptly) {
    StopEndsAHomingTaskPromptly();
}

}  // namespace
}  // namespace uitest
