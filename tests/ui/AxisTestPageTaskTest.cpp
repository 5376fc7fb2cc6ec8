// The background tasks of the axis test window: homing, relative move and back-and-forth on the
// global thread pool, how Stop and Disable end them, and the window's end while one runs.

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <cmath>
#include <future>
#include <limits>
#include <thread>

#include "tests/ui/AxisTestPageFixture.h"

namespace uitest {
namespace {

using orvtest::quoted;

const QString kArrived = QStringLiteral("Can Check Arrival");
const QString kRefused = QStringLiteral("Another Task Is Running");

class AxisTestPageTaskTest : public AxisTestPageTest {
protected:
    void waitTasks() { probe().waitForTasks(); }
    // Journal index of every entry that starts with strPrefix.
    std::vector<size_t> indicesOf(const std::string& strPrefix) const {
        std::vector<size_t> indices;
        const auto entries = axis.Journal()->Calls();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].rfind(strPrefix, 0) == 0) indices.push_back(i);
        }
        return indices;
    }
    // Starts back-and-forth between dPos1 and dPos2 at velocity 100 (ratio 0.5) and waits for
    // nLegs arrivals.
    void startBackForth(double dPos1, double dPos2, int nLegs) {
        setBox("doubleSpinBoxVel", 100.0);
        setBox("doubleSpinBoxPos1", dPos1);
        setBox("doubleSpinBoxPos2", dPos2);
        click("pushButtonBackForth");
        ASSERT_TRUE(trace.waitFor(kArrived, nLegs));
    }
    void expectNoFailureLine() {
        for (const QString& strLine : trace.lines())
            EXPECT_FALSE(strLine.contains(QLatin1String("Fail"))) << qPrintable(strLine);
    }
};

TEST_F(AxisTestPageTaskTest, HomeRunsOnAPoolThreadAndTracesItsResult) {
    for (const int nCode : {0, 42}) {
        trace.clear();
        axis.Script().SetResult("GoHome", nCode);
        click("pushButtonHome");
        const QString strExpected = nCode == 0 ? QStringLiteral("the Axis is Homing")
                                               : quoted("Axis Failed to Go Home, ErrorCode: 42");
        // Qt's wait runs a task still in the pool's queue on the waiting thread. Once the pool
        // has an idle thread (any earlier task in this process leaves one for half a minute), a
        // new task is queued for it, and waiting at once could take it onto this thread: let it
        // write its line first.
        ASSERT_TRUE(trace.waitFor(strExpected));
        waitTasks();
        EXPECT_EQ(trace.lines(), QStringList{strExpected});
        EXPECT_TRUE(probe().entryCanceled("Home")) << "a finished homing marks its entry";
    }
    size_t nHomings = 0;
    for (const auto& entry : axis.Journal()->Entries()) {
        if (entry.strCall != "GoHome") continue;
        ++nHomings;
        EXPECT_NE(entry.thread, std::this_thread::get_id());
    }
    EXPECT_EQ(nHomings, 2u);
}

TEST_F(AxisTestPageTaskTest, RelMoveMovesByTheBoxDistanceInPointToPointMode) {
    axis.SetPollsToArrive(3);
    ASSERT_EQ(axis.SetMoveMode(1), 0);
    setBox("RelMoveDis", -25.0);
    click("pushButtonRelMove");
    ASSERT_TRUE(trace.waitFor("Successfully start Relative Movement Smoothly"));
    EXPECT_EQ(axis.HardwareEncCounts(), -25.0) << "the line is written once the move has ended";
    EXPECT_EQ(calls("MoveRel -25"), 1u);
    int nMode = -1;
    ASSERT_EQ(axis.GetMoveMode(nMode), 0);
    EXPECT_EQ(nMode, 0);
    waitTasks();
    EXPECT_EQ(trace.lines().size(), 1);
    EXPECT_TRUE(probe().entryCanceled("RelMove"));
}

TEST_F(AxisTestPageTaskTest, FailedRelMoveWritesOnlyItsFailureLine) {
    axis.Script().SetResult("MoveRel", 42);
    click("pushButtonRelMove");
    waitTasks();
    EXPECT_EQ(trace.lines(), QStringList{quoted("Fail to start Relative Movement, ErrorCode: 42")});
}

// A locale that writes "250,5" must not turn the distance or a position into 0 or 250.
TEST_F(AxisTestPageTaskTest, DistanceAndPositionsAreTheBoxValuesWhateverTheLocale) {
    for (const char* pszName : {"RelMoveDis", "doubleSpinBoxPos1", "doubleSpinBoxPos2"}) {
        find<QDoubleSpinBox>(pszName)->setLocale(QLocale(QLocale::German));
    }
    setBox("doubleSpinBoxPos1", 1234.5);
    setBox("doubleSpinBoxPos2", -0.25);
    ASSERT_EQ(find<QDoubleSpinBox>("doubleSpinBoxPos1")->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(probe().pos1(), 1234.5);
    EXPECT_EQ(probe().pos2(), -0.25);

    setBox("RelMoveDis", 250.5);
    click("pushButtonRelMove");
    waitTasks();
    EXPECT_EQ(calls("MoveRel 250"), 1u);
}

TEST_F(AxisTestPageTaskTest, StopDuringBackForthStartsNoFurtherLegAndEmptiesTheMap) {
    axis.SetPollsToArrive(2);
    startBackForth(10.0, 20.0, 3);
    click("pushButtonStop");
    waitTasks();

    const auto moves = indicesOf("MoveAbs");
    const auto stops = indicesOf("Stop 1");
    ASSERT_GE(moves.size(), 3u);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_LT(moves.back(), stops.front()) << "no leg starts after Stop";
    EXPECT_EQ(calls("MoveAbs 10"), (moves.size() + 1) / 2);  // legs alternate, the first to 10
    EXPECT_TRUE(probe().taskKeys().isEmpty());
    expectNoFailureLine();
}

TEST_F(AxisTestPageTaskTest, DisableEndsBackForthAndKeepsTheCancelledEntry) {
    axis.SetPollsToArrive(2);
    startBackForth(10.0, 20.0, 2);
    ASSERT_EQ(axis.ServoOn(), 0);
    click("pushButtonDisable");
    waitTasks();
    const size_t nMoves = calls("MoveAbs");
    EXPECT_EQ(probe().taskKeys(), QStringList{"BackForth"});
    EXPECT_TRUE(probe().entryCanceled("BackForth"));
    EXPECT_FALSE(axis.IsServoOn());
    EXPECT_EQ(calls("MoveAbs"), nMoves);
    expectNoFailureLine();
}

TEST_F(AxisTestPageTaskTest, StandingAtBothPositionsEveryLegArrivesAtItsFirstCheck) {
    startBackForth(0.0, 0.0, 20);
    click("pushButtonStop");
    waitTasks();
    EXPECT_GE(calls("MoveAbs 0"), 20u) << "each leg starts a move";
}

TEST_F(AxisTestPageTaskTest, AFailedLegEndsTheTaskWithTheAxisCode) {
    struct Case {
        const char* pszWhat;
        double dPos2;
        bool bFirstLegFails;
        QStringList expected;
    };
    const Case cases[] = {
        {"first leg refused", 20.0, true, {quoted("Fail to Start ABS Move, ErrorCode: 42")}},
        {"second leg beyond the limit",
         5000.0,
         false,
         {kArrived, quoted("Fail to Start ABS Move, ErrorCode: 13")}},
    };
    setBox("doubleSpinBoxVel", 100.0);
    for (const Case& c : cases) {
        axis.Script().ClearResults();
        if (c.bFirstLegFails) axis.Script().SetResult("MoveAbs", 42);
        setBox("doubleSpinBoxPos1", 10.0);
        setBox("doubleSpinBoxPos2", c.dPos2);
        trace.clear();
        click("pushButtonBackForth");
        waitTasks();
        EXPECT_EQ(trace.lines(), c.expected) << c.pszWhat;
    }
}

TEST_F(AxisTestPageTaskTest, AnInvalidRatioMakesNoMove) {
    const double kInf = std::numeric_limits<double>::infinity();
    for (const double dMax : {0.0, -5.0, kInf, std::nan("")}) {
        record.MaximumVelocity = dMax;
        setBox("doubleSpinBoxVel", 100.0);
        setBox("doubleSpinBoxVel", 50.0);  // the handler runs with this maximum
        trace.clear();
        click("pushButtonBackForth");
        waitTasks();
        EXPECT_EQ(trace.lines(), QStringList{"Invalid Ratio, No Move"}) << dMax;
    }
    EXPECT_EQ(calls("MoveAbs"), 0u);
}

TEST_F(AxisTestPageTaskTest, AVelocityChangeTakesEffectAtTheNextLeg) {
    setBox("doubleSpinBoxVel", 100.0);  // ratio 0.5 of 200
    setBox("doubleSpinBoxPos1", 10.0);
    setBox("doubleSpinBoxPos2", 20.0);
    std::shared_ptr<orv::fake::Gate> pGate = axis.Script().Block("MoveAbs");
    click("pushButtonBackForth");
    ASSERT_TRUE(pGate->WaitEntered(1));  // the first leg's profile is set, its start held
    setBox("doubleSpinBoxVel", 50.0);    // ratio 0.25
    axis.Script().Unblock("MoveAbs");
    ASSERT_TRUE(trace.waitFor(kArrived, 2));
    click("pushButtonStop");
    waitTasks();

    const auto entries = axis.Journal()->Calls();
    std::vector<std::string> legVelocities;  // the velocity set last before each start
    std::string strLast;
    for (const std::string& strCall : entries) {
        if (strCall.rfind("SetVelocity", 0) == 0) strLast = strCall;
        if (strCall.rfind("MoveAbs", 0) == 0) legVelocities.push_back(strLast);
    }
    ASSERT_GE(legVelocities.size(), 2u);
    EXPECT_EQ(legVelocities[0], "SetVelocity 100");
    EXPECT_EQ(legVelocities[1], "SetVelocity 50");
}

TEST_F(AxisTestPageTaskTest, ATaskIsRefusedWhileAnotherRuns) {
    std::shared_ptr<orv::fake::Gate> pGate = axis.Script().Block("GoHome");
    click("pushButtonHome");
    ASSERT_TRUE(pGate->WaitEntered(1));
    click("pushButtonRelMove");
    click("pushButtonBackForth");
    click("pushButtonHome");
    EXPECT_EQ(trace.count(kRefused), 3);
    // Stop empties the map, but the homing still runs inside the axis: still refused.
    click("pushButtonStop");
    click("pushButtonRelMove");
    EXPECT_EQ(trace.count(kRefused), 4);
    EXPECT_EQ(calls("MoveRel"), 0u);
    EXPECT_EQ(calls("MoveAbs"), 0u);
    EXPECT_EQ(calls("GoHome"), 1u);

    axis.Script().Unblock("GoHome");
    waitTasks();
    click("pushButtonRelMove");
    waitTasks();
    EXPECT_EQ(calls("MoveRel"), 1u);
}

TEST_F(AxisTestPageTaskTest, HomeCancelledBeforeAPoolThreadTakesItNeverHomes) {
    QThreadPool* pPool = QThreadPool::globalInstance();
    const int nThreads = pPool->maxThreadCount();
    pPool->setMaxThreadCount(1);
    std::promise<void> unblock;
    std::shared_future<void> released = unblock.get_future().share();
    std::promise<void> occupied;
    QFuture<void> blocker = QtConcurrent::run([&occupied, released] {
        occupied.set_value();
        released.wait();
    });
    occupied.get_future().wait();

    click("pushButtonHome");  // queued behind the blocker
    click("pushButtonStop");
    click("pushButtonRelMove");  // a cancelled task that never ran does not refuse the next one
    unblock.set_value();
    blocker.waitForFinished();
    waitTasks();
    pPool->setMaxThreadCount(nThreads);

    EXPECT_EQ(calls("GoHome"), 0u);
    EXPECT_EQ(calls("MoveRel"), 1u);
    EXPECT_EQ(trace.lines(),
              QStringList({"Stop the Axis Immediately", "Successfully start Relative Movement Smoothly"}));
}

// Stop reaches the axis while its task waits inside it: the waiting operation ends as timed
// out (15), and the task with it.
TEST_F(AxisTestPageTaskTest, StopEndsTheHomingTaskWithTheTimeoutCode) {
    std::shared_ptr<orv::fake::Gate> pGate = axis.Script().Block("GoHome");
    click("pushButtonHome");
    ASSERT_TRUE(pGate->WaitEntered(1));
    click("pushButtonStop");
    pGate->Release();  // the simulated controller answers; the axis then sees the Stop
    waitTasks();
    EXPECT_EQ(trace.lines(),
              QStringList({"Stop the Axis Immediately", quoted("Axis Failed to Go Home, ErrorCode: 15")}));
    EXPECT_FALSE(axis.IsHomed());
}

// A relative move that never arrives, on a clock that creeps (1 us a reading): its wait ends
// long before the virtual time reaches the move's time-out, so it was Stop that ended it.
TEST_F(AxisTestPageTaskTest, StopEndsAWaitingRelativeMovePromptly) {
    ASSERT_TRUE(clock->setStepUs(1));
    axis.SetPollsToArrive(-1);
    const int64_t nStartUs = clock->peekUs();
    click("pushButtonRelMove");
    ASSERT_TRUE(orvtest::waitUntil([this] { return calls("MoveRel") == 1; }));
    click("pushButtonStop");
    waitTasks();
    EXPECT_EQ(trace.count(quoted("Fail to start Relative Movement, ErrorCode: 15")), 1);
    EXPECT_LT(clock->peekUs() - nStartUs, 30000 * 1000);  // the window's relative-move time-out
}

// Stop empties the map while the homing still blocks inside the axis; the window is then
// destroyed, and must wait for the task before its members go (ASan sees any later touch).
TEST_F(AxisTestPageTaskTest, DestroyingTheWindowWaitsForAHomingBlockedInTheAxis) {
    std::shared_ptr<orv::fake::Gate> pGate = axis.Script().Block("GoHome");
    click("pushButtonHome");
    ASSERT_TRUE(pGate->WaitEntered(1));
    click("pushButtonStop");
    ASSERT_TRUE(probe().taskKeys().isEmpty());

    std::atomic<bool> bDestroying{false};
    std::atomic<bool> bReleased{false};
    std::thread releaser([&] {
        while (!bDestroying) std::this_thread::yield();
        // Give the destructor a moment to reach its wait; correctness does not depend on it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        bReleased = true;
        pGate->Release();
    });
    bDestroying = true;
    page.reset();
    EXPECT_TRUE(bReleased) << "the destructor returned while the homing was still blocked";
    // The task's last line (Stop made the homing end as timed out) was written before the end.
    EXPECT_EQ(trace.count(quoted("Axis Failed to Go Home, ErrorCode: 15")), 1);
    releaser.join();
}

}  // namespace
}  // namespace uitest
