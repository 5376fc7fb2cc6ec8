// The commands of the axis test window that run on the GUI thread, and the trace line of each
// outcome.

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QToolButton>

#include <functional>

#include "tests/ui/AxisTestPageFixture.h"

namespace uitest {
namespace {

using orvtest::quoted;

// Presses the buttons and sets the velocity box of a shown window on a fake servo axis, then
// checks both sides: the lines in trace and the calls in the axis journal. A table covers the
// trace lines for success and for a scripted hardware failure; the single tests after it follow
// the calls and the axis state. The shown window may also refresh itself and journal its reads, so
// calls are counted by prefix, not in total.
class AxisTestPageCommandTest : public AxisTestPageTest {
protected:
    void SetUp() override {
        AxisTestPageTest::SetUp();
        page->show();
    }
};

struct CommandCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* pszWhat;
    const char* pszFailingCall;  // hardware call scripted to fail with 42, or null
    std::function<void(AxisTestPageCommandTest&)> act;
    // The whole list in order: an extra or misplaced line fails the case just as a missing one
    // does.
    QStringList expected;
};

class CommandTraceTest : public AxisTestPageCommandTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTraceTest, WritesTheTraceLinesOfItsOutcome) {
    const CommandCase& c = GetParam();
    // Gives the jogs a nonzero velocity and makes the later 50 of the Velocity cases a real change
    // of the box. With the record's maximum of 200 that change yields the ratio 50 / 200 = 0.25.
    setBox("doubleSpinBoxVel", 100.0);
    trace.clear();
    // Scripted only after the box was set, or the SetVelocity failure would already strike that
    // preparation.
    if (c.pszFailingCall != nullptr) axis.Script().SetResult(c.pszFailingCall, 42);
    c.act(*this);
    EXPECT_EQ(trace.lines(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, CommandTraceTest,
    ::testing::Values(
        CommandCase{
            "ClearOk", nullptr, [](auto& t) { t.click("pushButtonClrErr"); }, {"Clear the Axis Status"}},
        CommandCase{"ClearFails",
                    "ClearFault",
                    [](auto& t) { t.click("pushButtonClrErr"); },
                    {quoted("Fail to Clear the Axis, ErrorCode: 42")}},
        CommandCase{
            "StopOk", nullptr, [](auto& t) { t.click("pushButtonStop"); }, {"Stop the Axis Immediately"}},
        CommandCase{"StopFails",
                    "Stop",
                    [](auto& t) { t.click("pushButtonStop"); },
                    {quoted("Fail to Stop the Axis Immediately, ErrorCode: 42")}},
        CommandCase{
            "ServoOnOk", nullptr, [](auto& t) { t.click("pushButtonSvrOn"); }, {"The Axis is Enabled"}},
        CommandCase{"ServoOnFails",
                    "ServoOn",
                    [](auto& t) { t.click("pushButtonSvrOn"); },
                    {"Fail to Enable the Axis"}},
        CommandCase{
            "DisableOk", nullptr, [](auto& t) { t.click("pushButtonDisable"); }, {"Successfully Disable"}},
        CommandCase{"DisableFails",
                    "ServoOff",
                    [](auto& t) { t.click("pushButtonDisable"); },
                    {quoted("Disable Operation Code:42")}},
        CommandCase{"JogBackwardOk", nullptr, [](auto& t) { t.press("toolButtonMoveN"); }, {"Jog Backward"}},
        CommandCase{"JogBackwardFails",
                    "Jog",
                    [](auto& t) { t.press("toolButtonMoveN"); },
                    {"Fail to Jog BackWard", quoted("Error Code: 42")}},
        CommandCase{"JogForwardOk", nullptr, [](auto& t) { t.press("toolButtonMoveP"); }, {"Jog Forward"}},
        CommandCase{"JogForwardFails",
                    "Jog",
                    [](auto& t) { t.press("toolButtonMoveP"); },
                    {"Fail to Jog Forward", quoted("Error Code: 42")}},
        CommandCase{"JogReleaseOk",
                    nullptr,
                    [](auto& t) {
                        t.press("toolButtonMoveP");
                        // The press has written its own jog line; only the lines of the release
                        // are compared.
                        t.trace.clear();
                        t.release("toolButtonMoveP");
                    },
                    {"Successfully Stop Smoothly"}},
        CommandCase{"JogReleaseFails",
                    "Stop",
                    [](auto& t) {
                        t.press("toolButtonMoveN");
                        t.trace.clear();
                        t.release("toolButtonMoveN");
                    },
                    {quoted("Fail to Stop Smoothly, ErrorCode: 42")}},
        CommandCase{"VelocityOk",
                    nullptr,
                    [](auto& t) { t.setBox("doubleSpinBoxVel", 50.0); },
                    {quoted("The JOG VEL:50"), quoted("Set the Velocity:50"), quoted("Set the Ratio:0.25")}},
        CommandCase{"VelocityFails",
                    "SetVelocity",
                    [](auto& t) { t.setBox("doubleSpinBoxVel", 50.0); },
                    {quoted("The JOG VEL:50"), quoted("Fail to Set the Velocity, ErrorCode:42")}}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.pszWhat); });

TEST_F(AxisTestPageCommandTest, TraceLinesCarryTheirSourceFunction) {
    click("pushButtonClrErr");
    EXPECT_TRUE(trace.functionOf("Clear the Axis Status").contains(QLatin1String("AxisTestPage")))
        << qPrintable(trace.functionOf("Clear the Axis Status"));
}

TEST_F(AxisTestPageCommandTest, JogRunsAtTheBoxVelocityWhileHeldAndStopsSmoothlyOnRelease) {
    setBox("doubleSpinBoxVel", 100.0);
    press("toolButtonMoveN");
    // The journal holds the signed velocity, so a backward jog at 100 reads -100.
    EXPECT_EQ(calls("Jog -100"), 1u);
    // Starts at a value the check below rejects, so a mode that was never filled in cannot pass.
    int nMode = -1;
    ASSERT_EQ(axis.GetMoveMode(nMode), 0);
    EXPECT_EQ(nMode, 1);
    EXPECT_TRUE(axis.HardwareMoving());
    release("toolButtonMoveN");
    // The argument tells the stops apart: releasing a jog button sends 0, the smooth stop, while
    // the Stop button sends 1.
    EXPECT_EQ(calls("Stop 0"), 1u);
    EXPECT_FALSE(axis.HardwareMoving());

    press("toolButtonMoveP");
    EXPECT_EQ(calls("Jog 100"), 1u);
    release("toolButtonMoveP");
    EXPECT_EQ(calls("Stop 0"), 2u);
}

TEST_F(AxisTestPageCommandTest, ReleaseStopsTheAxisEvenWhenTheJogWasRefused) {
    setBox("doubleSpinBoxVel", 100.0);
    axis.Script().SetResult("Jog", 42);
    press("toolButtonMoveP");
    release("toolButtonMoveP");
    // The stop goes out although the press got error 42: the release does not depend on a jog
    // having begun.
    EXPECT_EQ(calls("Stop 0"), 1u);
}

// The box already shows 1, but the window takes its jog velocity from the box's change signal.
// Neither initPage nor setBox has run here, so the stored velocity is still 0.
TEST_F(AxisTestPageCommandTest, UntilTheVelocityChangesAJogCommandsZero) {
    press("toolButtonMoveP");
    EXPECT_EQ(calls("Jog 0"), 1u);
    release("toolButtonMoveP");
}

TEST_F(AxisTestPageCommandTest, ServoOnSwitchesLimitCheckingOnOnlyWhenTheDriveCameOn) {
    ASSERT_EQ(axis.ServoOff(), 0);  // clears software-limit checking
    axis.Script().SetResult("ServoOn", 42);
    click("pushButtonSvrOn");
    EXPECT_FALSE(axis.IsSoftLimitCheckOn());

    axis.Script().ClearResults();
    click("pushButtonSvrOn");
    EXPECT_TRUE(axis.IsServoOn());
    EXPECT_TRUE(axis.IsSoftLimitCheckOn());
}

TEST_F(AxisTestPageCommandTest, StopAndDisableReachTheAxis) {
    click("pushButtonStop");
    EXPECT_EQ(calls("Stop 1"), 1u);
    // The fixture leaves the drive off, so it is switched on first; otherwise the last check would
    // hold even if the button did nothing.
    ASSERT_EQ(axis.ServoOn(), 0);
    click("pushButtonDisable");
    EXPECT_FALSE(axis.IsServoOn());
}

}  // namespace
}  // namespace uitest
