// The windows opened through the facade on the simulated GTS card, offscreen: each Show* creates
// its window once and fills and shows it on every call; destroying the facade with the windows
// open and a task driving an axis stops the task first and leaves every window unable to reach
// a released object.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "UI/Diagnosis/AxesMapPage.h"
#include "UI/Diagnosis/IOMapPage.h"
#include "UI/Param/AxesParamPage.h"
#include "tests/facade/FacadeFixture.h"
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

class FacadeWindowsTest : public FacadeTest {
protected:
    void SetUp() override {
        FacadeTest::SetUp();
        Config config;
        config.vServo = {{1, "GX", kGTS, 0, 0}, {2, "GY", kGTS, 0, 1}};
        config.vDio = {
            {1, "门禁", kGTS, 0, 0, true}, {2, "灯", kGTS, 0, 1, false}, {3, "料盒", kGTS, 0, 4, true, 4}};
        config.vAio = {{1, "压力", kGTS, 0, 1, false}};
        config.vCoord = {{1, "BondHeadXY", kGTS, 0, {"GX", "GY"}}};
        WriteDatabases(config);
        InstallGtsCard(0);
        motion = std::make_unique<OrvMotion>();
        motion->Init();
    }
    void TearDown() override {
        motion.reset();
        // The facade never deletes its windows; the test does, so that each test starts bare.
        // Guarded: deleting one window may delete others of the list (Qt's own popups among them).
        std::vector<QPointer<QWidget>> vWindows;
        for (QWidget* pWindow : QApplication::topLevelWidgets()) vWindows.emplace_back(pWindow);
        for (const QPointer<QWidget>& pWindow : vWindows) {
            if (pWindow && pWindow->parentWidget() == nullptr) delete pWindow.data();
        }
    }

    void ShowEveryWindow() {
        ASSERT_TRUE(motion->ShowParaPage());
        ASSERT_TRUE(motion->ShowAdjustPage());
        ASSERT_TRUE(motion->ShowIOMap());
        ASSERT_TRUE(motion->ShowCoordPage());
        ASSERT_TRUE(motion->ShowExtIOMapPage());
        ASSERT_TRUE(motion->ShowAxisTestPage("GX"));
    }

    std::unique_ptr<OrvMotion> motion;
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
    QWidget* pTestWindow = TestWindowOf("GX");
    ASSERT_NE(pTestWindow, nullptr);
    QTest::mouseClick(pTestWindow->findChild<QAbstractButton*>("pushButtonSvrOn"), Qt::LeftButton);
    pTestWindow->findChild<QDoubleSpinBox*>("doubleSpinBoxVel")->setValue(2500.0);  // ratio 0.05
    pTestWindow->findChild<QDoubleSpinBox*>("doubleSpinBoxPos1")->setValue(90000.0);
    pTestWindow->findChild<QDoubleSpinBox*>("doubleSpinBoxPos2")->setValue(-90000.0);
    QTest::mousePress(pTestWindow->findChild<QAbstractButton*>("pushButtonBackForth"), Qt::LeftButton);
    ASSERT_TRUE(orvtest::waitUntil([] { return gtssim::axisState(0, kGX).moving; }));

    motion.reset();

    const std::vector<orv::sim::JournalEntry> vEntries = gtssim::journal().entries();
    size_t nStop = vEntries.size();
    size_t nClose = vEntries.size();
    for (size_t i = 0; i < vEntries.size(); ++i) {
        if (vEntries[i].function == "GT_Stop" && nStop == vEntries.size()) nStop = i;
        if (vEntries[i].function == "GT_Close") nClose = i;
    }
    ASSERT_LT(nStop, vEntries.size()) << "the driven axis is stopped";
    EXPECT_EQ(vEntries[nStop].integer(2), 1) << "at once";
    EXPECT_LT(nStop, nClose);
    // The stopped leg was the last one started.
    for (size_t i = nStop; i < vEntries.size(); ++i) EXPECT_NE(vEntries[i].function, "GT_SetPos");
    ASSERT_EQ(nClose, vEntries.size() - 1) << "the card's close is the last call";

    const size_t nCalls = gtssim::journal().count();
    std::vector<QWidget*> vWindows;
    for (const char* szForm : kForms) {
        for (QWidget* pWindow : WindowsNamed(szForm)) vWindows.push_back(pWindow);
    }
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

}  // namespace
}  // namespace facadetest
