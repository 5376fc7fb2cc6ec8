#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "DB/AxisData.h"
#include "platform/clock/Clock.h"
#include "tests/support/fakes/FakeAxis.h"

// A servo record with round numbers: 100 counts per unit, origin 0, limits -100..100, tolerance 1.
inline ServoAxisData MakeServoRecord() {
    ServoAxisData record;
    record.ID = 7;
    record.Name = "X1";
    record.AxisType = 0;
    record.AxisIndexInCard = 2;
    record.PosScaleFactor = 100.0;
    record.PositionTolerance = 1.0;
    record.NegCmdLimit = -100.0;
    record.PosCmdLimit = 100.0;
    record.MaximumVelocity = 200.0;
    record.MaximumAcceleration = 4000.0;
    record.MaximumJerk = 80000.0;
    record.StopDecelerationSD = 8000.0;
    record.EndVelocity = 20.0;
    return record;
}

// One initialised, homed fake servo axis on the virtual clock.
class AxisTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(axis.Init(&record, nullptr), 0);
        ASSERT_EQ(axis.GoHome(1000.0), 0);
        axis.Journal()->Clear();
    }

    orv::ScopedVirtualClock clock;
    ServoAxisData record = MakeServoRecord();
    orv::fake::FakeAxis axis;
};
