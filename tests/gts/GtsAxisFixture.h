#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "DB/AxisData.h"
#include "MotionFunction/GTS/GTSAxis.h"
#include "MotionFunction/GTS/GTSCard.h"
#include "platform/clock/Clock.h"
#include "platform/gts/GtsSimControl.h"
#include "tests/support/TempWorkDir.h"

namespace gtstest {

namespace gtssim = orv::gtssim;

constexpr int16_t kAxisNo = 3;  // the fixture axis: AxisIndexInCard 2
constexpr int32_t kAxisMask = 4;

// Round numbers: limits +-10000 with tolerance 20 (a window margin of 1), 20 pulses/ms top speed,
// 1 pulse/ms² acceleration, smoothing 30. Init sets the scale to 1.0.
inline ServoAxisData MakeGtsServoRecord(int nAxisIndex = 2) {
    ServoAxisData record;
    record.ID = 11;
    record.Name = "GX";
    record.CardType = 0;
    record.CardIndex = 0;
    record.AxisIndexInCard = nAxisIndex;
    record.AxisType = 0;
    record.PosScaleFactor = 2.5;
    record.PositionTolerance = 20.0;
    record.NegCmdLimit = -10000.0;
    record.PosCmdLimit = 10000.0;
    record.MaximumVelocity = 20000.0;
    record.MaximumAcceleration = 1e6;
    record.MaximumJerk = 30.0;
    return record;
}

inline ForcerAxisData MakeGtsForcerRecord(int nAxisIndex) {
    ForcerAxisData record;
    record.Name = "GF";
    record.AxisIndexInCard = nAxisIndex;
    record.AxisType = 1;
    return record;
}

// Card 0 installed and opened with its configuration file, the simulator's journal empty.
class GtsCardFixture : public orvtest::TempWorkDirTest {
protected:
    void SetUp() override {
        gtssim::reset();
        gtssim::installCard(0);
        std::ofstream("GTSCard0.cfg") << "axis 1-8\n";
        ASSERT_TRUE(card.Open());
        gtssim::journal().clear();
    }

    static std::vector<std::string> Calls() { return gtssim::journal().names(); }
    static gtssim::AxisState State(int16_t nAxis = kAxisNo) { return gtssim::axisState(0, nAxis); }

    orv::ScopedVirtualClock clock;  // declared first: outlives the axes, whose destructors stop them
    CGTSCard card{0};
};

// ... and the fixture axis initialised on card axis 3, standing at 0.
class GtsAxisTest : public GtsCardFixture {
protected:
    void SetUp() override {
        GtsCardFixture::SetUp();
        ASSERT_EQ(axis.Init(&record, nullptr), 0);
        gtssim::journal().clear();
    }

    // Starts a move to dPos at nVelPerMs pulses/ms without waiting (a move of 1400 at 10 takes 150 ms).
    void StartMove(double dPos, double dVelPerMs = 10.0) {
        ASSERT_EQ(axis.SetTargetVel(dVelPerMs * 1000.0), 0);
        ASSERT_EQ(axis.MoveAbs(dPos, 0.0), 0);
    }

    ServoAxisData record = MakeGtsServoRecord();
    GTSAxis axis;
};

}  // namespace gtstest
