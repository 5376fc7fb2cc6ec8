// The windows opened through the facade on the simulated GTS card, offscreen: each Show* creates
// its window once and fills and shows it on every call; destroying the facade with the windows
// open and a task driving an axis stops the task first and leaves every window unable to reach
// a released object, on the GUI thread whichever thread destroys the facade.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "UI/Diagnosis/AxesMapPage.h"
#include "UI/Diagnosis/IOMapPage.h"
#include "UI/Param/AxesParamPage.h"
#include "source/FacadeHooks.h"
#include "tests/facade/FacadeFixture.h"
#include "tests/support/SqlFixture.h"
#include "tests/ui/UiTestSupport.h"

namespace facadetest {
namespace {

constexpr int kGX = 1;  // GTS axis number of "GX"

// The forms of the facade's windows, and of the axis test windows.
const char* const kForms[] = {"AxesParamPage", "AxesMapPageClass", "IOMapPageClass",
                              "CoordTest",     "ExtIOMapPage",     "AxisTestPageClass"};

// The windows of the facade are top-level windows; the test windows of the axes are windows of
// their own too. Found by the form's object name.
std::vector<QWidget*> WindowsNamed(const char* szObjectName) {
    std::vector<QWidget*> vWindows;
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        if (pWidget->objectName() == QLatin1String(szObjectName)) vWindows.push_back(pWidget);
    }
    return vWindows;
}

QWidget* TestWindowOf(const std::string& strAxis) {
    for (QWidget* pWindow : WindowsNamed("AxisTestPageClass")) {
        auto* pBox = pWindow->findChild<QWidget*>(QStringLiteral("groupBoxAxis"));
        if (pBox && pBox->property("title").toString() == QString::fromStdString(strAxis)) return pWindow;
    }
    return nullptr;
}

// The text of the label that a table shows in a cell.
QString LabelIn(const QTableWidget* pTable, int nRow, int nCol) {
    const auto* pLabel = qobject_cast<const QLabel*>(pTable ? pTable->cellWidget(nRow, nCol) : nullptr);
    return pLabel ? pLabel->text() : QStringLiteral("<no label>");
}

QString ItemIn(const QTableWidget* pTable, int nRow, int nCol) {
    const QTableWidgetItem* pItem = pTable ? pTable->item(nRow, nCol) : nullptr;
    return pItem ? pItem->text() : QStringLiteral("<no item>");
}

// Every window of the facade and every test window, by its form.
std::vector<QWidget*> EveryWindow() {
    std::vector<QWidget*> vWindows;
    for (const char* szForm : kForms) {
        for (QWidget* pWindow : WindowsNamed(szForm)) vWindows.push_back(pWindow);
    }
    return vWindows;
}

// Names of the windows that are enabled, or whose own refresh timer runs.
std::vector<std::string> LiveWindows() {
    std::vector<std::string> vLive;
    for (QWidget* pWindow : EveryWindow()) {
        bool bTicking = false;
        for (QTimer* pTimer : pWindow->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
            bTicking = bTicking || pTimer->isActive();
        if (pWindow->isEnabled() || bTicking) vLive.push_back(pWindow->objectName().toStdString());
    }
    std::sort(vLive.begin(), vLive.end());  // Qt keeps the top-level windows unordered
    return vLive;
}

// Index of the first call of szFunction in the journal, its size when there is none.
size_t FirstCall(const std::vector<orv::sim::JournalEntry>& vEntries, const char* szFunction) {
    for (size_t i = 0; i < vEntries.size(); ++i) {
        if (vEntries[i].function == szFunction) return i;
    }
    return vEntries.size();
}

QStringList ItemsOf(const QComboBox* pCombo) {
    QStringList items;
    for (int i = 0; pCombo && i < pCombo->count(); ++i) items << pCombo->itemText(i);
    return items;
}

class FacadeWindowsTest : public FacadeTest {
protected:
    void SetUp() override {
        FacadeTest::SetUp();
        Config config;
        // GX homes through the card's outside home search.
        config.vServo = {{1, "GX", kGTS, 0, 0, "", 0, 1}, {2, "GY", kGTS, 0, 1}};
        config.vDio = {
            {1, "门禁", kGTS, 0, 0, true}, {2, "灯", kGTS, 0, 1, false}, {3, "料盒", kGTS, 0, 4, true, 4}};
        config.vAio = {{1, "压力", kGTS, 0, 1, false}};
        config.vCoord = {{1, "BondHeadXY", kGTS, 0, {"GX", "GY"}}};
        WriteDatabases(config);
        // A module for the parameter window to list the axes under, and a value of GY's own.
        orvtest::createDatabase("D:/Config/db/AxisConfiguration.db",
                                "INSERT INTO ModuleTypes (ID, ModuleName) VALUES (4, '键合头');"
                                "UPDATE ServoAxes SET ModuleType = 4;"
                                "UPDATE ServoAxes SET Kp = 12.5 WHERE Name = 'GY';");
        InstallGtsCard(0);
        motion = std::make_unique<OrvMotion>();
        motion->Init();
    }
    void TearDown() override {
        motion.reset();
        orv::facade::SetWindowHandOverWaitMs(-1);
        // The facade never deletes its windows; the test does, so that each test starts bare.
        // Guarded: deleting one window may delete others of the list (Qt's own popups among them).
        std::vector<QPointer<QWidget>> vWindows;
        for (QWidget* pWindow : QApplication::topLevelWidgets()) vWindows.emplace_back(pWindow);
        for (const QPointer<QWidget>& pWindow : vWindows) {
            if (pWindow && pWindow->parentWidget() == nullptr) delete pWindow.data();
        }
    }

    // Destroys the facade on a thread of its own while this, the GUI thread, serves its events.
    void DestroyOffTheGuiThread() {
        QEventLoop loop;
        std::thread destroyer([&] {
            motion.reset();
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        });
        loop.exec();
        destroyer.join();
    }

    void ShowEveryWindow() {
        ASSERT_TRUE(motion->ShowParaPage());
        ASSERT_TRUE(motion->ShowAdjustPage());
        ASSERT_TRUE(motion->ShowIOMap());
        ASSERT_TRUE(motion->ShowCoordPage());
        ASSERT_TRUE(motion->ShowExtIOMapPage());
        ASSERT_TRUE(motion->ShowAxisTestPage("GX"));
    }

    // From GX's test window: servo on, then a back-and-forth move between +-90000 at a twentieth
    // of the maximum velocity, which runs until it is cancelled.
    void StartBackAndForthOnGX() {
        QWidget* pTestWindow = TestWindowOf("GX");
        ASSERT_NE(pTestWindow, nullptr);
        QTest::mouseClick(pTestWindow->findChild<QAbstractButton*>("pushButtonSvrOn"), Qt::LeftButton);
        pTestWindow->findChild<QDoubleSpinBox*>("doubleSpinBoxVel")->setValue(2500.0);  // ratio 0.05
        pTestWindow->findChild<QDoubleSpinBox*>("doubleSpinBoxPos1")->setValue(90000.0);
        pTestWindow->findChild<QDoubleSpinBox*>("doubleSpinBoxPos2")->setValue(-90000.0);
        QTest::mousePress(pTestWindow->findChild<QAbstractButton*>("pushButtonBackForth"), Qt::LeftButton);
        ASSERT_TRUE(orvtest::waitUntil([] { return gtssim::axisState(0, kGX).moving; }));
    }

    // The driven axis was stopped at once, and the leg it stopped was the last one started.
    static void ExpectTheDrivenAxisStoppedAtOnce() {
        const std::vector<orv::sim::JournalEntry> vEntries = gtssim::journal().entries();
        const size_t nStop = FirstCall(vEntries, "GT_Stop");
        ASSERT_LT(nStop, vEntries.size()) << "the driven axis is stopped";
        EXPECT_EQ(vEntries[nStop].integer(2), 1) << "at once";
        for (size_t i = nStop; i < vEntries.size(); ++i) EXPECT_NE(vEntries[i].function, "GT_SetPos");
    }

    // The card calls that one refresh tick of every window makes: none once they are detached.
    static size_t CallsOfATickOfEveryWindow() {
        const size_t nBefore = gtssim::journal().count();
        for (QWidget* pWindow : EveryWindow()) orvtest::tickRefresh(*pWindow);
        return gtssim::journal().count() - nBefore;
    }

    std::unique_ptr<OrvMotion> motion;
    WindowDetachLog detaches;
};

TEST_F(FacadeWindowsTest, EachWindowIsCreatedOnceAndFilledOnEveryCall) {
    EXPECT_EQ(motion->getAxesParaPage(), nullptr);
    EXPECT_EQ(motion->getMapPage(), nullptr);
    EXPECT_EQ(motion->getIOPage(), nullptr);

    for (int nCall = 0; nCall < 2; ++nCall) {
        ShowEveryWindow();
        for (const char* szForm : kForms) {
            if (szForm == std::string("AxisTestPageClass")) continue;
            const std::vector<QWidget*> vWindows = WindowsNamed(szForm);
            ASSERT_EQ(vWindows.size(), 1u) << szForm;
            EXPECT_TRUE(vWindows[0]->isVisible()) << szForm;
            EXPECT_EQ(vWindows[0]->parentWidget(), nullptr) << szForm;
        }
    }
    EXPECT_EQ(WindowsNamed("AxisTestPageClass").size(), 2u) << "one test window per axis";
    EXPECT_EQ(static_cast<QWidget*>(motion->getAxesParaPage()), WindowsNamed("AxesParamPage")[0]);
    EXPECT_EQ(static_cast<QWidget*>(motion->getMapPage()), WindowsNamed("AxesMapPageClass")[0]);
    EXPECT_EQ(static_cast<QWidget*>(motion->getIOPage()), WindowsNamed("IOMapPageClass")[0]);

    // The fills: one row per axis and per point, however often they ran.
    EXPECT_EQ(WindowsNamed("AxesMapPageClass")[0]->findChild<QTableWidget*>("tableWidget")->rowCount(), 2);
    EXPECT_EQ(WindowsNamed("IOMapPageClass")[0]->findChild<QTableWidget*>("tableWidgetGpis")->rowCount(), 1);
    EXPECT_EQ(WindowsNamed("IOMapPageClass")[0]->findChild<QTableWidget*>("tableWidgetGpos")->rowCount(), 1);
    // The digital IO window read the card in its fill.
    EXPECT_GE(gtssim::journal().count("GT_GetDi"), 1u);
}

// What the windows show is what the databases hold: the facade read the configuration from
// SQLite and handed its objects to the windows.
TEST_F(FacadeWindowsTest, WindowsShowTheConfigurationReadFromTheDatabases) {
    ShowEveryWindow();

    const auto* pAxes = WindowsNamed("AxesMapPageClass")[0]->findChild<QTableWidget*>("tableWidget");
    ASSERT_NE(pAxes, nullptr);
    ASSERT_EQ(pAxes->rowCount(), 2);
    const QStringList axisRows[] = {{"GX", "GTS", "0", "0"}, {"GY", "GTS", "0", "1"}};
    for (int nRow = 0; nRow < 2; ++nRow) {
        for (int nCol = 0; nCol < 4; ++nCol)
            EXPECT_EQ(LabelIn(pAxes, nRow, nCol), axisRows[nRow][nCol]) << nRow;
    }
    ASSERT_NE(TestWindowOf("GX"), nullptr);
    ASSERT_NE(TestWindowOf("GY"), nullptr);

    // Name, card number, card type and bit of each digital point.
    QWidget* pIOMap = WindowsNamed("IOMapPageClass")[0];
    const auto* pInputs = pIOMap->findChild<QTableWidget*>("tableWidgetGpis");
    const auto* pOutputs = pIOMap->findChild<QTableWidget*>("tableWidgetGpos");
    const QStringList inputRow = {"门禁", "0", "0", "0"};
    const QStringList outputRow = {"灯", "0", "0", "1"};
    for (int nCol = 0; nCol < 4; ++nCol) {
        EXPECT_EQ(LabelIn(pInputs, 0, nCol), inputRow[nCol]) << nCol;
        EXPECT_EQ(LabelIn(pOutputs, 0, nCol), outputRow[nCol]) << nCol;
    }

    // The extended points by name: the multi-bit input, and the analog output once that list is
    // chosen.
    QWidget* pExtIO = WindowsNamed("ExtIOMapPage")[0];
    EXPECT_EQ(ItemsOf(pExtIO->findChild<QComboBox*>("SelectDigitS")), QStringList{"料盒"});
    QTest::mouseClick(pExtIO->findChild<QRadioButton*>("AISwBtn"), Qt::LeftButton);
    EXPECT_EQ(ItemsOf(pExtIO->findChild<QComboBox*>("AISelect")), QStringList{"压力"});

    // The parameter window: the module with its axes, and GY's page with its record's values.
    auto* pTree = WindowsNamed("AxesParamPage")[0]->findChild<QTreeWidget*>("treeWidgetAxis");
    ASSERT_NE(pTree, nullptr);
    ASSERT_EQ(pTree->topLevelItemCount(), 1);
    QTreeWidgetItem* pModule = pTree->topLevelItem(0);
    EXPECT_EQ(pModule->text(0), QStringLiteral("键合头"));
    ASSERT_EQ(pModule->childCount(), 2);
    EXPECT_EQ(pModule->child(0)->text(0), QStringLiteral("GX"));
    EXPECT_EQ(pModule->child(1)->text(0), QStringLiteral("GY"));
    pTree->expandAll();
    QTest::mouseClick(pTree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pTree->visualItemRect(pModule->child(1)).center());
    const auto vPages = WindowsNamed("AxesParamPage")[0]
                            ->findChild<QWidget*>("scrollAreaWidget")
                            ->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(vPages.size(), 1);
    const auto* pParams = vPages.first()->findChild<QTableWidget*>("tableWidgetAxisPara");
    ASSERT_NE(pParams, nullptr);
    const struct {
        int nRow;
        const char* szValue;
    } values[] = {
        {0, "GY"}, {1, "2"},        {2, "0"},      {3, "0"},     {4, "1"},
        {48, "5"}, {66, "-100000"}, {74, "50000"}, {83, "12.5"},
    };
    for (const auto& value : values) EXPECT_EQ(ItemIn(pParams, value.nRow, 1), value.szValue) << value.nRow;
}

TEST_F(FacadeWindowsTest, AxisTestWindowByName) {
    EXPECT_TRUE(motion->ShowAxisTestPage("GY"));
    ASSERT_NE(TestWindowOf("GY"), nullptr);
    EXPECT_TRUE(TestWindowOf("GY")->isVisible());
    EXPECT_FALSE(TestWindowOf("GX")->isVisible());

    // An unknown name, or one that differs in case, still fills the axis table: its window exists.
    const auto* pMapPage = motion->getMapPage();
    EXPECT_FALSE(motion->ShowAxisTestPage("gy"));
    EXPECT_FALSE(motion->ShowAxisTestPage("Z"));
    EXPECT_EQ(motion->getMapPage(), pMapPage);
    EXPECT_EQ(WindowsNamed("AxisTestPageClass").size(), 2u);
    EXPECT_FALSE(static_cast<const QWidget*>(pMapPage)->isVisible()) << "only the test window was shown";
}

TEST_F(FacadeWindowsTest, ShowOffTheGuiThreadCreatesNoWindow) {
    bool bShown = true;
    std::thread([&] { bShown = motion->ShowIOMap() || motion->ShowAxisTestPage("GX"); }).join();
    EXPECT_FALSE(bShown);
    EXPECT_EQ(motion->getIOPage(), nullptr);
    EXPECT_EQ(motion->getMapPage(), nullptr);
    EXPECT_EQ(LogLinesWith("Not On the GUI Thread").size(), 2u);
}

// A back-and-forth move runs on GX from its test window when the facade is destroyed: the task is
// cancelled and the axis stopped at once before anything is released; afterwards no tick and no
// click of any window, even re-enabled, reaches the card.
TEST_F(FacadeWindowsTest, ShutdownStopsTheWindowTaskAndLeavesTheWindowsInert) {
    ShowEveryWindow();
    StartBackAndForthOnGX();

    motion.reset();

    ExpectTheDrivenAxisStoppedAtOnce();
    const std::vector<orv::sim::JournalEntry> vEntries = gtssim::journal().entries();
    size_t nClose = vEntries.size();  // the last one: opening a card closes it first
    for (size_t i = 0; i < vEntries.size(); ++i) {
        if (vEntries[i].function == "GT_Close") nClose = i;
    }
    EXPECT_LT(FirstCall(vEntries, "GT_Stop"), nClose);
    ASSERT_EQ(nClose, vEntries.size() - 1) << "the card's close is the last call";

    const size_t nCalls = gtssim::journal().count();
    const std::vector<QWidget*> vWindows = EveryWindow();
    ASSERT_EQ(vWindows.size(), 7u);
    for (QWidget* pWindow : vWindows) {
        EXPECT_FALSE(pWindow->isEnabled()) << pWindow->objectName().toStdString();
        pWindow->setEnabled(true);
    }
    for (QWidget* pWindow : vWindows) {
        for (QAbstractButton* pButton : pWindow->findChildren<QAbstractButton*>()) {
            QTest::mouseClick(pButton, Qt::LeftButton);
        }
    }
    // Past several refresh periods of every window.
    QTest::qWait(900);
    EXPECT_EQ(gtssim::journal().count(), nCalls);
}

// A thread of the host destroys the facade while the GUI thread runs its event loop: the windows
// are detached on the GUI thread, the task stopped, before the destroying thread releases anything.
TEST_F(FacadeWindowsTest, ShutdownOffTheGuiThreadDetachesTheWindowsOnTheGuiThread) {
    ShowEveryWindow();
    StartBackAndForthOnGX();
    // Served however slowly this machine schedules the GUI thread.
    orv::facade::SetWindowHandOverWaitMs(std::numeric_limits<int>::max());

    DestroyOffTheGuiThread();

    const std::vector<WindowDetachLog::Entry> vDetaches = detaches.entries();
    ASSERT_EQ(vDetaches.size(), 1u);
    EXPECT_EQ(vDetaches[0].thread, std::this_thread::get_id());
    EXPECT_EQ(vDetaches[0].nReleasedBefore, 0u);
    EXPECT_THAT(releases.lists(), ::testing::ElementsAre("Coord", "DI", "DO", "AO", "DIS", "Axis", "Card"));
    ExpectTheDrivenAxisStoppedAtOnce();
    EXPECT_FALSE(gtssim::isOpen(0));

    EXPECT_THAT(LiveWindows(), ::testing::IsEmpty());
    EXPECT_EQ(CallsOfATickOfEveryWindow(), 0u);
    EXPECT_TRUE(LogLinesWith("Objects Kept").empty());
}

// The destroying thread waits for the detaching to end, not only for the GUI thread to take it up:
// a detaching that takes a while sees nothing released by the time it is done.
TEST_F(FacadeWindowsTest, ShutdownOffTheGuiThreadWaitsUntilTheDetachingHasEnded) {
    ShowEveryWindow();
    orv::facade::SetWindowHandOverWaitMs(std::numeric_limits<int>::max());
    detaches.blockEachFor(std::chrono::milliseconds(100));

    DestroyOffTheGuiThread();

    const std::vector<WindowDetachLog::Entry> vDetaches = detaches.entries();
    ASSERT_EQ(vDetaches.size(), 1u);
    EXPECT_EQ(vDetaches[0].thread, std::this_thread::get_id());
    EXPECT_EQ(vDetaches[0].nReleasedAfter, 0u) << "released while the windows were being detached";
    EXPECT_THAT(releases.lists(), ::testing::ElementsAre("Coord", "DI", "DO", "AO", "DIS", "Axis", "Card"));
}

// GX's test window homes it on a search that never ends when the facade is destroyed: the
// shutdown's first card call stops GX at once, before the axis table is detached (which waits for
// the task), and the task ends at the poll that the stop finds it in, long before its time-out.
TEST_F(FacadeWindowsTest, ShutdownStopsTheAxisOfAHomingTaskFirst) {
    gtssim::HomingDevice device;
    device.script = gtssim::HomingDevice::Script::Never;
    gtssim::setHomingDevice(0, device);
    // Each poll of the search is held until an immediate stop came, so that the virtual clock
    // cannot run the homing to its time-out meanwhile; a stop that never comes is waited for 5 s.
    // Shared with the hooks: a task may still be held in one when the test ends.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool bPolling = false;
        bool bStopped = false;
    };
    const auto pGate = std::make_shared<Gate>();
    const std::thread::id guiThread = std::this_thread::get_id();
    gtssim::setAfterCall("GT_GetDi", [pGate, guiThread] {
        constexpr uint32_t kRequestBit = 1u << gtssim::kHomeRequestOutput;
        const bool bSearching = gtssim::homingSearches(0) > 0 && (gtssim::outputs(0) & kRequestBit) == 0;
        if (std::this_thread::get_id() == guiThread || !bSearching) return;
        std::unique_lock<std::mutex> lock(pGate->mutex);
        pGate->bPolling = true;
        pGate->changed.notify_all();
        pGate->changed.wait_for(lock, std::chrono::seconds(5), [&] { return pGate->bStopped; });
        pGate->bStopped = true;  // from now on the polls run free
    });
    gtssim::setAfterCall("GT_Stop", [pGate] {
        const auto stop = gtssim::journal().last("GT_Stop");
        if (!stop || stop->integer(2) != 1) return;
        std::lock_guard<std::mutex> lock(pGate->mutex);
        pGate->bStopped = true;
        pGate->changed.notify_all();
    });

    ASSERT_TRUE(motion->ShowAxisTestPage("GX"));
    QWidget* pTestWindow = TestWindowOf("GX");
    ASSERT_NE(pTestWindow, nullptr);
    QTest::mouseClick(pTestWindow->findChild<QAbstractButton*>("pushButtonSvrOn"), Qt::LeftButton);
    QTest::mouseClick(pTestWindow->findChild<QAbstractButton*>("pushButtonHome"), Qt::LeftButton);
    ASSERT_TRUE(orvtest::waitUntil([&] {
        std::lock_guard<std::mutex> lock(pGate->mutex);
        return pGate->bPolling;
    }));
    gtssim::journal().clear();

    motion.reset();

    const std::vector<orv::sim::JournalEntry> vEntries = gtssim::journal().entries();
    gtssim::setAfterCall("GT_GetDi", {});
    gtssim::setAfterCall("GT_Stop", {});
    ASSERT_FALSE(vEntries.empty());
    EXPECT_EQ(vEntries[0].text(), "GT_Stop(0, 1, 1) = 0") << "the shutdown's first card call";
    std::vector<std::string> vTaskCalls;
    for (const orv::sim::JournalEntry& entry : vEntries) {
        if (entry.thread != guiThread) vTaskCalls.push_back(entry.text());
    }
    // No further poll: the request goes back to idle and the task ends.
    EXPECT_THAT(vTaskCalls, ::testing::ElementsAre("GT_SetDoBit(0, 12, 9, 1) = 0"));
    EXPECT_EQ(gtssim::homingSearches(0), 1);
}

// The GUI thread joins the thread that destroys the facade, so it serves no event meanwhile: the
// destroying thread stops the task and then leaves the windows and the objects as they are; the
// windows are detached once the GUI thread serves its events again, and the objects stay.
TEST_F(FacadeWindowsTest, ShutdownOffABlockedGuiThreadStopsTheTaskAndKeepsTheObjects) {
    ShowEveryWindow();
    StartBackAndForthOnGX();
    OrvAxis* pGX = motion->getSingleAxis("GX");
    const std::vector<std::string> vLive = LiveWindows();
    ASSERT_EQ(vLive.size(), 7u);
    orv::facade::SetWindowHandOverWaitMs(1);  // any wait: this thread is blocked in the join

    std::thread([&] { motion.reset(); }).join();

    EXPECT_EQ(LogLinesWith("Exit: The GUI Thread Did Not Detach the Windows, Objects Kept").size(), 1u);
    ExpectTheDrivenAxisStoppedAtOnce();
    EXPECT_THAT(releases.entries(), ::testing::IsEmpty());
    EXPECT_THAT(detaches.entries(), ::testing::IsEmpty());
    // No widget was touched from the destroying thread, and the windows still read the objects,
    // which stay, the card open.
    EXPECT_EQ(LiveWindows(), vLive);
    EXPECT_GT(CallsOfATickOfEveryWindow(), 0u);
    EXPECT_TRUE(gtssim::isOpen(0));
    double dPos = 0.0;
    EXPECT_EQ(pGX->GetEncPos(dPos), 0);

    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);

    const std::vector<WindowDetachLog::Entry> vDetaches = detaches.entries();
    ASSERT_EQ(vDetaches.size(), 1u);
    EXPECT_EQ(vDetaches[0].thread, std::this_thread::get_id());
    EXPECT_THAT(LiveWindows(), ::testing::IsEmpty());
    EXPECT_EQ(CallsOfATickOfEveryWindow(), 0u);
    EXPECT_THAT(releases.entries(), ::testing::IsEmpty());
    EXPECT_TRUE(gtssim::isOpen(0));
}

}  // namespace
}  // namespace facadetest
