#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "DB/AxisData.h"
#include "MotionFunction/APS/APSAxis.h"
#include "platform/aps/aps.h"
#include "tests/aps/ApsFixture.h"

namespace apstest {

constexpr int kAxisNo = 2;  // the fixture axis: AxisIndexInCard 2 on board 0

// A test marks the axis homed or not, or a homing run in progress, without running a homing procedure.
class TestApsAxis : public APSAxis {
public:
    void MarkHomed() {
        UpdateStatus([](AxisStatus& status) { status.Homed = true; });
    }
    void MarkNotHomed() {
        UpdateStatus([](AxisStatus& status) { status.Homed = false; });
    }
    // The flags as the axis keeps them, without the card read of GetAxisStatus.
    AxisStatus StoredStatus() const { return StatusSnapshot(); }
    void StartHomingRun() {
        UpdateHome([](AxisHomeStatus& home) { home.HomeRunning = true; });
    }
};

// Round numbers: 100 counts per mm, origin 0, limits -100..100 with tolerance 0.1, 100 mm/s top
// speed and 1000 mm/s² (a move of 10 mm takes 0.2 s).
template <class Record>
Record MakeApsControlRecord(int nAxisType, int nAxisIndex) {
    Record record;
    record.ID = 21;
    record.Name = "AX";
    record.CardType = 2;
    record.CardIndex = 0;
    record.AxisIndexInCard = nAxisIndex;
    record.AxisType = nAxisType;
    record.PosScaleFactor = 100.0;
    record.PositionTolerance = 0.1;
    record.NegCmdLimit = -100.0;
    record.PosCmdLimit = 100.0;
    record.MaximumVelocity = 100.0;
    record.MaximumAcceleration = 1000.0;
    record.StopDeceleration = 1000.0;
    record.StopDecelerationSD = 5000.0;
    record.MaximumJerk = 10000.0;
    return record;
}

// Homing fields in round numbers: at 100 counts per mm the homing speeds reach the card as 5000,
// 1000 and 250 counts and a home position of 2.5 mm as 250; the card's own procedure 2.
inline void SetApsHomingFields(ServoAxisData& record) {
    record.HomingDir1 = 1;
    record.HomingAccel = 50.0;
    record.HomingDecel = 40.0;
    record.HomingVel1 = 10.0;
    record.HomingVel2 = 2.5;
    record.HomePosition = 2.5;
    record.HomingProcId = 2;
}
inline ServoAxisData MakeApsServoRecord(int nAxisIndex = kAxisNo) {
    return MakeApsControlRecord<ServoAxisData>(0, nAxisIndex);
}

inline StepAxisData MakeApsStepperRecord(int nAxisIndex = kAxisNo) {
    return MakeApsControlRecord<StepAxisData>(2, nAxisIndex);
}

inline ForcerAxisData MakeApsForcerRecord(int nAxisIndex = kAxisNo) {
    ForcerAxisData record;
    record.Name = "AF";
    record.CardType = 2;
    record.AxisIndexInCard = nAxisIndex;
    record.AxisType = 1;
    record.PosScaleFactor = 10.0;
    return record;
}

// Every parameter write of an axis as (parameter, value) pairs, the real and integer forms alike.
inline std::vector<std::pair<int, double>> ParamWrites(int nAxis = kAxisNo) {
    std::vector<std::pair<int, double>> out;
    for (const auto& w : apssim::paramWrites(nAxis)) out.emplace_back(w.param, w.value);
    return out;
}

// The fixture axis initialised, drive on and homed, standing at 0; journal and parameter history
// as Init left them, the journal cleared.
class ApsAxisTest : public ApsCardFixture {
protected:
    void SetUp() override {
        ApsCardFixture::SetUp();
        ASSERT_EQ(axis.Init(&record, nullptr), 0);
        ASSERT_EQ(axis.ServoOn(), 0);
        axis.MarkHomed();
        apssim::journal().clear();
        m_nWritesSeen = apssim::paramWrites(kAxisNo).size();
    }

    // The fixture axis's parameter writes since the last call (since Init, the first time).
    std::vector<std::pair<int, double>> NewParamWrites() {
        const auto all = ParamWrites();
        std::vector<std::pair<int, double>> out(all.begin() + static_cast<std::ptrdiff_t>(m_nWritesSeen),
                                                all.end());
        m_nWritesSeen = all.size();
        return out;
    }

    static apssim::AxisState State(int nAxis = kAxisNo) { return apssim::axisState(nAxis); }
    double EncPos() {
        double dPos = -1.0;
        EXPECT_EQ(axis.GetEncPos(dPos), 0);
        return dPos;
    }
    AxisStatus Status() {
        AxisStatus status;
        EXPECT_EQ(axis.GetAxisStatus(status), 0);
        return status;
    }

    ServoAxisData record = MakeApsServoRecord();
    TestApsAxis axis;

private:
    size_t m_nWritesSeen = 0;
};

}  // namespace apstest
