// The axis test window on a GTS axis of the simulated card library: what each control does to the
// simulated axis, on the virtual clock.

#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

#include "tests/gts/GtsAxisFixture.h"
#include "tests/ui/AxisTestPageFixture.h"

namespace uitest {
namespace {

namespace gtssim = orv::gtssim;

class GtsAxisTestPageTest : public gtstest::GtsAxisTest, public WindowDriver {
protected:
    void SetUp() override {
        GtsAxisTest::SetUp();
        page = std::make_unique<AxisTestPage>(&axis);
    }
    void TearDown() override { page.reset(); }

    // Lets simulated motion run on the virtual clock until the axis stands.
    void settle() {
        for (int i = 0; i < 100000 && State().moving; ++i) clock->advanceMs(1);
        ASSERT_FALSE(State().moving);
    }

    orvtest::TraceCapture trace;
};

TEST_F(GtsAxisTestPageTest, RefreshReadsTheCardOnlyWhileShown) {
    QTimer* pTimer = page->findChild<QTimer*>();
    ASSERT_NE(pTimer, nullptr);
    QSignalSpy spy(pTimer, &QTimer::timeout);
    while (spy.count() < 3) ASSERT_TRUE(spy.wait(20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(gtssim::journal().count("GT_GetEncPos"), 0u);

    page->show();
    spy.clear();
    while (spy.count() < 2) ASSERT_TRUE(spy.wait(20000));
    QCoreApplication::processEvents();
    EXPECT_GE(gtssim::journal().count("GT_GetEncPos"), 1u);
}

TEST_F(GtsAxisTestPageTest, DisplayAndLampsShowTheSimulatedAxis) {
    StartMove(1400.0);
    settle();
    page->initPage();
    EXPECT_EQ(probe().positionText(), QStringLiteral("1400"));
    EXPECT_EQ(probe().torqueText(), QStringLiteral("0"));
    EXPECT_EQ(find<QLabel>("labelHome")->styleSheet(), QStringLiteral("background-color: green"));
    EXPECT_EQ(find<QLabel>("labelSvrOn")->styleSheet(), QStringLiteral("background-color: green"));
    EXPECT_EQ(find<QLabel>("labelLimitP")->styleSheet(), QStringLiteral("background-color: red"));
    // The preset velocity, 20000 pulses/s, reaches the card as 20 pulses/ms.
    EXPECT_EQ(find<QDoubleSpinBox>("doubleSpinBoxVel")->value(), 20000.0);
    EXPECT_EQ(State().vel, 20.0);
    EXPECT_EQ(probe().ratio(), 1.0);
}

TEST_F(GtsAxisTestPageTest, JogRunsTheAxisWhileHeldAndStopsItSmoothly) {
    click("pushButtonSvrOn");  // jogging needs software-limit checking on
    setBox("doubleSpinBoxVel", 5000.0);
    press("toolButtonMoveP");
    EXPECT_EQ(trace.lines().value(trace.lines().size() - 1), QStringLiteral("Jog Forward"));
    clock->advanceMs(200);
    EXPECT_TRUE(State().moving);
    EXPECT_GT(State().prfPos, 0.0);
    release("toolButtonMoveP");
    ASSERT_TRUE(gtssim::journal().last("GT_Stop").has_value());
    EXPECT_EQ(gtssim::journal().last("GT_Stop")->integer(2), 0) << "smooth stop";
    settle();
}

TEST_F(GtsAxisTestPageTest, RelMoveStartsAMoveByTheDistance) {
    StartMove(1000.0);
    settle();
    setBox("RelMoveDis", -400.0);
    click("pushButtonSvrOn");
    click("pushButtonRelMove");
    ASSERT_TRUE(trace.waitFor("Successfully start Relative Movement Smoothly"));
    probe().waitForTasks();
    EXPECT_EQ(State().target, 600);
    settle();
    EXPECT_EQ(State().encPos, 600.0);
}

// A slow first leg (the smallest ratio the GTS axis takes, over most of the travel), stopped
// while it runs: the axis halts at once and no further leg starts.
TEST_F(GtsAxisTestPageTest, StopDuringBackForthHaltsTheLegAndStartsNoOther) {
    setBox("doubleSpinBoxVel", 1000.0);  // ratio 0.05
    setBox("doubleSpinBoxPos1", 9900.0);
    setBox("doubleSpinBoxPos2", -9900.0);
    click("pushButtonBackForth");
    trace.clear();
    ASSERT_TRUE(orvtest::waitUntil([this] { return State().moving; }));
    click("pushButtonStop");
    probe().waitForTasks();
    settle();

    const auto stop = gtssim::journal().last("GT_Stop");
    const auto lastStart = gtssim::journal().last("GT_SetPos");
    ASSERT_TRUE(stop && lastStart);
    EXPECT_EQ(stop->integer(2), 1) << "immediate stop";
    EXPECT_LT(lastStart->seq, stop->seq) << "no leg after Stop";
    EXPECT_EQ(lastStart->integer(2), 9900);
    EXPECT_LT(State().prfPos, 9900.0);
    EXPECT_TRUE(probe().taskKeys().isEmpty());
    EXPECT_EQ(trace.lines(), QStringList{"Stop the Axis Immediately"});
}

TEST_F(GtsAxisTestPageTest, DisableSwitchesTheDriveOff) {
    click("pushButtonDisable");
    EXPECT_FALSE(State().servoOn);
    EXPECT_EQ(trace.lines(), QStringList{"Successfully Disable"});
    click("pushButtonSvrOn");
    EXPECT_TRUE(State().servoOn);
}

// GTS homing is the back-end's: whatever it answers, the task ends with one trace line.
TEST_F(GtsAxisTestPageTest, HomeTaskEndsWithItsTraceLine) {
    click("pushButtonHome");
    probe().waitForTasks();
    ASSERT_EQ(trace.lines().size(), 1);
    const QString strLine = trace.lines().front();
    EXPECT_TRUE(strLine == QLatin1String("the Axis is Homing") ||
                strLine.startsWith(QLatin1String("\"Axis Failed to Go Home, ErrorCode: ")))
        << qPrintable(strLine);
}

}  // namespace
}  // namespace uitest
