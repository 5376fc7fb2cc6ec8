/*
 * Runs random steps on a simulated GTS card and, after each one, compares what the motion objects
 * report with what the simulator holds. GtsWorld builds the card, axes, coordinate system and I/O
 * for one seed, and GtsSequence::Step draws a step, runs it under planned faults and then checks
 * result, time, journal, home state, outputs and motion. The simulator's state and journal are
 * reached through free functions, so set-up and each step begin by clearing them. The expected
 * outputs are the test's own model of the card and change only after a write that succeeded. The
 * checks run in a fixed order and the first failure ends the step.
 */
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "MotionFunction/GTS/GTSAxis.h"
#include "MotionFunction/GTS/GTSCard.h"
#include "MotionFunction/GTS/GTSCoord.h"
#include "MotionFunction/GTS/GTSIO.h"
#include "platform/gts/GtsSimControl.h"
#include "tests/gts/GtsAxisFixture.h"
#include "tests/soak/SoakSupport.h"
#include "tests/support/TempWorkDir.h"

// Random sequences on a GTS card: a servo, a stepper and a forcer axis, a coordinate system of the
// first two, an output bit and an output group, with faults injected into the card library.
namespace {

namespace gtssim = orv::gtssim;
using soak::Num;
using soak::Random;

constexpr int kCard = 0;
constexpr int kCrd = 1;
constexpr uint32_t kHomeRequestBit = 1u << gtssim::kHomeRequestOutput;  // written by homing
constexpr int kBitIndex = 3;
// The group covers outputs 4 to 7 and the single bit is output 3, so the two writers never address
// the same output and each leaves the other's level alone.
constexpr int kGroupIndex = 4;
constexpr int kGroupLength = 4;
constexpr int kInputGroupIndex = 8;  // clear of the home search's done input
constexpr int kInputGroupLength = 8;
// Allowance of the waits beyond their time-out: the calls before the wait and its last poll. GoHome
// also pauses 750 ms before its done-wait and 100 ms after it.
constexpr int64_t kMoveSlackMs = 50;
constexpr int64_t kHomeSlackMs = 1000;
constexpr double kHomeBoundMs = 100000.0;  // GoHome's bound without a time-out

// Reads are listed beside commands, so a step can lose its status or position read as well as the
// command itself.
const std::vector<std::string> kFaultFunctions = {
    "GT_AxisOn",  "GT_AxisOff",    "GT_ClrSts",     "GT_Reset",     "GT_LmtsOn",       "GT_LmtsOff",
    "GT_PrfTrap", "GT_GetTrapPrm", "GT_SetTrapPrm", "GT_SetVel",    "GT_SetPos",       "GT_Update",
    "GT_Stop",    "GT_SetStopDec", "GT_SetPrfPos",  "GT_SetEncPos", "GT_SynchAxisPos", "GT_ZeroPos",
    "GT_GetSts",  "GT_GetPrfPos",  "GT_GetEncPos",  "GT_GetPrfVel", "GT_SetSoftLimit", "GT_GetSoftLimit",
    "GT_GetDi",   "GT_GetDo",      "GT_SetDo",      "GT_SetDoBit",  "GT_SetCrdPrm",    "GT_LnXY",
    "GT_LnXYG0",  "GT_CrdStart",   "GT_CrdStatus",  "GT_CrdClear"};
// Each code here must also pass IsGtsCode: a method may hand an injected code straight back, and
// CheckStep rejects a result that neither list knows.
const std::vector<int64_t> kFaultCodes = {GTS_ERR_COMMAND, GTS_ERR_PARAM, GTS_ERR_NOT_OPEN};

bool IsGtsCode(int nCode) {
    return nCode == GTS_ERR_COMMAND || nCode == GTS_ERR_PARAM || nCode == GTS_ERR_NOT_OPEN ||
           nCode == GTS_ERR_OPEN;
}

// Tells the calls a refused move may still make from those that change the card. rfind with
// position 0 matches a prefix only, so GT_GetSts counts as a read and GT_SetPos does not;
// GT_CrdStatus is a read without that prefix and is named on its own.
bool IsGtsRead(const orv::sim::JournalEntry& entry) {
    const std::string& strFunction = entry.function;
    return strFunction.rfind("GT_Get", 0) == 0 || strFunction == "GT_CrdStatus";
}

// One sequence's card and objects, fresh for each seed so a seed replays alone.
struct GtsWorld {
    explicit GtsWorld(Random& rnd) {
        gtssim::reset();
        gtssim::installCard(kCard);
        EXPECT_TRUE(card.Open());
        servo = gtstest::MakeGtsServoRecord(0);
        servo.Name = "S";
        // Assigns only the ControlAxisData part and leaves the fields that StepAxisData adds as
        // they were. Type and name are set after it, so the copy cannot replace them.
        static_cast<ControlAxisData&>(stepper) = gtstest::MakeGtsServoRecord(1);
        stepper.AxisType = 2;
        stepper.Name = "P";
        forcer = gtstest::MakeGtsForcerRecord(2);
        servo.HomingProcId = rnd.Pick(std::vector<int>{1, 1, 1, 5, 3});
        stepper.HomingProcId = rnd.Pick(std::vector<int>{1, 5});
        // These pointers lead into this same object, and the coordinate system is given pointers
        // to the axes below. A copied world would still refer to the members of the one it came
        // from.
        records[0] = &servo;
        records[1] = &stepper;
        records[2] = &forcer;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(axes[i].Init(records[i], nullptr), 0) << i;

        gtssim::setLimitSwitches(kCard, 1, -12000.0, 12000.0);
        gtssim::HomingDevice device;
        // DoneAfter is listed twice, so a uniform pick lets the search finish in half of the
        // sequences.
        device.script = rnd.Pick(std::vector<gtssim::HomingDevice::Script>{
            gtssim::HomingDevice::Script::DoneAfter, gtssim::HomingDevice::Script::DoneAfter,
            gtssim::HomingDevice::Script::Never, gtssim::HomingDevice::Script::StuckOn});
        // The simulator counts axes from 1, so 1 and 2 are the servo and the stepper; the forcer
        // is never the device's axis.
        device.axis = rnd.Int(1, 2);
        // Home time-outs are drawn up to 3000 ms in Step, so a time-out can fall before or after
        // the end of the search.
        device.searchMs = rnd.Int(50, 2000);
        device.homePos = rnd.Real(-3000.0, 3000.0);
        gtssim::setHomingDevice(kCard, device);

        CoordData crd;
        crd.CoordNo = kCrd;
        crd.CardIndex = kCard;
        // The names given to the servo and stepper records above, in the order in which SetAxis
        // passes the axes.
        crd.AxisName[0] = "S";
        crd.AxisName[1] = "P";
        crd.MaxCoordVel = 5000.0;
        crd.MaxCoordAcc = 500000.0;
        coord.SetCoordData(crd);
        coord.SetAxis(0, &axes[0]);
        coord.SetAxis(1, &axes[1]);
        EXPECT_TRUE(coord.InitCoord(nullptr));

        // One record is reused for three objects. The bit keeps the default IOLength, from which
        // Step later builds its mask, and the inputs take over the polarity drawn for the group.
        DIOData io;
        io.CardIndex = kCard;
        io.IOIndexInCard = kBitIndex;
        io.ReverseBit = rnd.Chance(0.5);
        bit.SetIOData(io);
        io.IOIndexInCard = kGroupIndex;
        io.IOLength = kGroupLength;
        io.ReverseBit = rnd.Chance(0.5);
        group.SetIOData(io);
        io.IOIndexInCard = kInputGroupIndex;
        io.IOLength = kInputGroupLength;
        inputs.SetIOData(io);

        // Outputs that nothing writes keep whatever the machine left on them.
        expectedOutputs = static_cast<uint32_t>(rnd.Int(0, 0x7fffffff)) | kHomeRequestBit;
        gtssim::setOutputs(kCard, expectedOutputs);
        // The shift puts the random levels on inputs 8 to 23, which covers the input group at 8 to
        // 15 and leaves inputs 0 to 7 at 0.
        gtssim::setInputs(kCard, static_cast<uint32_t>(rnd.Int(0, 0xffff)) << 8);
        gtssim::journal().clear();
    }

    // The body runs before the members are destroyed, so no planned fault is left when the axes'
    // destructors stop them.
    ~GtsWorld() { gtssim::faults().clear(); }

    orv::ScopedVirtualClock clock{500};  // first: outlives the axes, whose destructors stop them
    CGTSCard card{kCard};
    ServoAxisData servo;
    StepAxisData stepper;
    ForcerAxisData forcer;
    AxisData* records[3] = {};
    GTSAxis axes[3];
    GTSCoord coord;  // after the axes it points at
    CGTSDigitOutput bit;
    CGTSDigitOutputS group;
    CGTSDigitInputS inputs;
    // What the card's outputs should be. Step updates it after a successful write and CheckIO
    // compares it, leaving out the home request bit.
    uint32_t expectedOutputs = 0;
};

const char* const kAxisNames[3] = {"servo", "stepper", "forcer"};

// The values are matched to the fields by position, so their order must follow VendorRules.
// GT_Update is the call that counts as starting motion; coordinate steps are of the Plain kind and
// are not held to that rule.
const soak::VendorRules kRules{
    IsGtsCode,
    IsGtsRead,
    [](int64_t nResult) { return nResult == 0; },
    [](const orv::sim::JournalEntry& entry) { return entry.function == "GT_Update"; },
    kMoveSlackMs,
    kHomeSlackMs,
    kHomeBoundMs,
};

class GtsSequence : public soak::Sequence<GtsSequence, GtsWorld> {
public:
    using Sequence::Sequence;

    void Step() {
        GtsWorld& w = *m_pWorld;
        // CheckStep judges the journal as the work of one step, so the calls made by the previous
        // step and its checks have to go first.
        gtssim::journal().clear();
        int nAxis = -1;
        int nOutputWrite = 0;  // 1 bit, 2 group: the expected outputs change when it succeeds
        unsigned short nValue = 0;
        soak::Step step;
        // Of 20 draws, 12 go to an axis, 3 to the coordinate system, 1 to the bit, 1 to the group
        // and 3 to letting time pass.
        const int nPick = m_rnd.Int(0, 19);
        if (nPick < 12) {
            nAxis = m_rnd.Int(0, 2);
            step = soak::AxisStep(m_rnd, w.axes[nAxis], kAxisNames[nAxis], 3000.0);
        } else if (nPick < 15) {
            step = CoordStep();
        } else if (nPick == 15) {
            const bool bLevel = m_rnd.Chance(0.5);
            nOutputWrite = 1;
            nValue = bLevel;
            step = {"bit.SetDOBit(" + std::to_string(bLevel) + ")", soak::StepKind::Plain, 0,
                    [&w, bLevel] { return w.bit.SetDOBit(bLevel); }};
        } else if (nPick == 16) {
            nValue = static_cast<unsigned short>(m_rnd.Int(0, 0xffff));
            nOutputWrite = 2;
            step = {"group.SetDOBits(" + std::to_string(nValue) + ")", soak::StepKind::Plain, 0,
                    [&w, nValue] { return w.group.SetDOBits(nValue); }};
        } else {
            step = soak::AdvanceStep(m_rnd, w.clock.get());
        }
        const soak::Timed timed =
            soak::RunStep(step, m_rnd, m_log, {gtssim::faults(), kFaultFunctions, kFaultCodes}, m_tally);
        if (!soak::CheckStep(m_check, step, timed, gtssim::journal(), kRules)) return;
        // Only AxisStep yields a Home step, so nAxis holds a valid index whenever this reads it
        // and not the initial -1.
        if (step.kind == soak::StepKind::Home && !CheckHomeState(w.axes[nAxis], timed.nResult)) return;
        // A write that reports failure leaves the model as it is, so CheckIO then requires that
        // the card did not change either.
        if (nOutputWrite != 0 && timed.nResult == 0) {
            const DIOData io = nOutputWrite == 1 ? w.bit.GetIOData() : w.group.GetIOData();
            // For the group the mask is 0xf shifted by 4, or 0xf0. Writing 0x1235 without
            // ReverseBit inverts the low digit 5 to 0xa and expects 0xa0 there; with ReverseBit it
            // expects 0x50. The mask also drops the value's bits above the group's length.
            const uint32_t nMask = ((1u << io.IOLength) - 1u) << io.IOIndexInCard;
            const uint32_t nLevels = io.ReverseBit ? nValue : static_cast<uint32_t>(~nValue);
            w.expectedOutputs = (w.expectedOutputs & ~nMask) | ((nLevels << io.IOIndexInCard) & nMask);
        }
        if (!CheckIO()) return;
        CheckAxesAndCoord();
    }

private:
    // Draws one coordinate call. The steps are Plain, so CheckStep looks at their result code but
    // not at their duration. The lambdas copy the drawn values because they run after this
    // function has returned.
    soak::Step CoordStep() {
        GTSCoord* pCoord = &m_pWorld->coord;
        switch (m_rnd.Int(0, 6)) {
            case 0:
                return {"coord.SetToCrdMode()", soak::StepKind::Plain, 0,
                        [pCoord] { return pCoord->SetToCrdMode(); }};
            case 1:
                return {"coord.SetToPTPMode()", soak::StepKind::Plain, 0,
                        [pCoord] { return pCoord->SetToPTPMode(); }};
            case 2:
            case 3: {
                const double dX = m_rnd.Value(-9000.0, 9000.0);
                const double dY = m_rnd.Value(-9000.0, 9000.0);
                if (m_rnd.Chance(0.5)) {
                    const double dRatio = m_rnd.Value(0.0, 1.0);
                    return {"coord.LnXY(" + Num(dX) + ", " + Num(dY) + ", " + Num(dRatio) + ")",
                            soak::StepKind::Plain, 0,
                            [pCoord, dX, dY, dRatio] { return pCoord->LnXY(dX, dY, dRatio); }};
                }
                // Goes up to 8000 while the coordinate system is set up with a maximum of 5000, so
                // some of the speeds ask for more than it allows.
                const double dVel = m_rnd.Value(0.0, 8000.0);
                return {"coord.LnXYG0(" + Num(dX) + ", " + Num(dY) + ", vel " + Num(dVel) + ")",
                        soak::StepKind::Plain, 0,
                        [pCoord, dX, dY, dVel] { return pCoord->LnXYG0(dX, dY, dVel, 500000.0, 0.0); }};
            }
            case 4:
                return {"coord.CrdStart()", soak::StepKind::Plain, 0,
                        [pCoord] { return pCoord->CrdStart(); }};
            case 5:
                return {"coord.CrdStop()", soak::StepKind::Plain, 0, [pCoord] { return pCoord->CrdStop(); }};
            default:
                return {"coord.CrdClear()", soak::StepKind::Plain, 0,
                        [pCoord] { return pCoord->CrdClear(); }};
        }
    }

    // Each run ends with exactly one of done and failed and its code; a refusal before the run (8,
    // 1) leaves the state of the last one.
    bool CheckHomeState(GTSAxis& axis, int nRet) {
        if (nRet == ErrSoftLimitCheckOff || nRet == ErrGeneric) return true;
        AxisHomeStatus home;
        axis.GetHomeStatus(home);
        // For a result of ErrTimeout this demands HomeRunning false, HomeDone false, HomeFailed
        // true and HomeResult equal to ErrTimeout.
        if (!m_check.Expect(!home.HomeRunning && home.HomeDone != home.HomeFailed &&
                                home.HomeDone == (nRet == 0) && home.HomeResult == nRet,
                            "home state after GoHome: running " + std::to_string(home.HomeRunning) +
                                " done " + std::to_string(home.HomeDone) + " failed " +
                                std::to_string(home.HomeFailed) + " result " +
                                std::to_string(home.HomeResult)))
            return false;
        return m_check.Expect(nRet != 0 || axis.IsHomed(), "GoHome gave 0 and the axis is not homed");
    }

    // Outputs that no successful write addressed keep their bits; reads give what the card holds.
    bool CheckIO() {
        GtsWorld& w = *m_pWorld;
        // Taken from the simulator and not through the card objects, so it can serve as the
        // reference for both the model and the group's read.
        const uint32_t nOutputs = gtssim::outputs(kCard);
        if (!m_check.Expect(
                (nOutputs & ~kHomeRequestBit) == (w.expectedOutputs & ~kHomeRequestBit),
                "outputs " + std::to_string(nOutputs) + ", expected " + std::to_string(w.expectedOutputs)))
            return false;
        unsigned short nRead = 0;
        // A read that fails gives no value to compare and is passed over.
        if (w.group.GetDOBits(nRead) == 0) {
            // With levels 0x5 on outputs 4 to 7 and no ReverseBit, the inverted word holds 0xa
            // there and the read must give 0xa. The 0xf below stands for kGroupLength and the 0xff
            // further down for kInputGroupLength, so they must change together.
            const uint32_t nLevels = w.group.GetIOData().ReverseBit ? nOutputs : ~nOutputs;
            if (!m_check.Expect(nRead == ((nLevels >> kGroupIndex) & 0xfu),
                                "group reads back " + std::to_string(nRead)))
                return false;
        }
        if (w.inputs.GetDIBits(nRead) == 0) {
            const uint32_t nInputs = gtssim::inputs(kCard);
            const uint32_t nLevels = w.inputs.GetIOData().ReverseBit ? nInputs : ~nInputs;
            if (!m_check.Expect(nRead == ((nLevels >> kInputGroupIndex) & 0xffu),
                                "input group reads " + std::to_string(nRead)))
                return false;
        }
        return true;
    }

    // Moving and the drive agree with the card once a status read succeeds; so does the queue's run.
    void CheckAxesAndCoord() {
        GtsWorld& w = *m_pWorld;
        for (int i = 0; i < 3; ++i) {
            const int nNo = i + 1;
            if (!soak::CheckMovingAndDrive(
                    m_check, kAxisNames[i], w.axes[i], [nNo] { return gtssim::axisState(kCard, nNo).moving; },
                    [nNo] { return gtssim::axisState(kCard, nNo).servoOn; }))
                return;
        }
        // The run may end while IsCrdMoving is at work, so the simulator is sampled on both sides
        // of the call and Agrees gets both samples.
        const bool bBefore = gtssim::coordState(kCard, kCrd).running;
        const bool bRunning = w.coord.IsCrdMoving();
        const bool bAfter = gtssim::coordState(kCard, kCrd).running;
        m_check.Expect(soak::Agrees(bBefore, bRunning, bAfter),
                       "IsCrdMoving " + std::to_string(bRunning) + " against the card");
    }
};

// Four shards, so CTest runs them side by side.
constexpr soak::SoakPlan kPlan{5000, 40};

class GtsSoak : public ::testing::TestWithParam<int> {
protected:
    orvtest::TempWorkDir m_workDir{false};
};

TEST_P(GtsSoak, RandomSequencesKeepTheInvariants) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // RunShard builds a world that opens the card. The path is relative and depends on the working
    // directory.
    std::ofstream("GTSCard0.cfg") << "axis 1-8\n";
    soak::RunShard<GtsSequence>("GTS", GetParam(), kPlan);
}

// Range leaves out its end, so the shards are 0 to 3; the number fixes the seeds, and shard 2
// starts at 2000000.
INSTANTIATE_TEST_SUITE_P(Shards, GtsSoak, ::testing::Range(0, 4));

}  // namespace
