#pragma once

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "DB/AxisData.h"
#include "DB/CAxisConfiguration.h"
#include "UI/Param/AxesParamPage.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/fakes/FakeAxis.h"
#include "tests/ui/UiTestSupport.h"

namespace paramtest {

// Module types listed out of ID order, one that is no module (-1) and one without axes. Servo X
// fills every column that its page shows, each with a value of its own. Y and Y2 share ID 2
// (head types 4 and 5); the stepper and the forcer share ID 1 with X. "Lost" and "Minus" belong
// to no module.
inline const char* kParamRows = R"SQL(
INSERT INTO ModuleTypes (ID, ModuleName) VALUES
  (10, 'Zeta'), (3, '上料模块'), (-1, 'minus one'), (7, 'Empty');

INSERT INTO ServoAxes (ID) VALUES (1);
UPDATE ServoAxes SET
  Name = 'X轴', CardType = 0, CardIndex = 0, AxisIndexInCard = 1, HeadType = 4, ModuleType = 10,
  NegativeLimitSwitch = 11, NegLimSwIndex = 12, NegLimSwLevel = 13, PositiveLimitSwitch = 14,
  PosLimSwIndex = 15, PosLimSwLevel = 16, AbortAtHWLimit = 17, HighVoltageMode = 18,
  PosScaleFactor = 1000.5, UPHEnhance = 19, PositionTolerance = 0.25, HomeSwitch = 20,
  HomeSwitchIndex = 21, HomeSwitchLevel = 22, IndexPulse = 23, IndexPulseIndex = 24,
  HomingBuffer = 25, HomingProcId = 26, HomingDir1 = -1, HomingDir2 = 28, HomingVel1 = 30.5,
  HomingVel2 = 31.5, HomingAccel = 32.5, HomingDecel = 33.5, HomePosition = 34.5,
  InitialPosition = 35.5, NegCmdLimit = -0.00001, PosCmdLimit = 1234567.0, MinimumVelocity = 38.5,
  StopDeceleration = 39.5, StopDecelerationSD = 40.5, FindLimitsProc = 29, MaximumJerk = 41.5,
  MaximumAcceleration = 42.5, MaximumVelocity = 43.5, EndVelocity = 44.5, SafetyModeGain = 45.5,
  ErrorThreshold = 46.5, ErrThreshCount = 30, Ka = 47.5, Kv = 48.5, Kp = 49.5, Ki = 50.5,
  Kd = 51.5, IntegratorLimit = 52.5, ForceOffset = 53.5, ForceScaleFactor = 54.5,
  PidOutputErrorThreshold = 55.5, Kip = 56.5, Kii = 57.5, ECPR = 31, JerkFeedForward = 58.5,
  IntegratorSwitchVelocity = 59.5, BaseMass = 60.5, ForceConstant = 61.5, OutputLimitGain = 62.5,
  SafetyModeSpeedFactor = 901.25, OutputScaleFactor = 902.25, HomingOutputLimit = 927.25,
  StaticFriction = 931.25, QuadDiv = 934
WHERE ID = 1;

INSERT INTO ServoAxes (ID, Name, CardType, CardIndex, AxisIndexInCard, HeadType, ModuleType, Kp) VALUES
  (2, 'Y轴', 0, 0, 2, 4, 10, 7.5),
  (2, 'Y2', 0, 1, 0, 5, 3, 8.5),
  (5, 'Lost', 0, 1, 1, 4, 99, 0),
  (6, 'Minus', 0, 1, 2, 4, -1, 0);

INSERT INTO StepperAxes (ID, Name, CardType, CardIndex, AxisIndexInCard, HeadType, ModuleType,
  PosScaleFactor, HomingDir1, PosCmdLimit, HoldCurrent, RunCurrent, SettlingTime,
  ErrorCorrectionMode, SafetyModeSpeedFactor) VALUES
  (1, '步进Y', 2, 1, 3, 4, 10, 640.5, -1, 1234567.0, 145.5, 146.5, 147.5, 951, 976.25);

INSERT INTO ForcerAxes (ID, Name, CardType, HeadType, ModuleType, OutputScaleFactor,
  WireClampForceCoefficient, OpenPositionMargin, ClosePositionMargin) VALUES
  (1, '压力头', 0, 4, 3, 220.5, 223.5, 981, 982);
)SQL";

// The parameter window over the axes of the fixture database, built as the facade builds them:
// the cache loads the file (and leaves the connection open for the save), one axis per record,
// servo axes first, then steppers, then forcers. The window goes before the axes.
class ParamWindowTest : public orvtest::TempWorkDirTest {
protected:
    // Axes in the window's list.
    enum { X, Y, Y2, Lost, Minus, Stepper, Forcer, kAxisCount };

    void SetUp() override {
        cfgtest::makeEmptyAxisDb(kParamRows);
        CAxisConfiguration& cache = CAxisConfiguration::GetInstance();
        ASSERT_TRUE(cache.Load());
        servos = cache.GetServoAxes();
        steppers = cache.GetStepperAxes();
        forcers = cache.GetForcerAxes();
        ASSERT_EQ(servos.size() + steppers.size() + forcers.size(), size_t{kAxisCount});
        for (auto& record : servos) bind(record);
        for (auto& record : steppers) bind(record);
        for (auto& record : forcers) bind(record);
    }
    void TearDown() override { window.reset(); }

    void bind(AxisData& record) {
        axes.push_back(std::make_unique<orv::fake::FakeAxis>());
        ASSERT_EQ(axes.back()->Init(&record, nullptr), 0);
    }
    std::vector<OrvAxis*> axisList() const {
        std::vector<OrvAxis*> list;
        for (const auto& pAxis : axes) list.push_back(pAxis.get());
        return list;
    }
    // The window, shown and filled, as ShowParaPage leaves it.
    AxesParamPage& openWindow() {
        window = std::make_unique<AxesParamPage>(axisList());
        window->showNormal();
        window->loadAxes();
        tree()->expandAll();
        return *window;
    }

    QTreeWidget* tree() const { return window->findChild<QTreeWidget*>(QStringLiteral("treeWidgetAxis")); }
    QWidget* pageArea() const { return window->findChild<QWidget*>(QStringLiteral("scrollAreaWidget")); }
    // The row of an axis by its name (first match).
    QTreeWidgetItem* rowOf(const QString& strName) const {
        const auto found = tree()->findItems(strName, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    void click(QTreeWidgetItem* pItem) {
        ASSERT_NE(pItem, nullptr);
        tree()->scrollToItem(pItem);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree()->visualItemRect(pItem).center());
    }
    // The pages that stand in the page area.
    QList<QWidget*> shownPages() const {
        return pageArea()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    }
    // Clicks the axis's row and returns the table of the page it shows (null when none).
    QTableWidget* showAxis(const QString& strName) {
        click(rowOf(strName));
        const auto pages = shownPages();
        if (pages.size() != 1) return nullptr;
        return pages.first()->findChild<QTableWidget*>(QStringLiteral("tableWidgetAxisPara"));
    }
    static QString cell(const QTableWidget* pTable, int nRow, int nCol) {
        const QTableWidgetItem* pItem = pTable->item(nRow, nCol);
        return pItem ? pItem->text() : QString();
    }
    std::string stored(const std::string& strSql) const {
        return orvtest::queryText(cfgtest::kAxisDb, strSql);
    }

    // The facade's records: bound to the axes, so never resized after SetUp.
    std::vector<ServoAxisData> servos;
    std::vector<StepAxisData> steppers;
    std::vector<ForcerAxisData> forcers;
    std::vector<std::unique_ptr<orv::fake::FakeAxis>> axes;
    orvtest::TraceCapture trace;
    std::unique_ptr<AxesParamPage> window;
};

}  // namespace paramtest
