// The axis test window on a GTS axis of the simulated card library: what each control does to the
// simulated axis, on the virtual clock.

#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>

#include <memory>
#include <vector>

#include "tests/gts/GtsAxisFixture.h"
#include "tests/ui/AxisTestPageFixture.h"

namespace uitest {
namespace {

namespace gtssim = orv::gtssim;

class GtsAxisTestPageTest : public gtstest::GtsAxisTest, public WindowDriver {
protected:
    void SetUp() override {
        record.HomingProcId = 1;  // the card's outside homing device does the search
        GtsAxisTest::SetUp();
        page = std::make_unique<AxisTestPage>(&axis);
    }
    // A homing device on the card that searches for searchMs and leaves the axis at pulse 800,
    // or never signals done.
    static void InstallHomingDevice(gtssim::HomingDevice::Script eScript) {
        gtssim::HomingDevice device;
        device.script = eScript;
        device.axis = gtstest::kAxisNo;
        device.searchMs = 300;
        device.homePos = 800;
        gtssim::setHomingDevice(0, device);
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

TEST_F(GtsAxisTestPageTest, AFailedCardReadShowsZero) {
    StartMove(1400.0);
    settle();
    page->updateAxisStatus();
    ASSERT_EQ(probe().positionText(), QStringLiteral("1400"));
    gtssim::faults().failAlways("GT_GetEncPos", GTS_ERR_COMMAND);
    page->updateAxisStatus();
    EXPECT_EQ(probe().positionText(), QStringLiteral("0"));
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

// The card's arrival test passes inside the tolerance while the axis still brakes, and the card
// refuses a new profile on a moving axis: each leg must end with the axis standing, or the next
// leg's start fails.
class GtsBackForthTest : public GtsAxisTestPageTest {
protected:
    void SetUp() override {
        record.PosCmdLimit = 30000.0;  // room for the 20000 leg
        GtsAxisTestPageTest::SetUp();
    }
    static std::vector<int64_t> legTargets() {
        std::vector<int64_t> targets;
        for (const auto& entry : gtssim::journal().calls("GT_SetPos")) targets.push_back(entry.integer(2));
        return targets;
    }
};

TEST_F(GtsBackForthTest, EveryLegRunsToItsEndBeforeTheNextStarts) {
    setBox("doubleSpinBoxVel", 20000.0);  // the axis's maximum: ratio 1
    ASSERT_EQ(probe().ratio(), 1.0);
    setBox("doubleSpinBoxPos1", 20000.0);
    setBox("doubleSpinBoxPos2", 0.0);
    click("pushButtonBackForth");
    // A refused leg ends the task: stop waiting for the third start then.
    ASSERT_TRUE(orvtest::waitUntil([this] {
        return gtssim::journal().count("GT_SetPos") >= 3 ||
               !trace.lines().filter(QLatin1String("Fail")).isEmpty();
    }));
    click("pushButtonStop");
    probe().waitForTasks();

    const std::vector<int64_t> targets = legTargets();
    ASSERT_GE(targets.size(), 3u);
    EXPECT_EQ(std::vector<int64_t>(targets.begin(), targets.begin() + 3),
              (std::vector<int64_t>{20000, 0, 20000}));
    EXPECT_GE(trace.count(QStringLiteral("Can Check Arrival")), 2);
    for (const QString& strLine : trace.lines())
        EXPECT_FALSE(strLine.contains(QLatin1String("Fail"))) << qPrintable(strLine);
}

TEST_F(GtsAxisTestPageTest, DisableSwitchesTheDriveOff) {
    click("pushButtonDisable");
    EXPECT_FALSE(State().servoOn);
    EXPECT_EQ(trace.lines(), QStringList{"Successfully Disable"});
    click("pushButtonSvrOn");
    EXPECT_TRUE(State().servoOn);
}

TEST_F(GtsAxisTestPageTest, HomeRunsTheCardsHomingProcedure) {
    InstallHomingDevice(gtssim::HomingDevice::Script::DoneAfter);
    StartMove(1400.0);
    settle();
    click("pushButtonHome");
    probe().waitForTasks();
    EXPECT_EQ(trace.lines(), QStringList{"the Axis is Homing"});
    EXPECT_TRUE(axis.IsHomed());
    EXPECT_EQ(State().encPos, 0.0);
    page->updateAxisStatus();
    EXPECT_EQ(find<QLabel>("labelHome")->styleSheet(), QStringLiteral("background-color: green"));
}

// A search that never ends: Stop ends the Home task at the homing's next poll, long before its
// 100 s time-out.
TEST_F(GtsAxisTestPageTest, StopEndsAHomingTaskPromptly) {
    InstallHomingDevice(gtssim::HomingDevice::Script::Never);
    const int64_t nStartUs = clock->peekUs();
    click("pushButtonHome");
    constexpr uint32_t kRequestBit = 1u << gtssim::kHomeRequestOutput;
    ASSERT_TRUE(orvtest::waitUntil(
        [] { return gtssim::homingSearches(0) > 0 && (gtssim::outputs(0) & kRequestBit) == 0; }));
    click("pushButtonStop");
    probe().waitForTasks();

    // The two lines come from two threads: the Stop's line follows its axis call, by which
    // time the task may have written its own.
    EXPECT_EQ(trace.lines().size(), 2);
    EXPECT_EQ(trace.count("Stop the Axis Immediately"), 1);
    EXPECT_EQ(trace.count(orvtest::quoted("Axis Failed to Go Home, ErrorCode: 15")), 1);
    EXPECT_LT(clock->peekUs() - nStartUs, 100000 * 1000);
    const auto entries = gtssim::journal().entries();
    size_t nStop = entries.size();
    size_t nPollsAfter = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].function == "GT_Stop" && entries[i].integer(2) == 1) nStop = i;
        if (i > nStop && entries[i].function == "GT_GetDi") ++nPollsAfter;
    }
    ASSERT_LT(nStop, entries.size());
    EXPECT_LE(nPollsAfter, 1u) << "at most the poll under way when Stop came";
    EXPECT_FALSE(axis.IsHomed());
}

}  // namespace
}  // namespace uitest
