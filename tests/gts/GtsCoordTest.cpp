#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "MotionFunction/GTS/GTSCoord.h"
#include "tests/gts/GtsAxisFixture.h"
#include "tests/support/fakes/FakeAxis.h"

namespace {

using gtstest::GtsCardFixture;
using gtstest::MakeGtsServoRecord;
namespace gtssim = orv::gtssim;

// GTS axes on card 0 bound into a coordinate system of card 0, number 1, whose path maxima are 5
// pulses/ms and 0.5 pulses/ms².
class GtsCoordTest : public GtsCardFixture {
protected:
    // Initialises an axis on card index nIndex and binds it into slot nSlot.
    GTSAxis& Bind(int nSlot, int nIndex, int nCard = 0) {
        records[nSlot] = MakeGtsServoRecord(nIndex);
        records[nSlot].Name = "C" + std::to_string(nSlot);
        records[nSlot].CardIndex = nCard;
        axes[nSlot] = std::make_unique<GTSAxis>();
        EXPECT_EQ(axes[nSlot]->Init(&records[nSlot], nullptr), 0);
        coord.SetAxis(nSlot, axes[nSlot].get());
        return *axes[nSlot];
    }
    void SetUp() override {
        GtsCardFixture::SetUp();
        CoordData data;
        data.CoordNo = 1;
        data.CardIndex = 0;
        data.MaxCoordVel = 5000.0;
        data.MaxCoordAcc = 500000.0;
        coord.SetCoordData(data);
    }
    static int Mode(OrvAxis& axis) {
        int nMode = -1;
        axis.GetMoveMode(nMode);
        return nMode;
    }
    // Runs the queue and polls IsCrdMoving until it ends; the run values that the card reported.
    std::vector<int> RunToEnd() {
        EXPECT_EQ(coord.CrdStart(), 0);
        while (coord.IsCrdMoving()) {
        }
        std::vector<int> runs;
        for (const auto& e : gtssim::journal().calls("GT_CrdStatus")) {
            int nRun = std::stoi(e.args[2].substr(1));
            if (runs.empty() || runs.back() != nRun) runs.push_back(nRun);
        }
        return runs;
    }

    ServoAxisData records[4];
    std::unique_ptr<GTSAxis> axes[4];
    GTSCoord coord;  // declared after the axes it points at, so it goes first
};

TEST_F(GtsCoordTest, AxisMapFollowsTheBoundSlotsAndTheirCardIndexes) {
    Bind(0, 3);
    Bind(2, 1);
    gtssim::journal().clear();
    ASSERT_TRUE(coord.InitCoord(nullptr));
    EXPECT_EQ(coord.GetAxisNum(), 2);
    const CoordProfile& p = coord.Profile();
    EXPECT_EQ(p.dimension, 2);
    const int16_t expected[8] = {0, 2, 0, 1, 0, 0, 0, 0};  // card axis 4 is X, card axis 2 is Y
    for (int k = 0; k < 8; ++k) EXPECT_EQ(p.axisMap[k], expected[k]) << k;
    EXPECT_EQ(p.maxPathVel, 5.0);
    EXPECT_EQ(p.maxPathAcc, 0.5);
    EXPECT_EQ(p.evenTime, 0);
    EXPECT_EQ(p.setOriginFlag, 1);
    EXPECT_EQ(gtssim::journal().names(),
              (std::vector<std::string>{"GT_GetCrdPrm"}));  // the card learns it later
    EXPECT_FALSE(coord.IsCrdMode());

    ASSERT_EQ(coord.SetToCrdMode(), 0);
    EXPECT_TRUE(coord.IsCrdMode());
    EXPECT_EQ(gtssim::coordState(0, 1).profile.axisMap[3], 1);
    EXPECT_EQ(gtssim::axisState(0, 4).coordSystem, 1);
    EXPECT_EQ(Mode(*axes[0]), 5);
    EXPECT_EQ(Mode(*axes[2]), 5);
    EXPECT_EQ(axes[0]->SetTargetAccDec(1000.0, 1000.0), ErrMoveMode);  // their own profile setters refuse now
}

// An axis index outside the card's map, an axis of another card or vendor, two axes on one index or
// fewer than two axes would move the wrong motor or nothing sensible: refused, and nothing moves.
// Each refusal follows an InitCoord that counted two axes: the refusal leaves none counted.
TEST_F(GtsCoordTest, InitCoordRefusesAxesThatDoNotFitTheCard) {
    gtssim::installCard(0, 16);
    ASSERT_TRUE(card.Open());
    gtssim::installCard(1);
    std::ofstream("GTSCard1.cfg") << "axis 1-8\n";
    CGTSCard card1(1);
    ASSERT_TRUE(card1.Open());
    ServoAxisData fakeRecord = MakeGtsServoRecord(5);
    orv::fake::FakeAxis fake;
    ASSERT_EQ(fake.Init(&fakeRecord, nullptr), 0);

    struct Slot {
        int nSlot, nIndex, nCard;
    };
    struct Case {
        const char* name;
        std::vector<Slot> slots;
        bool bFakeInSlot1;  // an axis of another vendor
    };
    const Case cases[] = {
        {"IndexEight", {{0, 0, 0}, {1, 8, 0}}, false},
        {"AnotherCard", {{0, 0, 0}, {1, 1, 1}}, false},
        {"DuplicateIndex", {{0, 2, 0}, {3, 2, 0}}, false},
        {"OneAxis", {{1, 2, 0}}, false},
        {"AnotherVendor", {{0, 0, 0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int nSlot = 0; nSlot < 4; ++nSlot) coord.SetAxis(nSlot, nullptr);
        Bind(0, 6);
        Bind(1, 7);
        ASSERT_TRUE(coord.InitCoord(nullptr));
        ASSERT_EQ(coord.GetAxisNum(), 2);
        for (int nSlot = 0; nSlot < 4; ++nSlot) coord.SetAxis(nSlot, nullptr);
        for (const Slot& slot : c.slots) Bind(slot.nSlot, slot.nIndex, slot.nCard);
        if (c.bFakeInSlot1) coord.SetAxis(1, &fake);
        gtssim::journal().clear();
        EXPECT_FALSE(coord.InitCoord(nullptr));
        EXPECT_EQ(coord.GetAxisNum(), 0);
        EXPECT_FALSE(coord.IsCrdMode());
        EXPECT_EQ(coord.SetToCrdMode(), ErrCoordAxisMissing);
        EXPECT_EQ(coord.LnXY(10.0, 10.0, 1000.0, 1e6, 0.0, 0.0), ErrCoordAxisCount);
        EXPECT_EQ(gtssim::journal().count(), 0u);
    }
}

TEST_F(GtsCoordTest, TwoSegmentLineEndsAtItsTargetsWithTheRunFlagGoingUpThenDown) {
    GTSAxis& x = Bind(0, 3);
    GTSAxis& y = Bind(1, 1);
    ASSERT_TRUE(coord.InitCoord(nullptr));
    ASSERT_EQ(coord.SetToCrdMode(), 0);
    ASSERT_EQ(coord.LnXY(3000.0, 4000.0, 5000.0, 500000.0, 0.0, 0.0), 0);
    ASSERT_EQ(coord.LnXYG0(0.0, 4000.0, 5000.0, 500000.0, 0.0), 0);
    EXPECT_EQ(gtssim::coordState(0, 1).queued, 2u);
    gtssim::journal().clear();

    EXPECT_EQ(RunToEnd(), (std::vector<int>{1, 0}));
    EXPECT_TRUE(coord.IsCrdDone());
    EXPECT_EQ(gtssim::coordState(0, 1).finished, 2);
    double dX = -1.0, dY = -1.0;
    ASSERT_EQ(x.GetPrfPos(dX), 0);
    ASSERT_EQ(y.GetPrfPos(dY), 0);
    EXPECT_EQ(dX, 0.0);
    EXPECT_EQ(dY, 4000.0);

    ASSERT_EQ(coord.SetToPTPMode(), 0);
    EXPECT_FALSE(coord.IsCrdMode());
    EXPECT_EQ(Mode(x), 0);
    EXPECT_EQ(Mode(y), 0);
}

TEST_F(GtsCoordTest, ReturnToPointToPointWaitsForTheQueue) {
    Bind(0, 0);
    Bind(1, 1);
    Bind(2, 2);
    ASSERT_TRUE(coord.InitCoord(nullptr));
    ASSERT_EQ(coord.SetToCrdMode(), 0);
    ASSERT_EQ(coord.LnXYZ(3000.0, 0.0, 4000.0, 5000.0, 500000.0, 0.0, 0.0), 0);
    ASSERT_EQ(coord.LnXYZ(0.0, 0.0, 0.0, 5000.0, 500000.0, 0.0, 0.0), 0);
    ASSERT_EQ(coord.CrdStart(), 0);
    gtssim::journal().clear();
    EXPECT_EQ(coord.SetToPTPMode(), ErrMoving);
    EXPECT_EQ(gtssim::journal().count("GT_CrdClear"), 0u);
    EXPECT_EQ(gtssim::coordState(0, 1).queued, 1u);
    EXPECT_TRUE(coord.IsCrdMode());

    // A queue whose status cannot be read counts as running: it is not cleared.
    gtssim::faults().failAlways("GT_CrdStatus", GTS_ERR_NOT_OPEN);
    clock->advanceMs(60000);
    EXPECT_TRUE(coord.IsCrdMoving());
    EXPECT_FALSE(coord.IsCrdDone());
    EXPECT_EQ(coord.SetToPTPMode(), ErrMoving);
    EXPECT_EQ(gtssim::journal().count("GT_CrdStatus"), 1u + 3u * 11u);  // the retry rule, every time
    gtssim::faults().clear();

    ASSERT_EQ(coord.SetToPTPMode(), 0);  // ended meanwhile: all three axes switch back
    for (int nSlot = 0; nSlot < 3; ++nSlot) EXPECT_EQ(Mode(*axes[nSlot]), 0);
}

TEST_F(GtsCoordTest, LineCoordinatesAreTruncatedPulsesAndCheckedBeforeTheyQueue) {
    Bind(0, 0);
    Bind(1, 1);
    ASSERT_TRUE(coord.InitCoord(nullptr));
    ASSERT_EQ(coord.SetToCrdMode(), 0);
    gtssim::journal().clear();
    ASSERT_EQ(coord.LnXY(10.9, -3.7, 1000.0, 2000000.0, 0.0, 0.0), 0);
    EXPECT_EQ(gtssim::journal().last("GT_LnXY")->text(), "GT_LnXY(0, 1, 10, -3, 1, 2, 0, 0) = 0");

    const double dInf = std::numeric_limits<double>::infinity();
    struct Case {
        double x;
        int nResult;
    };
    for (const Case& c : {Case{2147483647.9, 0}, Case{-2147483648.5, 0}, Case{2147483648.0, ErrGeneric},
                          Case{std::nan(""), ErrGeneric}, Case{-dInf, ErrGeneric}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(coord.LnXYG0(c.x, 0.0, 1000.0, 1e6, 0.0), c.nResult);
    }
    EXPECT_EQ(gtssim::coordState(0, 1).queued, 3u);
    EXPECT_EQ(coord.LnXYZ(1.0, 2.0, 3.0, 1000.0, 1e6, 0.0, 0.0), ErrCoordAxisCount);
    EXPECT_EQ(coord.LnXYZAG0(1.0, 2.0, 3.0, 4.0, 1000.0, 1e6, 0.0), ErrCoordAxisCount);
    EXPECT_EQ(gtssim::coordState(0, 1).queued, 3u);
    EXPECT_EQ(coord.ArcXYG0(1.0, 2.0, 3.0, 4.0, 1.0), 0);
    EXPECT_EQ(coord.SetCrdJerk(5.0), 0);

    // Whichever value of a segment is bad, nothing of it reaches the card.
    ASSERT_EQ(coord.SetToPTPMode(), 0);
    Bind(2, 2);
    Bind(3, 3);
    ASSERT_TRUE(coord.InitCoord(nullptr));
    ASSERT_EQ(coord.SetToCrdMode(), 0);
    const double dNan = std::nan("");
    const struct {
        const char* pBad;
        std::function<int()> line;
    } bad[] = {
        {"LnXY y", [&] { return coord.LnXY(1.0, dNan, 1000.0, 1e6, 0.0, 0.0); }},
        {"LnXY vel", [&] { return coord.LnXY(1.0, 2.0, dInf, 1e6, 0.0, 0.0); }},
        {"LnXY acc", [&] { return coord.LnXY(1.0, 2.0, 1000.0, dNan, 0.0, 0.0); }},
        {"LnXY endVel", [&] { return coord.LnXY(1.0, 2.0, 1000.0, 1e6, 0.0, -dInf); }},
        {"LnXYG0 vel", [&] { return coord.LnXYG0(1.0, 2.0, dNan, 1e6, 0.0); }},
        {"LnXYZ z", [&] { return coord.LnXYZ(1.0, 2.0, 3e10, 1000.0, 1e6, 0.0, 0.0); }},
        {"LnXYZ endVel", [&] { return coord.LnXYZ(1.0, 2.0, 3.0, 1000.0, 1e6, 0.0, dNan); }},
        {"LnXYZG0 acc", [&] { return coord.LnXYZG0(1.0, 2.0, 3.0, 1000.0, dInf, 0.0); }},
        {"LnXYZA a", [&] { return coord.LnXYZA(1.0, 2.0, 3.0, dNan, 1000.0, 1e6, 0.0, 0.0); }},
        {"LnXYZA endVel", [&] { return coord.LnXYZA(1.0, 2.0, 3.0, 4.0, 1000.0, 1e6, 0.0, dInf); }},
        {"LnXYZAG0 vel", [&] { return coord.LnXYZAG0(1.0, 2.0, 3.0, 4.0, -dInf, 1e6, 0.0); }},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.pBad);
        gtssim::journal().clear();
        EXPECT_EQ(c.line(), ErrGeneric);
        EXPECT_EQ(gtssim::journal().count(), 0u);
    }
    EXPECT_EQ(gtssim::coordState(0, 1).queued, 0u);  // SetToCrdMode emptied the queue
}

// The short forms take the first axis's maxima at the ratio and queue a real segment.
TEST_F(GtsCoordTest, ShortFormMovesAtARatioOfTheFirstAxis) {
    GTSAxis& x = Bind(0, 0);
    Bind(1, 1);
    ASSERT_TRUE(coord.InitCoord(nullptr));
    ASSERT_EQ(coord.SetToCrdMode(), 0);
    gtssim::journal().clear();
    ASSERT_EQ(coord.LnXY(600.0, 800.0, 0.5), 0);
    // MaximumVelocity 20000 x 0.5 in pulses/ms, MaximumAcceleration 1e6 x 0.25 in pulses/ms².
    EXPECT_EQ(gtssim::journal().last("GT_LnXY")->text(), "GT_LnXY(0, 1, 600, 800, 10, 0.25, 0, 0) = 0");
    RunToEnd();
    double dX = 0.0;
    ASSERT_EQ(x.GetPrfPos(dX), 0);
    EXPECT_EQ(dX, 600.0);
}

TEST_F(GtsCoordTest, CheckRangeTestsEachBoundSlotAgainstItsWidenedLimits) {
    records[0] = MakeGtsServoRecord(0);
    Bind(0, 0);
    GTSAxis& z = Bind(2, 2);
    ASSERT_TRUE(coord.InitCoord(nullptr));
    records[2].PositionTolerance = 2.0;  // a margin of 0.1
    ASSERT_EQ(z.SetSoftLimit(-100.0, 100.0), 0);
    ASSERT_EQ(z.SetSoftLimitEnable(true, true), 0);
    ASSERT_EQ(axes[0]->SetSoftLimitEnable(true, true), 0);
    struct Case {
        double dZ;
        int nResult;
    };
    for (const Case& c :
         {Case{-100.1, 0}, Case{-100.2, ErrNegSoftLimit}, Case{100.1, 0}, Case{100.2, ErrPosSoftLimit}}) {
        SCOPED_TRACE(c.dZ);
        // Slot 1 is empty: its entry is skipped, whatever it holds.
        EXPECT_EQ(coord.CheckRange({0.0, 1e9, c.dZ}), c.nResult);
    }
    EXPECT_EQ(coord.CheckRange({10001.0, 0.0, 0.0}), 0);  // the fixture axis: 10000 widened by 1
    EXPECT_EQ(coord.CheckRange({10001.1, 0.0, 0.0}), ErrPosSoftLimit);
    EXPECT_EQ(coord.CheckRange({0.0, 0.0}), ErrCoordAxisCount);  // no entry for slot 2
}

TEST_F(GtsCoordTest, CrdStopStopsEveryAxisOfTheCard) {
    Bind(0, 0);
    Bind(1, 1);
    ASSERT_TRUE(coord.InitCoord(nullptr));
    gtssim::journal().clear();
    EXPECT_EQ(coord.CrdStop(), 0);
    EXPECT_EQ(gtssim::journal().last("GT_Stop")->text(), "GT_Stop(0, 65535, 0) = 0");
    EXPECT_EQ(coord.CrdClear(), 0);
    EXPECT_EQ(gtssim::journal().last("GT_CrdClear")->text(), "GT_CrdClear(0, 1, 0) = 0");
}

}  // namespace
