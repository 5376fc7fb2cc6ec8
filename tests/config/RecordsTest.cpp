/*
 * Pins the default values, class relations and copy behaviour of the configuration records for
 * axes, I/O points, coordinate systems and cards. Each test builds its records as local objects
 * and reads the fields back, with no database behind them, so the tests share no state and need no
 * order. A default that changes, or a field that a copy drops, shows up here first.
 */
#include "DB/AxisData.h"
#include "DB/ConfigData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <type_traits>
#include <vector>

namespace {

TEST(AxisRecords, DefaultServoRecordHasEmptyTextsAndZeroMaxima) {
    ServoAxisData r;
    EXPECT_EQ(r.Name, "");
    EXPECT_EQ(r.CommAddress, "");
    EXPECT_EQ(r.IPLocal, "");
    EXPECT_EQ(r.IPDriver, "");
    EXPECT_EQ(r.AxisType, 0);
    EXPECT_EQ(r.SpringCoefficient1, 0.0);
    EXPECT_EQ(r.SpringCoefficient2, 0.0);
    EXPECT_EQ(r.SpringCoefficient3, 0.0);
    EXPECT_EQ(r.MaximumJerk, 0.0);
    EXPECT_EQ(r.MaximumAcceleration, 0.0);
    EXPECT_EQ(r.MaximumVelocity, 0.0);
    EXPECT_EQ(r.EndVelocity, 0.0);
    // Fields the readers fill start at zero too, never indeterminate.
    EXPECT_EQ(r.ID, 0);
    EXPECT_EQ(r.PosScaleFactor, 0.0);
    EXPECT_EQ(r.PositionTolerance, 0.0);
    EXPECT_EQ(r.OutputLimitGain, 0.0);
}

// The casts start from AxisData pointers, so the answer comes from the object's real type at run
// time. Servo and stepper both pass as ControlAxisData but not as each other, while the forcer is
// an AxisData outside that branch and gives null.
TEST(AxisRecords, RunTimeCastFindsTheKindOfRecord) {
    ServoAxisData servo;
    StepAxisData stepper;
    ForcerAxisData forcer;
    AxisData* pServo = &servo;
    AxisData* pStepper = &stepper;
    AxisData* pForcer = &forcer;

    EXPECT_NE(dynamic_cast<ControlAxisData*>(pServo), nullptr);
    EXPECT_NE(dynamic_cast<ControlAxisData*>(pStepper), nullptr);
    EXPECT_EQ(dynamic_cast<ControlAxisData*>(pForcer), nullptr);
    EXPECT_EQ(dynamic_cast<StepAxisData*>(pServo), nullptr);
    EXPECT_EQ(dynamic_cast<ServoAxisData*>(pStepper), nullptr);
    EXPECT_NE(dynamic_cast<ForcerAxisData*>(pForcer), nullptr);
}

TEST(AxisRecords, CopyAndAssignmentKeepEveryFieldIncludingColumnlessOnes) {
    ServoAxisData a;
    a.ID = 7;
    a.Name = "X轴'1";
    a.CommAddress = "10.0.0.100";
    a.IPLocal = "10.0.0.1";
    a.IPDriver = "10.0.0.2";
    a.EncoderFaultLevel = 3;       // no column
    a.PositionerGain3 = 1.25;      // no column
    a.HomingErrThresh = -4.5;      // no column
    a.DriveAngleCalibCycles = 9;   // no column
    a.MaximumJerk = 1e7;
    a.OutputLimitGain = 0.125;

    // Copy construction and assignment are separate functions, so both are run and then held to
    // the same expectations.
    ServoAxisData copy(a);
    ServoAxisData assigned;
    assigned = a;
    for (const ServoAxisData* r : {&copy, &assigned}) {
        EXPECT_EQ(r->ID, 7);
        EXPECT_EQ(r->Name, "X轴'1");
        EXPECT_EQ(r->CommAddress, "10.0.0.100");
        EXPECT_EQ(r->IPLocal, "10.0.0.1");
        EXPECT_EQ(r->IPDriver, "10.0.0.2");
        EXPECT_EQ(r->EncoderFaultLevel, 3);
        EXPECT_EQ(r->PositionerGain3, 1.25);
        EXPECT_EQ(r->HomingErrThresh, -4.5);
        EXPECT_EQ(r->DriveAngleCalibCycles, 9);
        EXPECT_EQ(r->MaximumJerk, 1e7);
        EXPECT_EQ(r->OutputLimitGain, 0.125);
    }

    // A growing vector moves its records; nothing is lost on the way.
    std::vector<ServoAxisData> v;
    // Fifty appends outgrow the vector's storage several times, so the first record has been
    // relocated by the time it is checked. Only ID changes per round, which makes the last one 49.
    for (int i = 0; i < 50; ++i) {
        a.ID = i;
        v.push_back(a);
    }
    EXPECT_EQ(v.front().Name, "X轴'1");
    EXPECT_EQ(v.back().ID, 49);
    EXPECT_EQ(v.back().PositionerGain3, 1.25);
}

TEST(OtherRecords, DefaultsOfIoAndCoordinateRecords) {
    DIOData d;
    EXPECT_EQ(d.Name, "");
    EXPECT_EQ(d.IOLength, 1);
    EXPECT_FALSE(d.ReverseBit);
    AIOData a;
    EXPECT_EQ(a.Name, "");
    EXPECT_EQ(a.IOIndexInCard, 0);

    CoordData c;
    EXPECT_TRUE(c.AxisLimitMode);
    EXPECT_EQ(c.JerkCoef, 0.0);
    EXPECT_EQ(c.JerkTime, 5.0);
    EXPECT_EQ(c.RadiusRatio, 50.0);
    EXPECT_EQ(c.LookAheadTime, 0.01);
    EXPECT_EQ(c.CoordName, "");
    for (const auto& n : c.AxisName) EXPECT_EQ(n, "");
    // These hold at compile time: a member whose default construction, move or destruction may
    // throw stops the build instead of failing a run.
    static_assert(std::is_nothrow_default_constructible_v<CoordData>);
    static_assert(std::is_nothrow_move_constructible_v<CoordData>);
    static_assert(std::is_nothrow_destructible_v<CoordData>);

    ACSFeature f;
    EXPECT_EQ(f.CommAddress, "");
    EXPECT_EQ(f.Port, 0);
}

TEST(OtherRecords, CoordinateCopyKeepsAxisNamesInTheirPlaces) {
    CoordData c;
    c.CoordName = "XY";
    const char* names[4] = {"X", "Y", "Z", "A"};
    for (int k = 0; k < 4; ++k) c.AxisName[k] = names[k];
    CoordData copy = c;
    CoordData assigned;
    assigned = c;
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(copy.AxisName[k], names[k]);
        EXPECT_EQ(assigned.AxisName[k], names[k]);
    }
    std::map<int, ACSFeature> byCard;
    // The index operator first creates a default record under key 2 and then assigns over it, so
    // ACSFeature must stay default constructible and assignable.
    byCard[2] = ACSFeature{"127.0.0.1", 701};
    EXPECT_EQ(byCard.at(2).Port, 701);
}

}  // namespace
