#include "MotionFunction/GTS/GTSAxis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "DB/ConfigConstants.h"
#include "MotionFunction/GTS/GTSCard.h"
#include "MotionFunction/GTS/GTSIO.h"
#include "MotionFunction/GTS/GTSRetry.h"
#include "platform/clock/Clock.h"
#include "platform/gts/gts.h"

namespace {

using orv::gts::RetryRule;
using orv::gts::WithRetry;

constexpr int kFollowErrRepeats = 10;  // whole reads repeated, shared by both positions

// The card speaks pulses/ms and pulses/ms²; the axis per second.
constexpr double kVelToCard = 0.001;
constexpr double kAccToCard = 0.000001;
constexpr double kVelFromCard = 1000.0;
constexpr double kAccFromCard = 1000000.0;

constexpr double kMinCardAcc = 0.001;  // pulses/ms²: the profile setters never send less
constexpr double kMinCardVel = 0.1;    // pulses/ms: nor does a velocity change
constexpr double kMinMoveRatio = 0.05;
constexpr double kMaxSmoothTime = 50.0;  // the card's range is 0..50
constexpr int kMaxAxisIndex = 31;        // the axis mask is 32 bits wide
constexpr int64_t kStartupPauseMs = 2;

// Homing procedure 1: the request on output point 9, the done signal on bit 6 of the input word.
constexpr int16_t kHomeRequestOutput = 9;
constexpr uint32_t kHomeDoneMask = 0x40;
constexpr double kHomeBoundMs = 100000.0;  // the done-wait bound without a time-out of GoHome
constexpr double kHomedVelRatio = 0.2;     // of MaximumVelocity: the velocity homing leaves
constexpr int64_t kHomeStopPauseMs = 50;
constexpr int64_t kHomeServoPauseMs = 100;
constexpr int64_t kHomeRequestPulseMs = 100;
constexpr int64_t kHomeRequestSettleMs = 500;
constexpr int64_t kHomePollMs = 20;

constexpr int32_t kNoPosLimit = std::numeric_limits<int32_t>::max();
constexpr int32_t kNoNegLimit = std::numeric_limits<int32_t>::min();

// Clamped in double before the conversion: a large jerk must give the longest smoothing, not a
// wrapped 16-bit value.
int16_t SmoothTime(double dJerk) {
    if (!(dJerk > 0.0)) return 0;
    return static_cast<int16_t>(std::min(dJerk, kMaxSmoothTime));
}

}  // namespace

const AxisBase::AbsMoveRules GTSAxis::kLimitRules =
    AbsMoveRules().AllowJogMode(true).PerDirectionEnables(false).RecordLimitFlags(false);

GTSAxis::~GTSAxis() {
    ShutdownAxis();
}

int GTSAxis::GuardCard() const {
    if (int nRet = GuardBound()) return nRet;
    return CGTSCard::IsCardNumber(RecordCardIndex()) ? 0 : ErrGeneric;
}

int GTSAxis::GuardProfile(std::initializer_list<double> values) {
    if (int nRet = GuardCard()) return nRet;
    if (int nRet = GuardMoveMode(true)) return nRet;
    if (int nRet = GuardRecordKind()) return nRet;
    if (int nRet = RequireFinite(values)) return nRet;
    return IsMoving() ? ErrMoving : 0;
}

int GTSAxis::GuardRatioMove() {
    if (int nRet = GuardMoveMode(true)) return nRet;
    if (int nRet = GuardRecordKind()) return nRet;
    bool bMoving = false;
    if (int nRet = ReadMoving(bMoving)) return nRet;
    return bMoving ? ErrMoving : 0;
}

int16_t GTSAxis::Card() const {
    return static_cast<int16_t>(RecordCardIndex());
}

int GTSAxis::ScaledPulses(double dValue, double dScale, double& dOut) const {
    int nPulses = 0;
    if (int nRet = CheckedToPulse(dValue, false, nPulses)) return nRet;
    dOut = nPulses * dScale;
    return 0;
}

// ---- Identity and record ------------------------------------------------------------------------

int GTSAxis::GetAxisNo() {
    return m_nAxisNo;
}

bool GTSAxis::SetAxisData(AxisData* data) {
    if (data == nullptr || !IsBound()) return false;
    if (data->AxisType != Record()->AxisType) return false;
    if (!CGTSCard::IsCardNumber(data->CardIndex)) return false;
    BindRecord(data);
    return true;
}

// ---- Start-up -----------------------------------------------------------------------------------

int GTSAxis::Init(AxisData* record, void* /*handle*/) {
    // Checked before anything is bound: numbers out of range would address another card or axis.
    if (record == nullptr || !CGTSCard::IsCardNumber(record->CardIndex)) return ErrGeneric;
    if (record->AxisIndexInCard < 0 || record->AxisIndexInCard > kMaxAxisIndex) return ErrGeneric;
    BindRecord(record);
    m_nAxisMask = 1u << record->AxisIndexInCard;
    m_nAxisNo = record->AxisIndexInCard + 1;
    UpdateStatus([](AxisStatus& status) {
        status.MoveMode = 0;
        status.PosSoftLimit = status.NegSoftLimit = status.SoftLimitCheck = false;
    });
    UpdateRecord([](AxisData& bound) { bound.PosScaleFactor = 1.0; });

    if (int nRet = SetSoftLimitCheck(false)) return nRet;
    if (int nRet = ServoOff()) return nRet;
    if (int nRet = ClearFault()) return nRet;
    if (int nRet = SetHardLimitEnable(false, false)) return nRet;
    if (int nRet = GT_CtrlMode(Card(), Axis(), 1)) return nRet;
    if (int nRet = ZeroPos()) return nRet;
    orv::clock().sleepMs(kStartupPauseMs);
    if (int nRet = ServoOn()) return nRet;
    if (int nRet = ClearFault()) return nRet;
    if (int nRet = ServoOn()) return nRet;
    orv::clock().sleepMs(kStartupPauseMs);
    if (int nRet = SetSoftLimitCheck(true)) return nRet;

    if (record->AxisType == orv::config::kAxisTypeServo ||
        record->AxisType == orv::config::kAxisTypeStepper) {
        ControlAxisData* pControl = nullptr;
        if (int nRet = RequireControl(pControl)) return nRet;
        UpdateControlRecord([](ControlAxisData& control) {
            if (control.NegCmdLimit > control.PosCmdLimit)
                std::swap(control.NegCmdLimit, control.PosCmdLimit);
        });
        // Its status does not matter: the profile write below is refused if the mode did not take.
        GT_PrfTrap(Card(), Axis());
        TrapProfile profile{};
        if (int nRet = ScaledPulses(pControl->MaximumAcceleration, kAccToCard, profile.acc)) return nRet;
        profile.dec = profile.acc;
        profile.velStart = 0.0;
        profile.smoothTime = SmoothTime(pControl->MaximumJerk);
        if (int nRet = GT_SetTrapPrm(Card(), Axis(), &profile)) return nRet;
        const double dAcc = pControl->MaximumAcceleration;
        if (int nRet = SetStopDec(dAcc, 10.0 * dAcc)) return nRet;
        // The move to the origin below needs a velocity on the card (a fresh card holds none):
        // the one that homing procedure 1 leaves.
        if (int nRet = SetTargetVel(kHomedVelRatio * pControl->MaximumVelocity)) return nRet;
    }

    // To the user origin, pulse -InitialPosition; no motion while that is 0 (both positions are 0).
    int nOrigin = 0;
    if (int nRet = CheckedToPulse(0.0, true, nOrigin)) return nRet;
    if (int nRet = GT_SetPos(Card(), Axis(), nOrigin)) return nRet;
    if (int nRet = GT_Update(Card(), Mask())) return nRet;

    // A GTS axis counts as homed after start-up, without a homing run.
    UpdateStatus([](AxisStatus& status) { status.Ready = status.Homed = true; });
    MarkHomeDone();
    return 0;
}

bool GTSAxis::SetPTPMode(bool on) {
    if (!on) return true;
    if (GuardCard() != 0) return false;
    if (GT_ClrSts(Card(), Axis(), 1) != GTS_OK) return false;
    if (GT_PrfTrap(Card(), Axis()) != GTS_OK) return false;
    StoreMoveMode(0);
    return true;
}

// ---- Drive and faults ---------------------------------------------------------------------------

int GTSAxis::ServoOn() {
    if (int nRet = GuardCard()) return nRet;
    if (int nRet = GT_AxisOn(Card(), Axis())) return nRet;
    SetStatusFlag(&AxisStatus::ServoOn, true);
    return 0;
}

int GTSAxis::ServoOff() {
    InterruptWait();
    if (int nRet = GuardCard()) return nRet;
    if (int nRet = GT_AxisOff(Card(), Axis())) return nRet;
    UpdateStatus([](AxisStatus& status) { status.ServoOn = status.SoftLimitCheck = false; });
    return 0;
}

// GT_Reset acts on the whole card: it clears the latched state of the card's other axes too.
int GTSAxis::ClearFault() {
    if (int nRet = GuardCard()) return nRet;
    if (int nRet = GT_Reset(Card())) return nRet;
    if (int nRet = GT_ClrSts(Card(), Axis(), 1)) return nRet;
    ClearFaultFlags();
    return 0;
}

// ---- Limits -------------------------------------------------------------------------------------

int GTSAxis::SetHardLimitEnable(bool neg, bool pos) {
    if (int nRet = GuardCard()) return nRet;
    int nRet = neg ? GT_LmtsOn(Card(), Axis(), 1) : GT_LmtsOff(Card(), Axis(), 1);
    if (nRet != 0) return nRet;
    SetStatusFlag(&AxisStatus::NegHardLimitEnable, neg);
    nRet = pos ? GT_LmtsOn(Card(), Axis(), 0) : GT_LmtsOff(Card(), Axis(), 0);
    if (nRet != 0) return nRet;
    SetStatusFlag(&AxisStatus::PosHardLimitEnable, pos);
    return 0;
}

int GTSAxis::SetSoftLimitEnable(bool neg, bool pos) {
    if (int nRet = GuardCard()) return nRet;
    if (int nRet = GuardRecordKind()) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    int32_t nNeg = kNoNegLimit;
    int32_t nPos = kNoPosLimit;
    int nPulses = 0;
    if (neg) {
        if (int nRet = CheckedToPulse(pControl->NegCmdLimit, true, nPulses)) return nRet;
        nNeg = nPulses;
    }
    if (pos) {
        if (int nRet = CheckedToPulse(pControl->PosCmdLimit, true, nPulses)) return nRet;
        nPos = nPulses;
    }
    const int nRet = GT_SetSoftLimit(Card(), Axis(), nPos, nNeg);
    // Accepted, each enable says what the card now does; refused, neither can be trusted.
    UpdateStatus([&](AxisStatus& status) {
        status.NegSoftLimitEnable = nRet == 0 && neg;
        status.PosSoftLimitEnable = nRet == 0 && pos;
    });
    return nRet;
}

// The record takes both limits, since the moves test against it whatever the enables; the card
// gets each side only while its enable is set. The record changes only once the card accepted.
int GTSAxis::SetSoftLimit(double neg, double pos) {
    if (int nRet = GuardCard()) return nRet;
    if (int nRet = GuardRecordKind()) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    int nNeg = 0;
    int nPos = 0;
    if (int nRet = CheckedToPulse(neg, true, nNeg)) return nRet;
    if (int nRet = CheckedToPulse(pos, true, nPos)) return nRet;
    const AxisStatus status = StatusSnapshot();
    const int nRet = GT_SetSoftLimit(Card(), Axis(), status.PosSoftLimitEnable ? nPos : kNoPosLimit,
                                     status.NegSoftLimitEnable ? nNeg : kNoNegLimit);
    if (nRet != 0) return nRet;
    UpdateControlRecord([&](ControlAxisData& control) {
        control.NegCmdLimit = neg;
        control.PosCmdLimit = pos;
    });
    return 0;
}

int GTSAxis::GetSoftLimit(double& neg, double& pos, double& range) {
    if (int nRet = GuardCard()) return nRet;
    int32_t nPos = 0;
    int32_t nNeg = 0;
    if (int nRet = GT_GetSoftLimit(Card(), Axis(), &nPos, &nNeg)) return nRet;
    neg = FromPulse(nNeg, true);
    pos = FromPulse(nPos, true);
    range = pos - neg;
    return 0;
}

// ---- Positions ----------------------------------------------------------------------------------

// The position is checked once; each retried call converts it afresh, so a retry after the record
// changed sends what the record now says.
int GTSAxis::SetPrfPos(double pos) {
    if (int nRet = GuardCard()) return nRet;
    int nPulses = 0;
    if (int nRet = CheckedToPulse(pos, true, nPulses)) return nRet;
    return WithRetry([&] { return GT_SetPrfPos(Card(), Axis(), ToPulse(pos, true)); });
}

int GTSAxis::SetEncPos(double pos) {
    if (int nRet = GuardCard()) return nRet;
    int nPulses = 0;
    if (int nRet = CheckedToPulse(pos, true, nPulses)) return nRet;
    return WithRetry([&] { return GT_SetEncPos(Card(), Axis(), ToPulse(pos, true)); });
}

int GTSAxis::SetPos(double pos) {
    if (int nRet = GuardCard()) return nRet;
    int nPulses = 0;
    if (int nRet = CheckedToPulse(pos, true, nPulses)) return nRet;
    if (int nRet = GT_SetPrfPos(Card(), Axis(), nPulses)) return nRet;
    if (int nRet = GT_SetEncPos(Card(), Axis(), nPulses)) return nRet;
    return GT_SynchAxisPos(Card(), Mask());
}

int GTSAxis::ZeroPos() {
    if (int nRet = GuardCard()) return nRet;
    return GT_ZeroPos(Card(), Axis(), 1);
}

// ---- Maxima -------------------------------------------------------------------------------------

int GTSAxis::GetMaxVel(double& vel) {
    return ReadMaximum(&ControlAxisData::MaximumVelocity, ErrAxisTypeMaxima, vel);
}

int GTSAxis::GetMaxAccDec(double& acc, double& dec) {
    return ReadMaxAccDec(ErrAxisTypeMaxima, acc, dec);
}

int GTSAxis::GetMaxJerk(double& jerk) {
    return ReadMaximum(&ControlAxisData::MaximumJerk, ErrAxisTypeMaxima, jerk);
}

// ---- Stop and move mode -------------------------------------------------------------------------

// The record keeps the new decelerations even when the card refuses them.
int GTSAxis::SetStopDec(double dec, double killDec) {
    if (int nRet = GuardCard()) return nRet;
    if (int nRet = GuardAxisWord(ErrGeneric)) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    double dSmooth = 0.0;
    double dAbrupt = 0.0;
    if (int nRet = ScaledPulses(dec, kAccToCard, dSmooth)) return nRet;
    if (int nRet = ScaledPulses(killDec, kAccToCard, dAbrupt)) return nRet;
    UpdateControlRecord([&](ControlAxisData& control) {
        control.StopDeceleration = dec;
        control.StopDecelerationSD = killDec;
    });
    return GT_SetStopDec(Card(), Axis(), dSmooth, dAbrupt);
}

// Unlike SetStopDec, the record changes only once the card accepted.
int GTSAxis::SetStopDecR(double ratio, double killRatio) {
    if (int nRet = GuardCard()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    double dDec = 0.0;
    double dKill = 0.0;
    if (int nRet = RatioOfMax(ratio, &ControlAxisData::MaximumAcceleration, dDec)) return nRet;
    if (int nRet = RatioOfMax(killRatio, &ControlAxisData::MaximumAcceleration, dKill)) return nRet;
    double dSmooth = 0.0;
    double dAbrupt = 0.0;
    if (int nRet = ScaledPulses(dDec, kAccToCard, dSmooth)) return nRet;
    if (int nRet = ScaledPulses(dKill, kAccToCard, dAbrupt)) return nRet;
    if (int nRet = GT_SetStopDec(Card(), Axis(), dSmooth, dAbrupt)) return nRet;
    UpdateControlRecord([&](ControlAxisData& control) {
        control.StopDeceleration = dDec;
        control.StopDecelerationSD = dKill;
    });
    return 0;
}

// Any stop request, even a refused one, leaves the axis not homed: absolute moves wait for a
// homing run again.
int GTSAxis::Stop(int mode) {
    InterruptWait();
    if (int nRet = GuardCard()) return nRet;
    int nRet = ErrGeneric;
    if (mode == 0 || mode == 1) nRet = WithRetry([&] { return GT_Stop(Card(), Mask(), mode); });
    SetStatusFlag(&AxisStatus::Homed, false);
    return nRet;
}

// ---- Profile of the following moves, kept by the card ------------------------------------------

int GTSAxis::WriteTrapAccDec(double dAcc, double dDec) {
    double dCardAcc = 0.0;
    double dCardDec = 0.0;
    if (int nRet = ScaledPulses(dAcc, kAccToCard, dCardAcc)) return nRet;
    if (int nRet = ScaledPulses(dDec, kAccToCard, dCardDec)) return nRet;
    TrapProfile profile{};
    if (int nRet = WithRetry([&] { return GT_GetTrapPrm(Card(), Axis(), &profile); })) return nRet;
    profile.acc = std::max(dCardAcc, kMinCardAcc);
    profile.dec = std::max(dCardDec, kMinCardAcc);
    return WithRetry([&] { return GT_SetTrapPrm(Card(), Axis(), &profile); });
}

int GTSAxis::SetTargetAccDec(double acc, double dec) {
    if (int nRet = GuardProfile({acc, dec})) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    const double dMax = pControl->MaximumAcceleration;
    const auto clampToMax = [dMax](double dValue) { return std::max(std::min(dValue, dMax), 0.0); };
    return WriteTrapAccDec(clampToMax(acc), clampToMax(dec));
}

int GTSAxis::SetTargetAccDecR(double accRatio, double decRatio) {
    if (int nRet = GuardProfile({accRatio, decRatio})) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    const double dMax = pControl->MaximumAcceleration;
    return WriteTrapAccDec(std::clamp(accRatio, 0.0, 1.0) * dMax, std::clamp(decRatio, 0.0, 1.0) * dMax);
}

int GTSAxis::SetTargetJerk(double jerk) {
    if (int nRet = GuardProfile({jerk})) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    TrapProfile profile{};
    if (int nRet = WithRetry([&] { return GT_GetTrapPrm(Card(), Axis(), &profile); })) return nRet;
    profile.smoothTime = SmoothTime(std::min(jerk, pControl->MaximumJerk));
    return WithRetry([&] { return GT_SetTrapPrm(Card(), Axis(), &profile); });
}

// The ratio form of SetTargetJerk, as the other ratio setters are of theirs.
int GTSAxis::SetTargetJerkR(double ratio) {
    if (int nRet = GuardCard()) return nRet;
    if (int nRet = GuardMoveMode(true)) return nRet;
    if (int nRet = GuardRecordKind()) return nRet;
    if (int nRet = RequireFinite({ratio})) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    return SetTargetJerk(std::clamp(ratio, 0.0, 1.0) * pControl->MaximumJerk);
}

int GTSAxis::SetTargetVel(double vel) {
    if (int nRet = GuardCard()) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    double dCardVel = 0.0;
    if (int nRet = ScaledPulses(vel, kVelToCard, dCardVel)) return nRet;
    return GT_SetVel(Card(), Axis(), dCardVel);
}

// ---- Point-to-point moves -----------------------------------------------------------------------

// The check position is not used: every form waits on IsArrival.
int GTSAxis::RunAbsMove(const MoveRequest& request) {
    const double dPos = request.dValue;
    const double dTimeoutMs = request.dTimeoutMs;
    const std::optional<double>& ratio = request.ratio;
    if (int nRet = GuardCard()) return nRet;
    if (int nRet = CheckTimeout(dTimeoutMs)) return nRet;
    WaitScope wait(*this, dTimeoutMs > 0.0);
    if (int nRet = CheckAbsMove(dPos, kLimitRules)) return nRet;
    if (ratio) {
        if (int nRet = RequireFinite({*ratio})) return nRet;
    }
    // MoveAbs converts without the origin; MoveAbsR sends its argument as card counts.
    int nPulses = 0;
    if (int nRet = ratio ? CountsFromProduct(dPos, nPulses) : CheckedToPulse(dPos, false, nPulses))
        return nRet;
    SetTargetValue(&TargetProfile::TargetPos, ratio ? FromPulse(nPulses, false) : dPos);

    if (ratio) {
        if (int nRet = GuardRatioMove()) return nRet;
    }
    if (WithRetry([&] { return ClearFault(); }) != 0) return ErrGeneric;
    if (ratio) {
        if (int nRet = ApplyRatioProfile(std::clamp(*ratio, kMinMoveRatio, 1.0))) return nRet;
    }
    double dPrfPos = 0.0;
    if (GetPrfPos(dPrfPos) != 0) return ErrGeneric;  // the card must answer before a target goes out
    const auto pulses = [&] { return ratio ? nPulses : ToPulse(dPos, false); };
    if (WithRetry([&] { return GT_SetPos(Card(), Axis(), pulses()); }) != 0) return ErrGeneric;
    if (int nRet = WithRetry([&] { return GT_Update(Card(), Mask()); })) return nRet;
    // At the time-out the motion runs on: the caller decides whether to stop it.
    return WaitArrival(dTimeoutMs, OnTimeout::KeepMoving);
}

int GTSAxis::RunRelMove(const MoveRequest& request) {
    const double dDist = request.dValue;
    const double dTimeoutMs = request.dTimeoutMs;
    const std::optional<double>& ratio = request.ratio;
    if (int nRet = GuardCard()) return nRet;
    if (int nRet = CheckTimeout(dTimeoutMs)) return nRet;
    // Before PrepareRelMove reads the encoder, as the time-out: a refused ratio reaches no card.
    if (ratio) {
        if (int nRet = RequireFinite({*ratio})) return nRet;
    }
    WaitScope wait(*this, dTimeoutMs > 0.0);
    double dStart = 0.0;
    double dTarget = 0.0;
    if (int nRet = PrepareRelMove(dDist, RelMoveRules().Limits(kLimitRules), dStart, dTarget)) return nRet;
    // The encoder position is read without the origin, so the target goes out without it too.
    int nPulses = 0;
    if (int nRet = CheckedToPulse(dTarget, false, nPulses)) return nRet;
    SetTargetValue(&TargetProfile::TargetPos, dTarget);

    if (ratio) {
        if (int nRet = GuardRatioMove()) return nRet;
    }
    if (int nRet = ClearFault()) return nRet;
    if (ratio) {
        if (int nRet = ApplyRatioProfile(std::clamp(*ratio, kMinMoveRatio, 1.0))) return nRet;
    }
    double dPrfPos = 0.0;
    if (int nRet = GetPrfPos(dPrfPos)) return nRet;
    if (int nRet = WithRetry([&] { return GT_SetPos(Card(), Axis(), ToPulse(dTarget, false)); })) return nRet;
    if (int nRet = WithRetry([&] { return GT_Update(Card(), Mask()); })) return nRet;
    SetStatusFlag(&AxisStatus::Moving, true);
    return WaitArrival(dTimeoutMs, OnTimeout::KeepMoving);
}

// ---- Jog and velocity change --------------------------------------------------------------------

// A jog is a trapezoid move to a far target: a homed axis runs to its software limit, an axis
// that is not homed by a fifth of the travel range at four fifths of the speed.
int GTSAxis::StartJog(double dVel) {
    if (int nRet = WithRetry([&] { return GT_ClrSts(Card(), Axis(), 1); })) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    const bool bPositive = dVel > 0.0;
    double dTargetPos = 0.0;
    double dJogVel = std::fabs(dVel);
    if (IsHomed()) {
        dTargetPos = bPositive ? pControl->PosCmdLimit : pControl->NegCmdLimit;
    } else {
        double dRaw = 0.0;
        if (int nRet = GT_GetEncPos(Card(), Axis(), &dRaw, 1, nullptr)) return nRet;
        const double dStep = 0.2 * (pControl->PosCmdLimit - pControl->NegCmdLimit);
        dTargetPos = FromPulse(dRaw, true) + (bPositive ? dStep : -dStep);
        dJogVel *= 0.8;
    }
    int nTarget = 0;
    if (int nRet = CheckedToPulse(dTargetPos, true, nTarget)) return nRet;
    double dCardVel = 0.0;
    if (int nRet = ScaledPulses(dJogVel, kVelToCard, dCardVel)) return nRet;
    if (int nRet = GT_SetVel(Card(), Axis(), dCardVel)) return nRet;
    SetTargetValue(&TargetProfile::TargetPos, FromPulse(nTarget, true));
    if (int nRet = GT_SetPos(Card(), Axis(), nTarget)) return nRet;
    if (int nRet = GT_Update(Card(), Mask())) return nRet;
    SetStatusFlag(&AxisStatus::Homed, false);
    return 0;
}

int GTSAxis::Jog(double vel) {
    if (int nRet = GuardCard()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    if (int nRet = GuardMoveMode(true)) return nRet;
    if (int nRet = GuardSoftLimitCheckOn()) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    if (int nRet = RequireFinite({vel})) return nRet;
    const double dMax = pControl->MaximumVelocity;
    if (vel > dMax) {
        vel = dMax;
    } else if (vel < -dMax) {
        vel = -dMax;
    }
    return StartJog(vel);
}

int GTSAxis::JogR(double ratio) {
    if (int nRet = GuardCard()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    if (int nRet = GuardMoveMode(true)) return nRet;
    if (int nRet = GuardSoftLimitCheckOn()) return nRet;
    if (int nRet = RequireFinite({ratio})) return nRet;
    double dVel = 0.0;
    if (int nRet = RatioOfMax(std::clamp(ratio, -1.0, 1.0), &ControlAxisData::MaximumVelocity, dVel))
        return nRet;
    return StartJog(dVel);
}

int GTSAxis::ApplyVelocity(double dVel) {
    double dCardVel = 0.0;
    if (int nRet = ScaledPulses(dVel, kVelToCard, dCardVel)) return nRet;
    dCardVel = std::max(dCardVel, kMinCardVel);
    if (int nRet = WithRetry([&] { return GT_SetVel(Card(), Axis(), dCardVel); })) return nRet;
    // GT_Update re-plans a running move; on a standing axis it would start the last target again.
    bool bMoving = false;
    if (int nRet = ReadMoving(bMoving)) return nRet;
    if (!bMoving) return 0;
    return WithRetry([&] { return GT_Update(Card(), Mask()); });
}

int GTSAxis::ChangeVel(double vel) {
    if (int nRet = GuardCard()) return nRet;
    if (int nRet = GuardMoveMode(true)) return nRet;
    if (int nRet = GuardRecordKind()) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    if (int nRet = RequireFinite({vel})) return nRet;
    return ApplyVelocity(std::max(std::min(vel, pControl->MaximumVelocity), 0.0));
}

int GTSAxis::ChangeVelR(double ratio) {
    if (int nRet = GuardCard()) return nRet;
    if (int nRet = GuardMoveMode(true)) return nRet;
    if (int nRet = GuardRecordKind()) return nRet;
    if (int nRet = RequireFinite({ratio})) return nRet;
    double dVel = 0.0;
    if (int nRet = RatioOfMax(std::clamp(ratio, 0.0, 1.0), &ControlAxisData::MaximumVelocity, dVel))
        return nRet;
    return ApplyVelocity(dVel);
}

// ---- Homing -------------------------------------------------------------------------------------

int GTSAxis::GoHome(double timeoutMs) {
    if (int nRet = GuardCard()) return nRet;
    if (int nRet = CheckTimeout(timeoutMs)) return nRet;
    if (int nRet = GuardSoftLimitCheckOn()) return nRet;  // refused: nothing changes
    WaitScope wait(*this);
    HomingRun run(*this, HomingRun::Opening::Running, HomingRun::HomedFlag::Untouched);
    return run.End(RunGoHome(timeoutMs > 0.0 ? timeoutMs : kHomeBoundMs));
}

int GTSAxis::RunGoHome(double dBoundMs) {
    if (int nRet = Stop(0)) return nRet;  // also clears Homed
    if (int nRet = PauseInWait(kHomeStopPauseMs)) return nRet;
    if (int nRet = ClearFault()) return nRet;
    // A stepper homes with softer motion; a refusal (still moving, say) leaves the profile.
    ControlAxisData* pStepper =
        Record()->AxisType == orv::config::kAxisTypeStepper ? ControlRecord() : nullptr;
    if (pStepper != nullptr) {
        SetTargetJerk(0.8 * pStepper->MaximumJerk);
        SetTargetAccDec(0.5 * pStepper->MaximumAcceleration, 0.5 * pStepper->MaximumAcceleration);
    }
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    int nRet = 0;
    switch (pControl->HomingProcId) {
        case 1:
            return RunHomeProc1(dBoundMs);
        case 2:
            nRet = HomeProc2();
            break;
        case 4:
            nRet = HomeProc4();
            break;
        case 5:
            nRet = RunHomeProc5();
            break;
        default:
            break;
    }
    // Only procedure 1 homes: any other id leaves the axis not homed, which is no success.
    return nRet != 0 ? nRet : ErrHomingProc;
}

int GTSAxis::HomeProc1() {
    if (int nRet = GuardCard()) return nRet;
    WaitScope wait(*this);
    HomingRun run(*this, HomingRun::Opening::Running, HomingRun::HomedFlag::Untouched);
    return run.End(RunHomeProc1(kHomeBoundMs));
}

int GTSAxis::SetHomeRequest(int16_t nLevel) {
    // The request bit shares the output word with the card's output points: their writes hold
    // the same port lock.
    const int16_t nCard = Card();
    std::lock_guard<std::mutex> port(orv::IOPortLock(orv::GtsOutputWordKey(nCard)));
    return GT_SetDoBit(nCard, GTS_DO_GENERAL, kHomeRequestOutput, nLevel);
}

bool GTSAxis::HomeDoneSeen() {
    int32_t nWord = 0;
    GT_GetDi(Card(), GTS_DI_GENERAL, &nWord);  // a failed read leaves 0: not done
    return (static_cast<uint32_t>(nWord) & kHomeDoneMask) != 0;
}

// The search belongs to a device outside the card: the axis raises the request output (idle at
// 1) and drops it for the search, then waits for the done input, within dBoundMs from the start
// of that wait. At the bound, or when a Stop or ServoOff from another thread ends the wait, the
// request returns to its idle level and the run ends with 15.
int GTSAxis::RunHomeProc1(double dBoundMs) {
    const int nType = Record()->AxisType;
    // 3 is no record kind: refused with the forcer, as the axis word guards refuse it.
    if (nType == orv::config::kAxisTypeForcer || nType == 3) return ErrGeneric;
    ServoOn();
    if (int nRet = PauseInWait(kHomeServoPauseMs)) return nRet;
    SetSoftLimitEnable(true, true);
    HomeDoneSeen();  // the input word is read once before the request; its value does not count

    SetHomeRequest(1);
    int nRet = PauseInWait(kHomeRequestPulseMs);
    if (nRet == 0) {
        SetHomeRequest(0);  // the falling edge starts the search
        nRet = PauseInWait(kHomeRequestSettleMs);
    }
    const int64_t nWaitStartMs = orv::clock().nowMs();
    const auto boundReached = [&] {
        return static_cast<double>(orv::clock().nowMs() - nWaitStartMs) >= dBoundMs;
    };
    while (nRet == 0) {
        if ((nRet = PauseInWait(kHomePollMs)) != 0) break;
        if (HomeDoneSeen()) break;
        if (boundReached()) nRet = ErrTimeout;
    }
    SetHomeRequest(1);
    if (nRet != 0) return nRet;
    if (int nPause = PauseInWait(kHomeRequestPulseMs)) return nPause;

    ClearFault();
    ZeroPos();
    if (ControlAxisData* pControl = ControlRecord()) SetTargetVel(kHomedVelRatio * pControl->MaximumVelocity);
    int nOrigin = 0;  // the user origin, pulse -InitialPosition
    if (int nRet = CheckedToPulse(0.0, true, nOrigin)) return nRet;
    if (int nStatus = GT_SetPos(Card(), Axis(), nOrigin)) return nStatus;
    if (int nStatus = GT_Update(Card(), Mask())) return nStatus;
    // The card refuses to zero a moving axis: wait, within the same bound, for the offset move.
    for (;;) {
        bool bMoving = true;  // a failed read counts as still moving
        ReadMoving(bMoving);
        if (!bMoving) break;
        if (int nPause = PauseInWait(kHomePollMs)) return nPause;
        if (boundReached()) return ErrTimeout;
    }
    if (int nStatus = ZeroPos()) return nStatus;
    SetStatusFlag(&AxisStatus::Homed, true);
    return 0;
}

int GTSAxis::HomeProc5() {
    if (int nRet = GuardCard()) return nRet;
    WaitScope wait(*this);
    HomingRun run(*this, HomingRun::Opening::Running, HomingRun::HomedFlag::Untouched);
    return run.Fail(RunHomeProc5());  // no search: the run fails, with 0 when the preparation went through
}

// Prepares the axis and opens the card's soft limits; it contains no search, so the run fails.
int GTSAxis::RunHomeProc5() {
    if (int nRet = ClearFault()) return nRet;
    if (int nRet = ServoOn()) return nRet;
    if (int nRet = ClearFault()) return nRet;
    if (int nRet = ZeroPos()) return nRet;
    SetSoftLimitEnable(false, false);
    return PauseInWait(kHomeStopPauseMs);
}

// ---- Status kept in the object ------------------------------------------------------------------

// The drive's state, not the start-up flag Ready.
bool GTSAxis::IsReady() {
    return StatusFlag(&AxisStatus::ServoOn);
}

int GTSAxis::GetTorque(double& /*torque*/) {
    return 0;
}

int GTSAxis::GetTargetPos(double& pos) {
    if (int nRet = GuardRecordKind()) return nRet;
    pos = TargetValue(&TargetProfile::TargetPos);
    return 0;
}

// ---- Values read from the card ------------------------------------------------------------------

auto GTSAxis::CardCall(CardRead fnRead) const {
    return [this, fnRead](double* pValue) { return fnRead(Card(), Axis(), pValue, 1, nullptr); };
}

int GTSAxis::ReadRaw(CardRead fnRead, double& dRaw) {
    return ReadRawWith(RetryRule(), CardCall(fnRead), dRaw);
}

int GTSAxis::ReadMoving(bool& bMoving) {
    uint32_t nStatus = 0;
    if (int nRet = WithRetry([&] { return GT_GetSts(Card(), Axis(), &nStatus, 1, nullptr); })) return nRet;
    bMoving = (nStatus & GTS_STS_MOVING) != 0;
    return 0;
}

bool GTSAxis::IsMoving() {
    if (GuardCard() != 0) return false;
    bool bMoving = false;  // stays false when the card does not answer
    ReadMoving(bMoving);
    SetStatusFlag(&AxisStatus::Moving, bMoving);
    return bMoving;
}

// Without a reading there is no arrival: a failed read never reports the axis in place.
bool GTSAxis::IsArrival() {
    double dEnc = 0.0;
    double dTarget = 0.0;
    double dTolerance = 0.0;
    double dSettlingTime = 0.0;
    if (GetEncPos(dEnc) != 0 || GetTargetPos(dTarget) != 0 || GetTolerance(dTolerance, dSettlingTime) != 0)
        return false;
    return dTarget - dTolerance < dEnc && dEnc < dTarget + dTolerance;
}

int GTSAxis::ReadUnits(CardRead fnRead, bool bWithOrigin, double dScale, double& dOut) {
    if (int nRet = GuardCard()) return nRet;
    if (int nRet = GuardRecordKind()) return nRet;
    return ReadInUnits(RetryRule(), CardCall(fnRead), UnitsForm::AsConverted, bWithOrigin, dScale, dOut);
}

int GTSAxis::GetPrfPos(double& pos) {
    return ReadUnits(GT_GetPrfPos, true, 1.0, pos);
}

int GTSAxis::GetPrfVel(double& vel) {
    return ReadUnits(GT_GetPrfVel, false, kVelFromCard, vel);
}

int GTSAxis::GetPrfAcc(double& acc) {
    return ReadUnits(GT_GetPrfAcc, false, kAccFromCard, acc);
}

// Without the origin, as the moves send their targets.
int GTSAxis::GetEncPos(double& pos) {
    return ReadUnits(GT_GetEncPos, false, 1.0, pos);
}

int GTSAxis::GetEncVel(double& vel) {
    return ReadUnits(GT_GetAxisEncVel, false, kVelFromCard, vel);
}

int GTSAxis::GetEncAcc(double& acc) {
    return ReadUnits(GT_GetAxisEncAcc, false, kAccFromCard, acc);
}

// Feedback minus command, both raw: GetPrfPos carries the origin and GetEncPos does not.
int GTSAxis::GetFollowErr(double& err) {
    if (int nRet = GuardCard()) return nRet;
    if (int nRet = GuardRecordKind()) return nRet;
    int nRepeats = kFollowErrRepeats;
    double dPrf = 0.0;
    int nRet = ReadRaw(GT_GetPrfPos, dPrf);
    for (; nRet != 0 && nRepeats > 0; --nRepeats) nRet = ReadRaw(GT_GetPrfPos, dPrf);
    if (nRet != 0) return nRet;
    double dEnc = 0.0;
    nRet = ReadRaw(GT_GetEncPos, dEnc);
    for (; nRet != 0 && nRepeats > 0; --nRepeats) nRet = ReadRaw(GT_GetEncPos, dEnc);
    if (nRet != 0) return nRet;
    err = FromPulse(dEnc - dPrf, false);
    return 0;
}
