/*
 * Drives a GTS axis against a simulated card, from Init to destruction, and compares the card
 * calls it makes with what the simulator's journal recorded. The fault table makes chosen calls
 * fail, and the fixture's clock moves simulated time so that a motion can end. Journal, faults and
 * card state are shared by the axes of a test, so a test clears the journal before the step it
 * wants to observe alone. An axis keeps a pointer to its record, so the record it is initialised
 * with is declared first and outlives it.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "tests/gts/GtsAxisFixture.h"
#include "tests/support/AxisSlots.h"

namespace {

using gtstest::GtsAxisTest;
using gtstest::GtsCardFixture;
using gtstest::MakeGtsForcerRecord;
using gtstest::MakeGtsServoRecord;
namespace gtssim = orv::gtssim;

using StartupTest = GtsCardFixture;

TEST_F(StartupTest, InitSwitchesTheAxisOnProgramsItsProfileAndCountsItHomed) {
    ServoAxisData record = MakeGtsServoRecord();
    GTSAxis axis;
    ASSERT_EQ(axis.Init(&record, nullptr), 0);

    // The order matters: the drive is switched off and its status cleared before limits, control
    // mode and position are touched, and the profile is written after the second GT_AxisOn.
    // GT_Update closes the sequence because velocity and target take effect on the card with that
    // call.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "GT_AxisOff", "GT_Reset", "GT_ClrSts", "GT_LmtsOff", "GT_LmtsOff", "GT_CtrlMode",
                           "GT_ZeroPos", "GT_AxisOn", "GT_Reset", "GT_ClrSts", "GT_AxisOn", "GT_PrfTrap",
                           "GT_SetTrapPrm", "GT_SetStopDec", "GT_SetVel", "GT_SetPos", "GT_Update"}));
    const auto entries = gtssim::journal().entries();
    EXPECT_EQ(entries[3].text(), "GT_LmtsOff(0, 3, 1) = 0");  // negative side first
    EXPECT_EQ(entries[4].text(), "GT_LmtsOff(0, 3, 0) = 0");
    EXPECT_EQ(entries[5].text(), "GT_CtrlMode(0, 3, 1) = 0");
    EXPECT_GE(entries[7].timeUs - entries[6].timeUs, 2000);  // a 2 ms pause after zeroing
    // Entry 10 is the second GT_AxisOn and entry 11 GT_PrfTrap, so the drive gets another 2 ms
    // before its profile is written.
    EXPECT_GE(entries[11].timeUs - entries[10].timeUs, 2000);
    EXPECT_EQ(entries[12].text(), "GT_SetTrapPrm(0, 3, {acc=1, dec=1, velStart=0, smoothTime=30}) = 0");
    // Record values are per second, card values per millisecond: StopDeceleration 1e6 / 1000² = 1
    // and StopDecelerationSD 1e7 / 1000² = 10.
    EXPECT_EQ(entries[13].text(), "GT_SetStopDec(0, 3, 1, 10) = 0");
    EXPECT_EQ(entries[14].text(), "GT_SetVel(0, 3, 4) = 0");  // 0.2 x MaximumVelocity, for the move
    EXPECT_EQ(entries[15].text(), "GT_SetPos(0, 3, 0) = 0");
    // The last argument is a bit mask, not an axis number: axis 3 is bit 2, hence 4.
    EXPECT_EQ(entries[16].text(), "GT_Update(0, 4) = 0");

    const gtssim::AxisState state = State();
    EXPECT_TRUE(state.servoOn);
    EXPECT_EQ(state.controlMode, 1);
    EXPECT_FALSE(state.posLimitInput);
    EXPECT_FALSE(state.negLimitInput);
    EXPECT_FALSE(state.moving);

    // Init writes into the caller's record: the scale was 2.5 when the record was made.
    EXPECT_EQ(record.PosScaleFactor, 1.0);
    EXPECT_EQ(record.StopDeceleration, 1e6);
    EXPECT_EQ(record.StopDecelerationSD, 1e7);
    EXPECT_EQ(axis.GetAxisNo(), 3);
    // Init alone makes the axis count as homed; the calls listed above contain no homing run.
    EXPECT_TRUE(axis.IsHomed());
    EXPECT_TRUE(axis.IsReady());
    EXPECT_TRUE(axis.IsSoftLimitCheckOn());
    // Starts at -1, a value Init does not set, so the 0 below must have come from the axis.
    int nMode = -1;
    EXPECT_EQ(axis.GetMoveMode(nMode), 0);
    EXPECT_EQ(nMode, 0);
    AxisStatus status;
    axis.GetAxisStatus(status);
    EXPECT_TRUE(status.Ready);
    EXPECT_FALSE(status.PosHardLimitEnable || status.NegHardLimitEnable);
    AxisHomeStatus home;
    axis.GetHomeStatus(home);
    EXPECT_TRUE(home.HomeDone);
}

TEST_F(StartupTest, AForcerAxisGetsNeitherTrapezoidModeNorProfile) {
    ForcerAxisData record = MakeGtsForcerRecord(0);
    GTSAxis axis;
    ASSERT_EQ(axis.Init(&record, nullptr), 0);
    // The journal also records failed calls, so a count of 0 means the call was not attempted.
    for (const char* pName : {"GT_PrfTrap", "GT_SetTrapPrm", "GT_SetStopDec"})
        EXPECT_EQ(gtssim::journal().count(pName), 0u) << pName;
    // A forcer still gets the final update; its index 0 gives the mask 1 << 0 = 1.
    EXPECT_EQ(gtssim::journal().last("GT_Update")->text(), "GT_Update(0, 1) = 0");
    EXPECT_TRUE(axis.IsHomed());
}

TEST_F(StartupTest, AxisNumberAndMaskFollowTheIndexOnTheCard) {
    // Indexes start at 0 and card axes at 1: index 3 is axis 4, and its mask is 1 << 3 = 8.
    for (const auto& [nIndex, strUpdate] :
         {std::pair{0, "GT_Update(0, 1) = 0"}, {3, "GT_Update(0, 8) = 0"}}) {
        ServoAxisData record = MakeGtsServoRecord(nIndex);
        GTSAxis axis;
        ASSERT_EQ(axis.Init(&record, nullptr), 0);
        EXPECT_EQ(axis.GetAxisNo(), nIndex + 1);
        EXPECT_EQ(gtssim::journal().last("GT_Update")->text(), strUpdate);
    }
}

// Each step's failure ends Init with its status; nothing after it reaches the card.
TEST_F(StartupTest, InitStopsAtTheFirstFailingStep) {
    // One way for Init to fail. nCall tells repeated calls of a function apart: the second
    // GT_LmtsOff is the positive side, the second GT_AxisOn the one that follows the second reset.
    struct Case {
        const char* pFunction;
        int nCall;  // which call of that function fails
        int16_t nCode;
    };
    const Case cases[] = {
        {"GT_AxisOff", 1, GTS_ERR_COMMAND},  {"GT_Reset", 1, GTS_ERR_NOT_OPEN},
        {"GT_ClrSts", 1, GTS_ERR_PARAM},     {"GT_LmtsOff", 2, GTS_ERR_PARAM},
        {"GT_CtrlMode", 1, GTS_ERR_PARAM},   {"GT_ZeroPos", 1, GTS_ERR_COMMAND},
        {"GT_AxisOn", 1, GTS_ERR_COMMAND},   {"GT_Reset", 2, -5},
        {"GT_AxisOn", 2, GTS_ERR_COMMAND},   {"GT_SetTrapPrm", 1, GTS_ERR_PARAM},
        {"GT_SetStopDec", 1, GTS_ERR_PARAM}, {"GT_SetVel", 1, GTS_ERR_PARAM},
        {"GT_SetPos", 1, GTS_ERR_COMMAND},   {"GT_Update", 1, GTS_ERR_COMMAND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pFunction) + " call " + std::to_string(c.nCall));
        // Clearing comes before arming: a fault left over from the previous case could end this
        // Init at the wrong step.
        gtssim::faults().clear();
        gtssim::faults().failOnCall(c.pFunction, c.nCall, c.nCode);
        gtssim::journal().clear();
        ServoAxisData record = MakeGtsServoRecord();
        GTSAxis axis;
        EXPECT_EQ(axis.Init(&record, nullptr), c.nCode);
        // Read while the axis is still in scope, so that calls from its destructor cannot follow
        // the failing one in the journal.
        EXPECT_EQ(gtssim::journal().entries().back().function, c.pFunction);
        EXPECT_FALSE(axis.IsHomed());
    }

    // The trapezoid mode switch is not checked: the profile write answers for it.
    gtssim::faults().clear();
    // Init returns 0 in spite of this failure, whereas SetPTPMode reports the same one to its
    // caller.
    gtssim::faults().failNext("GT_PrfTrap", 1, GTS_ERR_COMMAND);
    ServoAxisData record = MakeGtsServoRecord();
    GTSAxis axis;
    EXPECT_EQ(axis.Init(&record, nullptr), 0);
}

// A long smoothing request gives the longest smoothing, never a wrapped 16-bit value.
TEST_F(StartupTest, SmoothingTimeIsClampedToTheCardsRange) {
    // MaximumJerk is used as the smoothing time, cut to a whole number and held within 0 to 50.
    // Cast straight to 16 bits, 80000 would become 14464 and 40000 would become -25536. NaN
    // compares false with both bounds, so it needs its own path to 0.
    for (const auto& [dJerk, nSmooth] :
         {std::pair{80000.0, 50}, {40000.0, 50}, {50.0, 50}, {12.9, 12}, {-5.0, 0}, {std::nan(""), 0}}) {
        SCOPED_TRACE(dJerk);
        ServoAxisData record = MakeGtsServoRecord();
        record.MaximumJerk = dJerk;
        GTSAxis axis;
        ASSERT_EQ(axis.Init(&record, nullptr), 0);
        EXPECT_EQ(State().trap.smoothTime, nSmooth);
    }
}

// Out-of-range numbers would address another card or axis: refused before any card call.
TEST_F(StartupTest, InitRefusesNumbersTheLibraryCannotAddress) {
    // 32768 is one past the largest signed 16-bit value. 65536 would wrap to 0, so with index 2 it
    // would drive axis 3 of card 0, the very axis the other tests use.
    for (const auto& [nCard, nIndex] : {std::pair{0, -1}, {0, 32}, {-1, 0}, {32768, 0}, {65536, 2}}) {
        SCOPED_TRACE(std::to_string(nCard) + "/" + std::to_string(nIndex));
        ServoAxisData record = MakeGtsServoRecord(nIndex);
        record.CardIndex = nCard;
        {
            // The inner scope destroys the axis before the journal is counted, so a refused axis
            // must also stay silent in its destructor.
            GTSAxis axis;
            EXPECT_EQ(axis.Init(&record, nullptr), ErrGeneric);
            EXPECT_EQ(axis.GetAxisData(), nullptr);
        }
        EXPECT_EQ(gtssim::journal().count(), 0u);
        // Refusal comes before Init touches the record: the scale still has its original value.
        EXPECT_EQ(record.PosScaleFactor, 2.5);
    }
}

TEST_F(StartupTest, InitOrdersInvertedLimitsAndConvertsWithoutTheOldScale) {
    ServoAxisData record = MakeGtsServoRecord();
    // The limits are given the wrong way round; Init swaps them in the record itself.
    record.NegCmdLimit = 10.0;
    record.PosCmdLimit = -10.0;
    GTSAxis axis;
    ASSERT_EQ(axis.Init(&record, nullptr), 0);
    EXPECT_EQ(record.NegCmdLimit, -10.0);
    EXPECT_EQ(record.PosCmdLimit, 10.0);
    // Conversion cuts toward zero: 3.7 gives 3, and -2.7 gives -2 where rounding down would give
    // -3. The old scale would show, since 3.7 x 2.5 = 9.25 and 3.7 / 2.5 = 1.48.
    EXPECT_EQ(axis.ToPulse(3.7, false), 3);  // scale 1.0 now, not 2.5
    EXPECT_EQ(axis.ToPulse(-2.7, false), -2);
    EXPECT_EQ(axis.FromPulse(7.0, false), 7.0);
}

// Start-up sends the axis to the user origin, pulse -InitialPosition, at 0.2 x MaximumVelocity: a
// fresh card holds no velocity of its own.
TEST_F(StartupTest, InitMovesTheAxisToTheUserOrigin) {
    ServoAxisData record = MakeGtsServoRecord();
    record.InitialPosition = 5.0;
    GTSAxis axis;
    ASSERT_EQ(axis.Init(&record, nullptr), 0);
    EXPECT_EQ(gtssim::journal().last("GT_SetPos")->text(), "GT_SetPos(0, 3, -5) = 0");
    // MaximumVelocity 20000 x 0.2 / 1000 = 4 pulses/ms.
    EXPECT_EQ(State().vel, 4.0);
    // With true as second argument the origin counts: user 0 is pulse 0 - 5 = -5, and pulse 0 is
    // user 0 + 5 = 5.
    EXPECT_EQ(axis.ToPulse(0.0, true), -5);
    EXPECT_EQ(axis.FromPulse(0.0, true), 5.0);
    // Lets the start-up move finish; before that the positions would lie somewhere between 0 and
    // -5.
    clock->advanceMs(50);
    double dPos = 0.0;
    ASSERT_EQ(axis.GetPrfPos(dPos), 0);
    EXPECT_EQ(dPos, 0.0);  // user position 0
    ASSERT_EQ(axis.GetEncPos(dPos), 0);
    EXPECT_EQ(dPos, -5.0);  // pulses, without the origin
}

TEST_F(StartupTest, DestroyingAnAxisStopsItAtOnceThenSwitchesTheDriveOff) {
    { GTSAxis neverInitialised; }
    EXPECT_EQ(gtssim::journal().count(), 0u);

    // Through OrvAxis*, as the facade deletes its axes.
    ServoAxisData record = MakeGtsServoRecord();
    // Deleting through the base pointer reaches the GTS clean-up only while OrvAxis has a virtual
    // destructor.
    std::unique_ptr<OrvAxis> pAxis = std::make_unique<GTSAxis>();
    ASSERT_EQ(pAxis->Init(&record, nullptr), 0);
    // Drops the calls made by Init, so the list below belongs to the destructor. Stop has to
    // precede AxisOff, otherwise the drive would lose power while still commanded to move.
    gtssim::journal().clear();
    pAxis.reset();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"GT_Stop", "GT_AxisOff"}));
    EXPECT_EQ(gtssim::journal().last("GT_Stop")->text(), "GT_Stop(0, 4, 1) = 0");
    EXPECT_FALSE(State().servoOn);
}

TEST_F(StartupTest, OperationsBeforeInitRefuseWithoutACardCall) {
    GTSAxis axis;
    double d = 0.0, d2 = 0.0, d3 = 0.0;
    // Each entry pairs a name for the failure message with a call that must return ErrGeneric. The
    // lambdas capture by reference, so axis and the output variables must outlive the list.
    const std::vector<std::pair<const char*, std::function<int()>>> ops = {
        {"ServoOn", [&] { return axis.ServoOn(); }},
        {"ClearFault", [&] { return axis.ClearFault(); }},
        {"SetHardLimitEnable", [&] { return axis.SetHardLimitEnable(true, true); }},
        {"SetSoftLimitEnable", [&] { return axis.SetSoftLimitEnable(true, true); }},
        {"SetSoftLimit", [&] { return axis.SetSoftLimit(-1.0, 1.0); }},
        {"GetSoftLimit", [&] { return axis.GetSoftLimit(d, d2, d3); }},
        {"SetPos", [&] { return axis.SetPos(1.0); }},
        {"SetTolerance", [&] { return axis.SetTolerance(1.0, 0.0); }},
        {"GetMaxVel", [&] { return axis.GetMaxVel(d); }},
        {"SetStopDec", [&] { return axis.SetStopDec(1.0, 1.0); }},
        {"Stop", [&] { return axis.Stop(1); }},
        {"SetTargetAccDec", [&] { return axis.SetTargetAccDec(1.0, 1.0); }},
        {"SetTargetJerkR", [&] { return axis.SetTargetJerkR(1.0); }},
        {"SetTargetVel", [&] { return axis.SetTargetVel(1.0); }},
        {"MoveAbs", [&] { return axis.MoveAbs(1.0, 0.0); }},
        {"MoveAbsR", [&] { return axis.MoveAbsR(1.0, 1.0, 0.0); }},
        {"MoveRel", [&] { return axis.MoveRel(1.0, 0.0); }},
        {"Jog", [&] { return axis.Jog(1.0); }},
        {"ChangeVel", [&] { return axis.ChangeVel(1.0); }},
        {"GoHome", [&] { return axis.GoHome(0.0); }},
        {"GetEncPos", [&] { return axis.GetEncPos(d); }},
        {"GetFollowErr", [&] { return axis.GetFollowErr(d); }},
        {"GetTargetPos", [&] { return axis.GetTargetPos(d); }},
    };
    for (const auto& [pName, op] : ops) EXPECT_EQ(op(), ErrGeneric) << pName;
    // These return bool or text and have no error code to give, so an axis without a record
    // answers with false or an empty name.
    EXPECT_FALSE(axis.IsMoving());
    EXPECT_FALSE(axis.IsArrival());
    EXPECT_FALSE(axis.SetPTPMode(true));
    EXPECT_EQ(axis.GetName(), "");
    EXPECT_EQ(gtssim::journal().count(), 0u);
}

TEST_F(GtsAxisTest, SetAxisDataTakesOnlyARecordOfTheSameKind) {
    // Three reasons for refusal follow: another kind of record, no record, and a card number
    // beyond 16 bits. None of them may replace the record already held.
    StepAxisData stepper;
    stepper.AxisType = 2;
    EXPECT_FALSE(axis.SetAxisData(&stepper));
    EXPECT_FALSE(axis.SetAxisData(nullptr));
    ServoAxisData farCard = MakeGtsServoRecord();
    farCard.CardIndex = 40000;
    EXPECT_FALSE(axis.SetAxisData(&farCard));
    EXPECT_EQ(axis.GetAxisData(), &record);

    ServoAxisData other = MakeGtsServoRecord(5);
    other.Name = "GY";
    // This record does not pass through Init, which would have set the scale to 1.0, so the test
    // does it.
    other.PosScaleFactor = 1.0;
    EXPECT_TRUE(axis.SetAxisData(&other));
    EXPECT_EQ(axis.GetAxisData(), &other);
    EXPECT_EQ(axis.GetName(), "GY");
    EXPECT_EQ(axis.GetAxisNo(), 3);          // the axis number stays the one Init took
    EXPECT_TRUE(axis.SetAxisData(&record));  // the axis outlives `other`: give it back its own
}

// The back-end's own operation comes right after the interface's last one.
TEST(GtsAxisSlots, SetAxisDataFollowsTheInterface) {
#if !ORVIX_SLOTS_READABLE
    GTEST_SKIP() << "the slot of a virtual member is read the way GCC and Clang store it";
#else
    // Virtual members are called by their position in the table. A virtual added to OrvAxis or
    // moved within it shifts these positions, and this check then fails.
    EXPECT_EQ(orvtest::SlotOf(&OrvAxis::IsHomeSensorOn), orvtest::kLastAxisSlot);
    EXPECT_EQ(orvtest::SlotOf(&GTSAxis::SetAxisData), orvtest::kLastAxisSlot + 1);
#endif
}

TEST_F(GtsAxisTest, SetPTPModeReturnsTheAxisToTrapezoidMode) {
    // Mode 5 is the mode a coordinate system gives its axes; it makes a change back to 0 visible.
    axis.SetMoveMode(5);
    EXPECT_TRUE(axis.SetPTPMode(false));
    int nMode = 0;
    axis.GetMoveMode(nMode);
    EXPECT_EQ(nMode, 5);
    EXPECT_EQ(gtssim::journal().count(), 0u);

    gtssim::faults().failNext("GT_PrfTrap", 1, GTS_ERR_COMMAND);
    // The mode number changes after the card has accepted the switch, so a failure leaves 5 in
    // place. The fault is good for one call, so the later attempt succeeds without clearing it.
    EXPECT_FALSE(axis.SetPTPMode(true));
    axis.GetMoveMode(nMode);
    EXPECT_EQ(nMode, 5);

    gtssim::journal().clear();
    EXPECT_TRUE(axis.SetPTPMode(true));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"GT_ClrSts", "GT_PrfTrap"}));
    axis.GetMoveMode(nMode);
    EXPECT_EQ(nMode, 0);
}

TEST_F(GtsAxisTest, TheNoEffectOperationsTouchNothing) {
    int n = 0;
    // The getters below return 0 yet must not write their output, which therefore keeps 4.0.
    double d = 4.0;
    EXPECT_EQ(axis.SetSDO(1, 0, &n, 4, 10), 0);
    EXPECT_EQ(axis.SetPDO(1, 0, 5u), 0);
    EXPECT_EQ(axis.GetFloatBufferParameter(1, "v", d), 0);
    EXPECT_EQ(axis.RunBuffer(1), 0);
    EXPECT_EQ(axis.SendUdpText("v=1;"), 0);
    EXPECT_EQ(axis.TorqueMove(10, 0, 100), 0);
    EXPECT_EQ(axis.SetGearMaster(nullptr), 0);
    EXPECT_EQ(axis.GetTorque(d), 0);
    EXPECT_EQ(axis.GetReservedValue(d), 0);
    EXPECT_EQ(d, 4.0);
    EXPECT_EQ(gtssim::journal().count(), 0u);
}

}  // namespace
