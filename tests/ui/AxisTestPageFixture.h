#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QTest>

#include <memory>

#include "DB/AxisData.h"
#include "UI/Diagnosis/AxisTestPage.h"
#include "platform/clock/Clock.h"
#include "tests/support/fakes/FakeAxis.h"
#include "tests/ui/AxisTestPageProbe.h"
#include "tests/ui/UiTestSupport.h"

namespace uitest {

// Servo record of the window tests: one count per unit, limits -1000..1000, tolerance 0.5.
inline ServoAxisData MakeUiServoRecord() {
    ServoAxisData record;
    record.ID = 3;
    record.Name = "X轴";
    record.AxisType = 0;
    record.PosScaleFactor = 1.0;
    record.PositionTolerance = 0.5;
    record.NegCmdLimit = -1000.0;
    record.PosCmdLimit = 1000.0;
    record.MaximumVelocity = 200.0;
    record.MaximumAcceleration = 4000.0;
    record.MaximumJerk = 80000.0;
    return record;
}

// Finds the widgets of a test window by object name and drives them as a person would.
class WindowDriver {
public:
    template <class W>
    W* find(const char* pszName) {
        W* pWidget = page->findChild<W*>(QString::fromLatin1(pszName));
        EXPECT_NE(pWidget, nullptr) << pszName;
        return pWidget;
    }
    // Press and release: RelMove and BackForth start on the press, the others on the click.
    void click(const char* pszName) { QTest::mouseClick(find<QAbstractButton>(pszName), Qt::LeftButton); }
    void press(const char* pszName) { QTest::mousePress(find<QAbstractButton>(pszName), Qt::LeftButton); }
    void release(const char* pszName) { QTest::mouseRelease(find<QAbstractButton>(pszName), Qt::LeftButton); }
    void setBox(const char* pszName, double dValue) { find<QDoubleSpinBox>(pszName)->setValue(dValue); }
    AxisTestPageProbe probe() { return AxisTestPageProbe(*page); }

    std::unique_ptr<AxisTestPage> page;
};

// A test window on an initialised, homed fake servo axis, on the virtual clock; the window is
// destroyed before the axis.
class AxisTestPageTest : public ::testing::Test, public WindowDriver {
protected:
    void SetUp() override {
        ASSERT_EQ(axis.Init(&record, nullptr), 0);
        ASSERT_EQ(axis.GoHome(0.0), 0);
        axis.Journal()->Clear();
        page = std::make_unique<AxisTestPage>(&axis);
    }
    void TearDown() override { page.reset(); }

    size_t calls(const std::string& strPrefix) const { return axis.Journal()->Count(strPrefix); }

public:  // tables of cases drive the window through the fixture
    orv::ScopedVirtualClock clock;
    ServoAxisData record = MakeUiServoRecord();
    orv::fake::FakeAxis axis;
    orvtest::TraceCapture trace;
};

}  // namespace uitest
