#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MotionFunction/GTS/GTSAxis.h"
#include "MotionFunction/GTS/GTSCard.h"
#include "MotionFunction/GTS/GTSCoord.h"
#include "MotionFunction/GTS/GTSIO.h"
#include "platform/gts/GtsSimControl.h"
#include "tests/soak/SoakSupport.h"
#include "tests/support/TempWorkDir.h"

// Random sequences on a GTS card: a servo, a stepper and a forcer axis, a coordinate system of the
// first two, an output bit and an output group, with faults injected into the card library.
namespace {

namespace gtssim = orv::gtssim;
using soak::Random;

constexpr int kCard = 0;
constexpr int kCrd = 1;
constexpr uint32_t kHomeRequestBit = 1u << gtssim::kHomeRequestOutput;  // written by homing
constexpr int kBitIndex = 3;
constexpr int kGroupIndex = 4;
constexpr int kGroupLength = 4;
constexpr int kInputGroupIndex = 8;  // clear of the home search's done input
constexpr int kInputGroupLength = 8;
// Allowance of the waits beyond their time-out: the calls before the wait and its last poll. GoHome
// also pauses 750 ms before its done-wait and 100 ms after it.
constexpr int64_t kMoveSlackMs = 50;
constexpr int64_t kHomeSlackMs = 1000;
constexpr double kHomeBoundMs = 100000.0;  // GoHome's bound without a time-out

const std::vector<std::string> kFaultFunctions = {
    "GT_AxisOn",  "GT_AxisOff",    "GT_ClrSts",     "GT_Reset",     "GT_LmtsOn",       "GT_LmtsOff",
    "GT_PrfTrap", "GT_GetTrapPrm", "GT_SetTrapPrm", "GT_SetVel",    "GT_SetPos",       "GT_Update",
    "GT_Stop",    "GT_SetStopDec", "GT_SetPrfPos",  "GT_SetEncPos", "GT_SynchAxisPos", "GT_ZeroPos",
    "GT_GetSts",  "GT_GetPrfPos",  "GT_GetEncPos",  "GT_GetPrfVel", "GT_SetSoftLimit", "GT_GetSoftLimit",
    "GT_GetDi",   "GT_GetDo",      "GT_SetDo",      "GT_SetDoBit",  "GT_SetCrdPrm",    "GT_LnXY",
    "GT_LnXYG0",  "GT_CrdStart",   "GT_CrdStatus",  "GT_CrdClear"};
const std::vector<int64_t> kFaultCodes = {GTS_ERR_COMMAND, GTS_ERR_PARAM, GTS_ERR_NOT_OPEN};

bool IsGtsCode(int nCode) {
    return nCode == GTS_ERR_COMMAND || nCode == GTS_ERR_PARAM || nCode == GTS_ERR_NOT_OPEN ||
           nCode == GTS_ERR_OPEN;
}

bool IsGtsRead(const std::string& strFunction) {
    return strFunction.rfind("GT_Get", 0) == 0 || strFunction == "GT_CrdStatus";
}

std::string Num(double dValue) {
    std::ostringstream out;
    out << dValue;
    return out.str();
}

template <class Record>
void FillControl(Record& record, int nIndex, const char* szName, int nType) {
    record.Name = szName;
    record.CardType = 0;
    record.CardIndex = kCard;
    record.AxisIndexInCard = nIndex;
    record.AxisType = nType;
    record.PositionTolerance = 20.0;
    record.NegCmdLimit = -10000.0;
    record.PosCmdLimit = 10000.0;
    record.MaximumVelocity = 20000.0;  // 20 pulses/ms
    record.MaximumAcceleration = 1e6;  // 1 pulse/ms²
    record.MaximumJerk = 30.0;
}

// One sequence's card and objects, fresh for each seed so a seed replays alone.
struct GtsWorld {
    explicit GtsWorld(Random& rnd) {
        gtssim::reset();
        gtssim::installCard(kCard);
        EXPECT_TRUE(card.Open());
        FillControl(servo, 0, "S", 0);
        FillControl(stepper, 1, "P", 2);
        forcer.Name = "F";
        forcer.CardIndex = kCard;
        forcer.AxisIndexInCard = 2;
        forcer.AxisType = 1;
        servo.HomingProcId = rnd.Pick(std::vector<int>{1, 1, 1, 5, 3});
        stepper.HomingProcId = rnd.Pick(std::vector<int>{1, 5});
        records[0] = &servo;
        records[1] = &stepper;
        records[2] = &forcer;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(axes[i].Init(records[i], nullptr), 0) << i;

        gtssim::setLimitSwitches(kCard, 1, -12000.0, 12000.0);
        gtssim::HomingDevice device;
        device.script = rnd.Pick(std::vector<gtssim::HomingDevice::Script>{
            gtssim::HomingDevice::Script::DoneAfter, gtssim::HomingDevice::Script::DoneAfter,
            gtssim::HomingDevice::Script::Never, gtssim::HomingDevice::Script::StuckOn});
        device.axis = rnd.Int(1, 2);
        device.searchMs = rnd.Int(50, 2000);
        device.homePos = rnd.Real(-3000.0, 3000.0);
        gtssim::setHomingDevice(kCard, device);

        CoordData crd;
        crd.CoordNo = kCrd;
        crd.CardIndex = kCard;
        crd.AxisName[0] = "S";
        crd.AxisName[1] = "P";
        crd.MaxCoordVel = 5000.0;
        crd.MaxCoordAcc = 500000.0;
        coord.SetCoordData(crd);
        coord.SetAxis(0, &axes[0]);
        coord.SetAxis(1, &axes[1]);
        EXPECT_TRUE(coord.InitCoord(nullptr));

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
        gtssim::setInputs(kCard, static_cast<uint32_t>(rnd.Int(0, 0xffff)) << 8);
        gtssim::journal().clear();
    }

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
    uint32_t expectedOutputs = 0;
};

const char* const kAxisNames[3] = {"servo", "stepper", "forcer"};

double Timeout(Random& rnd) {
    const int nKind = rnd.Int(0, 19);
    if (nKind == 0) return -5.0;
    if (nKind == 1) return std::nan("");
    if (nKind < 8) return 0.0;
    return rnd.Real(1.0, 1500.0);
}

class GtsSequence {
public:
    GtsSequence(uint64_t nSeed, int nSteps, soak::Tally& tally)
        : m_rnd(nSeed), m_log(nSeed), m_check(m_log), m_nSteps(nSteps), m_tally(tally) {}

    void Run() {
        GtsWorld world(m_rnd);
        m_pWorld = &world;
        ++m_tally.nSequences;
        for (int i = 0; i < m_nSteps && !m_check.Failed(); ++i) Step();
        m_pWorld = nullptr;
    }

private:
    enum class Kind { Plain, Move, Home };
    struct Outcome {
        soak::Timed timed;
        Kind kind = Kind::Plain;
        double dTimeoutMs = 0.0;
        int nAxis = -1;
        int nOutputWrite = 0;  // 1 bit, 2 group: the expected outputs change when it succeeds
        unsigned short nValue = 0;
    };

    void Step() {
        GtsWorld& w = *m_pWorld;
        gtssim::journal().clear();
        const int nAxis = m_rnd.Int(0, 2);
        GTSAxis& axis = w.axes[nAxis];
        const std::string strAxis = kAxisNames[nAxis];
        Outcome out;
        out.nAxis = nAxis;
        std::string strFaults;
        // The faults are planned after the step's text is chosen and before it runs.
        const auto run = [&](const std::string& strText, Kind kind, double dTimeoutMs,
                             std::function<int()> fn) {
            m_log.Add(strText);
            strFaults = soak::PlanFaults(m_rnd, gtssim::faults(), kFaultFunctions, kFaultCodes, 0.3);
            out.kind = kind;
            out.dTimeoutMs = dTimeoutMs;
            out.timed = soak::TimeCall(fn);
        };

        const double dTimeout = Timeout(m_rnd);
        switch (m_rnd.Int(0, 27)) {
            case 0:
                run(strAxis + ".ServoOn()", Kind::Plain, 0, [&] { return axis.ServoOn(); });
                break;
            case 1:
                run(strAxis + ".ServoOff()", Kind::Plain, 0, [&] { return axis.ServoOff(); });
                break;
            case 2:
                run(strAxis + ".ClearFault()", Kind::Plain, 0, [&] { return axis.ClearFault(); });
                break;
            case 3: {
                const int nMode = m_rnd.Int(0, 2);
                run(strAxis + ".Stop(" + std::to_string(nMode) + ")", Kind::Plain, 0,
                    [&] { return axis.Stop(nMode); });
                break;
            }
            case 4: {
                const int nMode = m_rnd.Pick(std::vector<int>{0, 0, 0, 1, 1, 5, 8, -1});
                run(strAxis + ".SetMoveMode(" + std::to_string(nMode) + ")", Kind::Plain, 0,
                    [&] { return axis.SetMoveMode(nMode); });
                break;
            }
            case 5: {
                const bool bOn = m_rnd.Chance(0.8);
                run(strAxis + ".SetPTPMode(" + std::to_string(bOn) + ")", Kind::Plain, 0, [&] {
                    axis.SetPTPMode(bOn);
                    return 0;
                });
                break;
            }
            case 6: {
                const double dVel = m_rnd.Value(-5000.0, 30000.0);
                run(strAxis + ".SetTargetVel(" + Num(dVel) + ")", Kind::Plain, 0,
                    [&] { return axis.SetTargetVel(dVel); });
                break;
            }
            case 7: {
                const double dRatio = m_rnd.Value(-0.2, 1.2);
                run(strAxis + ".SetTargetAccDecR(" + Num(dRatio) + ")", Kind::Plain, 0,
                    [&] { return axis.SetTargetAccDecR(dRatio, dRatio); });
                break;
            }
            case 8:
            case 9:
            case 10: {
                const double dPos = m_rnd.Value(-11000.0, 11000.0);
                const bool bCheck = m_rnd.Chance(0.3);
                run(strAxis + ".MoveAbs(" + Num(dPos) + ", " + Num(dTimeout) + (bCheck ? ", check" : "") +
                        ")",
                    Kind::Move, dTimeout, [&] {
                        return bCheck ? axis.MoveAbs(dPos, dTimeout, dPos) : axis.MoveAbs(dPos, dTimeout);
                    });
                break;
            }
            case 11: {
                const double dPos = m_rnd.Value(-11000.0, 11000.0);
                const double dRatio = m_rnd.Value(0.0, 1.2);
                run(strAxis + ".MoveAbsR(" + Num(dPos) + ", " + Num(dRatio) + ", " + Num(dTimeout) + ")",
                    Kind::Move, dTimeout, [&] { return axis.MoveAbsR(dPos, dRatio, dTimeout); });
                break;
            }
            case 12:
            case 13: {
                const double dDist = m_rnd.Value(-6000.0, 6000.0);
                run(strAxis + ".MoveRel(" + Num(dDist) + ", " + Num(dTimeout) + ")", Kind::Move, dTimeout,
                    [&] { return axis.MoveRel(dDist, dTimeout); });
                break;
            }
            case 14: {
                const double dDist = m_rnd.Value(-6000.0, 6000.0);
                const double dRatio = m_rnd.Value(0.0, 1.2);
                run(strAxis + ".MoveRelR(" + Num(dDist) + ", " + Num(dRatio) + ", " + Num(dTimeout) +
                        ", check)",
                    Kind::Move, dTimeout, [&] { return axis.MoveRelR(dDist, dRatio, dTimeout, dDist); });
                break;
            }
            case 15: {
                const double dVel = m_rnd.Value(-25000.0, 25000.0);
                run(strAxis + ".Jog(" + Num(dVel) + ")", Kind::Move, 0, [&] { return axis.Jog(dVel); });
                break;
            }
            case 16: {
                const double dRatio = m_rnd.Value(-1.2, 1.2);
                run(strAxis + ".JogR(" + Num(dRatio) + ")", Kind::Move, 0, [&] { return axis.JogR(dRatio); });
                break;
            }
            case 17: {
                const double dVel = m_rnd.Value(-1000.0, 25000.0);
                run(strAxis + ".ChangeVel(" + Num(dVel) + ")", Kind::Plain, 0,
                    [&] { return axis.ChangeVel(dVel); });
                break;
            }
            case 18: {
                const double dRatio = m_rnd.Value(-0.2, 1.2);
                run(strAxis + ".ChangeVelR(" + Num(dRatio) + ")", Kind::Plain, 0,
                    [&] { return axis.ChangeVelR(dRatio); });
                break;
            }
            case 19: {
                const double dHome = m_rnd.Chance(0.2) ? 0.0 : m_rnd.Real(1.0, 3000.0);
                run(strAxis + ".GoHome(" + Num(dHome) + ")", Kind::Home, dHome,
                    [&] { return axis.GoHome(dHome); });
                break;
            }
            case 20: {
                const bool bOn = m_rnd.Chance(0.7);
                run(strAxis + ".SetSoftLimitCheck(" + std::to_string(bOn) + ")", Kind::Plain, 0,
                    [&] { return axis.SetSoftLimitCheck(bOn); });
                break;
            }
            case 21: {
                const bool bNeg = m_rnd.Chance(0.5);
                const bool bPos = m_rnd.Chance(0.5);
                if (m_rnd.Chance(0.5)) {
                    run(strAxis + ".SetSoftLimitEnable(" + std::to_string(bNeg) + ", " +
                            std::to_string(bPos) + ")",
                        Kind::Plain, 0, [&] { return axis.SetSoftLimitEnable(bNeg, bPos); });
                } else {
                    run(strAxis + ".SetHardLimitEnable(" + std::to_string(bNeg) + ", " +
                            std::to_string(bPos) + ")",
                        Kind::Plain, 0, [&] { return axis.SetHardLimitEnable(bNeg, bPos); });
                }
                break;
            }
            case 22: {
                const double dPos = m_rnd.Value(-5000.0, 5000.0);
                if (m_rnd.Chance(0.5)) {
                    run(strAxis + ".SetPos(" + Num(dPos) + ")", Kind::Plain, 0,
                        [&] { return axis.SetPos(dPos); });
                } else {
                    run(strAxis + ".ZeroPos()", Kind::Plain, 0, [&] { return axis.ZeroPos(); });
                }
                break;
            }
            case 23:
                CoordStep(run);
                break;
            case 24:
                CoordStep(run);
                break;
            case 25: {
                const bool bLevel = m_rnd.Chance(0.5);
                out.nOutputWrite = 1;
                out.nValue = bLevel;
                run("bit.SetDOBit(" + std::to_string(bLevel) + ")", Kind::Plain, 0,
                    [&] { return w.bit.SetDOBit(bLevel); });
                break;
            }
            case 26: {
                const unsigned short nValue = static_cast<unsigned short>(m_rnd.Int(0, 0xffff));
                out.nOutputWrite = 2;
                out.nValue = nValue;
                run("group.SetDOBits(" + std::to_string(nValue) + ")", Kind::Plain, 0,
                    [&] { return w.group.SetDOBits(nValue); });
                break;
            }
            default: {
                const int nMs = m_rnd.Int(1, 800);
                run("advance " + std::to_string(nMs) + " ms", Kind::Plain, 0, [&] {
                    w.clock->advanceMs(nMs);
                    return 0;
                });
                break;
            }
        }
        m_log.Note(" = " + std::to_string(out.timed.nResult) + " after " +
                   std::to_string(out.timed.nElapsedMs) + " ms" + strFaults);
        gtssim::faults().clear();
        m_tally.Count(out.timed.nResult);
        Check(out);
    }

    template <class Run>
    void CoordStep(Run& run) {
        GTSCoord& coord = m_pWorld->coord;
        switch (m_rnd.Int(0, 6)) {
            case 0:
                run("coord.SetToCrdMode()", Kind::Plain, 0, [&] { return coord.SetToCrdMode(); });
                break;
            case 1:
                run("coord.SetToPTPMode()", Kind::Plain, 0, [&] { return coord.SetToPTPMode(); });
                break;
            case 2:
            case 3: {
                const double dX = m_rnd.Value(-9000.0, 9000.0);
                const double dY = m_rnd.Value(-9000.0, 9000.0);
                if (m_rnd.Chance(0.5)) {
                    const double dRatio = m_rnd.Value(0.0, 1.0);
                    run("coord.LnXY(" + Num(dX) + ", " + Num(dY) + ", " + Num(dRatio) + ")", Kind::Plain, 0,
                        [&] { return coord.LnXY(dX, dY, dRatio); });
                } else {
                    const double dVel = m_rnd.Value(0.0, 8000.0);
                    run("coord.LnXYG0(" + Num(dX) + ", " + Num(dY) + ", vel " + Num(dVel) + ")", Kind::Plain,
                        0, [&] { return coord.LnXYG0(dX, dY, dVel, 500000.0, 0.0); });
                }
                break;
            }
            case 4:
                run("coord.CrdStart()", Kind::Plain, 0, [&] { return coord.CrdStart(); });
                break;
            case 5:
                run("coord.CrdStop()", Kind::Plain, 0, [&] { return coord.CrdStop(); });
                break;
            default:
                run("coord.CrdClear()", Kind::Plain, 0, [&] { return coord.CrdClear(); });
                break;
        }
    }

    void Check(const Outcome& out) {
        GtsWorld& w = *m_pWorld;
        const int nRet = out.timed.nResult;
        if (!m_check.Expect(soak::IsLibraryCode(nRet) || IsGtsCode(nRet),
                            "result " + std::to_string(nRet) + " is neither a library nor a card code"))
            return;

        // Waits end by their time-out (virtual time).
        if (out.kind != Kind::Plain) {
            double dBound = out.dTimeoutMs > 0.0 ? out.dTimeoutMs : 0.0;
            int64_t nSlack = kMoveSlackMs;
            if (out.kind == Kind::Home) {
                if (!(out.dTimeoutMs > 0.0)) dBound = kHomeBoundMs;
                nSlack = kHomeSlackMs;
            }
            if (!m_check.Expect(
                    static_cast<double>(out.timed.nElapsedMs) <= dBound + static_cast<double>(nSlack),
                    "the call took " + std::to_string(out.timed.nElapsedMs) + " ms"))
                return;
        }

        // A refusal of the library's own reaches no hardware (homing stops and clears the axis
        // before it reads the record's procedure); a failed move starts nothing.
        if (soak::IsRefusalCode(nRet) && out.kind != Kind::Home) {
            const std::string strChange = soak::FirstHardwareChange(
                gtssim::journal(), IsGtsRead, [](int64_t nResult) { return nResult == 0; });
            if (!m_check.Expect(strChange.empty(),
                                "refused with " + std::to_string(nRet) + " after " + strChange))
                return;
        }
        if (out.kind == Kind::Move && nRet != 0 && nRet != ErrTimeout) {
            const std::string strStart = soak::FirstSuccessOf(gtssim::journal(), {"GT_Update"},
                                                              [](int64_t nResult) { return nResult == 0; });
            if (!m_check.Expect(strStart.empty(), "a failed move started motion: " + strStart)) return;
        }

        if (out.kind == Kind::Home) {
            AxisHomeStatus home;
            w.axes[out.nAxis].GetHomeStatus(home);
            // A refusal before the run (8, 1) leaves the home state of the last run.
            if (nRet != ErrSoftLimitCheckOff && nRet != ErrGeneric) {
                if (!m_check.Expect(!home.HomeRunning && home.HomeDone != home.HomeFailed &&
                                        home.HomeDone == (nRet == 0) && home.HomeResult == nRet,
                                    "home state after GoHome: running " + std::to_string(home.HomeRunning) +
                                        " done " + std::to_string(home.HomeDone) + " failed " +
                                        std::to_string(home.HomeFailed) + " result " +
                                        std::to_string(home.HomeResult)))
                    return;
            }
            if (nRet == 0 &&
                !m_check.Expect(w.axes[out.nAxis].IsHomed(), "GoHome gave 0 and the axis is not homed"))
                return;
        }

        if (out.nOutputWrite != 0 && nRet == 0) {
            const DIOData io = out.nOutputWrite == 1 ? w.bit.GetIOData() : w.group.GetIOData();
            const uint32_t nMask = ((1u << io.IOLength) - 1u) << io.IOIndexInCard;
            const uint32_t nLevels = io.ReverseBit ? out.nValue : static_cast<uint32_t>(~out.nValue);
            w.expectedOutputs = (w.expectedOutputs & ~nMask) | ((nLevels << io.IOIndexInCard) & nMask);
        }
        const uint32_t nOutputs = gtssim::outputs(kCard);
        if (!m_check.Expect(
                (nOutputs & ~kHomeRequestBit) == (w.expectedOutputs & ~kHomeRequestBit),
                "outputs " + std::to_string(nOutputs) + ", expected " + std::to_string(w.expectedOutputs)))
            return;
        unsigned short nRead = 0;
        if (w.group.GetDOBits(nRead) == 0) {
            const uint32_t nLevels = w.group.GetIOData().ReverseBit ? nOutputs : ~nOutputs;
            if (!m_check.Expect(nRead == ((nLevels >> kGroupIndex) & 0xfu),
                                "group reads back " + std::to_string(nRead)))
                return;
        }
        if (w.inputs.GetDIBits(nRead) == 0) {
            const uint32_t nInputs = gtssim::inputs(kCard);
            const uint32_t nLevels = w.inputs.GetIOData().ReverseBit ? nInputs : ~nInputs;
            if (!m_check.Expect(nRead == ((nLevels >> kInputGroupIndex) & 0xffu),
                                "input group reads " + std::to_string(nRead)))
                return;
        }

        for (int i = 0; i < 3; ++i) {
            GTSAxis& axis = w.axes[i];
            const int nNo = i + 1;
            const bool bBefore = gtssim::axisState(kCard, nNo).moving;
            const bool bMoving = axis.IsMoving();
            const bool bAfter = gtssim::axisState(kCard, nNo).moving;
            AxisStatus status;
            axis.GetAxisStatus(status);
            if (bBefore == bAfter) {
                if (!m_check.Expect(bMoving == bBefore && status.Moving == bBefore,
                                    std::string(kAxisNames[i]) + " IsMoving " + std::to_string(bMoving) +
                                        ", Moving flag " + std::to_string(status.Moving) + ", card " +
                                        std::to_string(bBefore)))
                    return;
            }
            if (!m_check.Expect(status.ServoOn == gtssim::axisState(kCard, nNo).servoOn,
                                std::string(kAxisNames[i]) + " ServoOn flag " +
                                    std::to_string(status.ServoOn) + " against the card"))
                return;
        }
        const bool bBefore = gtssim::coordState(kCard, kCrd).running;
        const bool bRunning = w.coord.IsCrdMoving();
        const bool bAfter = gtssim::coordState(kCard, kCrd).running;
        if (bBefore == bAfter)
            m_check.Expect(bRunning == bBefore,
                           "IsCrdMoving " + std::to_string(bRunning) + " against the card");
    }

    Random m_rnd;
    soak::StepLog m_log;
    soak::Checker m_check;
    int m_nSteps;
    soak::Tally& m_tally;
    GtsWorld* m_pWorld = nullptr;
};

// Four shards, so CTest runs them side by side.
constexpr soak::SoakPlan kPlan{5000, 40};

class GtsSoak : public ::testing::TestWithParam<int> {
protected:
    orvtest::TempWorkDir m_workDir{false};
};

TEST_P(GtsSoak, RandomSequencesKeepTheInvariants) {
    std::ofstream("GTSCard0.cfg") << "axis 1-8\n";
    soak::Tally tally;
    for (uint64_t nSeed : soak::SeedsOfShard(GetParam(), kPlan)) {
        GtsSequence(nSeed, kPlan.nSteps, tally).Run();
        if (HasFailure()) break;
    }
    std::cout << tally.Summary("GTS", GetParam()) << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Shards, GtsSoak, ::testing::Range(0, 4));

}  // namespace
