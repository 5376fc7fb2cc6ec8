/*
 * Supplies the parts of a soak run that do not depend on the vendor: choosing seeds, drawing
 * steps, running them under faults and judging the outcome. AxisStep and AdvanceStep return a text
 * and a callable; RunStep plans faults, times the callable and logs it; CheckStep and
 * CheckMovingAndDrive then compare the outcome with the journal and the simulator, using the
 * vendor's facts passed in as rules. The draws come from the sequence's Random, so adding,
 * removing or reordering a draw changes what an existing seed replays.
 */
#include "tests/soak/SoakSupport.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "DB/AxisData.h"
#include "MotionFunction/ResultCodes.h"

// The sanitizer build runs a part of the sequences: it is several times slower, and a leak or a
// read out of bounds shows within the first thousand sequences as well.
#ifndef ORVIX_SOAK_SCALE_DOWN
#define ORVIX_SOAK_SCALE_DOWN 1
#endif

namespace soak {

namespace {

// An unset or empty variable gives the default. Text that does not start with a number gives 0,
// with which SeedsOfShard returns no seeds.
int EnvInt(const char* szName, int nDefault) {
    const char* szValue = std::getenv(szName);
    return szValue != nullptr && *szValue != '\0' ? std::atoi(szValue) : nDefault;
}

}  // namespace

// Returns the seeds one shard has to run. A seed in ORVIX_SOAK_SEED replaces the whole plan,
// whichever shard it came from.
std::vector<uint64_t> SeedsOfShard(int nShard, const SoakPlan& plan) {
    if (const char* szSeed = std::getenv("ORVIX_SOAK_SEED"); szSeed != nullptr && *szSeed != '\0') {
        // The other shards get an empty list, so a replayed seed runs once and not once per shard.
        if (nShard != 0) return {};
        return {std::strtoull(szSeed, nullptr, 10)};
    }
    // The scale divides only the plan's number: 5000 scaled by 10 gives 500, while a count from
    // the environment is used as it stands.
    const int nCount = EnvInt("ORVIX_SOAK_SEQUENCES", plan.nSequences / ORVIX_SOAK_SCALE_DOWN);
    std::vector<uint64_t> seeds;
    // Seeds of shard s: s * 1000000 + i, so a seed names its shard and its place.
    for (int i = 0; i < nCount; ++i)
        seeds.push_back(static_cast<uint64_t>(nShard) * 1000000u + static_cast<uint64_t>(i));
    return seeds;
}

// Draws from the range in 46 of 50 cases and otherwise returns 0, NaN, plus or minus 1e300, or
// infinity. Those four cases ignore the bounds, so a caller asking for 0 to 1 must expect them
// too.
double Random::Value(double dLow, double dHigh) {
    const int nKind = Int(0, 49);
    if (nKind == 0) return 0.0;
    if (nKind == 1) return std::numeric_limits<double>::quiet_NaN();
    if (nKind == 2) return Chance(0.5) ? 1e300 : -1e300;
    if (nKind == 3) return std::numeric_limits<double>::infinity();
    return Real(dLow, dHigh);
}

// The stream's default of six significant digits makes 1234.5678 read 1234.57. The text is for the
// log; an exact repeat needs the seed.
std::string Num(double dValue) {
    std::ostringstream out;
    out << dValue;
    return out.str();
}

// Adds to the text of the latest step. An empty log gets a blank entry first, because back() on an
// empty vector is undefined.
void StepLog::Note(const std::string& strText) {
    if (m_steps.empty()) m_steps.emplace_back();
    m_steps.back() += strText;
}

std::string StepLog::Report() const {
    std::ostringstream out;
    out << "seed " << m_nSeed << " (replay: ORVIX_SOAK_SEED=" << m_nSeed << "), " << m_steps.size()
        << " steps:\n";
    for (size_t i = 0; i < m_steps.size(); ++i) out << "  " << i + 1 << ". " << m_steps[i] << "\n";
    return out.str();
}

// Reports only the first failure of a checker, with the steps so far, since later ones may merely
// follow from it. The result is false each time, so a check can return it directly.
bool Checker::Fail(const std::string& strWhat) {
    if (!m_bFailed) ADD_FAILURE() << strWhat << "\n" << m_log.Report();
    m_bFailed = true;
    return false;
}

// Puts each step in exactly one class, so the four class counts add up to nSteps. Vendor codes and
// library codes that are neither a refusal nor a time-out go to nOther.
void Tally::Count(int nResult) {
    ++nSteps;
    if (nResult == 0) {
        ++nSuccess;
    } else if (IsRefusalCode(nResult)) {
        ++nRefused;
    } else if (nResult == ErrTimeout) {
        ++nTimeouts;
    } else {
        ++nOther;
    }
}

std::string Tally::Summary(const std::string& strVendor, int nShard) const {
    std::ostringstream out;
    out << strVendor << " soak shard " << nShard << ": " << nSequences << " sequences, " << nSteps
        << " steps: " << nSuccess << " succeeded, " << nRefused << " refused, " << nTimeouts << " timed out, "
        << nOther << " failed with other codes";
    return out.str();
}

// A closed list that includes 0 for success. A result code missing both here and from the vendor's
// own codes makes CheckStep fail the step that returned it, so a new library code has to be
// entered here.
bool IsLibraryCode(int nCode) {
    static const int kCodes[] = {0,
                                 ErrGeneric,
                                 ErrMoveMode,
                                 ErrAxisTypeMaxima,
                                 ErrSoftLimitCheckOff,
                                 ErrNotHomed,
                                 ErrNegSoftLimit,
                                 ErrPosSoftLimit,
                                 ErrAxisType,
                                 ErrTimeout,
                                 ErrMoving,
                                 ErrHomingProc,
                                 ErrCoordAxisCount,
                                 ErrCoordAxisMissing,
                                 ErrUdpSend,
                                 ErrStatusRead,
                                 ErrIO,
                                 ErrWinsockStartup,
                                 ErrUdpSocketCreate,
                                 ErrUdpBind,
                                 ErrUdpAddress,
                                 ErrSerialOpen,
                                 ErrSerialPortOpen,
                                 ErrSerialGetState,
                                 ErrSerialSetup,
                                 ErrSerialSetState,
                                 ErrSerialTimeouts,
                                 ErrSerialPurge,
                                 ErrSerialWrite};
    for (int nKnown : kCodes)
        if (nKnown == nCode) return true;
    return false;
}

// The codes that mean a call was declined before it acted. Listing a code here has two effects:
// Tally counts it as refused, and CheckStep requires that a move returning it changed nothing on
// the hardware.
bool IsRefusalCode(int nCode) {
    switch (nCode) {
        case ErrMoveMode:
        case ErrAxisTypeMaxima:
        case ErrSoftLimitCheckOff:
        case ErrNotHomed:
        case ErrNegSoftLimit:
        case ErrPosSoftLimit:
        case ErrAxisType:
        case ErrMoving:
        case ErrCoordAxisCount:
        case ErrCoordAxisMissing:
            return true;
        default:
            return false;
    }
}

namespace {

std::string Flag(bool bValue) {
    return bValue ? "true" : "false";
}

// Of 20 draws, one gives -5, one NaN, six 0 and twelve a real time-out of 1 to 1500 ms. CheckStep
// treats the first three kinds alike, as a move that does not wait.
double MoveTimeout(Random& rnd) {
    const int nKind = rnd.Int(0, 19);
    if (nKind == 0) return -5.0;
    if (nKind == 1) return std::numeric_limits<double>::quiet_NaN();
    if (nKind < 8) return 0.0;
    return rnd.Real(1.0, 1500.0);
}

}  // namespace

namespace {

// A forcer record has no travel limits: its moves are drawn over +-10000 units.
constexpr double kForcerTravel = 10000.0;

void Travel(OrvAxis& axis, double& dNeg, double& dPos) {
    dNeg = -kForcerTravel;
    dPos = kForcerTravel;
    // The cast gives null for a record that is not a ControlAxisData, and the forcer range set
    // above then stays in place.
    if (const auto* pControl = dynamic_cast<const ControlAxisData*>(axis.GetAxisData())) {
        dNeg = pControl->NegCmdLimit;
        dPos = pControl->PosCmdLimit;
    }
}

}  // namespace

// Maps -1 to the negative limit, 0 to the middle and 1 to the positive limit. With limits of -1000
// and 3000, 0.5 gives 1000 + 1000 = 2000, and 1.1 gives 3200, which is 200 beyond the limit.
double TravelPoint(OrvAxis& axis, double dFraction) {
    double dNeg = 0.0, dPos = 0.0;
    Travel(axis, dNeg, dPos);
    return 0.5 * (dNeg + dPos) + dFraction * 0.5 * (dPos - dNeg);
}

// Here the fraction is of the whole travel, not of half of it as in TravelPoint: with limits of
// -1000 and 3000, -0.6 gives a distance of -2400.
double TravelSpan(OrvAxis& axis, double dFraction) {
    double dNeg = 0.0, dPos = 0.0;
    Travel(axis, dNeg, dPos);
    return dFraction * (dPos - dNeg);
}

// Draws one call on the axis and returns it unexecuted. The step keeps a pointer to the axis,
// which must therefore outlive it, and copies of the drawn values. Positions are drawn as
// fractions, so the same draws suit records with different limits. dMaxHomeTimeoutMs is the upper
// end of a range that starts at 1.
Step AxisStep(Random& rnd, OrvAxis& axis, const std::string& strAxis, double dMaxHomeTimeoutMs) {
    OrvAxis* pAxis = &axis;
    const std::string a = strAxis + ".";
    // Drawn for each step, including those that have no time-out, so it uses up random numbers
    // whichever case follows.
    const double dTimeout = MoveTimeout(rnd);
    const std::string t = Num(dTimeout);
    // There are 24 draws: absolute moves take three, relative moves two, and 22 and 23 both fall
    // to the default case.
    switch (rnd.Int(0, 23)) {
        case 0:
            return {a + "ServoOn()", StepKind::Plain, 0, [pAxis] { return pAxis->ServoOn(); }};
        case 1:
            return {a + "ServoOff()", StepKind::Plain, 0, [pAxis] { return pAxis->ServoOff(); }};
        case 2:
            return {a + "ClearFault()", StepKind::Plain, 0, [pAxis] { return pAxis->ClearFault(); }};
        case 3: {
            const int nMode = rnd.Int(0, 2);
            return {a + "Stop(" + std::to_string(nMode) + ")", StepKind::Plain, 0,
                    [pAxis, nMode] { return pAxis->Stop(nMode); }};
        }
        case 4: {
            // The repeats weight the pick: of eight entries, 0 has three, 1 has two, and 5, 8 and
            // -1 have one each.
            const int nMode = rnd.Pick(std::vector<int>{0, 0, 0, 1, 1, 5, 8, -1});
            return {a + "SetMoveMode(" + std::to_string(nMode) + ")", StepKind::Plain, 0,
                    [pAxis, nMode] { return pAxis->SetMoveMode(nMode); }};
        }
        case 5: {
            const bool bOn = rnd.Chance(0.8);
            return {a + "SetPTPMode(" + Flag(bOn) + ")", StepKind::Plain, 0, [pAxis, bOn] {
                        pAxis->SetPTPMode(bOn);
                        // The step reports a fixed 0, so in the tally this call counts as a
                        // success.
                        return 0;
                    }};
        }
        case 6: {
            const double dVel = rnd.Value(-0.25, 1.5);  // of the top speed
            return {a + "SetTargetVelR(" + Num(dVel) + ")", StepKind::Plain, 0,
                    [pAxis, dVel] { return pAxis->SetTargetVelR(dVel); }};
        }
        case 7: {
            const double dRatio = rnd.Value(-0.2, 1.2);
            return {a + "SetTargetAccDecR(" + Num(dRatio) + ")", StepKind::Plain, 0,
                    [pAxis, dRatio] { return pAxis->SetTargetAccDecR(dRatio, dRatio); }};
        }
        case 8:
        case 9:
        case 10: {
            // A value of 1.1 lies a tenth of the half-travel beyond a limit, so some targets fall
            // outside the allowed range and the move can be refused.
            const double dPos = rnd.Value(-1.1, 1.1);  // of the travel, scaled by the caller's record
            const bool bCheck = rnd.Chance(0.3);
            return {a + "MoveAbs(" + Num(dPos) + " of travel, " + t + (bCheck ? ", check)" : ")"),
                    StepKind::Move, dTimeout, [pAxis, dPos, dTimeout, bCheck] {
                        // Worked out when the call runs, from the limits the record holds at that
                        // moment; the log shows only the fraction.
                        const double dTarget = TravelPoint(*pAxis, dPos);
                        return bCheck ? pAxis->MoveAbs(dTarget, dTimeout, dTarget)
                                      : pAxis->MoveAbs(dTarget, dTimeout);
                    }};
        }
        case 11: {
            const double dPos = rnd.Value(-1.1, 1.1);
            const double dRatio = rnd.Value(0.0, 1.2);
            return {a + "MoveAbsR(" + Num(dPos) + " of travel, " + Num(dRatio) + ", " + t + ")",
                    StepKind::Move, dTimeout, [pAxis, dPos, dRatio, dTimeout] {
                        return pAxis->MoveAbsR(TravelPoint(*pAxis, dPos), dRatio, dTimeout);
                    }};
        }
        case 12:
        case 13: {
            // From the middle of the travel 0.6 leads past a limit, as only 0.5 is left on each
            // side, while from one end the same distance towards the other stays inside.
            const double dDist = rnd.Value(-0.6, 0.6);
            return {a + "MoveRel(" + Num(dDist) + " of travel, " + t + ")", StepKind::Move, dTimeout,
                    [pAxis, dDist, dTimeout] { return pAxis->MoveRel(TravelSpan(*pAxis, dDist), dTimeout); }};
        }
        case 14: {
            const double dDist = rnd.Value(-0.6, 0.6);
            const double dRatio = rnd.Value(0.0, 1.2);
            return {a + "MoveRelR(" + Num(dDist) + " of travel, " + Num(dRatio) + ", " + t + ", check)",
                    StepKind::Move, dTimeout, [pAxis, dDist, dRatio, dTimeout] {
                        const double dSpan = TravelSpan(*pAxis, dDist);
                        return pAxis->MoveRelR(dSpan, dRatio, dTimeout, dSpan);
                    }};
        }
        case 15: {
            const double dRatio = rnd.Value(-1.2, 1.2);
            // Both jogs are Move steps with a time-out of 0. CheckStep therefore allows them no
            // more than the move slack and, if they fail, no started motion.
            if (rnd.Chance(0.5))
                return {a + "JogR(" + Num(dRatio) + ")", StepKind::Move, 0,
                        [pAxis, dRatio] { return pAxis->JogR(dRatio); }};
            return {a + "Jog(" + Num(dRatio) + " of top speed)", StepKind::Move, 0, [pAxis, dRatio] {
                        // Starts at 0, so if GetMaxVel leaves it untouched, a finite ratio asks
                        // for a jog at speed 0.
                        double dMax = 0.0;
                        pAxis->GetMaxVel(dMax);
                        return pAxis->Jog(dRatio * dMax);
                    }};
        }
        case 16: {
            const double dRatio = rnd.Value(-0.2, 1.2);
            return {a + "ChangeVelR(" + Num(dRatio) + ")", StepKind::Plain, 0,
                    [pAxis, dRatio] { return pAxis->ChangeVelR(dRatio); }};
        }
        case 17: {
            // One home in five has no time-out; CheckStep then measures it against the vendor's
            // dHomeBoundMs.
            const double dHome = rnd.Chance(0.2) ? 0.0 : rnd.Real(1.0, dMaxHomeTimeoutMs);
            return {a + "GoHome(" + Num(dHome) + ")", StepKind::Home, dHome,
                    [pAxis, dHome] { return pAxis->GoHome(dHome); }};
        }
        case 18: {
            const bool bOn = rnd.Chance(0.7);
            return {a + "SetSoftLimitCheck(" + Flag(bOn) + ")", StepKind::Plain, 0,
                    [pAxis, bOn] { return pAxis->SetSoftLimitCheck(bOn); }};
        }
        case 19: {
            const bool bNeg = rnd.Chance(0.5);
            const bool bPos = rnd.Chance(0.5);
            if (rnd.Chance(0.5))
                return {a + "SetSoftLimitEnable(" + Flag(bNeg) + ", " + Flag(bPos) + ")", StepKind::Plain, 0,
                        [pAxis, bNeg, bPos] { return pAxis->SetSoftLimitEnable(bNeg, bPos); }};
            return {a + "SetHardLimitEnable(" + Flag(bNeg) + ", " + Flag(bPos) + ")", StepKind::Plain, 0,
                    [pAxis, bNeg, bPos] { return pAxis->SetHardLimitEnable(bNeg, bPos); }};
        }
        case 20: {
            // TravelPoint turns plus or minus 0.5 into the points halfway between the middle and
            // each limit, so a position from this range lies within the travel.
            const double dPos = rnd.Value(-0.5, 0.5);
            if (rnd.Chance(0.5))
                return {a + "SetPos(" + Num(dPos) + " of travel)", StepKind::Plain, 0,
                        [pAxis, dPos] { return pAxis->SetPos(TravelPoint(*pAxis, dPos)); }};
            return {a + "ZeroPos()", StepKind::Plain, 0, [pAxis] { return pAxis->ZeroPos(); }};
        }
        case 21: {
            const double dRatio = rnd.Value(0.0, 1.0);
            return {a + "SetStopDecR(" + Num(dRatio) + ")", StepKind::Plain, 0,
                    [pAxis, dRatio] { return pAxis->SetStopDecR(dRatio, 1.0); }};
        }
        default: {
            const double dRatio = rnd.Value(-0.2, 1.2);
            return {a + "SetTargetJerkR(" + Num(dRatio) + ")", StepKind::Plain, 0,
                    [pAxis, dRatio] { return pAxis->SetTargetJerkR(dRatio); }};
        }
    }
}

// Lets time pass between calls, so that a motion started by an earlier step can progress or end
// before the next one. The step gives 0, and being Plain it has no limit on its duration.
Step AdvanceStep(Random& rnd, orv::VirtualClock& clock) {
    const int nMs = rnd.Int(1, 800);
    orv::VirtualClock* pClock = &clock;
    return {"advance " + std::to_string(nMs) + " ms", StepKind::Plain, 0, [pClock, nMs] {
                pClock->advanceMs(nMs);
                return 0;
            }};
}

// Runs one step under its faults and leaves none behind. Checks of the outcome belong after it,
// when the planned faults are gone.
Timed RunStep(const Step& step, Random& rnd, StepLog& log, const Faults& faults, Tally& tally) {
    // Logged before the call, so a failure reported during the call already shows the step; the
    // result and the faults are added once they are known.
    log.Add(step.strText);
    const std::string strFaults =
        PlanFaults(rnd, faults.plans, faults.functions, faults.codes, faults.dProbability);
    const Timed timed = TimeCall(step.fn);
    log.Note(" = " + std::to_string(timed.nResult) + " after " + std::to_string(timed.nElapsedMs) + " ms" +
             strFaults);
    // Plans the step did not use up would otherwise hit the reads made by the checks, or the next
    // step. If 12 failures are planned and three calls made, nine are left over.
    faults.plans.clear();
    tally.Count(timed.nResult);
    return timed;
}

// Judges a finished step by its code, its duration and its journal. The journal must hold the
// calls of this step only, so the caller clears it before the step and checks before making
// further calls.
bool CheckStep(Checker& check, const Step& step, const Timed& timed, const orv::sim::CallJournal& journal,
               const VendorRules& rules) {
    const int nRet = timed.nResult;
    if (!check.Expect(IsLibraryCode(nRet) || rules.isVendorCode(nRet),
                      "result " + std::to_string(nRet) + " is neither a library code nor the vendor's"))
        return false;
    if (step.kind != StepKind::Plain) {
        // A comparison with NaN is false, so a NaN time-out counts as 0 here, just like a negative
        // one. With the GTS values, a move with a time-out of 1200 ms may take 1250 ms, and a home
        // without one 101000 ms.
        double dBound = step.dTimeoutMs > 0.0 ? step.dTimeoutMs : 0.0;
        int64_t nSlack = rules.nMoveSlackMs;
        if (step.kind == StepKind::Home) {
            if (!(step.dTimeoutMs > 0.0)) dBound = rules.dHomeBoundMs;
            nSlack = rules.nHomeSlackMs;
        }
        if (!check.Expect(static_cast<double>(timed.nElapsedMs) <= dBound + static_cast<double>(nSlack),
                          "the call took " + std::to_string(timed.nElapsedMs) + " ms"))
            return false;
    }
    // A refusal has to come before the first write. Reads are allowed, as are writes that the card
    // turned down or that a fault replaced.
    if (IsRefusalCode(nRet) && step.kind == StepKind::Move) {
        const std::string strChange = FirstHardwareChange(journal, rules.keepsHardware, rules.succeeded);
        if (!check.Expect(strChange.empty(), "refused with " + std::to_string(nRet) + " after " + strChange))
            return false;
    }
    // A waiting move whose start was accepted may still fail in its wait (a feedback read).
    if (step.kind == StepKind::Move && nRet != 0 && !(step.dTimeoutMs > 0.0)) {
        for (const orv::sim::JournalEntry& entry : journal.entries()) {
            // With the GTS rules this is a GT_Update that the card itself accepted: the axis would
            // be moving although the caller was told that the move failed.
            if (!entry.injected && rules.succeeded(entry.result) && rules.startsMotion(entry))
                return check.Fail("a failed move started motion: " + entry.text());
        }
    }
    return true;
}

// Compares the axis with the simulator in two ways: through IsMoving and through the flags in its
// status record. The two callables read the simulator directly.
bool CheckMovingAndDrive(Checker& check, const std::string& strAxis, OrvAxis& axis,
                         const std::function<bool()>& simMoving, const std::function<bool()>& simDrive) {
    // A motion may end while the axis is being read, so the simulator is sampled before the first
    // read and after the last, and Agrees gets both samples.
    const bool bBefore = simMoving();
    const bool bMoving = axis.IsMoving();
    const bool bServo = axis.IsServoOn();
    AxisStatus status;
    axis.GetAxisStatus(status);
    const bool bAfter = simMoving();
    if (!check.Expect(Agrees(bBefore, bMoving, bAfter) && Agrees(bBefore, status.Moving, bAfter),
                      strAxis + " IsMoving " + Flag(bMoving) + ", Moving flag " + Flag(status.Moving) +
                          ", simulator " + Flag(bBefore)))
        return false;
    const bool bDrive = simDrive();
    return check.Expect(status.ServoOn == bDrive, strAxis + " IsServoOn " + Flag(bServo) + ", ServoOn flag " +
                                                      Flag(status.ServoOn) + ", simulator " + Flag(bDrive));
}

// Measures on the clock that orv::clock() gives, which is virtual when a test has installed one.
// The division drops the fraction, so 50999 microseconds count as 50 ms.
Timed TimeCall(const std::function<int()>& fn) {
    const int64_t nStartUs = orv::clock().nowUs();
    Timed timed;
    timed.nResult = fn();
    timed.nElapsedMs = (orv::clock().nowUs() - nStartUs) / 1000;
    return timed;
}

// Plans one or two faults with the given probability and returns their description for the log, or
// an empty text when none is planned. Both plans may name the same function.
std::string PlanFaults(Random& rnd, orv::sim::FaultPlans& faults, const std::vector<std::string>& functions,
                       const std::vector<int64_t>& codes, double dProbability) {
    std::string strText;
    if (!rnd.Chance(dProbability)) return strText;
    const int nPlans = rnd.Int(1, 2);
    for (int i = 0; i < nPlans; ++i) {
        const std::string& strFunction = rnd.Pick(functions);
        const int64_t nCode = rnd.Pick(codes);
        std::ostringstream out;
        switch (rnd.Int(0, 2)) {
            case 0: {
                // A short run of failures, which a caller that repeats the call often enough can
                // get past.
                const int nCount = rnd.Int(1, 3);
                faults.failNext(strFunction, nCount, nCode);
                out << " [fail next " << nCount << " " << strFunction << " with " << nCode << "]";
                break;
            }
            case 1: {
                // A run of 11 to 13 failures outlasts a caller that gives up after ten tries, so
                // such a caller sees no success at all.
                const int nCount = rnd.Int(11, 13);
                faults.failNext(strFunction, nCount, nCode);
                out << " [fail next " << nCount << " " << strFunction << " with " << nCode << "]";
                break;
            }
            default: {
                // Fails one later call and lets those before it through, so the error can strike
                // when a step is half done. If the step makes fewer calls than this, the fault
                // never occurs and RunStep drops it.
                const int nCall = rnd.Int(1, 6);
                faults.failOnCall(strFunction, nCall, nCode);
                out << " [fail call " << nCall << " of " << strFunction << " with " << nCode << "]";
                break;
            }
        }
        strText += out.str();
    }
    return strText;
}

// Returns the text of the first call that the library accepted and that is not among those keeping
// the hardware as it is, or an empty text if there is none. With the GTS rules, a journal of
// GT_GetSts and then GT_SetPos, both with result 0, gives the text of GT_SetPos.
std::string FirstHardwareChange(const orv::sim::CallJournal& journal,
                                const std::function<bool(const orv::sim::JournalEntry&)>& keepsHardware,
                                const std::function<bool(int64_t)>& succeeded) {
    for (const orv::sim::JournalEntry& entry : journal.entries())
        if (!entry.injected && succeeded(entry.result) && !keepsHardware(entry)) return entry.text();
    return {};
}

}  // namespace soak
