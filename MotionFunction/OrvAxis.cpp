#include "MotionFunction/OrvAxis.h"

#include <climits>
#include <cmath>

#include "platform/clock/Clock.h"

namespace {

// Products this close to a whole number are that number: 0.57 x 100 is 56.999999999999993 in
// double and must give 57 counts, not 56.
constexpr double kWholeNumberTolerance = 1e-9;

double SnapToWhole(double dProduct) {
    const double dNearest = std::nearbyint(dProduct);
    if (std::fabs(dProduct - dNearest) <= kWholeNumberTolerance * std::fabs(dProduct)) return dNearest;
    return dProduct;
}

}  // namespace

std::string OrvAxis::GetAlarmText(int /*code*/) {
    return std::string();
}

// ---- Record -------------------------------------------------------------------------------------

int OrvAxis::BindRecord(AxisData* pRecord) {
    if (pRecord == nullptr) return ErrGeneric;
    m_pAxisData = pRecord;
    return 0;
}

ControlAxisData* OrvAxis::ControlRecord() const {
    return dynamic_cast<ControlAxisData*>(m_pAxisData);
}

int OrvAxis::RequireControl(ControlAxisData*& pControl) const {
    if (m_pAxisData == nullptr) return ErrGeneric;
    pControl = dynamic_cast<ControlAxisData*>(m_pAxisData);
    return pControl != nullptr ? 0 : ErrAxisType;
}

int OrvAxis::RequireStep(StepAxisData*& pStep) const {
    if (m_pAxisData == nullptr) return ErrGeneric;
    pStep = dynamic_cast<StepAxisData*>(m_pAxisData);
    return pStep != nullptr ? 0 : ErrAxisType;
}

// ---- Guards -------------------------------------------------------------------------------------

int OrvAxis::GuardBound() const {
    return m_pAxisData != nullptr ? 0 : ErrGeneric;
}

int OrvAxis::GuardRecordKind() const {
    if (m_pAxisData == nullptr) return ErrGeneric;
    const int nType = m_pAxisData->AxisType;
    return (nType == 0 || nType == 2) ? 0 : ErrAxisType;
}

int OrvAxis::GuardAxisWord(int nRefusal) const {
    return (m_nAxisType == 1 || m_nAxisType == 3) ? nRefusal : 0;
}

int OrvAxis::GuardHomed() {
    return IsHomed() ? 0 : ErrNotHomed;
}

int OrvAxis::GuardMoveMode(bool bAllowJog) const {
    const int nMode = MoveModeValue();
    if (nMode == 0 || (bAllowJog && nMode == 1)) return 0;
    return ErrMoveMode;
}

int OrvAxis::GuardJogMode() const {
    return MoveModeValue() == 1 ? 0 : ErrMoveMode;
}

int OrvAxis::GuardSoftLimitCheckOn() const {
    return StatusFlag(&AxisStatus::SoftLimitCheck) ? 0 : ErrSoftLimitCheckOff;
}

int OrvAxis::RequireFinite(std::initializer_list<double> values) {
    for (double dValue : values) {
        if (!std::isfinite(dValue)) return ErrGeneric;
    }
    return 0;
}

// ---- Units --------------------------------------------------------------------------------------

namespace {

double CountProduct(const AxisData& record, double dValue, bool bWithOrigin) {
    const auto* pControl = dynamic_cast<const ControlAxisData*>(&record);
    if (bWithOrigin && pControl != nullptr)
        return (dValue - pControl->InitialPosition) * record.PosScaleFactor;
    return dValue * record.PosScaleFactor;
}

}  // namespace

int OrvAxis::SaturatedCounts(double dProduct) {
    if (std::isnan(dProduct)) return 0;
    const double dWhole = std::trunc(SnapToWhole(dProduct));
    if (dWhole >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (dWhole <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(dWhole);
}

int OrvAxis::CountsFromProduct(double dProduct, int& nCounts) {
    if (!std::isfinite(dProduct)) return ErrGeneric;
    const double dWhole = std::trunc(SnapToWhole(dProduct));
    if (dWhole > static_cast<double>(INT_MAX) || dWhole < static_cast<double>(INT_MIN)) return ErrGeneric;
    nCounts = static_cast<int>(dWhole);
    return 0;
}

int OrvAxis::UnitsToPulse(double dValue, bool bWithOrigin) const {
    if (m_pAxisData == nullptr) return 0;
    return SaturatedCounts(CountProduct(*m_pAxisData, dValue, bWithOrigin));
}

double OrvAxis::PulseToUnits(double dCounts, bool bWithOrigin) const {
    if (m_pAxisData == nullptr) return 0.0;
    double dValue = dCounts / m_pAxisData->PosScaleFactor;
    if (bWithOrigin) {
        if (const auto* pControl = ControlRecord()) dValue += pControl->InitialPosition;
    }
    return dValue;
}

int OrvAxis::CheckedToPulse(double dValue, bool bWithOrigin, int& nCounts) const {
    if (m_pAxisData == nullptr || !std::isfinite(dValue)) return ErrGeneric;
    return CountsFromProduct(CountProduct(*m_pAxisData, dValue, bWithOrigin), nCounts);
}

int OrvAxis::CheckedFromPulse(double dCounts, bool bWithOrigin, double& dValue) const {
    if (m_pAxisData == nullptr) return ErrGeneric;
    const double dResult = PulseToUnits(dCounts, bWithOrigin);
    if (!std::isfinite(dResult)) return ErrGeneric;
    dValue = dResult;
    return 0;
}

// ---- Ratio forms --------------------------------------------------------------------------------

int OrvAxis::RatioOfMax(double dRatio, double ControlAxisData::*pMax, double& dValue) const {
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    const double dResult = dRatio * (pControl->*pMax);
    if (!std::isfinite(dRatio) || !std::isfinite(dResult)) return ErrGeneric;
    dValue = dResult;
    return 0;
}

int OrvAxis::ApplyRatioProfile(double dRatio, int* pFailedStep) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = RequireFinite({dRatio})) return nRet;
    int nRet = SetTargetVelR(dRatio);
    int nStep = 0;
    if (nRet == 0) {
        const double dSquare = std::pow(dRatio, 2);
        nRet = SetTargetAccDecR(dSquare, dSquare);
        nStep = 1;
    }
    if (nRet == 0) {
        nRet = SetTargetJerkR(std::pow(dRatio, 3));
        nStep = 2;
    }
    if (nRet != 0 && pFailedStep != nullptr) *pFailedStep = nStep;
    return nRet;
}

// ---- Moves --------------------------------------------------------------------------------------

int OrvAxis::CheckAbsMove(double dPos, const AbsMoveRules& rules) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardHomed()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    if (int nRet = GuardMoveMode(rules.bAllowJogMode)) return nRet;
    // A NaN target would pass both strict limit comparisons.
    if (int nRet = RequireFinite({dPos})) return nRet;
    return TestSoftLimits(dPos, rules);
}

int OrvAxis::TestSoftLimits(double dTarget, const AbsMoveRules& rules) {
    if (int nRet = GuardBound()) return nRet;
    const AxisStatus status = StatusSnapshot();
    if (!status.SoftLimitCheck) return 0;
    const bool bTestPos = !rules.bPerDirectionEnables || status.PosSoftLimitEnable;
    const bool bTestNeg = !rules.bPerDirectionEnables || status.NegSoftLimitEnable;
    if (!bTestPos && !bTestNeg) return 0;

    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    const double dTol = pControl->PositionTolerance / 20.0;
    if (int nRet = RequireFinite({dTarget, dTol})) return nRet;
    if (bTestPos && !std::isfinite(pControl->PosCmdLimit)) return ErrGeneric;
    if (bTestNeg && !std::isfinite(pControl->NegCmdLimit)) return ErrGeneric;

    if (bTestPos) {
        const bool bAbove = dTarget > pControl->PosCmdLimit + dTol;
        if (rules.bRecordLimitFlags) SetStatusFlag(&AxisStatus::PosSoftLimit, bAbove);
        if (bAbove) return ErrPosSoftLimit;
    }
    if (bTestNeg) {
        const bool bBelow = pControl->NegCmdLimit - dTol > dTarget;
        if (rules.bRecordLimitFlags) SetStatusFlag(&AxisStatus::NegSoftLimit, bBelow);
        if (bBelow) return ErrNegSoftLimit;
    }
    return 0;
}

int OrvAxis::PrepareRelMove(double dDist, const RelMoveRules& rules, double& dStart, double& dTarget) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardMoveMode(false)) return nRet;
    if (rules.bRequireSoftLimitCheck) {
        if (int nRet = GuardSoftLimitCheckOn()) return nRet;
    }
    if (int nRet = RequireFinite({dDist})) return nRet;
    double dEnc = 0.0;
    if (int nRet = GetEncPos(dEnc)) return nRet;
    const double dNewTarget = dEnc + dDist;
    if (int nRet = RequireFinite({dNewTarget})) return nRet;
    if (rules.bTestLimits) {
        if (int nRet = TestSoftLimits(dNewTarget, rules.limits)) return nRet;
    }
    dStart = dEnc;
    dTarget = dNewTarget;
    return 0;
}

void OrvAxis::MarkMoveStarted(double dTargetPos) {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    m_Status.Moving = true;
    m_TargetProfile.TargetPos = dTargetPos;
}

int OrvAxis::StoreMoveMode(int nMode) {
    {
        std::lock_guard<std::mutex> lock(m_StateMutex);
        m_Status.MoveMode = nMode;
    }
    return static_cast<unsigned int>(nMode) > 7u ? ErrMoveMode : 0;
}

bool OrvAxis::SwitchPTPMode(bool bOn) {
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

int OrvAxis::TimedOut(OnTimeout eOnTimeout) {
    if (eOnTimeout == OnTimeout::StopAxis) {
        Stop(1);
        SetStatusFlag(&AxisStatus::Moving, false);
    }
    return ErrTimeout;
}

int OrvAxis::WaitArrival(double dTimeoutMs, OnTimeout eOnTimeout) {
    if (!(dTimeoutMs > 0.0)) return 0;
    const int64_t nStartUs = orv::clock().nowUs();
    do {
        if (IsArrival()) return 0;
    } while (dTimeoutMs > static_cast<double>(ElapsedMs(nStartUs)));
    return TimedOut(eOnTimeout);
}

int OrvAxis::WaitCheckPosition(double dCentre, double dTimeoutMs, OnTimeout eOnTimeout) {
    if (!(dTimeoutMs > 0.0)) return 0;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    const double dTol = pControl->PositionTolerance;
    if (int nRet = RequireFinite({dCentre, dTol})) return nRet;
    const int64_t nStartUs = orv::clock().nowUs();
    do {
        double dFeedback = 0.0;
        if (int nRet = GetEncPos(dFeedback)) return nRet;
        if (dCentre - dTol <= dFeedback && dFeedback <= dCentre + dTol) return 0;
    } while (dTimeoutMs > static_cast<double>(ElapsedMs(nStartUs)));
    return TimedOut(eOnTimeout);
}

// ---- Tolerance ----------------------------------------------------------------------------------

int OrvAxis::StoreTolerance(double dTolerance, double dSettlingTime) {
    if (int nRet = GuardRecordKind()) return nRet;
    if (int nRet = RequireFinite({dTolerance, dSettlingTime})) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    pControl->PositionTolerance = dTolerance;
    if (dSettlingTime == 0.0) return 0;
    StepAxisData* pStep = nullptr;
    if (m_pAxisData->AxisType != 2) return ErrAxisType;
    if (int nRet = RequireStep(pStep)) return nRet;
    pStep->SettlingTime = dSettlingTime;
    return 0;
}

int OrvAxis::ReadTolerance(double& dTolerance, double& dSettlingTime) const {
    if (int nRet = GuardRecordKind()) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    if (m_pAxisData->AxisType == 2) {
        StepAxisData* pStep = nullptr;
        if (int nRet = RequireStep(pStep)) return nRet;
        dSettlingTime = pStep->SettlingTime;
    }
    dTolerance = pControl->PositionTolerance;
    return 0;
}

// ---- State --------------------------------------------------------------------------------------

AxisStatus OrvAxis::StatusSnapshot() const {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_Status;
}

AxisHomeStatus OrvAxis::HomeSnapshot() const {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_HomeStatus;
}

TargetProfile OrvAxis::TargetSnapshot() const {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_TargetProfile;
}

AxisReservedFlags OrvAxis::ReservedSnapshot() const {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_ReservedFlags;
}

bool OrvAxis::StatusFlag(bool AxisStatus::*pFlag) const {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_Status.*pFlag;
}

void OrvAxis::SetStatusFlag(bool AxisStatus::*pFlag, bool bValue) {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    m_Status.*pFlag = bValue;
}

int OrvAxis::MoveModeValue() const {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_Status.MoveMode;
}

double OrvAxis::TargetValue(double TargetProfile::*pValue) const {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_TargetProfile.*pValue;
}

void OrvAxis::SetTargetValue(double TargetProfile::*pValue, double dValue) {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    m_TargetProfile.*pValue = dValue;
}

// ---- Life cycle ---------------------------------------------------------------------------------

OrvAxis::ShutdownResult OrvAxis::ShutdownAxis() {
    ShutdownResult result;
    if (m_pAxisData == nullptr) return result;
    result.bBound = true;
    result.nStop = Stop(1);
    result.nServoOff = ServoOff();
    return result;
}
