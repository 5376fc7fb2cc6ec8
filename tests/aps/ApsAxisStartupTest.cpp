/*
 * Runs Init, SetAxisData and the destructor of an axis against a simulated motion card and checks
 * the library calls they make, their order and the state left when a record or a call fails. A
 * record from the fixture's helpers goes into Init, the resulting calls land in the simulator's
 * journal, and the tests compare that journal, the simulated axis state and the axis's own
 * getters. Faults have to be queued before the call they are to hit. Destroying an initialised
 * axis also makes library calls, so inner scopes and clear() decide which calls a check sees.
 */
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/clog/LogStream.h"
#include "tests/aps/ApsAxisFixture.h"

namespace {

using apstest::ApsCardFixture;
using apstest::kAxisNo;
using apstest::MakeApsForcerRecord;
using apstest::MakeApsServoRecord;
using apstest::MakeApsStepperRecord;
using apstest::ParamWrites;
using apstest::TestApsAxis;
namespace apssim = orv::apssim;
using Writes = std::vector<std::pair<int, double>>;

using ApsAxisStartupTest = ApsCardFixture;

// Servo and stepper: jerk, acceleration, deceleration, stop deceleration, velocity, each as whole
// counts per second (squared, cubed); the drive off, soft-limit checking on, the profile stored.
TEST_F(ApsAxisStartupTest, InitProgramsTheProfileOfServoAndStepperRecords) {
    for (int nType : {0, 2}) {
        SCOPED_TRACE(nType);
        // The journal outlives a pass of this loop, so it is emptied here; the zero counts below
        // then speak for the current record kind alone.
        apssim::journal().clear();
        const int nAxis = nType == 0 ? 3 : 4;
        StepAxisData stepper = MakeApsStepperRecord(nAxis);
        ServoAxisData servo = MakeApsServoRecord(nAxis);
        // Init takes the base pointer, and casting one branch gives the conditional a common type.
        // The axis keeps the pointer it is given, so both records are declared before the axis and
        // outlive it.
        AxisData* pRecord = nType == 0 ? static_cast<AxisData*>(&servo) : &stepper;
        TestApsAxis axis;
        ASSERT_EQ(axis.Init(pRecord, nullptr), 0);
        // The list fixes the order as well as the values: jerk goes first and velocity last. With
        // the fixture's 100 counts per unit, jerk 1e4 becomes 1e6, acceleration 1000 becomes 1e5
        // and velocity 100 becomes 1e4.
        EXPECT_EQ(ParamWrites(nAxis), (Writes{{361, 1e6}, {33, 1e5}, {34, 1e5}, {7, 5e5}, {36, 1e4}}));
        for (const auto& w : apssim::paramWrites(nAxis)) EXPECT_TRUE(w.real) << w.param;
        EXPECT_EQ(apssim::journal().count("APS_set_servo_on"), 0u) << "the drive was off";
        EXPECT_EQ(apssim::journal().count("APS_set_field_bus_sdo"), 0u);
        EXPECT_TRUE(axis.IsSoftLimitCheckOn());
        EXPECT_FALSE(axis.IsHomed());
        double dVel = 0, dAcc = 0, dDec = 0, dJerk = 0;
        ASSERT_EQ(axis.GetTargetVel(dVel), 0);
        ASSERT_EQ(axis.GetTargetAccDec(dAcc, dDec), 0);
        ASSERT_EQ(axis.GetTargetJerk(dJerk), 0);
        // The getters give the targets in the record's units, not in the counts that were written
        // to the card.
        EXPECT_EQ(std::vector<double>({dVel, dAcc, dDec, dJerk}),
                  std::vector<double>({100.0, 1000.0, 1000.0, 1e4}));
        int nMode = -1;
        ASSERT_EQ(axis.GetMoveMode(nMode), 0);
        EXPECT_EQ(nMode, 0);
        EXPECT_EQ(axis.GetAxisNo(), nAxis);
    }
}

TEST_F(ApsAxisStartupTest, ProfileCountsAreTruncatedTowardZero) {
    StepAxisData record = MakeApsStepperRecord();
    record.PosScaleFactor = 10.0;
    record.MaximumVelocity = 12.34;
    record.MaximumAcceleration = 0.05;  // half a count per s²
    TestApsAxis axis;
    ASSERT_EQ(axis.Init(&record, nullptr), 0);
    // 12.34 * 10 is 123.4 counts, written as 123, and 0.05 * 10 is 0.5, written as 0. The
    // truncation touches the card values alone: GetMaxVel still returns 12.34.
    EXPECT_EQ(apssim::param(kAxisNo, 36), 123.0);
    EXPECT_EQ(apssim::param(kAxisNo, 33), 0.0);
    double dMax = 0.0;
    ASSERT_EQ(axis.GetMaxVel(dMax), 0);
    EXPECT_EQ(dMax, 12.34);
}

TEST_F(ApsAxisStartupTest, InitOfAForcerWritesStopTimeAndTorqueInForceControl) {
    ForcerAxisData record = MakeApsForcerRecord();
    TestApsAxis axis;
    ASSERT_EQ(axis.Init(&record, nullptr), 0);
    // None of the five profile parameters of a servo or stepper appears here. The two writes use
    // the integer form, hence the check that real is false.
    EXPECT_EQ(ParamWrites(), (Writes{{769, 100}, {768, 0}}));
    EXPECT_FALSE(apssim::paramWrites(kAxisNo)[0].real);
    EXPECT_EQ(apssim::journal().last("APS_set_command_control_mode")->text(),
              "APS_set_command_control_mode(2, 1) = 0");
    EXPECT_EQ(apssim::axisState(kAxisNo).controlMode, 1);
    int nMode = -1;
    ASSERT_EQ(axis.GetMoveMode(nMode), 0);
    EXPECT_EQ(nMode, 7);
    EXPECT_TRUE(axis.IsSoftLimitCheckOn());
    EXPECT_FALSE(axis.IsHomed());
    EXPECT_FALSE(axis.IsArrival()) << "a forcer has no tolerance to arrive within";
    EXPECT_EQ(axis.MoveAbs(1.0, 0.0), ErrNotHomed);
}

TEST_F(ApsAxisStartupTest, InitSwitchesADriveThatIsOnOffFirstAndPauses) {
    ASSERT_EQ(APS_set_servo_on(kAxisNo, 1), 0);
    ServoAxisData record = MakeApsServoRecord();
    TestApsAxis axis;
    const int64_t nBeforeUs = clock->peekUs();
    ASSERT_EQ(axis.Init(&record, nullptr), 0);
    // The pause is checked as a lower bound of 10000 µs, 10 ms, on the test clock, so time spent
    // in other calls does not matter.
    EXPECT_GE(clock->peekUs() - nBeforeUs, 10000);
    EXPECT_FALSE(apssim::axisState(kAxisNo).servoOn);
    EXPECT_EQ(apssim::journal().last("APS_set_servo_on")->text(), "APS_set_servo_on(2, 0) = 0");

    // A drive that refuses to go off ends Init with its code, before any parameter.
    TestApsAxis other;
    ServoAxisData record2 = MakeApsServoRecord(4);
    ASSERT_EQ(APS_set_servo_on(4, 1), 0);
    // Queued after the direct switch-on above, which would otherwise use up the single failure
    // meant for Init's switch-off.
    apssim::faults().failNext("APS_set_servo_on", 1, -30);
    EXPECT_EQ(other.Init(&record2, nullptr), -30);
    EXPECT_TRUE(apssim::paramWrites(4).empty());
    EXPECT_FALSE(other.IsSoftLimitCheckOn());
}

TEST_F(ApsAxisStartupTest, AFailingParameterEndsInitWithItsCodeAndCheckingOff) {
    apssim::faults().failNext("APS_set_axis_param_f", 1, -12, {std::nullopt, kAxisNo});
    ServoAxisData record = MakeApsServoRecord();
    {
        // This axis lives in its own scope so that it is destroyed, with whatever calls that
        // makes, before the second axis takes the same record and axis number.
        TestApsAxis axis;
        EXPECT_EQ(axis.Init(&record, nullptr), -12);
        EXPECT_FALSE(axis.IsSoftLimitCheckOn());
    }
    // The writes run jerk, acceleration, deceleration, so failing the third stops Init between the
    // acceleration and the stop deceleration.
    apssim::faults().failOnCall("APS_set_axis_param_f", 3, -13, {std::nullopt, kAxisNo});
    TestApsAxis axis;
    EXPECT_EQ(axis.Init(&record, nullptr), -13) << "the deceleration, third write of this run";
    double dAcc = 0, dDec = 0, dVel = -1;
    ASSERT_EQ(axis.GetTargetAccDec(dAcc, dDec), 0);
    EXPECT_EQ(dDec, 1000.0) << "each row stores its target before it writes";
    ASSERT_EQ(axis.GetTargetVel(dVel), 0);
    // The velocity row comes after the failing one and was never reached. Starting dVel at -1
    // shows that the 0 came from the getter.
    EXPECT_EQ(dVel, 0.0);
}

// A scale of 0 would make every position 0 counts and every read-back infinite.
TEST_F(ApsAxisStartupTest, InitRefusesARecordWithoutAUsableScale) {
    // NaN needs its own case because it compares unequal to everything, so a test against 0 would
    // let it through.
    for (double dScale : {0.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(dScale);
        ServoAxisData record = MakeApsServoRecord();
        record.PosScaleFactor = dScale;
        {
            TestApsAxis axis;
            EXPECT_EQ(axis.Init(&record, nullptr), ErrGeneric);
            EXPECT_EQ(axis.GetAxisData(), nullptr);
        }
        // The inner scope has ended, so the destructor has run as well. The journal is not cleared
        // between passes, so the zero covers the earlier scales too.
        EXPECT_EQ(apssim::journal().count(), 0u) << "no call, nor at destruction";
    }
    TestApsAxis axis;
    EXPECT_EQ(axis.Init(nullptr, nullptr), ErrGeneric);
}

// The drive of this one axis gets its quick-stop deceleration; the name must match exactly.
TEST_F(ApsAxisStartupTest, OnlyTheEjectorGetsItsQuickStopWrite) {
    struct Case {
        const char* pName;
        bool bWrites;
    };
    // One exact name, then one that differs in case, one with a trailing space and one cut short,
    // which rules out case folding, trimming and prefix matching.
    for (const Case& c : {Case{"Ejector_Z", true}, Case{"ejector_z", false}, Case{"Ejector_Z ", false},
                          Case{"Ejector_", false}}) {
        SCOPED_TRACE(c.pName);
        orv::clog::ScopedCapture log;
        apssim::journal().clear();
        ServoAxisData record = MakeApsServoRecord();
        record.Name = c.pName;
        TestApsAxis axis;
        testing::internal::CaptureStdout();
        ASSERT_EQ(axis.Init(&record, nullptr), 0);
        const std::string strOut = testing::internal::GetCapturedStdout();
        const auto sdo = apssim::journal().calls("APS_set_field_bus_sdo");
        ASSERT_EQ(sdo.size(), c.bWrites ? 1u : 0u);
        if (!c.bWrites) {
            EXPECT_TRUE(log.records().empty());
            continue;
        }
        // The call is compared as one text, so a change in an argument, in the order of the data
        // bytes or in the result fails here.
        EXPECT_EQ(sdo[0].text(), "APS_set_field_bus_sdo(0, 0, 20, 24709, 0, C0 CF 6A 00, 32, 3000, 0) = 0");
        ASSERT_EQ(log.texts(), std::vector<std::string>{"ErrorId(0) Successfully Set the SDO:0"});
        EXPECT_EQ(log.records()[0].file, "MotionFunction/APSAxis");
        EXPECT_EQ(log.records()[0].level, 3);
        // Standard output carries the message without the "ErrorId(0)" prefix of the log record.
        // It is searched for, not compared whole, so the text before it is left open.
        EXPECT_NE(strOut.find("Successfully Set the SDO:0\n"), std::string::npos);
    }
}

TEST_F(ApsAxisStartupTest, AFailedQuickStopWriteIsLoggedAndInitGoesOn) {
    orv::clog::ScopedCapture log;
    apssim::faults().failNext("APS_set_field_bus_sdo", 1, -8);
    ServoAxisData record = MakeApsServoRecord();
    record.Name = "Ejector_Z";
    TestApsAxis axis;
    testing::internal::CaptureStdout();
    // Unlike a failing axis parameter, a failing quick-stop write does not become Init's result;
    // its code -8 appears in the log text alone.
    EXPECT_EQ(axis.Init(&record, nullptr), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.texts(), std::vector<std::string>{"ErrorId(0) Fail to Set the SDO:-8"});
    EXPECT_EQ(apssim::param(kAxisNo, 36), 1e4) << "the velocity still follows";
}

TEST_F(ApsAxisStartupTest, SetAxisDataTakesOnlyARecordOfTheSameKind) {
    ServoAxisData record = MakeApsServoRecord();
    TestApsAxis axis;
    ASSERT_EQ(axis.Init(&record, nullptr), 0);
    StepAxisData stepper = MakeApsStepperRecord(5);
    // A record of another kind and a null pointer get different codes, and after the mismatch the
    // axis still holds its first record.
    EXPECT_EQ(axis.SetAxisData(&stepper), ErrAxisType);
    EXPECT_EQ(axis.GetAxisData(), &record);
    EXPECT_EQ(axis.SetAxisData(nullptr), ErrGeneric);
    ServoAxisData other = MakeApsServoRecord(5);
    other.Name = "AY";
    EXPECT_EQ(axis.SetAxisData(&other), 0);
    EXPECT_EQ(axis.GetName(), "AY");
    EXPECT_EQ(axis.GetAxisNo(), kAxisNo) << "the axis number stays the one Init took";
}

TEST_F(ApsAxisStartupTest, DestroyingAnAxisStopsItAtOnceThenSwitchesItOff) {
    ServoAxisData record = MakeApsServoRecord();
    {
        TestApsAxis axis;
        ASSERT_EQ(axis.Init(&record, nullptr), 0);
        ASSERT_EQ(axis.ServoOn(), 0);
        // Cleared as the last statement of the scope, so the list below holds the destructor's
        // calls and none from Init or ServoOn.
        apssim::journal().clear();
    }
    EXPECT_EQ(apstest::Calls(),
              (std::vector<std::string>{"APS_emg_stop", "APS_motion_io_status", "APS_set_servo_on"}));
    EXPECT_FALSE(apssim::axisState(kAxisNo).servoOn);
}

}  // namespace
