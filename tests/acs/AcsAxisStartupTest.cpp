/*
 * Follows an axis through its life: before Init, after a complete or failed Init, with its record
 * exchanged, with the connection closed under it, and through its destructor. The fixture supplies
 * an open card and the tests make their own ACSAxis, so that they decide when it is destroyed and
 * can look at the journal and the log afterwards. The axis keeps a pointer to the record it is
 * given, so a record has to outlive the axis and is declared before it. Failures are forced either
 * with armed faults or by closing the card.
 */
#include <functional>
#include <memory>

#include "tests/acs/AcsAxisFixture.h"

namespace acstest {
namespace {

using AcsAxisStartupTest = AcsCardFixture;

TEST_F(AcsAxisStartupTest, BeforeInitNothingReachesTheControllerAndTheDestructorIsSilent) {
    {
        // The inner block destroys the axis before the journal and the log are checked, so the
        // checks after it cover the destructor too.
        ACSAxis axis;
        double dValue = 7.0;
        int nValue = 7;
        // These operations report through a result code. Without a record each one answers
        // ErrGeneric, even SetAxisData(nullptr), which gives ErrAxisType once Init has run.
        const std::vector<std::pair<const char*, std::function<int()>>> coded = {
            {"ServoOn", [&] { return axis.ServoOn(); }},
            {"ServoOff", [&] { return axis.ServoOff(); }},
            {"ClearFault", [&] { return axis.ClearFault(); }},
            {"Stop", [&] { return axis.Stop(1); }},
            {"SetPos", [&] { return axis.SetPos(1.0); }},
            {"SetTargetVel", [&] { return axis.SetTargetVel(1.0); }},
            {"MoveAbs", [&] { return axis.MoveAbs(1.0, 100.0); }},
            {"MoveRel", [&] { return axis.MoveRel(1.0, 100.0); }},
            {"Jog", [&] { return axis.Jog(1.0); }},
            {"ChangeVel", [&] { return axis.ChangeVel(1.0); }},
            {"GoHome", [&] { return axis.GoHome(100.0); }},
            {"GetEncPos", [&] { return axis.GetEncPos(dValue); }},
            {"GetPrfAcc", [&] { return axis.GetPrfAcc(dValue); }},
            {"GetTorque", [&] { return axis.GetTorque(dValue); }},
            {"RunBuffer", [&] { return axis.RunBuffer(1); }},
            {"GetIntegerBufferParameter", [&] { return axis.GetIntegerBufferParameter(1, "x", nValue); }},
            {"HomeProc6", [&] { return axis.HomeProc6(); }},
            {"SetAxisData", [&] { return axis.SetAxisData(nullptr); }},
        };
        for (const auto& [name, call] : coded) {
            SCOPED_TRACE(name);
            EXPECT_EQ(call(), ErrGeneric);
        }
        // The 7s are untouched: a read that fails leaves its output as the caller set it.
        EXPECT_EQ(dValue, 7.0);
        EXPECT_EQ(nValue, 7);
        // These queries have no code to return, so they answer false, an empty name or -1.
        EXPECT_FALSE(axis.IsMoving());
        EXPECT_FALSE(axis.IsServoOn());
        EXPECT_FALSE(axis.IsArrival());
        EXPECT_EQ(axis.GetName(), "");
        EXPECT_EQ(axis.GetAxisIndex(), -1);
        EXPECT_EQ(axis.GetAxisID(), -1);
        EXPECT_EQ(axis.GetAxisNo(), -1);
    }
    // An axis that Init never bound sends no kill and no disable when it is destroyed, unlike one
    // that was started.
    EXPECT_EQ(acssim::journal().count(), 0u);
    EXPECT_TRUE(log.texts().empty());
}

TEST_F(AcsAxisStartupTest, InitProgramsTheRecordsProfileInCountsAndTurnsTheLimitChecksOn) {
    ServoAxisData record = MakeAcsServoRecord();
    ACSAxis axis;
    ASSERT_EQ(axis.Init(&record, card.GetHandle()), 0);
    // The list fixes the order of the calls as well as their number. No enable is among them, so
    // the drive stays off until ServoOn is called.
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"acsc_SetAcceleration", "acsc_SetJerk", "acsc_SetDeceleration",
                                        "acsc_SetKillDeceleration", "acsc_SetVelocity"}));
    const acssim::AxisState st = State();
    // With 1000 counts per unit the acceleration of 500 becomes 5e5, the kill deceleration of 2000
    // becomes 2e6 and the velocity of 50 becomes 5e4.
    EXPECT_EQ(st.acceleration, 5e5);
    EXPECT_EQ(st.jerk, 5e6);
    EXPECT_EQ(st.deceleration, 4e5);
    EXPECT_EQ(st.killDeceleration, 2e6);
    EXPECT_EQ(st.velocity, 5e4);
    EXPECT_FALSE(st.enabled);

    double dAcc = 0.0, dDec = 0.0, dVel = 0.0, dJerk = 0.0;
    axis.GetTargetAccDec(dAcc, dDec);
    axis.GetTargetVel(dVel);
    axis.GetTargetJerk(dJerk);
    EXPECT_EQ(dAcc, 500.0);
    EXPECT_EQ(dDec, 400.0);  // the smooth-stop deceleration
    EXPECT_EQ(dVel, 50.0);
    EXPECT_EQ(dJerk, 5000.0);
    AxisStatus status;
    axis.GetAxisStatus(status);
    EXPECT_TRUE(status.SoftLimitCheck && status.PosSoftLimitEnable && status.NegSoftLimitEnable);
    EXPECT_TRUE(status.PosHardLimitEnable && status.NegHardLimitEnable);
    // Init does not home the axis or switch it on, so these flags start out false.
    EXPECT_FALSE(status.Homed || status.Ready || status.ServoOn);
    EXPECT_EQ(axis.GetAxisNo(), kAxisNo);
    EXPECT_EQ(axis.GetName(), "AX");
}

// Each step failing ends Init with the library's code (1 when it gives none) and one log line.
TEST_F(AcsAxisStartupTest, InitStopsAtTheFirstFailingStepWithItsCodeAndOneLogLine) {
    // The steps stand in the order in which Init makes the calls.
    const struct {
        const char* function;
        const char* text;
    } steps[] = {
        {"acsc_SetAcceleration", "ACSAxis Init Fail to Set Acc"},
        {"acsc_SetJerk", "ACSAxis Init Fail to Set Jerk"},
        {"acsc_SetDeceleration", "ACSAxis Init Fail to Set Dec"},
        {"acsc_SetKillDeceleration", "ACSAxis Init Fail to Set SDDec"},
        {"acsc_SetVelocity", "ACSAxis Init Fail to Set Vel"},
    };
    for (const auto& step : steps) {
        for (int64_t nCode : {int64_t{ACSC_CTRL_BAD_VALUE}, int64_t{0}}) {
            SCOPED_TRACE(std::string(step.function) + " code " + std::to_string(nCode));
            // Emptied in every pass, because the axis of the pass before was destroyed after its
            // checks and whatever its destructor did must not count here.
            acssim::journal().clear();
            log.clear();
            acssim::faults().failNext(step.function, 1, nCode, {0, kAxisNo});
            ServoAxisData record = MakeAcsServoRecord();
            // Held by pointer so that the axis can be destroyed at the end of the pass, while its
            // record still exists.
            auto axis = std::make_unique<ACSAxis>();
            const int nExpected = nCode != 0 ? static_cast<int>(nCode) : ErrGeneric;
            EXPECT_EQ(axis->Init(&record, card.GetHandle()), nExpected);
            // The failing call has to be the last one in the journal, which shows that Init goes
            // no further after it.
            EXPECT_EQ(Calls().back(), step.function);
            const auto records = log.records();
            // An ASSERT, since the checks below index the first entry.
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].level, 1);
            // Named from the top of the tree, whatever folder the tree was built in.
            EXPECT_EQ(records[0].file, "MotionFunction/ACS/ACSAxis.cpp");
            EXPECT_EQ(records[0].text, "ErrorId(" + std::to_string(nExpected) + ") " + step.text);
            // A complete Init turns this check on; one that stops early leaves it off.
            EXPECT_FALSE(axis->IsSoftLimitCheckOn());
            axis.reset();
        }
    }
}

TEST_F(AcsAxisStartupTest, AForcerRecordIsBoundAndRefusedWithoutLibraryCalls) {
    ForcerAxisData record;
    record.Name = "FX";
    record.AxisType = 1;
    record.AxisIndexInCard = 1;
    record.PosScaleFactor = 1000.0;
    ACSAxis axis;
    // Init binds the record before it judges its kind. That is why the log line can name FX and
    // GetAxisData returns the refused record.
    EXPECT_EQ(axis.Init(&record, card.GetHandle()), ErrAxisType);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"ErrorId(14) ACSAxis Type is Wrong FX"}));
    EXPECT_EQ(axis.GetAxisData(), &record);

    double dValue = 3.0;
    EXPECT_EQ(axis.GoHome(1000.0), ErrAxisType);
    EXPECT_EQ(axis.GetEncPos(dValue), ErrAxisType);
    EXPECT_EQ(axis.JogR(0.5), ErrAxisType);
    EXPECT_EQ(axis.ChangeVel(1.0), ErrAxisType);
    EXPECT_EQ(dValue, 3.0);
    AxisHomeStatus home;
    axis.GetHomeStatus(home);
    // GoHome was refused before it touched the home status, so the axis does not count as one
    // whose homing failed.
    EXPECT_FALSE(home.HomeFailed || home.HomeRunning || home.HomeDone);
    EXPECT_EQ(acssim::journal().count(), 0u);
    // The torque tests no axis kind: it reads the forcer's own element.
    acssim::setReal(0, -1, "RMSM", 4.5, 1);
    // The value was stored at element 1, the AxisIndexInCard given to the record above.
    EXPECT_EQ(axis.GetTorque(dValue), 0);
    EXPECT_EQ(dValue, 4.5);
}

// A scale of 0 would send every target as count 0: nothing is sent at all.
TEST_F(AcsAxisStartupTest, AZeroScaleSendsNothing) {
    ServoAxisData record = MakeAcsServoRecord();
    record.PosScaleFactor = 0.0;
    ACSAxis axis;
    // Init already fails at its first step, because no count can be formed for the acceleration.
    // The record stays bound all the same, and the calls below work with its scale of 0.
    EXPECT_EQ(axis.Init(&record, card.GetHandle()), ErrGeneric);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"ErrorId(1) ACSAxis Init Fail to Set Acc"}));
    EXPECT_EQ(axis.GetAxisData(), &record);
    ASSERT_EQ(axis.SetMoveMode(1), 0);
    EXPECT_EQ(axis.Jog(10.0), ErrGeneric);
    EXPECT_EQ(axis.SetTargetVel(10.0), ErrGeneric);
    EXPECT_EQ(axis.SetPos(1.0), ErrGeneric);
    EXPECT_EQ(axis.SetPrfPos(1.0), ErrGeneric);
    EXPECT_EQ(axis.ChangeVel(1.0), ErrGeneric);
    ASSERT_EQ(axis.SetMoveMode(0), 0);
    // Init stopped early and left this check off, so it is turned on by hand before the move.
    ASSERT_EQ(axis.SetSoftLimitCheck(true), 0);
    EXPECT_EQ(axis.MoveRel(1.0, 0.0), ErrGeneric);  // its start position reads as no number
    // The counts are unsigned, so a sum of 0 means that each of them is 0. Only moves and writes
    // are added up; the reads that MoveRel may need are left out.
    EXPECT_EQ(acssim::journal().count("acsc_ToPoint") + acssim::journal().count("acsc_Jog") +
                  acssim::journal().count("acsc_SetVelocity") + acssim::journal().count("acsc_SetRPosition") +
                  acssim::journal().count("acsc_SetFPosition") +
                  acssim::journal().count("acsc_SetVelocityImm") +
                  acssim::journal().count("acsc_SetAcceleration"),
              0u);
}

TEST_F(AcsAxisStartupTest, SetAxisDataTakesOnlyARecordOfTheSameKind) {
    ServoAxisData record = MakeAcsServoRecord();
    ACSAxis axis;
    ASSERT_EQ(axis.Init(&record, card.GetHandle()), 0);
    ServoAxisData other = MakeAcsServoRecord();
    // A different index in the new record does not redirect the axis, which goes on addressing the
    // number it got from Init.
    other.AxisIndexInCard = 5;
    EXPECT_EQ(axis.SetAxisData(&other), 0);
    EXPECT_EQ(axis.GetAxisData(), &other);
    EXPECT_EQ(axis.GetAxisNo(), kAxisNo);  // the number Init took

    StepAxisData stepper;
    stepper.AxisType = 2;
    // The field alone would let this one pass, so SetAxisData has to look at the kind of the
    // record object as well.
    StepAxisData disguised;  // a stepper record claiming to be a servo
    disguised.AxisType = 0;
    EXPECT_EQ(axis.SetAxisData(&stepper), ErrAxisType);
    EXPECT_EQ(axis.SetAxisData(&disguised), ErrAxisType);
    EXPECT_EQ(axis.SetAxisData(nullptr), ErrAxisType);
    // None of the three refusals replaced the record that was accepted before them.
    EXPECT_EQ(axis.GetAxisData(), &other);
    EXPECT_EQ(log.texts().size(), 3u);
    EXPECT_EQ(log.texts()[0], "ErrorId(14) ACSAxis Type is Wrong AX");
    // The record "other" is declared after the axis and so is destroyed before it. Without this
    // call the axis would hold a pointer to a dead record when its own destructor runs.
    axis.SetAxisData(&record);
}

TEST_F(AcsAxisStartupTest, TheDestructorKillsAndDisablesAndLogsWhatFails) {
    // Declared outside the blocks, so it outlives both axes that use it.
    ServoAxisData record = MakeAcsServoRecord();
    {
        ACSAxis axis;
        ASSERT_EQ(axis.Init(&record, card.GetHandle()), 0);
        // Drops the calls made by Init, leaving only those of the destructor to compare.
        acssim::journal().clear();
    }
    // The kill comes first and the disable second, so the motion is stopped before the drive loses
    // power.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"acsc_Kill", "acsc_Disable"}));
    EXPECT_TRUE(log.texts().empty());

    {
        ACSAxis axis;
        ASSERT_EQ(axis.Init(&record, card.GetHandle()), 0);
        // The connection is gone before the axis: both calls fail with the library's code.
        ASSERT_TRUE(card.Close());
    }
    // Three lines for two failing calls: the servo-off logs its own failure, then the destructor
    // reports the stop and the servo-off. The failed kill does not keep the disable from being
    // tried.
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"ErrorId(3101) ACSAxis Fail to Servo off AX",
                                                     "ErrorId(3101) Axis Exit Fail to Stop AX",
                                                     "ErrorId(3101) Axis Exit Fail to Servo Off AX"}));
}

TEST_F(AcsAxisStartupTest, AClosedConnectionFailsTheAxisWithTheLibrarysCode) {
    ServoAxisData record = MakeAcsServoRecord();
    ACSAxis axis;
    ASSERT_EQ(axis.Init(&record, card.GetHandle()), 0);
    ASSERT_TRUE(card.Close());
    double dPos = 2.0;
    int nValue = 2;
    // The axis is still bound, so its calls reach the library and return the library's code, where
    // an axis without Init answers ErrGeneric.
    EXPECT_EQ(axis.GetEncPos(dPos), ACSC_ERR_INVALID_HANDLE);
    EXPECT_EQ(axis.GetIntegerBufferParameter(0, "x", nValue), ACSC_ERR_INVALID_HANDLE);
    EXPECT_EQ(axis.ServoOn(), ACSC_ERR_INVALID_HANDLE);
    EXPECT_EQ(dPos, 2.0);
    EXPECT_EQ(nValue, 2);
    // A state that cannot be read counts as off, so this answer says nothing about the real drive.
    EXPECT_FALSE(axis.IsServoOn());
}

}  // namespace
}  // namespace acstest
