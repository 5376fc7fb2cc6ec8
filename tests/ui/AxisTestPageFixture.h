#pragma once

#include <gtest/gtest.h>

#include <QApplication>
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

// A test window on an initialised, homed fake servo axis, on the virtual clock; the window is
// destroyed before the axis.
class AxisTestPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(axis.Init(&record, nullptr), 0);
        ASSERT_EQ(axis.GoHome(0.0), 0);
        axis.Journal()->Clear();
        page = std::make_unique<AxisTestPage>(&axis);
    }
    void TearDown() override { page.reset(); }

    template <class W>
    W* find(const char* pszName) {
        W* pWidget = page->findChild<W*>(QString::fromLatin1(pszName));
        EXPECT_NE(pWidget, nullptr) << pszName;
        return pWidget;
    }
    AxisTestPageProbe probe() { return AxisTestPageProbe(*page); }
    size_t calls(const std::string& strPrefix) const { return axis.Journal()->Count(strPrefix); }

    orv::ScopedVirtualClock clock;
    ServoAxisData record = MakeUiServoRecord();
    orv::fake::FakeAxis axis;
    orvtest::TraceCapture trace;
    std::unique_ptr<AxisTestPage> page;
};

}  // namespace uitest
