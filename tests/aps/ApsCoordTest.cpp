#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "MotionFunction/APS/APSCoord.h"
#include "MotionFunction/GTS/GTSAxis.h"
#include "tests/aps/ApsAxisFixture.h"

namespace {

using apstest::ApsCardFixture;
using apstest::MakeApsForcerRecord;
using apstest::MakeApsServoRecord;
using apstest::TestApsAxis;
namespace apssim = orv::apssim;

// (parameter, value) of the real-form writes
using Write = std::pair<int, double>;

// Axes of board 0 bound into places of an APS coordinate system: place k holds axis number 2 + k,
// initialised, drive on and homed, with the fixture records (100 counts per mm, limits -100..100).
class ApsCoordTest : public ApsCardFixture {
protected:
    TestApsAxis& Bind(int nPlace) {
        records[nPlace] = MakeApsServoRecord(2 + nPlace);
        records[nPlace].Name = "C" + std::to_string(nPlace);
        axes[nPlace] = std::make_unique<TestApsAxis>();
        EXPECT_EQ(axes[nPlace]->Init(&records[nPlace], nullptr), 0);
        EXPECT_EQ(axes[nPlace]->ServoOn(), 0);
        axes[nPlace]->MarkHomed();
        coord->SetAxis(nPlace, axes[nPlace].get());
        return *axes[nPlace];
    }
    // Binds the places, initialises and enters coordinated mode; the journal then starts empty.
    void Ready(std::initializer_list<int> places) {
        for (int nPlace : places) Bind(nPlace);
        ASSERT_TRUE(coord->InitCoord(nullptr));
        ASSERT_EQ(coord->SetToCrdMode(), 0);
        apssim::journal().clear();
    }
    static int Mode(OrvAxis& axis) {
        int nMode = -1;
        axis.GetMoveMode(nMode);
        return nMode;
    }
    // The path writes of the last line on an axis: its real-form writes since the journal was cleared.
    static std::vector<Write> PathWrites() {
        std::vector<Write> out;
        for (const auto& e : apssim::journal().calls("APS_set_axis_param_f"))
            out.emplace_back(static_cast<int>(e.integer(1)), e.number(2));
        return out;
    }

    ServoAxisData records[4];
    std::unique_ptr<TestApsAxis> axes[4];
    std::unique_ptr<APSCoord> coord = std::make_unique<APSCoord>();  // goes before the axes
};

// Counts with origin for the targets, the path in the place-0 axis's counts scaled as the card
// takes it, all on the first axis.
TEST_F(ApsCoordTest, ALineWritesThePathToTheFirstAxisAndCommandsTheTargetsInCounts) {
    Bind(0);
    Bind(1);
    records[1].InitialPosition = -2.0;
    ASSERT_TRUE(coord->InitCoord(nullptr));
    ASSERT_EQ(coord->SetToCrdMode(), 0);
    apssim::journal().clear();
    ASSERT_EQ(coord->LnXY(5.0, -3.0, 2.0, 20.0, 200.0, 1.0), 0);
    EXPECT_EQ(
        PathWrites(),
        (std::vector<Write>{
            {33, 2000 * 1e6}, {34, 2000 * 1e6}, {36, 200 * 1000.0}, {37, 100 * 1000.0}, {361, 20000 * 1e9}}));
    for (const auto& e : apssim::journal().calls("APS_set_axis_param_f")) EXPECT_EQ(e.integer(0), 2);
    EXPECT_EQ(apssim::journal().last("APS_line")->text(),
              "APS_line(2, {2, 3}, 12544, {500, -100}, &0, null) = 0");
}

// Each path value is turned into whole counts before it is scaled.
TEST_F(ApsCoordTest, PathParametersTakeWholeCountsFirst) {
    Ready({0, 1});
    struct Case {
        const char* name;
        bool bG0;
        double dVel, dAcc, dJerk, dEndVel;
        std::vector<Write> expected;
    };
    const Case cases[] = {
        {"Plain", false, 1.0, 10.0, 100.0, 0.5, {{33, 1e9}, {34, 1e9}, {36, 1e5}, {37, 5e4}, {361, 1e13}}},
        {"G0 has no end velocity",
         true,
         1.0,
         10.0,
         100.0,
         0.0,
         {{33, 1e9}, {34, 1e9}, {36, 1e5}, {37, 0.0}, {361, 1e13}}},
        {"Sub-count acceleration",
         false,
         1.0,
         0.005,
         0.0,
         0.0,
         {{33, 0.0}, {34, 0.0}, {36, 1e5}, {37, 0.0}, {361, 0.0}}},
        {"Truncated toward zero",
         false,
         0.019,
         0.029,
         0.0,
         -0.019,
         {{33, 2e6}, {34, 2e6}, {36, 1e3}, {37, -1e3}, {361, 0.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apssim::journal().clear();
        const int nRet = c.bG0 ? coord->LnXYG0(0.0, 0.0, c.dVel, c.dAcc, c.dJerk)
                               : coord->LnXY(0.0, 0.0, c.dVel, c.dAcc, c.dJerk, c.dEndVel);
        ASSERT_EQ(nRet, 0);
        EXPECT_EQ(PathWrites(), c.expected);
    }
    // A value that is not finite sends nothing.
    apssim::journal().clear();
    EXPECT_EQ(coord->LnXY(1.0, 1.0, NAN, 10.0, 0.0, 0.0), ErrGeneric);
    EXPECT_EQ(coord->LnXY(INFINITY, 1.0, 1.0, 10.0, 0.0, 0.0), ErrGeneric);
    EXPECT_EQ(apssim::journal().count(), 0u);
}

// Every value of a line is checked before its first library call: one that is not finite, or whose
// counts no double holds, sends nothing and reads no held position either.
TEST_F(ApsCoordTest, ALineWithOneBadValueMakesNoCall) {
    Ready({0, 1, 2, 3});
    const double kInf = std::numeric_limits<double>::infinity();
    const double kNaN = std::nan("");
    struct Case {
        const char* name;
        std::function<int()> line;
    };
    const Case cases[] = {
        {"x", [&] { return coord->LnXY(kNaN, 1.0, 1.0, 10.0, 0.0, 0.0); }},
        {"y", [&] { return coord->LnXYG0(1.0, kInf, 1.0, 10.0, 0.0); }},
        {"z", [&] { return coord->LnXYZ(1.0, 1.0, -kInf, 1.0, 10.0, 0.0, 0.0); }},
        {"a", [&] { return coord->LnXYZAG0(1.0, 1.0, 1.0, kNaN, 1.0, 10.0, 0.0); }},
        {"velocity", [&] { return coord->LnXY(1.0, 1.0, kNaN, 10.0, 0.0, 0.0); }},
        {"acceleration", [&] { return coord->LnXYZG0(1.0, 1.0, 1.0, 1.0, kInf, 0.0); }},
        {"acceleration beyond counts", [&] { return coord->LnXY(1.0, 1.0, 1.0, 1e307, 0.0, 0.0); }},
        {"jerk", [&] { return coord->LnXYZA(1.0, 1.0, 1.0, 1.0, 1.0, 10.0, kNaN, 0.0); }},
        {"end velocity", [&] { return coord->LnXY(1.0, 1.0, 1.0, 10.0, 0.0, kInf); }},
        {"ratio", [&] { return coord->LnXY(1.0, 1.0, kNaN); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apssim::journal().clear();
        EXPECT_EQ(c.line(), ErrGeneric);
        EXPECT_EQ(apssim::journal().count(), 0u);
    }
}

TEST_F(ApsCoordTest, LinesAreRefusedOutOfModeShortOfAxesOrWithAnEmptyPlace) {
    Bind(0);
    Bind(1);
    ASSERT_TRUE(coord->InitCoord(nullptr));
    apssim::journal().clear();
    EXPECT_EQ(coord->LnXY(1.0, 1.0, 1.0, 10.0, 0.0, 0.0), ErrMoveMode);
    EXPECT_EQ(coord->CrdStart(), ErrMoveMode);
    EXPECT_EQ(apssim::journal().count(), 0u);
    ASSERT_EQ(coord->SetToCrdMode(), 0);
    apssim::journal().clear();
    EXPECT_EQ(coord->LnXYZ(1.0, 1.0, 1.0, 1.0, 10.0, 0.0, 0.0), ErrCoordAxisCount);
    EXPECT_EQ(coord->LnXYZAG0(1.0, 1.0, 1.0, 1.0, 0.5), ErrCoordAxisCount);
    EXPECT_EQ(apssim::journal().count(), 0u);

    // Places 1, 2 and 3: three axes, but x has none.
    APSCoord gapped;
    for (int nPlace = 1; nPlace < 4; ++nPlace) gapped.SetAxis(nPlace, &Bind(nPlace));
    ASSERT_TRUE(gapped.InitCoord(nullptr));
    ASSERT_EQ(gapped.SetToCrdMode(), 0);
    apssim::journal().clear();
    EXPECT_EQ(gapped.LnXYZ(1.0, 1.0, 1.0, 1.0, 10.0, 0.0, 0.0), ErrCoordAxisMissing);
    EXPECT_EQ(gapped.LnXYZG0(1.0, 1.0, 1.0, 0.5), ErrCoordAxisMissing) << "the ratio form reads place 0";
    EXPECT_EQ(apssim::journal().count(), 0u);
    ASSERT_EQ(gapped.SetToPTPMode(), 0);

    APSCoord empty;
    EXPECT_FALSE(empty.InitCoord(nullptr));
    EXPECT_EQ(empty.SetCrdJerk(100.0), ErrCoordAxisMissing);
    EXPECT_FALSE(empty.IsCrdMoving());
}

// The ratio form takes the place-0 axis's maxima; a forcer there has none.
TEST_F(ApsCoordTest, RatioFormsUseThePlaceZeroMaximaAndRefuseAForcer) {
    Ready({0, 1});
    ASSERT_EQ(coord->LnXY(1.0, 1.0, 0.5), 0);
    EXPECT_EQ(
        PathWrites(),
        (std::vector<Write>{
            {33, 25000 * 1e6}, {34, 25000 * 1e6}, {36, 5000 * 1000.0}, {37, 0.0}, {361, 125000 * 1e9}}));

    ForcerAxisData forcerRecord = MakeApsForcerRecord(6);
    TestApsAxis forcer;
    ASSERT_EQ(forcer.Init(&forcerRecord, nullptr), 0);
    APSCoord forced;
    forced.SetAxis(0, &forcer);
    forced.SetAxis(1, axes[1].get());
    ASSERT_TRUE(forced.InitCoord(nullptr));
    ASSERT_EQ(forced.SetToCrdMode(), 0);
    apssim::journal().clear();
    EXPECT_EQ(forced.LnXYG0(1.0, 1.0, 0.5), ErrAxisType);
    EXPECT_EQ(apssim::journal().count(), 0u);
}

// A line commands every bound axis: one that the line does not name holds its command position,
// and a failing read of that position sends nothing.
TEST_F(ApsCoordTest, ABoundAxisBeyondTheLineHoldsItsPosition) {
    Bind(0);
    Bind(1);
    TestApsAxis& held = Bind(3);
    records[3].InitialPosition = 1.0;
    ASSERT_EQ(held.MoveAbs(7.5, 1000.0), 0);
    ASSERT_TRUE(coord->InitCoord(nullptr));
    ASSERT_EQ(coord->SetToCrdMode(), 0);
    apssim::journal().clear();
    ASSERT_EQ(coord->LnXY(1.0, 2.0, 1.0, 10.0, 0.0, 0.0), 0);
    EXPECT_EQ(apssim::journal().last("APS_line")->text(),
              "APS_line(3, {2, 3, 5}, 12544, {100, 200, 650}, &0, null) = 0");

    apssim::faults().failAlways("APS_get_command_f", APS_ERR_STATE, {std::nullopt, 5});
    apssim::journal().clear();
    EXPECT_EQ(coord->LnXY(1.0, 2.0, 1.0, 10.0, 0.0, 0.0), APS_ERR_STATE);
    EXPECT_EQ(apssim::journal().count("APS_set_axis_param_f"), 0u);
    EXPECT_EQ(apssim::journal().count("APS_line"), 0u);
}

TEST_F(ApsCoordTest, InitCoordListsTheBoundPlacesAndMarksTheFirstAxis) {
    Bind(1);
    Bind(3);
    apssim::journal().clear();
    ASSERT_TRUE(coord->InitCoord(nullptr));
    EXPECT_EQ(coord->GetAxisNum(), 2);
    EXPECT_FALSE(coord->IsCrdMode());
    EXPECT_EQ(apssim::journal().names(), (std::vector<std::string>{"APS_set_axis_param"}));
    EXPECT_EQ(apssim::journal().last("APS_set_axis_param")->text(), "APS_set_axis_param(3, 32, 1) = 0")
        << "the place-1 axis is the first";
    EXPECT_EQ(Mode(*axes[1]), 5);
    EXPECT_EQ(Mode(*axes[3]), 5);
    EXPECT_EQ(axes[1]->MoveAbs(1.0, 0.0), ErrMoveMode) << "its own moves wait for SetToPTPMode";
    ASSERT_EQ(coord->SetCrdJerk(50.0), 0);
    EXPECT_EQ(apssim::param(3, APS_PRM_JERK), 5000.0);

    // A card that refuses the mark fails InitCoord; the axes stay counted and listed, as switched,
    // so that SetToPTPMode can still return them.
    apssim::faults().failNext("APS_set_axis_param", 1, APS_ERR_PARAM);
    EXPECT_FALSE(coord->InitCoord(nullptr));
    EXPECT_EQ(coord->GetAxisNum(), 2);
    ASSERT_EQ(coord->SetToPTPMode(), 0);
    EXPECT_EQ(Mode(*axes[1]), 0);
}

TEST_F(ApsCoordTest, AnAxisOfAnotherVendorIsRefused) {
    Bind(0);
    GTSAxis gts;
    coord->SetAxis(1, &gts);
    apssim::journal().clear();
    EXPECT_FALSE(coord->InitCoord(nullptr));
    EXPECT_EQ(coord->GetAxisNum(), 0);
    EXPECT_EQ(Mode(*axes[0]), 0) << "nothing switched";
    EXPECT_EQ(coord->SetToCrdMode(), ErrCoordAxisMissing);
    EXPECT_EQ(coord->LnXY(1.0, 1.0, 1.0, 10.0, 0.0, 0.0), ErrMoveMode);
    EXPECT_EQ(apssim::journal().count(), 0u);
    coord->SetAxis(1, nullptr);
}

// A refusal after a successful InitCoord leaves no axis counted from the earlier one: an axis of
// another vendor, or no axis at all.
TEST_F(ApsCoordTest, ARefusedInitCoordAfterASuccessfulOneCountsNoAxis) {
    Bind(0);
    Bind(1);
    GTSAxis gts;
    const std::vector<std::pair<const char*, std::function<void()>>> refusals = {
        {"another vendor", [&] { coord->SetAxis(1, &gts); }},
        {"no axis",
         [&] {
             coord->SetAxis(0, nullptr);
             coord->SetAxis(1, nullptr);
         }},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.first);
        coord->SetAxis(0, axes[0].get());
        coord->SetAxis(1, axes[1].get());
        ASSERT_TRUE(coord->InitCoord(nullptr));
        ASSERT_EQ(coord->GetAxisNum(), 2);
        refusal.second();
        apssim::journal().clear();
        EXPECT_FALSE(coord->InitCoord(nullptr));
        EXPECT_EQ(coord->GetAxisNum(), 0);
        EXPECT_EQ(coord->SetToCrdMode(), ErrCoordAxisMissing);
        EXPECT_EQ(apssim::journal().count(), 0u);
    }
    coord->SetAxis(1, nullptr);
}

// ClearFault on every bound axis in place order; the first refusal ends it.
TEST_F(ApsCoordTest, CrdClearClearsTheBoundAxesInPlaceOrder) {
    Bind(0);
    Bind(2);
    Bind(3);
    ASSERT_TRUE(coord->InitCoord(nullptr));
    apssim::setAlarm(4, true);
    const auto cleared = [] {
        std::vector<int64_t> out;
        for (const auto& e : apssim::journal().calls("APS_reset_field_bus_alarm"))
            out.push_back(e.integer(0));
        return out;
    };
    apssim::journal().clear();
    ASSERT_EQ(coord->CrdClear(), 0);
    EXPECT_EQ(cleared(), (std::vector<int64_t>{2, 4, 5}));
    EXPECT_FALSE(apssim::axisState(4).alarm);

    apssim::faults().failNext("APS_reset_field_bus_alarm", 1, APS_ERR_STATE, {std::nullopt, 4});
    apssim::journal().clear();
    EXPECT_EQ(coord->CrdClear(), APS_ERR_STATE);
    EXPECT_EQ(cleared(), (std::vector<int64_t>{2, 4}));

    // A bound axis that moves refuses: 16, and the axes after it are not cleared.
    ASSERT_EQ(axes[2]->ServoOn(), 0);  // the alarm switched it off
    ASSERT_EQ(APS_ptp(4, APS_OPT_PROFILE, 500.0, nullptr), 0);
    apssim::journal().clear();
    EXPECT_EQ(coord->CrdClear(), ErrMoving);
    EXPECT_EQ(cleared(), (std::vector<int64_t>{2}));
}

// The line runs on the simulator: both axes on one straight line, arriving together.
TEST_F(ApsCoordTest, ALineEndsAtItsTargetsOnTheCard) {
    Ready({0, 1});
    ASSERT_EQ(coord->LnXYG0(30.0, -40.0, 0.05, 0.5, 0.0), 0);  // 5000 counts/s, 5e7 counts/s²
    EXPECT_TRUE(coord->IsCrdMoving());
    EXPECT_FALSE(coord->IsCrdDone());
    EXPECT_EQ(coord->CrdStart(), 0) << "the line runs already; the trigger is harmless";
    clock->advanceMs(500);  // 2500 of the 5000 counts along the path
    // Both axes read at one instant.
    struct FrozenClock : orv::Clock {
        int64_t nowUs() override { return nAtUs; }
        void sleepUs(int64_t) override {}
        int64_t nAtUs = 0;
    } frozen;
    frozen.nAtUs = clock->peekUs();
    orv::setClock(&frozen);
    const auto x = apssim::axisState(2), y = apssim::axisState(3);
    orv::setClock(&clock.get());
    EXPECT_TRUE(x.moving);
    EXPECT_GT(x.commandPos, 1000.0);
    EXPECT_NEAR(x.commandPos / y.commandPos, -0.75, 1e-9) << "on the line";
    clock->advanceMs(600);
    EXPECT_FALSE(coord->IsCrdMoving());
    EXPECT_EQ(apssim::axisState(2).feedbackPos, 3000.0);
    EXPECT_EQ(apssim::axisState(3).feedbackPos, -4000.0);

    // CrdStop stops every bound axis.
    ASSERT_EQ(coord->LnXYG0(0.0, 0.0, 0.05, 0.5, 0.0), 0);
    clock->advanceMs(100);
    ASSERT_EQ(coord->CrdStop(), 0);
    EXPECT_EQ(apssim::journal().last("APS_stop_move_multi")->text(), "APS_stop_move_multi(2, {2, 3}) = 0");
    clock->advanceMs(1000);
    EXPECT_FALSE(coord->IsCrdMoving());
    EXPECT_NE(apssim::axisState(2).feedbackPos, 0.0);
}

TEST_F(ApsCoordTest, IsCrdMovingWhileAnyBoundAxisIsNotDone) {
    Ready({0, 2});
    EXPECT_FALSE(coord->IsCrdMoving());
    ASSERT_EQ(APS_ptp(4, APS_OPT_PROFILE, 500.0, nullptr), 0);
    EXPECT_TRUE(coord->IsCrdMoving());
    clock->advanceMs(1000);
    EXPECT_FALSE(coord->IsCrdMoving());
}

// The k-th position goes with the k-th bound place, on each axis's limits widened by a twentieth of
// its tolerance (0.005 here).
TEST_F(ApsCoordTest, CheckRangePairsPositionsWithTheBoundPlaces) {
    Bind(0);
    Bind(1);
    Bind(3);
    records[3].PosCmdLimit = 10.0;
    ASSERT_TRUE(coord->InitCoord(nullptr));
    EXPECT_EQ(coord->CheckRange({0.0, -100.005, 10.005}), 0);
    EXPECT_EQ(coord->CheckRange({0.0, 0.0, 10.0051}), ErrPosSoftLimit);
    EXPECT_EQ(coord->CheckRange({0.0, -100.0051, 0.0}), ErrNegSoftLimit);
    EXPECT_EQ(coord->CheckRange({0.0, 0.0}), ErrCoordAxisCount);
    ASSERT_EQ(coord->SetToCrdMode(), 0);
    apssim::journal().clear();
    EXPECT_EQ(coord->LnXY(100.1, 0.0, 1.0, 10.0, 0.0, 0.0), ErrPosSoftLimit);
    EXPECT_EQ(apssim::journal().count("APS_line"), 0u);
}

// Back to point-to-point: faults cleared and mode 0 axis by axis; a failing clear stops there with
// the earlier axes switched and the flag still set.
TEST_F(ApsCoordTest, SetToPTPModeSwitchesAxisByAxis) {
    Ready({0, 1, 2});
    apssim::faults().failNext("APS_reset_field_bus_alarm", 1, APS_ERR_STATE, {std::nullopt, 3});
    EXPECT_EQ(coord->SetToPTPMode(), APS_ERR_STATE);
    EXPECT_EQ(Mode(*axes[0]), 0);
    EXPECT_EQ(Mode(*axes[1]), 5);
    EXPECT_EQ(Mode(*axes[2]), 5);
    EXPECT_TRUE(coord->IsCrdMode());

    ASSERT_EQ(coord->SetToPTPMode(), 0);
    for (int nPlace = 0; nPlace < 3; ++nPlace) EXPECT_EQ(Mode(*axes[nPlace]), 0);
    EXPECT_FALSE(coord->IsCrdMode());
    EXPECT_EQ(coord->CrdStart(), ErrMoveMode);
}

TEST_F(ApsCoordTest, DestroyedInCoordinatedModeItStopsAndReturnsTheAxes) {
    Ready({0, 1});
    coord.reset();
    EXPECT_EQ(
        apssim::journal().names(),
        (std::vector<std::string>{"APS_stop_move_multi", "APS_motion_status", "APS_reset_field_bus_alarm",
                                  "APS_motion_status", "APS_reset_field_bus_alarm"}));
    EXPECT_EQ(Mode(*axes[0]), 0);
    EXPECT_EQ(Mode(*axes[1]), 0);

    coord = std::make_unique<APSCoord>();
    Bind(0);
    ASSERT_TRUE(coord->InitCoord(nullptr));
    apssim::journal().clear();
    coord.reset();
    EXPECT_EQ(apssim::journal().count(), 0u) << "not in coordinated mode: nothing to stop";
}

}  // namespace
