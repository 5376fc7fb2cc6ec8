/*
 * Carries the axis rules that do not depend on a vendor: unit conversion, guards, software limits,
 * waits, homing state and the bound record. A typical call runs guards that each return a result
 * code, reads the record or the stored state, then updates that state or calls a virtual operation
 * of the back-end such as SetTargetVel, GetEncPos or Stop. BindRecord has to succeed first; until
 * then the guards refuse with ErrGeneric. m_StateMutex covers copies and updates of record fields
 * and state, m_WaitMutex covers who is waiting, and neither is held while a back-end operation
 * runs. Both are plain mutexes, so code that holds one must not call a helper that locks it again.
 */
#include "MotionFunction/AxisBase.h"

#include <climits>
#include <cmath>

#include "DB/ConfigConstants.h"
#include "platform/clock/Clock.h"

namespace {

// Products this close to a whole number are that number: 0.57 x 100 is 56.999999999999993 in
// double and must give 57 counts, not 56.
constexpr double kWholeNumberTolerance = 1e-9;

// The tolerance is relative, so it grows with the product. From about 5e8 it reaches 0.5 and the
// nearest whole number is taken: 600000000.7 becomes 600000001, while 1000.7 stays as it is for
// the caller to truncate. NaN and infinity fail the comparison and come back unchanged.
double SnapToWhole(double dProduct) {
    const double dNearest = std::nearbyint(dProduct);
    if (std::fabs(dProduct - dNearest) <= kWholeNumberTolerance * std::fabs(dProduct)) return dNearest;
    return dProduct;
}

}  // namespace

// ---- Record -------------------------------------------------------------------------------------

int AxisBase::BindRecord(AxisData* pRecord) {
    // A null record leaves an earlier binding in place.
    if (pRecord == nullptr) return ErrGeneric;
    // A null result here is no error: a record without a ControlAxisData part still binds with 0,
    // and RequireControl refuses later, in the operations that need that part.
    auto* pControl = dynamic_cast<ControlAxisData*>(pRecord);
    std::lock_guard<std::mutex> lock(m_StateMutex);
    m_pAxisData = pRecord;
    m_pControlData = pControl;
    return 0;
}

// The callback runs with the state lock held, so it must not call an axis method that takes the
// lock again. False means that the callback did not run and its outputs are untouched.
bool AxisBase::ReadBoundRecord(const RecordReader& fnRead) const {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    if (m_pAxisData == nullptr) return false;
    fnRead(*m_pAxisData);
    return true;
}

// The editor works on the bound record itself, not on a copy, under the same locking rule as
// ReadBoundRecord.
bool AxisBase::EditBoundRecord(const RecordEditor& fnEdit) {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    if (m_pAxisData == nullptr) return false;
    fnEdit(*m_pAxisData);
    return true;
}

// AxisBase is the one class derived from AxisRecordAccessPart (its constructor is private).
bool AxisRecordAccessPart::ReadRecord(const RecordReader& fnRead) const {
    return static_cast<const AxisBase*>(this)->ReadBoundRecord(fnRead);
}

bool AxisRecordAccessPart::EditRecord(const RecordEditor& fnEdit) {
    return static_cast<AxisBase*>(this)->EditBoundRecord(fnEdit);
}

// Takes no lock, so it can also be called where the state lock is already held.
ControlAxisData* AxisBase::ControlRecord() const {
    return m_pControlData;
}

// Tells "no record" apart from "record of another kind", in that order. In the second case
// pControl is set to null; in the first it is not written.
int AxisBase::RequireControl(ControlAxisData*& pControl) const {
    if (m_pAxisData == nullptr) return ErrGeneric;
    pControl = m_pControlData;
    return pControl != nullptr ? 0 : ErrAxisType;
}

// The stepper part is not cached as the control part is, so the cast runs at each call.
int AxisBase::RequireStep(StepAxisData*& pStep) const {
    if (m_pAxisData == nullptr) return ErrGeneric;
    pStep = dynamic_cast<StepAxisData*>(m_pAxisData);
    return pStep != nullptr ? 0 : ErrAxisType;
}

// ---- Guards -------------------------------------------------------------------------------------

int AxisBase::GuardBound() const {
    return m_pAxisData != nullptr ? 0 : ErrGeneric;
}

// Looks at the type stored in the record, whereas GuardAxisWord looks at the object's own kind
// word. The two are independent, so passing one says nothing about the other.
int AxisBase::GuardRecordKind() const {
    if (m_pAxisData == nullptr) return ErrGeneric;
    const int nType = m_pAxisData->AxisType;
    return (nType == orv::config::kAxisTypeServo || nType == orv::config::kAxisTypeStepper) ? 0 : ErrAxisType;
}

// A record whose AxisType is 1 still passes here while the kind word is 0; GuardRecordKind is the
// guard that refuses it.
int AxisBase::GuardAxisWord(int nRefusal) const {
    return (m_nAxisType == 1 || m_nAxisType == 3) ? nRefusal : 0;
}

// Goes through the virtual IsHomed, so a back-end that overrides it also decides this guard.
int AxisBase::GuardHomed() {
    return IsHomed() ? 0 : ErrNotHomed;
}

int AxisBase::GuardMoveMode(bool bAllowJog) const {
    // One read serves both comparisons, so a mode change on another thread cannot fall between
    // them.
    const int nMode = MoveModeValue();
    if (nMode == 0 || (bAllowJog && nMode == 1)) return 0;
    return ErrMoveMode;
}

int AxisBase::GuardJogMode() const {
    return MoveModeValue() == 1 ? 0 : ErrMoveMode;
}

// Reads the stored flag directly; an override of IsSoftLimitCheckOn would not change this guard.
int AxisBase::GuardSoftLimitCheckOn() const {
    return StatusFlag(&AxisStatus::SoftLimitCheck) ? 0 : ErrSoftLimitCheckOff;
}

int AxisBase::RequireFinite(std::initializer_list<double> values) {
    for (double dValue : values) {
        if (!std::isfinite(dValue)) return ErrGeneric;
    }
    return 0;
}

// ---- Units --------------------------------------------------------------------------------------

namespace {

// With PosScaleFactor 1000 and InitialPosition 2, a value of 5 gives (5 - 2) x 1000 = 3000 with
// the origin and 5000 without it. A record without a control part takes the second form whatever
// bWithOrigin says.
double CountProduct(const AxisData& record, const ControlAxisData* pControl, double dValue,
                    bool bWithOrigin) {
    if (bWithOrigin && pControl != nullptr)
        return (dValue - pControl->InitialPosition) * record.PosScaleFactor;
    return dValue * record.PosScaleFactor;
}

}  // namespace

int AxisBase::SaturatedCounts(double dProduct) {
    // NaN would fail both range comparisons below and reach the cast, which is undefined for it.
    if (std::isnan(dProduct)) return 0;
    const double dWhole = std::trunc(SnapToWhole(dProduct));
    // The range is tested in double, before the cast, because converting an out-of-range double to
    // int is undefined. Infinities end at the limits too.
    if (dWhole >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (dWhole <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(dWhole);
}

int AxisBase::CountsFromProduct(double dProduct, int& nCounts) {
    if (!std::isfinite(dProduct)) return ErrGeneric;
    const double dWhole = std::trunc(SnapToWhole(dProduct));
    // The test sees the value after snapping and truncating: 2147483647.4 passes as 2147483647,
    // while 2147483648.0 is refused. Unlike SaturatedCounts, nothing is clamped, so a position
    // beyond the range cannot turn into a different target.
    if (dWhole > static_cast<double>(INT_MAX) || dWhole < static_cast<double>(INT_MIN)) return ErrGeneric;
    nCounts = static_cast<int>(dWhole);
    return 0;
}

// A 0 before Init looks the same as a converted zero. Code that commands motion uses
// CheckedToPulse, which reports the difference.
int AxisBase::UnitsToPulse(double dValue, bool bWithOrigin) const {
    if (m_pAxisData == nullptr) return 0;
    return SaturatedCounts(CountProduct(*m_pAxisData, m_pControlData, dValue, bWithOrigin));
}

double AxisBase::PulseToUnits(double dCounts, bool bWithOrigin) const {
    if (m_pAxisData == nullptr) return 0.0;
    // Reverses CountProduct: 3000 counts at scale 1000 give 3.0, and an InitialPosition of 2 makes
    // it 5.0 with the origin. Fractions that were truncated on the way to counts do not come back.
    double dValue = dCounts / m_pAxisData->PosScaleFactor;
    if (bWithOrigin) {
        if (const auto* pControl = ControlRecord()) dValue += pControl->InitialPosition;
    }
    return dValue;
}

// A missing record and an unusable value share one code, so the caller cannot tell them apart from
// the result.
int AxisBase::CheckedToPulse(double dValue, bool bWithOrigin, int& nCounts) const {
    if (m_pAxisData == nullptr || !std::isfinite(dValue)) return ErrGeneric;
    return CountsFromProduct(CountProduct(*m_pAxisData, m_pControlData, dValue, bWithOrigin), nCounts);
}

int AxisBase::CheckedFromPulse(double dCounts, bool bWithOrigin, double& dValue) const {
    if (m_pAxisData == nullptr) return ErrGeneric;
    // Kept in a local until it has been tested, so dValue stays untouched when a zero scale factor
    // or a non-finite count spoils the result.
    const double dResult = PulseToUnits(dCounts, bWithOrigin);
    if (!std::isfinite(dResult)) return ErrGeneric;
    dValue = dResult;
    return 0;
}

int AxisBase::CheckedToCounts(double dValue, bool bWithOrigin, CountForm eForm, double& dCounts) const {
    if (m_pAxisData == nullptr || !std::isfinite(dValue)) return ErrGeneric;
    const double dProduct = CountProduct(*m_pAxisData, m_pControlData, dValue, bWithOrigin);
    // Two finite factors can still overflow: 1e300 units at a scale of 1e10 give infinity.
    if (!std::isfinite(dProduct)) return ErrGeneric;
    // For 0.57 x 100, Whole gives 57.0 and Exact keeps 56.999999999999993.
    dCounts = eForm == CountForm::Whole ? std::trunc(SnapToWhole(dProduct)) : dProduct;
    return 0;
}

// ---- Maxima -------------------------------------------------------------------------------------

int AxisBase::ReadMaximum(double ControlAxisData::*pMax, int nWordRefusal, double& dValue) const {
    // The order of these guards decides which code a caller sees when several reasons apply. The
    // member pointer lets one body serve the velocity, acceleration and jerk maxima.
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord(nWordRefusal)) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    dValue = pControl->*pMax;
    return 0;
}

int AxisBase::ReadMaxAccDec(int nWordRefusal, double& dAcc, double& dDec) const {
    // Read into a local so that a refusal leaves both outputs untouched.
    double dValue = 0.0;
    if (int nRet = ReadMaximum(&ControlAxisData::MaximumAcceleration, nWordRefusal, dValue)) return nRet;
    dAcc = dDec = dValue;
    return 0;
}

// ---- Ratio forms --------------------------------------------------------------------------------

int AxisBase::RatioOfMax(double dRatio, double ControlAxisData::*pMax, double& dValue) const {
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    // A ratio of 0.5 on a maximum of 200 gives 100. Neither the sign nor the size of the ratio is
    // limited here: -0.5 gives -100 and 1.5 gives 300.
    const double dResult = dRatio * (pControl->*pMax);
    if (!std::isfinite(dRatio) || !std::isfinite(dResult)) return ErrGeneric;
    dValue = dResult;
    return 0;
}

int AxisBase::CheckLaterRatioSteps(double dSquare, double dCube, RatioStep& eFailedStep) const {
    // Without a ControlAxisData part the velocity step refuses, before it sends anything.
    if (ControlRecord() == nullptr) return 0;
    // Listed in sending order, so the step reported is the first that would have failed. A ratio
    // of 1e200 squares to infinity and is reported as AccDec, before the jerk row is looked at.
    const struct {
        double dFactor;
        double ControlAxisData::*pMax;
        RatioStep eStep;
    } steps[] = {
        {dSquare, &ControlAxisData::MaximumAcceleration, RatioStep::AccDec},
        {dCube, &ControlAxisData::MaximumJerk, RatioStep::Jerk},
    };
    for (const auto& step : steps) {
        double dValue = 0.0;
        double dCounts = 0.0;
        // Overflow can come in at two places, ratio times maximum and then units times scale
        // factor, so both are computed here exactly as a setter would need them. The results are
        // dropped; this only tests.
        if (RatioOfMax(step.dFactor, step.pMax, dValue) != 0 ||
            CheckedToCounts(dValue, false, CountForm::Exact, dCounts) != 0) {
            eFailedStep = step.eStep;
            return ErrGeneric;
        }
    }
    return 0;
}

int AxisBase::ApplyRatioProfile(double dRatio, RatioStep& eFailedStep) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = RequireFinite({dRatio})) return nRet;
    // Running the same motion at r times the speed scales velocity by r, acceleration by r squared
    // and jerk by r cubed. A ratio of 0.5 therefore asks for 0.5, 0.25 and 0.125 of the maxima,
    // which keeps the shape of the motion and doubles its duration.
    const double dSquare = std::pow(dRatio, 2);
    const double dCube = std::pow(dRatio, 3);
    // Starts as Velocity because that is the step to name if SetTargetVelR refuses. The pre-check
    // overwrites it only when it fails, and then no setter runs.
    RatioStep eStep = RatioStep::Velocity;
    int nRet = CheckLaterRatioSteps(dSquare, dCube, eStep);
    if (nRet == 0) nRet = SetTargetVelR(dRatio);
    if (nRet == 0) {
        // Values accepted by an earlier setter stay set if this step or the next one refuses.
        nRet = SetTargetAccDecR(dSquare, dSquare);
        eStep = RatioStep::AccDec;
    }
    if (nRet == 0) {
        nRet = SetTargetJerkR(dCube);
        eStep = RatioStep::Jerk;
    }
    if (nRet != 0) eFailedStep = eStep;
    return nRet;
}

int AxisBase::ApplyRatioProfile(double dRatio) {
    RatioStep eUnused = RatioStep::Velocity;
    return ApplyRatioProfile(dRatio, eUnused);
}

// ---- Moves --------------------------------------------------------------------------------------

int AxisBase::CheckAbsMove(double dPos, const AbsMoveRules& rules) {
    // Commands nothing. Of the stored state this method itself changes only the limit flags, and
    // only once the target has reached TestSoftLimits; a refusal before that, such as not homed,
    // leaves the flags of the previous test.
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardHomed()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    if (int nRet = GuardMoveMode(rules.bAllowJogMode)) return nRet;
    // A NaN target would pass both strict limit comparisons.
    if (int nRet = RequireFinite({dPos})) return nRet;
    return TestSoftLimits(dPos, rules);
}

int AxisBase::TestSoftLimits(double dTarget, const AbsMoveRules& rules) {
    if (int nRet = GuardBound()) return nRet;
    // One copy for both sides, so the two decisions rest on the same check and enable flags even
    // if another thread changes them meanwhile.
    const AxisStatus status = StatusSnapshot();
    const bool bTestPos = status.SoftLimitCheck && (!rules.bPerDirectionEnables || status.PosSoftLimitEnable);
    const bool bTestNeg = status.SoftLimitCheck && (!rules.bPerDirectionEnables || status.NegSoftLimitEnable);
    // A side that is not tested does not refuse, so its flag from an earlier refusal goes.
    const auto recordFlag = [&](bool AxisStatus::*pFlag, bool bRefused) {
        if (rules.bRecordLimitFlags) SetStatusFlag(pFlag, bRefused);
    };
    // Returns before the control part is required, so a record without one passes as long as no
    // side is tested.
    if (!bTestPos && !bTestNeg) {
        recordFlag(&AxisStatus::PosSoftLimit, false);
        recordFlag(&AxisStatus::NegSoftLimit, false);
        return 0;
    }

    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    const LimitWindow window = LimitSnapshot();
    // A twentieth of the tolerance widens each limit. With PositionTolerance 5.0 and PosCmdLimit
    // 100, dTol is 0.25: a target of 100.25 passes and 100.26 is refused.
    const double dTol = window.dTolerance / 20.0;
    if (int nRet = RequireFinite({dTarget, dTol})) return nRet;
    // Only a side under test needs a finite limit, so an unusable value on a disabled side does
    // not block the move. These refusals leave the limit flags as they were.
    if (bTestPos && !std::isfinite(window.dPos)) return ErrGeneric;
    if (bTestNeg && !std::isfinite(window.dNeg)) return ErrGeneric;

    const bool bAbove = bTestPos && dTarget > window.dPos + dTol;
    recordFlag(&AxisStatus::PosSoftLimit, bAbove);
    if (bAbove) {
        // The flags record the last test, and it refused at the positive side only: a flag left
        // from an earlier negative refusal goes.
        recordFlag(&AxisStatus::NegSoftLimit, false);
        return ErrPosSoftLimit;
    }
    // Reached only when the positive side did not refuse, and its flag is already cleared by then.
    const bool bBelow = bTestNeg && window.dNeg - dTol > dTarget;
    recordFlag(&AxisStatus::NegSoftLimit, bBelow);
    if (bBelow) return ErrNegSoftLimit;
    return 0;
}

// Turns a distance into an absolute start and target. Unlike CheckAbsMove it asks neither for a
// homed axis nor for the kind word, since the target is measured from where the axis stands.
int AxisBase::PrepareRelMove(double dDist, const RelMoveRules& rules, double& dStart, double& dTarget) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardMoveMode(false)) return nRet;
    if (rules.bRequireSoftLimitCheck) {
        if (int nRet = GuardSoftLimitCheckOn()) return nRet;
    }
    if (int nRet = RequireFinite({dDist})) return nRet;
    double dEnc = 0.0;
    if (int nRet = GetEncPos(dEnc)) return nRet;
    // Measured from the feedback position, not from the last commanded target: at a feedback of
    // 9.998, a distance of 5 leads to 14.998 even if the axis had been sent to 10.
    const double dNewTarget = dEnc + dDist;
    // Both terms can be finite and their sum still overflow, and the limit test may be switched
    // off below.
    if (int nRet = RequireFinite({dNewTarget})) return nRet;
    if (rules.bTestLimits) {
        if (int nRet = TestSoftLimits(dNewTarget, rules.limits)) return nRet;
    }
    // Written only after every check has passed, so a refused move leaves the caller's values
    // alone.
    dStart = dEnc;
    dTarget = dNewTarget;
    return 0;
}

// WaitArrival and WaitCheckPosition do not clear Moving themselves on arrival; in those waits only
// an ending with StopAxis does.
void AxisBase::MarkMoveStarted(double dTargetPos) {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    m_Status.Moving = true;
    m_TargetProfile.TargetPos = dTargetPos;
}

int AxisBase::StoreMoveMode(int nMode) {
    {
        std::lock_guard<std::mutex> lock(m_StateMutex);
        m_Status.MoveMode = nMode;
    }
    // The unsigned cast covers negative modes with one comparison: -1 becomes a huge number and is
    // refused. A refused mode such as 9 is nevertheless stored, so GuardMoveMode then refuses
    // moves until a valid mode is set.
    return static_cast<unsigned int>(nMode) > 7u ? ErrMoveMode : 0;
}

bool AxisBase::SwitchPTPMode(bool bOn) {
    // Mode 5 lies inside the accepted range but passes neither GuardMoveMode nor GuardJogMode, so
    // switching off blocks the moves and jogs that use these guards until another mode is set.
    SetMoveMode(bOn ? 0 : 5);
    return bOn;
}

// ---- Waits --------------------------------------------------------------------------------------

namespace {

// Whole milliseconds since nStartUs, truncated.
int64_t ElapsedMs(int64_t nStartUs) {
    return (orv::clock().nowUs() - nStartUs) / 1000;
}

}  // namespace

int AxisBase::CheckWaitWindow(double dCentre, double dTimeoutMs) const {
    // Written as a negated comparison so that NaN counts as "no wait", the same test as in the
    // waits themselves.
    if (!(dTimeoutMs > 0.0)) return 0;
    ControlAxisData* pControl = nullptr;
    // Has to come before LimitSnapshot, which dereferences the control part without a test.
    if (int nRet = RequireControl(pControl)) return nRet;
    return RequireFinite({dCentre, LimitSnapshot().dTolerance});
}

AxisBase::WaitScope::WaitScope(AxisBase& axis, bool bActive) : m_axis(axis), m_bActive(bActive) {
    if (!m_bActive) return;
    std::lock_guard<std::mutex> lock(m_axis.m_WaitMutex);
    // Only the outermost scope names the thread and clears old requests. When a homing run opens a
    // scope and calls WaitArrival, the inner scope raises the depth from 1 to 2 and leaves the
    // flag alone, so a Stop that arrived in between still ends the wait.
    if (m_axis.m_nWaitDepth++ == 0) {
        m_axis.m_WaitThread = std::this_thread::get_id();
        m_axis.m_bWaitInterrupted.store(false, std::memory_order_release);
    }
}

AxisBase::WaitScope::~WaitScope() {
    if (!m_bActive) return;
    std::lock_guard<std::mutex> lock(m_axis.m_WaitMutex);
    // Closing an inner scope leaves the request standing, so the outer operation still sees it at
    // its next poll.
    if (--m_axis.m_nWaitDepth == 0) {
        m_axis.m_WaitThread = std::thread::id();
        // A request that came after the wait's last poll must not end the next wait.
        m_axis.m_bWaitInterrupted.store(false, std::memory_order_release);
    }
}

void AxisBase::InterruptWait() {
    std::lock_guard<std::mutex> lock(m_WaitMutex);
    // The thread comparison is needed because TimedOut calls Stop on the waiting thread, and Stop
    // comes back here; without it the operation would interrupt itself. This only raises the flag
    // and does not wait for the other thread to finish.
    if (m_nWaitDepth > 0 && m_WaitThread != std::this_thread::get_id())
        m_bWaitInterrupted.store(true, std::memory_order_release);
}

int AxisBase::PauseInWait(int64_t nMs) {
    // The sleep is not cut short: a request made during it is noticed only once the full pause is
    // over, so long pauses delay the reaction to a Stop.
    orv::clock().sleepMs(nMs);
    return WaitInterrupted() ? ErrTimeout : 0;
}

int AxisBase::TimedOut(OnTimeout eOnTimeout) {
    // Runs for an interrupted wait as well as for an expired one, on the waiting thread and with
    // no lock held, so the back-end's Stop may take the locks it needs.
    if (eOnTimeout == OnTimeout::StopAxis) {
        Stop(1);
        SetStatusFlag(&AxisStatus::Moving, false);
    }
    return ErrTimeout;
}

int AxisBase::WaitArrival(double dTimeoutMs, OnTimeout eOnTimeout) {
    // A time-out of zero or below, or NaN, means "do not wait", and 0 then says nothing about
    // arrival.
    if (!(dTimeoutMs > 0.0)) return 0;
    WaitScope scope(*this);
    const int64_t nStartUs = orv::clock().nowUs();
    do {
        // Tested before the arrival, so a stopped move is reported as 15 even if the axis happens
        // to stand at its target.
        if (WaitInterrupted()) break;
        if (IsArrival()) return 0;
    } while (dTimeoutMs > static_cast<double>(ElapsedMs(nStartUs)));
    return TimedOut(eOnTimeout);
}

int AxisBase::WaitCheckPosition(double dCentre, double dTimeoutMs, OnTimeout eOnTimeout) {
    if (!(dTimeoutMs > 0.0)) return 0;
    // Repeats the test made before the move, because the tolerance may have been changed since
    // then.
    if (int nRet = CheckWaitWindow(dCentre, dTimeoutMs)) return nRet;
    WaitScope scope(*this);
    // Copied once, so a SetTolerance during the wait does not move the window. The full tolerance
    // applies here, not the twentieth used for the limits: centre 50 and tolerance 0.5 accept 49.5
    // to 50.5.
    const double dTol = LimitSnapshot().dTolerance;
    const int64_t nStartUs = orv::clock().nowUs();
    do {
        if (WaitInterrupted()) break;
        double dFeedback = 0.0;
        // Leaves without TimedOut, so no stop is sent; the scope's destructor still closes the
        // wait.
        if (int nRet = GetEncPos(dFeedback)) return nRet;
        if (dCentre - dTol <= dFeedback && dFeedback <= dCentre + dTol) return 0;
    } while (dTimeoutMs > static_cast<double>(ElapsedMs(nStartUs)));
    return TimedOut(eOnTimeout);
}

// ---- Tolerance ----------------------------------------------------------------------------------

int AxisBase::StoreTolerance(double dTolerance, double dSettlingTime) {
    if (int nRet = GuardRecordKind()) return nRet;
    if (int nRet = RequireFinite({dTolerance, dSettlingTime})) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    UpdateControlRecord([&](ControlAxisData& control) { control.PositionTolerance = dTolerance; });
    // 0.0 stands for "leave the settling time alone", which lets records without a stepper part
    // set their tolerance with result 0.
    if (dSettlingTime == 0.0) return 0;
    StepAxisData* pStep = nullptr;
    if (m_pAxisData->AxisType != 2) return ErrAxisType;
    if (int nRet = RequireStep(pStep)) return nRet;
    // The lambda ignores its argument because pStep points into the same record; UpdateRecord is
    // used for its lock.
    UpdateRecord([&](AxisData&) { pStep->SettlingTime = dSettlingTime; });
    return 0;
}

int AxisBase::ReadTolerance(double& dTolerance, double& dSettlingTime) const {
    if (int nRet = GuardRecordKind()) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    StepAxisData* pStep = nullptr;
    if (m_pAxisData->AxisType == orv::config::kAxisTypeStepper) {
        if (int nRet = RequireStep(pStep)) return nRet;
    }
    // Taken after the guards, none of which leaves an output half written: from here on nothing
    // can fail.
    std::lock_guard<std::mutex> lock(m_StateMutex);
    if (pStep != nullptr) dSettlingTime = pStep->SettlingTime;
    dTolerance = pControl->PositionTolerance;
    return 0;
}

AxisBase::LimitWindow AxisBase::LimitSnapshot() const {
    // The three values come from one lock, so a SetSoftLimit on another thread cannot leave the
    // old negative limit beside the new positive one.
    return ReadControlRecord([](const ControlAxisData& control) {
        return LimitWindow{control.NegCmdLimit, control.PosCmdLimit, control.PositionTolerance};
    });
}

// ---- State --------------------------------------------------------------------------------------

AxisStatus AxisBase::StatusSnapshot() const {
    // The returned copy is made before the guard releases the lock. This holds for the three
    // snapshots that follow as well.
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_Status;
}

AxisHomeStatus AxisBase::HomeSnapshot() const {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_HomeStatus;
}

TargetProfile AxisBase::TargetSnapshot() const {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_TargetProfile;
}

AxisReservedFlags AxisBase::ReservedSnapshot() const {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_ReservedFlags;
}

// Each call locks for one flag. Where two flags have to fit together, take a StatusSnapshot
// instead.
bool AxisBase::StatusFlag(bool AxisStatus::*pFlag) const {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_Status.*pFlag;
}

void AxisBase::SetStatusFlag(bool AxisStatus::*pFlag, bool bValue) {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    m_Status.*pFlag = bValue;
}

// Changes the stored flags alone and asks the controller nothing. Ready, ServoOn, Homed and the
// limit enables keep their values.
void AxisBase::ClearFaultFlags() {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    m_Status.Alarm = m_Status.Fault = m_Status.Fault2 = false;
    m_Status.PosHardLimit = m_Status.NegHardLimit = false;
    m_Status.PosSoftLimit = m_Status.NegSoftLimit = false;
}

int AxisBase::MoveModeValue() const {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_Status.MoveMode;
}

double AxisBase::TargetValue(double TargetProfile::*pValue) const {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_TargetProfile.*pValue;
}

void AxisBase::SetTargetValue(double TargetProfile::*pValue, double dValue) {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    m_TargetProfile.*pValue = dValue;
}

// ---- Homing -------------------------------------------------------------------------------------

AxisBase::HomingRun::HomingRun(AxisBase& axis, Opening eOpening, HomedFlag eHomed)
    : m_axis(axis), m_eHomed(eHomed) {
    if (eOpening == Opening::ByProcedure) return;
    std::lock_guard<std::mutex> lock(m_axis.m_StateMutex);
    switch (eOpening) {
        case Opening::Running:
            // With no result given, HomeResult keeps the value of the previous run until an ending
            // writes a new one. With HomedFlag::Follows this opening also clears Homed, so an axis
            // counts as not homed while it searches.
            m_axis.WriteHomeLocked(HomeFlags::Running, std::nullopt, m_eHomed);
            break;
        case Opening::Failed:
            // Starting as failed means that a run which returns early without an ending shows a
            // failure, not the success of an earlier run.
            m_axis.WriteHomeLocked(HomeFlags::Failed, std::nullopt, m_eHomed);
            break;
        case Opening::NotRunning:
            // HomeDone, HomeFailed, HomeResult and Homed still show the previous run after this
            // opening.
            m_axis.m_HomeStatus.HomeRunning = false;
            break;
        // Cannot be reached after the return above; it keeps every opening named in the switch.
        case Opening::ByProcedure:
            break;
    }
}

// A HomeFailed set by the opening stays beside HomeRunning until the run ends.
void AxisBase::HomingRun::MarkRunning() {
    std::lock_guard<std::mutex> lock(m_axis.m_StateMutex);
    m_axis.m_HomeStatus.HomeRunning = true;
}

void AxisBase::HomingRun::LeaveRunning() {
    std::lock_guard<std::mutex> lock(m_axis.m_StateMutex);
    // With HomedFlag::Follows, Homed stays false until CompleteHomingInProgress sees the arrival.
    m_axis.WriteHomeLocked(HomeFlags::Running, 0, m_eHomed);
}

int AxisBase::HomingRun::Succeed() {
    std::lock_guard<std::mutex> lock(m_axis.m_StateMutex);
    m_axis.WriteHomeLocked(HomeFlags::Done, 0, m_eHomed);
    return 0;
}

int AxisBase::HomingRun::Fail(int nResult, Search eSearch) {
    std::lock_guard<std::mutex> lock(m_axis.m_StateMutex);
    // FailedRunning keeps HomeRunning set, so a later arrival can still turn this failure into a
    // finished homing through CompleteHomingInProgress.
    m_axis.WriteHomeLocked(eSearch == Search::MayGoOn ? HomeFlags::FailedRunning : HomeFlags::Failed, nResult,
                           m_eHomed);
    return nResult;
}

// Homed is not written here, so this alone does not satisfy GuardHomed unless a back-end's IsHomed
// looks at HomeDone.
void AxisBase::MarkHomeDone() {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    m_HomeStatus.HomeDone = true;
}

bool AxisBase::CompleteHomingInProgress() {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    // Test and write share one lock, so of two threads that see the same arrival only one gets
    // true. Homed is set as well, even if the run itself was opened with HomedFlag::Untouched.
    if (!m_HomeStatus.HomeRunning) return false;
    WriteHomeLocked(HomeFlags::Done, 0, HomingRun::HomedFlag::Follows);
    return true;
}

// Takes no lock itself; calling it without the state lock would let a reader see the flags half
// changed.
void AxisBase::WriteHomeLocked(HomeFlags eFlags, std::optional<int> nResult, HomingRun::HomedFlag eHomed) {
    AxisHomeStatus& home = m_HomeStatus;
    // All three flags are derived from one value, so HomeDone is never written together with
    // HomeRunning or HomeFailed. FailedRunning is the one case that sets two: HomeRunning and
    // HomeFailed.
    home.HomeRunning = eFlags == HomeFlags::Running || eFlags == HomeFlags::FailedRunning;
    home.HomeDone = eFlags == HomeFlags::Done;
    home.HomeFailed = eFlags == HomeFlags::Failed || eFlags == HomeFlags::FailedRunning;
    // Tests whether a result was given, not its value: a result of 0 is stored.
    if (nResult) home.HomeResult = *nResult;
    if (eHomed == HomingRun::HomedFlag::Follows) m_Status.Homed = home.HomeDone;
}

// ---- Life cycle ---------------------------------------------------------------------------------

AxisBase::ShutdownResult AxisBase::ShutdownAxis() {
    ShutdownResult result;
    if (m_pAxisData == nullptr) return result;
    result.bBound = true;
    result.nStop = Stop(1);
    // Runs even if Stop reported an error, so the drive is still told to switch off; both codes go
    // back to the caller.
    result.nServoOff = ServoOff();
    return result;
}

// ---- Operations the contract fixes for every back-end -------------------------------------------

int AxisBase::RecordCardIndex() const {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    // IsBound and Record take no lock, which is why they can be used under this one.
    return IsBound() ? Record()->CardIndex : -1;
}

std::string AxisBase::RecordName() const {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    // The string is copied while the lock is held, because an edit of Name on another thread may
    // replace its buffer.
    return IsBound() ? Record()->Name : std::string();
}

int AxisBase::GetAxisIndex() {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return IsBound() ? Record()->AxisIndexInCard : -1;
}

std::string AxisBase::GetName() {
    return RecordName();
}

int AxisBase::GetAxisID() {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return IsBound() ? Record()->ID : -1;
}

// Hands out the live record, null before Init. The lock does not extend to reads through this
// pointer; ReadRecord and EditRecord are the locked way.
AxisData* AxisBase::GetAxisData() {
    return Record();
}

int AxisBase::GetAxisType() {
    return AxisTypeWord();
}

int AxisBase::ToPulse(double value, bool withOrigin) {
    return UnitsToPulse(value, withOrigin);
}

double AxisBase::FromPulse(double counts, bool withOrigin) {
    return PulseToUnits(counts, withOrigin);
}

int AxisBase::SetSoftLimitEnable(bool neg, bool pos) {
    if (int nRet = GuardRecordKind()) return nRet;
    // An enable has an effect in TestSoftLimits only while SoftLimitCheck is set too, and only
    // under rules that use the per-direction enables.
    UpdateStatus([&](AxisStatus& status) {
        status.NegSoftLimitEnable = neg;
        status.PosSoftLimitEnable = pos;
    });
    return 0;
}

int AxisBase::SetTolerance(double tolerance, double settlingTime) {
    return StoreTolerance(tolerance, settlingTime);
}

int AxisBase::SetSoftLimit(double neg, double pos) {
    if (int nRet = GuardRecordKind()) return nRet;
    // Refusing a non-finite limit here keeps it from turning up later as a refusal of every move
    // that tests that side.
    if (int nRet = RequireFinite({neg, pos})) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    UpdateControlRecord([&](ControlAxisData& control) {
        control.NegCmdLimit = neg;
        control.PosCmdLimit = pos;
    });
    return 0;
}

int AxisBase::GetTolerance(double& tolerance, double& settlingTime) {
    return ReadTolerance(tolerance, settlingTime);
}

int AxisBase::GetSoftLimit(double& neg, double& pos, double& range) {
    if (int nRet = GuardRecordKind()) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    const LimitWindow window = LimitSnapshot();
    neg = window.dNeg;
    pos = window.dPos;
    // Limits of -50 and 150 give a range of 200; the widening applied by TestSoftLimits is not
    // included.
    range = pos - neg;
    return 0;
}

int AxisBase::GetMaxVel(double& vel) {
    return ReadMaximum(&ControlAxisData::MaximumVelocity, ErrAxisType, vel);
}

int AxisBase::GetMaxAccDec(double& acc, double& dec) {
    return ReadMaxAccDec(ErrAxisType, acc, dec);
}

int AxisBase::GetMaxJerk(double& jerk) {
    return ReadMaximum(&ControlAxisData::MaximumJerk, ErrAxisType, jerk);
}

int AxisBase::SetSoftLimitCheck(bool on) {
    if (int nRet = GuardBound()) return nRet;
    // Switching the check off does not clear PosSoftLimit or NegSoftLimit at once; the next limit
    // test that records flags does.
    SetStatusFlag(&AxisStatus::SoftLimitCheck, on);
    return 0;
}

int AxisBase::SetMoveMode(int mode) {
    if (int nRet = GuardBound()) return nRet;
    return StoreMoveMode(mode);
}

bool AxisBase::SetPTPMode(bool on) {
    // False before Init looks the same as a successful switch to off.
    if (GuardBound() != 0) return false;
    return SwitchPTPMode(on);
}

int AxisBase::ZeroPos() {
    return SetPos(0.0);
}

// ---- Ratio forms --------------------------------------------------------------------------------

int AxisBase::SetTargetAccDecR(double accRatio, double decRatio) {
    double dAcc = 0.0, dDec = 0.0;
    // Both values are worked out before the setter is called, so an unusable deceleration ratio
    // does not leave a new acceleration behind. With a maximum of 2000, ratios 0.5 and 0.25 give
    // 1000 and 500.
    if (int nRet = RatioOfMax(accRatio, &ControlAxisData::MaximumAcceleration, dAcc)) return nRet;
    if (int nRet = RatioOfMax(decRatio, &ControlAxisData::MaximumAcceleration, dDec)) return nRet;
    return SetTargetAccDec(dAcc, dDec);
}

int AxisBase::SetTargetJerkR(double ratio) {
    double dJerk = 0.0;
    if (int nRet = RatioOfMax(ratio, &ControlAxisData::MaximumJerk, dJerk)) return nRet;
    return SetTargetJerk(dJerk);
}

int AxisBase::SetTargetVelR(double ratio) {
    double dVel = 0.0;
    if (int nRet = RatioOfMax(ratio, &ControlAxisData::MaximumVelocity, dVel)) return nRet;
    return SetTargetVel(dVel);
}

int AxisBase::JogR(double ratio) {
    if (int nRet = GuardRecordKind()) return nRet;
    double dVel = 0.0;
    // The sign of the ratio is kept: -0.5 on a maximum of 200 calls Jog with -100.
    if (int nRet = RatioOfMax(ratio, &ControlAxisData::MaximumVelocity, dVel)) return nRet;
    return Jog(dVel);
}

int AxisBase::ChangeVelR(double ratio) {
    double dMax = 0.0;
    // Asks the virtual GetMaxVel, so a back-end's own maximum and refusals apply here, whereas
    // JogR reads the record field directly.
    if (int nRet = GetMaxVel(dMax)) return nRet;
    if (int nRet = RequireFinite({ratio})) return nRet;
    return ChangeVel(dMax * ratio);
}

// ---- State kept in the object -------------------------------------------------------------------

int AxisBase::GetMoveMode(int& mode) {
    if (int nRet = GuardBound()) return nRet;
    mode = MoveModeValue();
    return 0;
}

int AxisBase::GetAxisStatus(AxisStatus& status) {
    if (int nRet = GuardBound()) return nRet;
    status = StatusSnapshot();
    return 0;
}

// Like the flag queries below, this returns what was last stored, without a call to the
// controller, and has no way to report that no record is bound.
bool AxisBase::IsReady() {
    return StatusFlag(&AxisStatus::Ready);
}

bool AxisBase::IsAlarm() {
    return StatusFlag(&AxisStatus::Alarm);
}

bool AxisBase::IsFault() {
    return StatusFlag(&AxisStatus::Fault);
}

bool AxisBase::IsServoOn() {
    return StatusFlag(&AxisStatus::ServoOn);
}

bool AxisBase::IsSoftLimitCheckOn() {
    return StatusFlag(&AxisStatus::SoftLimitCheck);
}

bool AxisBase::IsHomed() {
    return StatusFlag(&AxisStatus::Homed);
}

int AxisBase::GetReservedFlags(AxisReservedFlags& flags) {
    if (int nRet = GuardBound()) return nRet;
    flags = ReservedSnapshot();
    return 0;
}

int AxisBase::GetHomeStatus(AxisHomeStatus& home) {
    if (int nRet = GuardBound()) return nRet;
    home = HomeSnapshot();
    return 0;
}

int AxisBase::GetHardLimitEnable(bool& neg, bool& pos) {
    if (int nRet = GuardBound()) return nRet;
    // One snapshot supplies both outputs, so they belong to the same moment.
    const AxisStatus status = StatusSnapshot();
    neg = status.NegHardLimitEnable;
    pos = status.PosHardLimitEnable;
    return 0;
}

int AxisBase::GetSoftLimitEnable(bool& neg, bool& pos) {
    if (int nRet = GuardBound()) return nRet;
    const AxisStatus status = StatusSnapshot();
    neg = status.NegSoftLimitEnable;
    pos = status.PosSoftLimitEnable;
    return 0;
}

int AxisBase::GetTargetPos(double& pos) {
    if (int nRet = GuardBound()) return nRet;
    pos = TargetValue(&TargetProfile::TargetPos);
    return 0;
}

int AxisBase::GetTargetVel(double& vel) {
    // Velocity, acceleration and jerk targets need a servo or stepper record, while GetTargetPos
    // accepts any bound record.
    if (int nRet = GuardRecordKind()) return nRet;
    vel = TargetValue(&TargetProfile::TargetVel);
    return 0;
}

int AxisBase::GetTargetAccDec(double& acc, double& dec) {
    if (int nRet = GuardRecordKind()) return nRet;
    const TargetProfile target = TargetSnapshot();
    acc = target.TargetAcc;
    dec = target.TargetDec;
    return 0;
}

int AxisBase::GetTargetJerk(double& jerk) {
    if (int nRet = GuardRecordKind()) return nRet;
    jerk = TargetValue(&TargetProfile::TargetJerk);
    return 0;
}

// ---- Forms without effect -----------------------------------------------------------------------

int AxisBase::SetReservedFlag(bool) {
    // Here and in the functions below, a 0 means only that a record is bound; the arguments are
    // unnamed because nothing reads them.
    return GuardBound();
}
int AxisBase::SetSDO(unsigned short, unsigned short, void*, int, int) {
    return GuardBound();
}
int AxisBase::SetPDO(unsigned short, unsigned short, unsigned int) {
    return GuardBound();
}
int AxisBase::SetFloatBufferParameter(int, std::string, double) {
    return GuardBound();
}
int AxisBase::SetIntegerBufferParameter(int, std::string, int) {
    return GuardBound();
}
// The output is not written even when the result is 0, so a caller has to initialise it.
int AxisBase::GetFloatBufferParameter(int, std::string, double&) {
    return GuardBound();
}
int AxisBase::GetIntegerBufferParameter(int, std::string, int&) {
    return GuardBound();
}
int AxisBase::RunBuffer(int) {
    return GuardBound();
}
int AxisBase::StopBuffer(int) {
    return GuardBound();
}
int AxisBase::OpenSerial(std::string, int) {
    return GuardBound();
}
int AxisBase::WriteSerialValueF(std::string, double) {
    return GuardBound();
}
int AxisBase::SendUdpValueI(std::string, int) {
    return GuardBound();
}
int AxisBase::SendUdpValueF(std::string, float) {
    return GuardBound();
}
int AxisBase::SendUdpText(std::string) {
    return GuardBound();
}
int AxisBase::TorqueMove(int, int, int) {
    return GuardBound();
}
int AxisBase::SetGearIn() {
    return GuardBound();
}
int AxisBase::SetGearRatio(int, int, int) {
    return GuardBound();
}
int AxisBase::SetGearMaster(OrvAxis*) {
    return GuardBound();
}
int AxisBase::GetReservedValue(double&) {
    return GuardBound();
}
int AxisBase::GetReservedValue2(double&) {
    return GuardBound();
}
// These procedures open no HomingRun, so a 0 from them leaves the home state and Homed exactly as
// they were.
int AxisBase::HomeProc1() {
    return GuardBound();
}
int AxisBase::HomeProc2() {
    return GuardBound();
}
int AxisBase::HomeProc4() {
    return GuardBound();
}
int AxisBase::HomeProc5() {
    return GuardBound();
}
int AxisBase::HomeProc6() {
    return GuardBound();
}
int AxisBase::HomeProc7() {
    return GuardBound();
}
bool AxisBase::IsHomeSensorOn() {
    return false;
}
