/*
 * Drives a fake coordinate system over fake servo axes and checks mode switching, the guards in
 * front of line moves, the motion values of the short forms and the soft-limit range check. Tests
 * fill numbered slots through Bind, then edit a record, script an axis result or swap an axis, and
 * judge the outcome by return codes, recorded lines and journal entries. Line moves need
 * SetToCrdMode first. Axes work on the fixture's records by address, so a change made after Bind
 * still counts.
 */
#include <cmath>
#include <memory>

#include "tests/motion/AxisFixture.h"
#include "tests/support/fakes/FakeCoord.h"

namespace {

using orv::fake::FakeAxis;
using orv::fake::FakeCoord;
using RangePairing = FakeCoord::RangePairing;

// Up to four fake servo axes with the fixture's record, bound into a fake coordinate system by slot.
class CoordSystem : public ::testing::Test {
protected:
    // Slots must lie in 0 to 3, the size of both arrays; slots not named stay null. The return
    // type has to be void for the ASSERT macros to compile.
    void Bind(std::initializer_list<int> slots) {
        for (int nSlot : slots) {
            records[nSlot] = MakeServoRecord();
            records[nSlot].AxisIndexInCard = nSlot;
            axes[nSlot] = std::make_unique<FakeAxis>();
            // Init takes the record's address, not a snapshot: PairingsDifferWhereASlotIsEmpty
            // lowers a limit after Bind and expects the range check to see it.
            ASSERT_EQ(axes[nSlot]->Init(&records[nSlot], nullptr), 0);
            coord.SetAxis(nSlot, axes[nSlot].get());
        }
        // Runs once the slots are filled. Tests that call SetAxis afterwards expect the new axis
        // to count without a second InitCoord.
        ASSERT_TRUE(coord.InitCoord(nullptr));
    }

    // Members are destroyed in reverse order, so the clock outlives the axes, and the records
    // below outlive the axes that point at them.
    orv::ScopedVirtualClock clock;
    ServoAxisData records[4];
    std::unique_ptr<FakeAxis> axes[4];
    FakeCoord coord;  // declared after the axes it points at, so it goes first
};

// The count is no upper bound for slot numbers: slots 0 and 2 give a count of 2, and a loop over i
// < 2 would miss the axis in slot 2.
TEST_F(CoordSystem, AxisCountCountsTheBoundSlotsInPlace) {
    Bind({0, 2});
    EXPECT_EQ(coord.GetAxisNum(), 2);
    EXPECT_EQ(coord.GetAxis(1), nullptr);
    EXPECT_EQ(coord.GetAxis(2), axes[2].get());
    EXPECT_EQ(coord.GetAxis(7), nullptr);  // out of range, not undefined
}

TEST_F(CoordSystem, CoordinatedModeFollowsTheSwitches) {
    Bind({0, 1});
    EXPECT_FALSE(coord.IsCrdMode());
    ASSERT_EQ(coord.SetToCrdMode(), 0);
    EXPECT_TRUE(coord.IsCrdMode());
    // Starts at -1, a value neither check expects, so a read that leaves it untouched fails the
    // test.
    int nMode = -1;
    axes[1]->GetMoveMode(nMode);
    EXPECT_EQ(nMode, 5);
    ASSERT_EQ(coord.SetToPTPMode(), 0);
    EXPECT_FALSE(coord.IsCrdMode());
    axes[1]->GetMoveMode(nMode);
    EXPECT_EQ(nMode, 0);
}

// The axes are switched in slot order without rollback. Axis 0 has already gone to mode 0 when
// axis 1 returns 321, axis 2 is not reached and keeps mode 5, and the system as a whole still
// counts as coordinated.
TEST_F(CoordSystem, ReturnToPointToPointStopsAtTheFirstAxisThatCannotClear) {
    Bind({0, 1, 2});
    ASSERT_EQ(coord.SetToCrdMode(), 0);
    axes[1]->Script().SetResult("ClearFault", 321);
    EXPECT_EQ(coord.SetToPTPMode(), 321);
    int nMode = -1;
    axes[0]->GetMoveMode(nMode);
    EXPECT_EQ(nMode, 0);
    axes[2]->GetMoveMode(nMode);
    EXPECT_EQ(nMode, 5);
    EXPECT_TRUE(coord.IsCrdMode());
}

// A refused move leaves no line behind, so only the last call, with the mode set and two axes for
// a two-axis line, adds an entry.
TEST_F(CoordSystem, LineMoveGuards) {
    Bind({0, 1});
    EXPECT_EQ(coord.LnXY(1.0, 2.0, 1.0), ErrMoveMode);  // before SetToCrdMode
    ASSERT_EQ(coord.SetToCrdMode(), 0);
    EXPECT_EQ(coord.LnXYZ(1.0, 2.0, 3.0, 1.0), ErrCoordAxisCount);
    EXPECT_EQ(coord.LnXYZAG0(1.0, 2.0, 3.0, 4.0, 100.0, 10.0, 1.0), ErrCoordAxisCount);
    EXPECT_TRUE(coord.Lines().empty());
    EXPECT_EQ(coord.LnXY(1.0, 2.0, 1.0), 0);
    ASSERT_EQ(coord.Lines().size(), 1u);
}

// Two bound axes satisfy the count for an XY line, so the refusal comes from the slot itself: slot
// 0 is empty.
TEST_F(CoordSystem, LineMoveWithAnEmptyNeededSlotIsRefused) {
    Bind({1, 2});
    ASSERT_EQ(coord.SetToCrdMode(), 0);
    EXPECT_EQ(coord.LnXY(1.0, 2.0, 100.0, 10.0, 1.0, 0.0), ErrCoordAxisMissing);
}

// With bound-order pairing the range test alone would pair (x, y) with the axes of slots 0 and 2
// and pass; the line needs the first two slots, and slot 1 is empty.
TEST_F(CoordSystem, BoundOrderPairingDoesNotLetALineSkipAnEmptySlot) {
    Bind({0, 2});
    coord.SetRangePairing(RangePairing::BoundOrder);
    ASSERT_EQ(coord.CheckRange({1.0, 2.0}), 0);
    ASSERT_EQ(coord.SetToCrdMode(), 0);
    EXPECT_EQ(coord.LnXY(1.0, 2.0, 100.0, 10.0, 1.0, 0.0), ErrCoordAxisMissing);
    EXPECT_EQ(coord.LnXYG0(1.0, 2.0, 0.5), ErrCoordAxisMissing);
    EXPECT_TRUE(coord.Lines().empty());
    // The journal is checked as well as the line list: the refusal has to come before a "Line"
    // call is journaled.
    EXPECT_EQ(coord.Journal()->Count("Line"), 0u);
}

// With a ratio of 0.5, velocity is scaled by 0.5, acceleration by 0.5 squared = 0.25 and jerk by
// 0.5 cubed = 0.125. The end velocity scales like the velocity, except in the G0 form, which ends
// at 0.
TEST_F(CoordSystem, ShortFormTakesPowersOfTheRatioFromTheFirstAxis) {
    Bind({0, 1, 2});
    records[1].MaximumVelocity = 1.0;  // only the first axis counts
    ASSERT_EQ(coord.SetToCrdMode(), 0);
    ASSERT_EQ(coord.LnXY(1.0, 2.0, 0.5), 0);
    ASSERT_EQ(coord.LnXYG0(1.0, 2.0, 0.5), 0);
    const auto lines = coord.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[0].dVel, 0.5 * records[0].MaximumVelocity);
    EXPECT_DOUBLE_EQ(lines[0].dAcc, 0.25 * records[0].MaximumAcceleration);
    EXPECT_DOUBLE_EQ(lines[0].dJerk, 0.125 * records[0].MaximumJerk);
    EXPECT_DOUBLE_EQ(lines[0].dEndVel, 0.5 * records[0].EndVelocity);
    EXPECT_DOUBLE_EQ(lines[1].dEndVel, 0.0);
    // The third axis is range-checked where it stands.
    ASSERT_EQ(lines[0].positions.size(), 3u);
    EXPECT_DOUBLE_EQ(lines[0].positions[2], 0.0);
}

// Shows the order of the checks on slot 0: an empty slot first, then the axis type, then the
// ratio. A NaN ratio therefore yields ErrAxisType with the forcer axis, and ErrGeneric only once a
// servo axis stands there.
TEST_F(CoordSystem, ShortFormWithoutAUsableFirstAxis) {
    Bind({1, 2});
    coord.SetToCrdMode();
    EXPECT_EQ(coord.LnXY(1.0, 2.0, 1.0), ErrCoordAxisMissing);

    ForcerAxisData forcer;
    forcer.AxisType = 1;
    forcer.PosScaleFactor = 1.0;
    FakeAxis forcerAxis;
    ASSERT_EQ(forcerAxis.Init(&forcer, nullptr), 0);
    coord.SetAxis(0, &forcerAxis);
    EXPECT_EQ(coord.LnXYZ(1.0, 2.0, 3.0, 1.0), ErrAxisType);
    EXPECT_EQ(coord.LnXYG0(1.0, 2.0, std::nan("")), ErrAxisType);
    coord.SetAxis(0, axes[1].get());
    EXPECT_EQ(coord.LnXYG0(1.0, 2.0, std::nan("")), ErrGeneric);
    coord.SetAxis(0, nullptr);
}

// szName becomes part of the test name, so it must be unique and made of letters and digits.
struct RangeCase {
    const char* szName;
    double dPos;
    int nResult;
};

std::ostream& operator<<(std::ostream& os, const RangeCase& c) {
    return os << c.szName;
}

// CoordSystem already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RangeEdges : public CoordSystem, public ::testing::WithParamInterface<RangeCase> {};

// Limits -100 / 100, tolerance 1.0: widened by 0.05 on each side, strict comparisons.
TEST_P(RangeEdges, SecondAxisPosition) {
    Bind({0, 1});
    // The first position stays at 0.0, well inside its limits, so the result depends on the second
    // axis alone.
    EXPECT_EQ(coord.CheckRange({0.0, GetParam().dPos}), GetParam().nResult);
}

// 100.05 lies exactly on the widened edge and passes, while 100.06 is refused. NaN compares false
// with both limits, so range comparisons alone would let it through; it has to be caught
// separately.
INSTANTIATE_TEST_SUITE_P(Cases, RangeEdges,
                         ::testing::Values(RangeCase{"OnPosEdge", 100.0 + 1.0 / 20.0, 0},
                                           RangeCase{"AbovePosEdge", 100.06, ErrPosSoftLimit},
                                           RangeCase{"OnNegEdge", -100.0 - 1.0 / 20.0, 0},
                                           RangeCase{"BelowNegEdge", -100.06, ErrNegSoftLimit},
                                           RangeCase{"NaN", std::nan(""), ErrGeneric}),
                         [](const ::testing::TestParamInfo<RangeCase>& info) { return info.param.szName; });

TEST_F(CoordSystem, CheckRangeIgnoresTheAxesSoftLimitSwitches) {
    Bind({0, 1});
    axes[1]->SetSoftLimitCheck(false);
    axes[1]->SetSoftLimitEnable(false, false);
    EXPECT_EQ(coord.CheckRange({0.0, 500.0}), ErrPosSoftLimit);
}

TEST_F(CoordSystem, CheckRangeRefusesTooFewPositionsAndFailingReads) {
    Bind({0, 1});
    EXPECT_EQ(coord.CheckRange({0.0}), ErrCoordAxisCount);
    EXPECT_EQ(coord.CheckRange({}), ErrCoordAxisCount);

    ForcerAxisData forcer;  // its GetSoftLimit is refused with 14
    forcer.AxisType = 1;
    forcer.PosScaleFactor = 1.0;
    FakeAxis forcerAxis;
    ASSERT_EQ(forcerAxis.Init(&forcer, nullptr), 0);
    coord.SetAxis(1, &forcerAxis);
    // The failed limit read becomes the result of the range check; the axis is not skipped.
    EXPECT_EQ(coord.CheckRange({0.0, 0.0}), ErrAxisType);
    // The forcer axis is local and dies before the fixture's coord, so its pointer is taken out of
    // the slot.
    coord.SetAxis(1, nullptr);
}

// The limit of 10 on slot 2 tells the pairings apart: 50 fails where it meets that axis, and
// passes as the middle entry of {0, 50, 5}, because slot 1 is empty and its entry is not used.
TEST_F(CoordSystem, PairingsDifferWhereASlotIsEmpty) {
    Bind({0, 2});
    records[2].PosCmdLimit = 10.0;  // the axis in slot 2
    // The k-th position with the k-th bound axis.
    coord.SetRangePairing(RangePairing::BoundOrder);
    EXPECT_EQ(coord.CheckRange({0.0, 50.0}), ErrPosSoftLimit);
    // Position i with slot i below the axis count: slot 1 is empty.
    coord.SetRangePairing(RangePairing::PlaceOrder);
    EXPECT_EQ(coord.CheckRange({0.0, 50.0}), ErrCoordAxisMissing);
    // Every bound slot with its own index: slot 2 needs a third entry.
    coord.SetRangePairing(RangePairing::BoundSlots);
    EXPECT_EQ(coord.CheckRange({0.0, 50.0}), ErrCoordAxisCount);
    EXPECT_EQ(coord.CheckRange({0.0, 50.0, 5.0}), 0);
    EXPECT_EQ(coord.CheckRange({0.0, 0.0, 50.0}), ErrPosSoftLimit);
}

TEST_F(CoordSystem, RecordIsCopiedInAndOut) {
    // No slot is bound here, so the record can be set and read before InitCoord.
    CoordData data;
    EXPECT_EQ(coord.GetCoordData().AxisName[0], "");
    data.CoordName = "XY";
    data.AxisName[0] = "X1";
    data.MaxCoordVel = 123.0;
    coord.SetCoordData(data);
    CoordData copy = coord.GetCoordData();
    EXPECT_EQ(copy.CoordName, "XY");
    EXPECT_DOUBLE_EQ(copy.MaxCoordVel, 123.0);
    copy.CoordName = "changed";
    EXPECT_EQ(coord.GetCoordData().CoordName, "XY");
    EXPECT_EQ(coord.GetAlarmText(3), "");
}

// A result of 0 from these calls does not mean that motion was started: neither a line nor an axis
// move is recorded.
TEST_F(CoordSystem, ArcsAndReservedOperationsDoNothing) {
    Bind({0, 1});
    coord.SetToCrdMode();
    EXPECT_EQ(coord.ArcXYG0(1, 2, 3, 4, 5, 6, 7), 0);
    EXPECT_EQ(coord.ArcXYZG0(1, 2, 3, 4, 5, 6, 7, 8, 9), 0);
    EXPECT_EQ(coord.CrdReserved10(1, 2), 0);
    EXPECT_TRUE(coord.Lines().empty());
    EXPECT_EQ(axes[0]->Journal()->Count("Move"), 0u);
}

}  // namespace
