#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MotionFunction/ACS/ACSCoord.h"
#include "tests/acs/AcsAxisFixture.h"
#include "tests/support/fakes/FakeAxis.h"

namespace {

using acstest::AcsCardFixture;
using acstest::MakeAcsServoRecord;
namespace acssim = orv::acssim;
using Names = std::vector<std::string>;

// ACS axes of controller 0 (mm at 1000 counts each, limits +-100, tolerance 0.01) bound into a
// coordinate system of the same controller.
class AcsCoordTest : public AcsCardFixture {
protected:
    // An initialised, enabled axis with axis number nAxis in slot nSlot.
    ACSAxis& Bind(int nSlot, int nAxis) {
        records[nSlot] = MakeAcsServoRecord();
        records[nSlot].AxisIndexInCard = nAxis;
        records[nSlot].Name = "C" + std::to_string(nSlot);
        records[nSlot].EndVelocity = 5.0;
        axes[nSlot] = std::make_unique<ACSAxis>();
        EXPECT_EQ(axes[nSlot]->Init(&records[nSlot], card.GetHandle()), 0);
        EXPECT_EQ(axes[nSlot]->ServoOn(), 0);
        coord.SetAxis(nSlot, axes[nSlot].get());
        return *axes[nSlot];
    }
    // Axes 0..n-1 in slots 0..n-1, in coordinated mode; journal empty.
    void Ready(int n) {
        for (int k = 0; k < n; ++k) Bind(k, k);
        ASSERT_TRUE(coord.InitCoord(card.GetHandle()));
        ASSERT_EQ(coord.SetToCrdMode(), 0);
        acssim::journal().clear();
    }
    static int Mode(OrvAxis& axis) {
        int nMode = -1;
        axis.GetMoveMode(nMode);
        return nMode;
    }
    static std::vector<std::string> Args(const char* function) {
        std::optional<orv::sim::JournalEntry> e = acssim::journal().last(function);
        return e ? std::vector<std::string>(e->args.begin() + 1, e->args.end()) : std::vector<std::string>{};
    }
    // Argument i of the last call of a function, as a number (the handle is argument 0).
    static double Number(const char* function, size_t i) {
        std::optional<orv::sim::JournalEntry> e = acssim::journal().last(function);
        return e ? e->number(i) : NAN;
    }
    static Names GroupCalls() {
        Names out;
        for (const auto& e : acssim::journal().entries()) {
            if (e.function == "acsc_Group" || e.function == "acsc_Split")
                out.push_back(e.function + e.args[1]);
        }
        return out;
    }

    ServoAxisData records[4];
    std::unique_ptr<ACSAxis> axes[4];
    ACSCoord coord;  // declared after the axes it points at, so it goes first
};

TEST_F(AcsCoordTest, InitCoordListsTheBoundAxesInSlotOrderWithTheEndMark) {
    Bind(0, 5);
    Bind(2, 1);
    acssim::journal().clear();
    EXPECT_TRUE(coord.InitCoord(card.GetHandle()));
    EXPECT_EQ(coord.GetAxisNum(), 2);
    EXPECT_EQ(coord.AxisList(), (std::vector<int>{5, 1, -1}));
    EXPECT_FALSE(coord.IsCrdMode());
    EXPECT_TRUE(Calls().empty());

    ACSCoord empty;
    EXPECT_TRUE(empty.InitCoord(card.GetHandle()));
    EXPECT_EQ(empty.GetAxisNum(), 0);
    EXPECT_EQ(empty.AxisList(), (std::vector<int>{-1}));
    EXPECT_FALSE(empty.IsCrdMoving());
    EXPECT_EQ(empty.SetCrdJerk(1.0), ErrCoordAxisMissing);
    EXPECT_TRUE(Calls().empty());
    empty.CrdStart();
    EXPECT_EQ(Args("acsc_Go"), (std::vector<std::string>{"-1", "null"}));
}

// An axis that is not an ACS axis of this controller would put a foreign axis number on it.
TEST_F(AcsCoordTest, InitCoordRefusesAxesThatAreNotOnItsController) {
    acssim::installController(1, "10.0.0.101", acstest::kPort);
    ACSCard other{1, "10.0.0.101", acstest::kPort};
    ASSERT_TRUE(other.Open());
    ServoAxisData foreignRecord = MakeAcsServoRecord();
    ACSAxis foreign;
    ASSERT_EQ(foreign.Init(&foreignRecord, other.GetHandle()), 0);
    ACSAxis unbound;
    orv::fake::FakeAxis fake;

    struct Case {
        const char* edge;
        OrvAxis* axis;
        void* handle;
    };
    Bind(0, 0);
    const Case cases[] = {
        {"an axis of another controller", &foreign, card.GetHandle()},
        {"an axis never initialised", &unbound, card.GetHandle()},
        {"an axis of another vendor", &fake, card.GetHandle()},
        {"no controller handle", axes[0].get(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        ACSCoord refused;
        refused.SetAxis(0, axes[0].get());
        refused.SetAxis(1, c.axis);
        EXPECT_FALSE(refused.InitCoord(c.handle));
        EXPECT_EQ(refused.GetAxisNum(), 0);
        EXPECT_EQ(refused.AxisList(), (std::vector<int>{-1}));
        EXPECT_EQ(refused.LnXY(1.0, 1.0, 1.0, 1.0, 1.0, 0.0), ErrMoveMode);
    }
    EXPECT_EQ(acssim::journal().count("acsc_ExtToPointM"), 0u);
}

// A refusal leaves nothing of the InitCoord before it: no axis counted, an empty list.
TEST_F(AcsCoordTest, ARefusedInitCoordAfterASuccessfulOneCountsNoAxis) {
    Bind(0, 0);
    Bind(1, 1);
    ACSAxis unbound;
    for (void* pHandle : {card.GetHandle(), static_cast<void*>(nullptr)}) {
        SCOPED_TRACE(pHandle == nullptr ? "no controller handle" : "an axis never initialised");
        coord.SetAxis(2, nullptr);
        ASSERT_TRUE(coord.InitCoord(card.GetHandle()));
        ASSERT_EQ(coord.GetAxisNum(), 2);
        if (pHandle != nullptr) coord.SetAxis(2, &unbound);
        EXPECT_FALSE(coord.InitCoord(pHandle));
        EXPECT_EQ(coord.GetAxisNum(), 0);
        EXPECT_EQ(coord.AxisList(), (std::vector<int>{-1}));
        EXPECT_FALSE(coord.IsCrdMode());
    }
    coord.SetAxis(2, nullptr);
}

TEST_F(AcsCoordTest, ModeSwitchesGroupAndSplitTheFullListAndMoveTheAxesModes) {
    Bind(0, 0);
    Bind(1, 1);
    ASSERT_TRUE(coord.InitCoord(card.GetHandle()));
    acssim::journal().clear();
    ASSERT_EQ(coord.SetToCrdMode(), 0);
    EXPECT_TRUE(coord.IsCrdMode());
    EXPECT_EQ(Mode(*axes[0]), 5);
    EXPECT_EQ(Mode(*axes[1]), 5);
    EXPECT_EQ(acssim::groups(0), (std::vector<std::vector<int>>{{0, 1}}));

    ASSERT_EQ(coord.SetToPTPMode(), 0);
    EXPECT_FALSE(coord.IsCrdMode());
    EXPECT_EQ(Mode(*axes[0]), 0);
    EXPECT_EQ(Mode(*axes[1]), 0);
    EXPECT_TRUE(acssim::groups(0).empty());
    EXPECT_EQ(GroupCalls(), (Names{"acsc_Group{0,1,-1}", "acsc_Split{0,1,-1}"}));
}

// A group that did not form leaves the axes in mode 5; the way back splits nothing and hands
// them back all the same.
TEST_F(AcsCoordTest, AFailedGroupLeavesTheFlagAndSetToPTPModeStillRecoversTheAxes) {
    Bind(0, 0);
    Bind(1, 1);
    ASSERT_TRUE(coord.InitCoord(card.GetHandle()));
    acssim::faults().failNext("acsc_Group", 1, 0);
    EXPECT_EQ(coord.SetToCrdMode(), ErrGeneric);  // a failure without a code
    EXPECT_FALSE(coord.IsCrdMode());
    EXPECT_EQ(Mode(*axes[0]), 5);
    acssim::journal().clear();
    ASSERT_EQ(coord.SetToPTPMode(), 0);
    EXPECT_EQ(acssim::journal().count("acsc_Split"), 0u);
    EXPECT_EQ(Mode(*axes[0]), 0);
    EXPECT_EQ(Mode(*axes[1]), 0);
}

TEST_F(AcsCoordTest, SetToPTPModeStopsAtAFailingClearFault) {
    Ready(2);
    acssim::faults().failAlways("acsc_FaultClear", 2077, {0, 1});
    EXPECT_EQ(coord.SetToPTPMode(), 2077);
    EXPECT_TRUE(coord.IsCrdMode());
    EXPECT_EQ(Mode(*axes[0]), 0);
    EXPECT_EQ(Mode(*axes[1]), 5);
    EXPECT_TRUE(acssim::groups(0).empty());  // split before the loop
    acssim::faults().clear();
    EXPECT_EQ(coord.SetToPTPMode(), 0);  // nothing left to split
    EXPECT_EQ(Mode(*axes[1]), 0);
}

// Each line form on four axes, the fourth at 4.5 mm: its calls, and what the controller is given.
TEST_F(AcsCoordTest, EachLineFormCallsTheControllerInItsOrder) {
    Ready(4);
    acssim::setPositions(0, 3, 4500.0, 4500.0);  // where LnXYZG0 holds the fourth axis
    const std::string kFull = "{0,1,2,3,-1}";
    const struct Case {
        const char* form;
        std::function<int()> call;
        Names calls;
        std::vector<std::string> move;  // flags, axes, points, velocity, end velocity
        int result;
    } cases[] = {
        {"LnXY",
         [&] { return coord.LnXY(1, 2, 50, 500, 5000, 5); },
         {"acsc_Split", "acsc_GetFPosition", "acsc_GetFPosition", "acsc_Group", "acsc_SetAcceleration",
          "acsc_SetDeceleration", "acsc_SetJerk", "acsc_ExtToPointM", "acsc_Split", "acsc_Group"},
         {"13", "{0,1,-1}", "{1000,2000}", "50", "5"},
         0},
        {"LnXYG0",
         [&] { return coord.LnXYG0(-1, -2, 40, 500, 5000); },
         {"acsc_Split", "acsc_GetFPosition", "acsc_GetFPosition", "acsc_Group", "acsc_SetAcceleration",
          "acsc_SetDeceleration", "acsc_SetJerk", "acsc_ExtToPointM", "acsc_Split", "acsc_Group"},
         {"13", "{0,1,-1}", "{-1000,-2000}", "40", "0"},
         0},
        {"LnXYZ",
         [&] { return coord.LnXYZ(1, 2, 3, 50, 500, 5000, 5); },
         {"acsc_Split", "acsc_GetFPosition", "acsc_Group", "acsc_SetAcceleration", "acsc_SetDeceleration",
          "acsc_SetJerk", "acsc_ExtToPointM", "acsc_Split", "acsc_Group"},
         {"13", "{0,1,2,-1}", "{1000,2000,3000}", "50", "5"},
         0},
        {"LnXYZA",
         [&] { return coord.LnXYZA(1, 2, 3, 4, 50, 500, 5000, 5); },
         {"acsc_SetAcceleration", "acsc_SetDeceleration", "acsc_SetJerk", "acsc_ExtToPointM"},
         {"13", kFull, "{1000,2000,3000,4000}", "50", "5"},
         0},
        {"LnXYZAG0",
         [&] { return coord.LnXYZAG0(1, 2, 3, 4, 50, 500, 5000); },
         {"acsc_SetAcceleration", "acsc_SetDeceleration", "acsc_SetJerk", "acsc_ExtToPointM"},
         {"1", kFull, "{1000,2000,3000,4000}", "50", "0"},
         0},
        // The fourth axis is held where it stands, but the move names the full list while only the
        // first three are grouped: the controller refuses it.
        {"LnXYZG0",
         [&] { return coord.LnXYZG0(1, 2, 3, 50, 500, 5000); },
         {"acsc_Split", "acsc_Group", "acsc_GetFPosition", "acsc_SetAcceleration", "acsc_SetDeceleration",
          "acsc_SetJerk", "acsc_ExtToPointM"},
         {"13", kFull, "{1000,2000,3000,4500}", "50", "0"},
         ACSC_CTRL_NOT_A_GROUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(Calls(), c.calls);
        std::vector<std::string> move = Args("acsc_ExtToPointM");
        move.pop_back();  // the wait block
        EXPECT_EQ(move, c.move);
        EXPECT_TRUE(coord.IsCrdMode());
        EXPECT_EQ(Number("acsc_SetAcceleration", 2), 500000.0);  // the first axis's setters, in counts
        EXPECT_EQ(Number("acsc_SetJerk", 2), 5000000.0);
        coord.CrdStop();  // drops the planned move for the next form
        acssim::journal().clear();
    }
}

// The object splits the group it formed, not the full list: after LnXYZG0 has left the first
// three axes grouped, the next line and the way back still work.
TEST_F(AcsCoordTest, TheGroupThatLnXYZG0LeftIsTheOneTheNextCallSplits) {
    Ready(4);
    EXPECT_EQ(coord.LnXYZG0(1, 2, 3, 50, 500, 5000), ACSC_CTRL_NOT_A_GROUP);
    EXPECT_EQ(acssim::groups(0), (std::vector<std::vector<int>>{{0, 1, 2}}));
    acssim::journal().clear();
    EXPECT_EQ(coord.LnXY(1, 2, 50, 500, 5000, 5), 0);
    EXPECT_EQ(GroupCalls(), (Names{"acsc_Split{0,1,2,-1}", "acsc_Group{0,1,-1}", "acsc_Split{0,1,-1}",
                                   "acsc_Group{0,1,2,3,-1}"}));
    EXPECT_EQ(coord.SetToPTPMode(), 0);
    EXPECT_TRUE(acssim::groups(0).empty());
    for (auto& pAxis : axes) EXPECT_EQ(Mode(*pAxis), 0);
}

TEST_F(AcsCoordTest, RefusalsComeAtTheirStepAndQueueNothing) {
    const struct {
        const char* edge;
        int bound;  // axes 0..bound-1 in slots 0..bound-1, or -1: slots 1 and 2 only
        bool crdMode;
        std::function<int(ACSCoord&)> call;
        int result;
        Names calls;
        bool flagAfter;
    } cases[] = {
        {"not in coordinated mode",
         2,
         false,
         [](ACSCoord& c) { return c.LnXY(1, 2, 50, 500, 5000, 0); },
         ErrMoveMode,
         {},
         false},
        {"one axis for a two-axis line",
         1,
         true,
         [](ACSCoord& c) { return c.LnXY(1, 2, 50, 500, 5000, 0); },
         ErrCoordAxisCount,
         {"acsc_Split"},
         false},
        {"three axes for a four-axis line",
         3,
         true,
         [](ACSCoord& c) { return c.LnXYZA(1, 2, 3, 4, 50, 500, 5000, 0); },
         ErrCoordAxisCount,
         {},
         true},
        {"the first slot empty",
         -1,
         true,
         [](ACSCoord& c) { return c.LnXY(1, 2, 50, 500, 5000, 0); },
         ErrCoordAxisMissing,
         {"acsc_Split"},
         false},
        {"a target not finite",
         2,
         true,
         [](ACSCoord& c) { return c.LnXY(NAN, 2, 50, 500, 5000, 0); },
         ErrGeneric,
         {},
         true},
        {"a velocity not finite",
         4,
         true,
         [](ACSCoord& c) { return c.LnXYZAG0(1, 2, 3, 4, INFINITY, 500, 5000); },
         ErrGeneric,
         {},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        std::vector<std::unique_ptr<ServoAxisData>> recs;
        std::vector<std::unique_ptr<ACSAxis>> own;
        ACSCoord line;
        auto bind = [&](int nSlot, int nAxis) {
            recs.push_back(std::make_unique<ServoAxisData>(MakeAcsServoRecord()));
            recs.back()->AxisIndexInCard = nAxis;
            own.push_back(std::make_unique<ACSAxis>());
            ASSERT_EQ(own.back()->Init(recs.back().get(), card.GetHandle()), 0);
            line.SetAxis(nSlot, own.back().get());
        };
        if (c.bound < 0) {
            bind(1, 1);
            bind(2, 2);
        }
        for (int k = 0; k < c.bound; ++k) bind(k, k);
        ASSERT_TRUE(line.InitCoord(card.GetHandle()));
        if (c.crdMode) {
            ASSERT_EQ(line.SetToCrdMode(), 0);
        }
        acssim::journal().clear();
        EXPECT_EQ(c.call(line), c.result);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(line.IsCrdMode(), c.flagAfter);
        if (c.crdMode) {
            EXPECT_EQ(line.SetToPTPMode(), 0);  // the axes come back whatever failed
        }
        for (auto& pAxis : own) EXPECT_EQ(Mode(*pAxis), 0);
    }
}

// The uncommanded third axis stands where a failed read cannot tell: the move ends there.
TEST_F(AcsCoordTest, AFailedPositionReadEndsTheLineBeforeAnythingIsQueued) {
    Ready(3);
    acssim::faults().failAlways("acsc_GetFPosition", 2090, {0, 2});
    EXPECT_EQ(coord.LnXY(1, 2, 50, 500, 5000, 5), 2090);
    EXPECT_EQ(acssim::journal().count("acsc_ExtToPointM"), 0u);
    EXPECT_EQ(acssim::journal().count("acsc_Group"), 0u);
    EXPECT_FALSE(coord.IsCrdMode());
    EXPECT_EQ(acssim::pendingMotions(0), 0);
}

TEST_F(AcsCoordTest, CheckRangeWidensEachBoundAxisLimitsByATwentiethOfItsTolerance) {
    Bind(0, 0);
    Bind(2, 2);
    records[2].NegCmdLimit = -10.0;  // the second bound axis has limits of its own
    records[2].PosCmdLimit = 10.0;
    records[2].PositionTolerance = 0.2;
    ASSERT_TRUE(coord.InitCoord(card.GetHandle()));
    const double dTol = 0.01 / 20.0;
    const double dTol2 = 0.2 / 20.0;
    const struct {
        const char* edge;
        std::vector<double> positions;  // k-th position for the k-th bound axis
        int result;
    } cases[] = {
        {"on the widened negative limit", {-100.0 - dTol, 0.0}, 0},
        {"just below it", {std::nextafter(-100.0 - dTol, -200.0), 0.0}, ErrNegSoftLimit},
        {"on the widened positive limit of the second bound axis", {0.0, 10.0 + dTol2}, 0},
        {"just above it", {0.0, std::nextafter(10.0 + dTol2, 200.0)}, ErrPosSoftLimit},
        {"the first axis's own wider limits", {50.0, -10.0 - dTol2}, 0},
        {"the second axis's own narrower limits", {0.0, -50.0}, ErrNegSoftLimit},
        {"the first failing axis decides", {200.0, -200.0}, ErrPosSoftLimit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        EXPECT_EQ(coord.CheckRange(c.positions), c.result);
    }
}

TEST_F(AcsCoordTest, ALineRangeChecksTheUncommandedAxisWhereItStands) {
    Ready(3);
    acssim::setPositions(0, 2, 150000.0, 150000.0);  // 150 mm, beyond its limit
    EXPECT_EQ(coord.LnXY(1, 2, 50, 500, 5000, 5), ErrPosSoftLimit);
    EXPECT_EQ(acssim::journal().count("acsc_ExtToPointM"), 0u);
}

TEST_F(AcsCoordTest, TheRatioFormScalesTheFirstAxisMaxima) {
    Ready(2);
    ASSERT_EQ(coord.LnXY(1, 2, 0.5), 0);
    const std::vector<std::string> move = Args("acsc_ExtToPointM");
    EXPECT_EQ(move[3], "25");                                // 0.5 x MaximumVelocity 50, passed as given
    EXPECT_EQ(move[4], "2.5");                               // 0.5 x EndVelocity 5
    EXPECT_EQ(Number("acsc_SetAcceleration", 2), 125000.0);  // 0.25 x 500 mm/s², in counts
    EXPECT_EQ(Number("acsc_SetJerk", 2), 625000.0);          // 0.125 x 5000 mm/s³
}

TEST_F(AcsCoordTest, ALineRunsToItsPointsOnTheControllerAfterCrdStart) {
    Ready(2);
    ASSERT_EQ(coord.CrdClear(), 0);
    EXPECT_EQ(Args("acsc_FaultClearM")[0], "{0,1,-1}");
    // 50 counts/s of path velocity, as the record's maxima give it: 1 mm of path takes 20 s.
    ASSERT_EQ(coord.LnXY(0.3, -0.4, 1.0), 0);
    orv::clock().sleepMs(1000);
    EXPECT_FALSE(coord.IsCrdMoving());  // planned, waiting for the start
    ASSERT_EQ(coord.CrdStart(), 0);
    EXPECT_EQ(Args("acsc_Go")[0], "0");
    orv::clock().sleepMs(5000);
    EXPECT_TRUE(coord.IsCrdMoving());
    EXPECT_FALSE(coord.IsCrdDone());
    while (coord.IsCrdMoving()) orv::clock().sleepMs(100);
    double dX = 0.0, dY = 0.0;
    ASSERT_EQ(axes[0]->GetEncPos(dX), 0);
    ASSERT_EQ(axes[1]->GetEncPos(dY), 0);
    EXPECT_DOUBLE_EQ(dX, 0.3);
    EXPECT_DOUBLE_EQ(dY, -0.4);
    EXPECT_TRUE(coord.IsCrdDone());
}

TEST_F(AcsCoordTest, CrdStopHaltsTheLineWhereItIs) {
    Ready(2);
    ASSERT_EQ(coord.LnXY(0.3, 0.4, 1.0), 0);
    ASSERT_EQ(coord.CrdStart(), 0);
    orv::clock().sleepMs(5000);
    ASSERT_EQ(coord.CrdStop(), 0);
    orv::clock().sleepMs(1000);
    EXPECT_FALSE(coord.IsCrdMoving());
    EXPECT_LT(acssim::axisState(0, 1).feedbackPos, 400.0);
    EXPECT_TRUE(coord.IsCrdMode());  // stopping leaves the mode alone
}

TEST_F(AcsCoordTest, DestroyingInCoordinatedModeHaltsThenHandsTheAxesBack) {
    Ready(2);
    {
        ACSCoord second;
        second.SetAxis(0, axes[0].get());
        second.SetAxis(1, axes[1].get());
        ASSERT_EQ(coord.SetToPTPMode(), 0);  // the fixture's group makes way
        ASSERT_TRUE(second.InitCoord(card.GetHandle()));
        ASSERT_EQ(second.SetToCrdMode(), 0);
        acssim::journal().clear();
    }
    EXPECT_EQ(Calls(), (Names{"acsc_HaltM", "acsc_Split", "acsc_FaultClear", "acsc_GetMotorState",
                              "acsc_FaultClear", "acsc_GetMotorState"}));
    EXPECT_TRUE(acssim::groups(0).empty());
    EXPECT_EQ(Mode(*axes[0]), 0);
    EXPECT_EQ(Mode(*axes[1]), 0);
}

// Axis numbers that differ from the place numbers, and limits and scales of each axis's own:
// each coordinate meets its own axis's limits, counts and number; the uncommanded axis is checked
// against its own limits where it stands.
TEST_F(AcsCoordTest, EachCoordinateGoesToItsOwnAxisNumberLimitsAndScale) {
    Bind(0, 5);
    Bind(1, 2);
    Bind(2, 0);
    records[1].PosScaleFactor = 100.0;
    records[1].NegCmdLimit = -10.0;
    records[1].PosCmdLimit = 10.0;
    records[2].PosScaleFactor = 10.0;
    records[2].NegCmdLimit = -50.0;
    records[2].PosCmdLimit = 50.0;
    acssim::setPositions(0, 0, 400.0, 400.0);  // 40 mm: inside its own limits, not the second axis's
    ASSERT_TRUE(coord.InitCoord(card.GetHandle()));
    EXPECT_EQ(coord.AxisList(), (std::vector<int>{5, 2, 0, -1}));
    EXPECT_EQ(coord.CheckRange({20.0, 5.0, 40.0}), 0);
    EXPECT_EQ(coord.CheckRange({20.0, 5.0, 60.0}), ErrPosSoftLimit);
    ASSERT_EQ(coord.SetToCrdMode(), 0);

    EXPECT_EQ(coord.LnXY(5.0, 20.0, 1000, 500, 5000, 0), ErrPosSoftLimit);  // the second axis's limit
    acssim::journal().clear();
    ASSERT_EQ(coord.LnXY(20.0, 5.0, 1000, 500, 5000, 0), 0);
    EXPECT_EQ(GroupCalls(), (Names{"acsc_Split{5,2,0,-1}", "acsc_Group{5,2,-1}", "acsc_Split{5,2,-1}",
                                   "acsc_Group{5,2,0,-1}"}));
    std::vector<std::string> move = Args("acsc_ExtToPointM");
    EXPECT_EQ(move[1], "{5,2,-1}");
    EXPECT_EQ(move[2], "{20000,500}");  // 20 mm at 1000 counts each, 5 mm at 100
    ASSERT_EQ(coord.CrdStart(), 0);
    EXPECT_EQ(Args("acsc_Go")[0], "5");
    while (coord.IsCrdMoving()) orv::clock().sleepMs(100);
    EXPECT_EQ(acssim::axisState(0, 5).referencePos, 20000.0);
    EXPECT_EQ(acssim::axisState(0, 2).referencePos, 500.0);
    EXPECT_EQ(acssim::axisState(0, 0).referencePos, 400.0);
}

// Three axes: the first three are the full list, so the line names its own group and runs; the
// group stays formed for the next line.
TEST_F(AcsCoordTest, LnXYZG0OnThreeAxesMovesTheGroupItFormed) {
    Ready(3);
    ASSERT_EQ(coord.LnXYZG0(1, 2, 3, 1000, 500, 5000), 0);
    EXPECT_EQ(Calls(), (Names{"acsc_Split", "acsc_Group", "acsc_SetAcceleration", "acsc_SetDeceleration",
                              "acsc_SetJerk", "acsc_ExtToPointM"}));
    std::vector<std::string> move = Args("acsc_ExtToPointM");
    move.pop_back();
    EXPECT_EQ(move, (std::vector<std::string>{"13", "{0,1,2,-1}", "{1000,2000,3000}", "1000", "0"}));
    EXPECT_TRUE(coord.IsCrdMode());
    EXPECT_EQ(acssim::groups(0), (std::vector<std::vector<int>>{{0, 1, 2}}));
    ASSERT_EQ(coord.CrdStart(), 0);
    while (coord.IsCrdMoving()) orv::clock().sleepMs(100);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(acssim::axisState(0, k).referencePos, 1000.0 * (k + 1)) << k;
    EXPECT_EQ(coord.LnXY(0, 0, 1000, 500, 5000, 0), 0);
    EXPECT_EQ(coord.SetToPTPMode(), 0);
}

// The uncommanded third axis is range-checked where it stands, but the move names only the first
// two: it stays where it is while they run.
TEST_F(AcsCoordTest, LnXYOnThreeAxesMovesOnlyTheFirstTwo) {
    Ready(3);
    acssim::setPositions(0, 2, 7000.0, 7000.0);
    ASSERT_EQ(coord.LnXY(1, 2, 1000, 500, 5000, 5), 0);
    EXPECT_EQ(Args("acsc_ExtToPointM")[1], "{0,1,-1}");
    EXPECT_EQ(acssim::groups(0), (std::vector<std::vector<int>>{{0, 1, 2}}));
    ASSERT_EQ(coord.CrdStart(), 0);
    orv::clock().sleepMs(500);
    EXPECT_TRUE(acssim::axisState(0, 0).moving);
    EXPECT_FALSE(acssim::axisState(0, 2).moving);
    while (coord.IsCrdMoving()) orv::clock().sleepMs(100);
    EXPECT_EQ(acssim::axisState(0, 0).referencePos, 1000.0);
    EXPECT_EQ(acssim::axisState(0, 1).referencePos, 2000.0);
    EXPECT_EQ(acssim::axisState(0, 2).referencePos, 7000.0);
}

// A line checks every value it is given before its first call: a refused one leaves the group as
// it was, queues nothing and programs nothing.
TEST_F(AcsCoordTest, ALineThatRefusesOneOfItsValuesSendsNothing) {
    Ready(4);
    records[1].PosCmdLimit = 1e7;  // room for a coordinate beyond 32-bit counts
    const struct {
        const char* edge;
        std::function<int()> call;
        int result;
    } cases[] = {
        {"LnXY, x beyond the first axis's limit", [&] { return coord.LnXY(200, 0, 1000, 500, 5000, 5); },
         ErrPosSoftLimit},
        {"LnXY, y below the second axis's limit", [&] { return coord.LnXY(0, -200, 1000, 500, 5000, 5); },
         ErrNegSoftLimit},
        {"LnXY, y beyond 32-bit counts", [&] { return coord.LnXY(0, 5e6, 1000, 500, 5000, 5); }, ErrGeneric},
        {"LnXYG0, x beyond the limit", [&] { return coord.LnXYG0(200, 0, 1000, 500, 5000); },
         ErrPosSoftLimit},
        {"LnXYZ, an acceleration whose counts overflow",
         [&] { return coord.LnXYZ(0, 0, 0, 1000, 1e307, 5000, 5); }, ErrGeneric},
        {"LnXYZG0, z beyond the limit", [&] { return coord.LnXYZG0(0, 0, 200, 1000, 500, 5000); },
         ErrPosSoftLimit},
        {"LnXYZA, a jerk whose counts overflow",
         [&] { return coord.LnXYZA(0, 0, 0, 0, 1000, 500, 1e307, 5); }, ErrGeneric},
        {"LnXYZAG0, a below the limit", [&] { return coord.LnXYZAG0(0, 0, 0, -200, 1000, 500, 5000); },
         ErrNegSoftLimit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        acssim::journal().clear();
        EXPECT_EQ(c.call(), c.result);
        EXPECT_TRUE(Calls().empty());
        EXPECT_TRUE(coord.IsCrdMode());
        EXPECT_EQ(acssim::groups(0), (std::vector<std::vector<int>>{{0, 1, 2, 3}}));
        EXPECT_EQ(acssim::pendingMotions(0), 0);
    }
    double dAcc = 0.0, dDec = 0.0, dJerk = 0.0;
    axes[0]->GetTargetAccDec(dAcc, dDec);
    axes[0]->GetTargetJerk(dJerk);
    EXPECT_EQ(dAcc, 500.0);
    EXPECT_EQ(dDec, 400.0);
    EXPECT_EQ(dJerk, 5000.0);
}

}  // namespace
