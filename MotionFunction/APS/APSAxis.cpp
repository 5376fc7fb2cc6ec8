#include "MotionFunction/APS/APSAxis.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "DB/ConfigConstants.h"
#include "MotionFunction/APS/APSTrace.h"
#include "MotionFunction/CallRetry.h"
#include "MotionFunction/LogLine.h"
#include "platform/aps/aps.h"
#include "platform/clock/Clock.h"

namespace {

using orv::RetryRule;
using orv::WithRetry;

// The source name of this file's log lines.
constexpr const char* kLogSource = "MotionFunction/APSAxis";
constexpr int kLogLevel = 3;

constexpr int64_t kServoOffPauseMs = 10;

// The card reads velocities in counts per ms; the axis speaks per second.
constexpr double kVelFromCard = 1000.0;
constexpr double kAccFromCard = 1e6;
// A velocity change goes to the card as a thousandth of the count a target velocity sends.
constexpr double kChangeVelScale = 0.001;

constexpr int32_t kPtpOption = APS_OPT_PROFILE;
constexpr int32_t kDriveOnBit = APS_MIO_SVON;
constexpr int32_t kForceStopTimeMs = 100;
constexpr uint8_t kControlModeUnread = 231;  // anything but torque control: a read that wrote nothing

// The quick-stop deceleration of the CiA 402 drive profile, written to the one axis that needs it.
constexpr const char* kEjectorName = "Ejector_Z";
constexpr unsigned short kQuickStopDecIndex = 0x6085;
constexpr int32_t kEjectorQuickStopDec = 7000000;
constexpr int kEjectorSdoBits = 32;
constexpr int kEjectorSdoTimeoutMs = 3000;
constexpr int32_t kSdoModule = 20;

}  // namespace

#define APS_AXIS_LOG(...) ::orv::WriteLogLine(kLogLevel, kLogSource, __LINE__, 0, __VA_ARGS__)

APSAxis::~APSAxis() {
    ShutdownAxis();
}

// ---- Helpers ------------------------------------------------------------------------------------

auto APSAxis::CardCall(CardRead fnRead) const {
    return [this, fnRead](double* pValue) { return fnRead(Axis(), pValue); };
}

int APSAxis::ReadRaw(CardRead fnRead, double& dRaw) {
    if (int nRet = GuardBound()) return nRet;
    return ReadRawWith(RetryRule(), CardCall(fnRead), dRaw);
}

int APSAxis::ReadUnits(CardRead fnRead, bool bWithOrigin, double dScale, double& dOut) {
    if (int nRet = GuardBound()) return nRet;
    return ReadInUnits(RetryRule(), CardCall(fnRead), UnitsForm::Checked, bWithOrigin, dScale, dOut);
}

int APSAxis::ReadAcceleration(CardRead fnRead, double& dAcc) {
    if (int nRet = GuardRecordKind()) return nRet;
    double dFirst = 0.0, dSecond = 0.0;
    if (int nRet = ReadRaw(fnRead, dFirst)) return nRet;
    const int64_t nFirstUs = orv::clock().nowUs();
    if (int nRet = ReadRaw(fnRead, dSecond)) return nRet;
    const int64_t nSecondUs = orv::clock().nowUs();
    // Timed in microseconds: two back-to-back reads mostly fall within one millisecond.
    const int64_t nElapsedUs = nSecondUs - nFirstUs;
    const double dCountsPerMs2 =
        nElapsedUs > 0 ? (dSecond - dFirst) / (static_cast<double>(nElapsedUs) / 1000.0) : 0.0;
    double dUnits = 0.0;
    if (int nRet = CheckedFromPulse(dCountsPerMs2, false, dUnits)) return nRet;
    dAcc = dUnits * kAccFromCard;
    return 0;
}

int APSAxis::WriteProfileParam(int32_t nParam, double dValue) {
    double dCounts = 0.0;
    if (int nRet = ToCardCounts(dValue, false, dCounts)) return nRet;
    return APS_set_axis_param_f(Axis(), nParam, dCounts);
}

int APSAxis::ToCardCounts(double dValue, bool bWithOrigin, double& dCounts) const {
    return CheckedToCounts(dValue, bWithOrigin, CountForm::Whole, dCounts);
}

int32_t APSAxis::IoStatus() const {
    return APS_motion_io_status(m_nAxisNo);
}

// ---- Identity and record ------------------------------------------------------------------------

int APSAxis::GetAxisNo() {
    return m_nAxisNo;
}

int APSAxis::SetAxisData(AxisData* record) {
    if (record == nullptr) return ErrGeneric;
    if (int nRet = GuardBound()) return nRet;
    if (record->AxisType != Record()->AxisType) return ErrAxisType;
    return BindRecord(record);
}

// ---- Start-up -----------------------------------------------------------------------------------

int APSAxis::Init(AxisData* record, void* /*handle*/) {
    if (record == nullptr) return ErrGeneric;
    // Every position would be 0 counts and every read-back infinite.
    if (!std::isfinite(record->PosScaleFactor) || record->PosScaleFactor == 0.0) return ErrGeneric;
    BindRecord(record);
    m_nAxisNo = record->AxisIndexInCard;
    const bool bForcer = record->AxisType == orv::config::kAxisTypeForcer;
    if (bForcer) {
        StoreMoveMode(7);
        SetMoveMode(7);
    } else {
        StoreMoveMode(0);
    }
    qCDebug(lcOrvixAps) << record->Name.c_str();

    SetSoftLimitCheck(false);
    qCDebug(lcOrvixAps) << "Soft Disable Success";
    if (IsServoOn()) {
        if (int nRet = ServoOff()) {
            qCDebug(lcOrvixAps) << "Axis Off  Not Success" << nRet;
            return nRet;
        }
    }
    qCDebug(lcOrvixAps) << "Axis Off Success";
    SetStatusFlag(&AxisStatus::ServoOn, false);
    orv::clock().sleepMs(kServoOffPauseMs);

    if (!bForcer) {
        ControlAxisData* pControl = nullptr;
        if (int nRet = RequireControl(pControl)) return nRet;
        SetTargetValue(&TargetProfile::TargetJerk, pControl->MaximumJerk);
        if (int nRet = WriteProfileParam(APS_PRM_JERK, pControl->MaximumJerk)) {
            qCDebug(lcOrvixAps) << "Axis Jerk SET  Not Success" << nRet;
            return nRet;
        }
        qCDebug(lcOrvixAps) << "Axis Jerk SET  Success" << 0;
        SetTargetValue(&TargetProfile::TargetAcc, pControl->MaximumAcceleration);
        if (int nRet = WriteProfileParam(APS_PRM_ACC, pControl->MaximumAcceleration)) {
            qCDebug(lcOrvixAps) << "Axis ACC SET  Not Success" << nRet;
            return nRet;
        }
        SetTargetValue(&TargetProfile::TargetDec, pControl->StopDeceleration);
        if (int nRet = WriteProfileParam(APS_PRM_DEC, pControl->StopDeceleration)) {
            qCDebug(lcOrvixAps) << "Axis Dec SET  Not Success" << nRet;
            return nRet;
        }
        qCDebug(lcOrvixAps) << "Axis Dec SET  Success" << 0;
        if (int nRet = WriteProfileParam(APS_PRM_STOP_DEC, pControl->StopDecelerationSD)) {
            qCDebug(lcOrvixAps) << record->Name.c_str() << "Axis SD Dec SET  Not Success" << nRet;
            return nRet;
        }

        if (record->Name == kEjectorName) {
            qCDebug(lcOrvixAps) << "Enter 23";
            int32_t nQuickStopDec = kEjectorQuickStopDec;
            const int nRet =
                SetSDO(kQuickStopDecIndex, 0, &nQuickStopDec, kEjectorSdoBits, kEjectorSdoTimeoutMs);
            // The drive keeps its own quick stop when the write fails: start-up goes on.
            if (nRet != 0) {
                APS_AXIS_LOG("Fail to Set the SDO:%d", nRet);
            } else {
                APS_AXIS_LOG("Successfully Set the SDO:%d", nRet);
            }
        }

        SetTargetValue(&TargetProfile::TargetVel, pControl->MaximumVelocity);
        qCDebug(lcOrvixAps) << "The Axis Init Vel:" << QString::number(pControl->MaximumVelocity, 'g', 6);
        if (int nRet = WriteProfileParam(APS_PRM_VEL, pControl->MaximumVelocity)) {
            qCDebug(lcOrvixAps) << "Axis VelDec SET  Not Success" << nRet;
            return nRet;
        }
        qCDebug(lcOrvixAps) << "Axis Vel SET  Success" << 0;
    } else {
        if (int nRet = APS_set_axis_param(Axis(), APS_PRM_TORQUE_STOP_TIME, kForceStopTimeMs)) {
            qCDebug(lcOrvixAps) << "Force Axis stop time SET Not Success";
            return nRet;
        }
        qCDebug(lcOrvixAps) << "Force Axis stop time SET Success";
        if (int nRet = APS_set_axis_param(Axis(), APS_PRM_TORQUE_INIT, 0)) {
            qCDebug(lcOrvixAps) << "Force Axis Init Torque SET Not Success";
            return nRet;
        }
        qCDebug(lcOrvixAps) << "Force Axis Init Torque SET Success";
    }

    SetSoftLimitCheck(true);
    qCDebug(lcOrvixAps) << "Soft Enabled Success";
    return 0;
}

// ---- Drive and faults ---------------------------------------------------------------------------

int APSAxis::ServoOn() {
    if (int nRet = GuardBound()) return nRet;
    if ((IoStatus() & kDriveOnBit) == 0) {
        if (int nRet = APS_set_servo_on(Axis(), 1)) {
            SetStatusFlag(&AxisStatus::ServoOn, false);
            SetSoftLimitCheck(false);
            return nRet;
        }
    }
    SetStatusFlag(&AxisStatus::ServoOn, true);
    SetSoftLimitCheck(true);
    return 0;
}

int APSAxis::ServoOff() {
    InterruptWait();
    if (int nRet = GuardBound()) return nRet;
    if ((IoStatus() & kDriveOnBit) != 0) {
        if (int nRet = APS_set_servo_on(Axis(), 0)) return nRet;
    }
    SetStatusFlag(&AxisStatus::ServoOn, false);
    SetSoftLimitCheck(false);
    return 0;
}

int APSAxis::ClearFault() {
    if (int nRet = GuardBound()) return nRet;
    if (IsMoving()) return ErrMoving;
    if (int nRet = APS_reset_field_bus_alarm(Axis())) return nRet;
    ClearFaultFlags();
    return 0;
}

// The card's limit inputs always act: both enables report on, whatever is asked.
int APSAxis::SetHardLimitEnable(bool /*neg*/, bool /*pos*/) {
    if (int nRet = GuardBound()) return nRet;
    UpdateStatus([](AxisStatus& status) { status.PosHardLimitEnable = status.NegHardLimitEnable = true; });
    return 0;
}

int APSAxis::Stop(int mode) {
    InterruptWait();
    if (int nRet = GuardBound()) return nRet;
    if (mode == 0) {
        if (int nRet = APS_stop_move(Axis())) return nRet;
        UpdateStatus([](AxisStatus& status) {
            status.Halted = true;
            status.EmgStopped = false;
        });
        return 0;
    }
    if (int nRet = APS_emg_stop(Axis())) return nRet;
    UpdateStatus([](AxisStatus& status) {
        status.EmgStopped = true;
        status.Halted = false;
    });
    return 0;
}

// ---- Positions ----------------------------------------------------------------------------------

int APSAxis::SetPrfPos(double pos) {
    if (int nRet = GuardRecordKind()) return nRet;
    double dCounts = 0.0;
    if (int nRet = CheckedToCounts(pos, true, CountForm::Whole, dCounts)) return nRet;
    return APS_set_command_f(Axis(), dCounts);
}

int APSAxis::SetEncPos(double pos) {
    if (int nRet = GuardRecordKind()) return nRet;
    double dCounts = 0.0;
    if (int nRet = CheckedToCounts(pos, true, CountForm::Whole, dCounts)) return nRet;
    return APS_set_position_f(Axis(), dCounts);
}

int APSAxis::SetPos(double pos) {
    double dCounts = 0.0;
    if (int nRet = CheckedToCounts(pos, true, CountForm::Whole, dCounts)) return nRet;
    if (int nRet = APS_set_command_f(Axis(), dCounts)) return nRet;
    return APS_set_position_f(Axis(), dCounts);
}

// ---- Field bus ----------------------------------------------------------------------------------

int APSAxis::SetSDO(unsigned short index, unsigned short subIndex, void* data, int length, int timeoutMs) {
    if (int nRet = GuardBound()) return nRet;
    // The library reads `length` bits from data: there must be something to read.
    if (data == nullptr || length < 1) return ErrGeneric;
    return APS_set_field_bus_sdo(Board(), 0, kSdoModule, index, subIndex, data, length, timeoutMs, 0);
}

int APSAxis::SetPDO(unsigned short index, unsigned short subIndex, unsigned int value) {
    if (int nRet = GuardBound()) return nRet;
    return APS_set_field_bus_pdo(Board(), 0, index, subIndex, value);
}

// ---- Maxima, stop deceleration, move mode -------------------------------------------------------

int APSAxis::GetMaxVel(double& vel) {
    return ReadMaximum(&ControlAxisData::MaximumVelocity, ErrAxisTypeMaxima, vel);
}

int APSAxis::WriteStopDec(double dDec) {
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    int nCounts = 0;
    if (int nRet = CheckedToPulse(dDec, false, nCounts)) return nRet;
    if (int nRet = APS_set_axis_param(Axis(), APS_PRM_STOP_DEC, nCounts)) return nRet;
    UpdateControlRecord([&](ControlAxisData& control) { control.StopDeceleration = dDec; });
    return 0;
}

int APSAxis::SetStopDec(double dec, double /*killDec*/) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    return WriteStopDec(dec);
}

int APSAxis::SetStopDecR(double ratio, double /*killRatio*/) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    double dDec = 0.0;
    if (int nRet = RatioOfMax(ratio, &ControlAxisData::MaximumAcceleration, dDec)) return nRet;
    return WriteStopDec(dDec);
}

int APSAxis::SetMoveMode(int mode) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = StoreMoveMode(mode)) return nRet;
    if (mode != 7) return 0;
    if (int nRet = APS_set_command_control_mode(Axis(), 1)) return nRet;
    uint8_t nMode = kControlModeUnread;
    // A failed read says nothing about the mode, whatever it left in the byte.
    if (APS_get_command_control_mode(Axis(), &nMode) != 0 || nMode != 1) return ErrMoveMode;
    return 0;
}

// ---- Target profile -----------------------------------------------------------------------------

int APSAxis::WriteAccDec(double dAcc, double dDec, bool bTrace) {
    // Both converted before the first write: a refused deceleration sends no acceleration.
    double dAccCounts = 0.0, dDecCounts = 0.0;
    if (int nRet = ToCardCounts(dAcc, false, dAccCounts)) return nRet;
    if (int nRet = ToCardCounts(dDec, false, dDecCounts)) return nRet;
    if (bTrace) qCDebug(lcOrvixAps) << "Begin to Set Acc";
    if (int nRet = APS_set_axis_param_f(Axis(), APS_PRM_ACC, dAccCounts)) return nRet;
    SetTargetValue(&TargetProfile::TargetAcc, dAcc);
    if (bTrace) qCDebug(lcOrvixAps) << "Begin to Set Dec";
    if (int nRet = APS_set_axis_param_f(Axis(), APS_PRM_DEC, dDecCounts)) return nRet;
    SetTargetValue(&TargetProfile::TargetDec, dDec);
    return 0;
}

int APSAxis::WriteJerk(double dJerk, bool bTrace) {
    if (bTrace) qCDebug(lcOrvixAps) << "Begin to Set Jerk";
    if (int nRet = WriteProfileParam(APS_PRM_JERK, dJerk)) return nRet;
    SetTargetValue(&TargetProfile::TargetJerk, dJerk);
    return 0;
}

int APSAxis::WriteVel(double dVel, bool bTrace) {
    if (bTrace) qCDebug(lcOrvixAps) << "Begin to Set Velocity";
    if (int nRet = WriteProfileParam(APS_PRM_VEL, dVel)) return nRet;
    SetTargetValue(&TargetProfile::TargetVel, dVel);
    return 0;
}

int APSAxis::SetTargetAccDec(double acc, double dec) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    return WriteAccDec(acc, dec, false);
}

int APSAxis::SetTargetAccDecR(double accRatio, double decRatio) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    double dAcc = 0.0, dDec = 0.0;
    if (int nRet = RatioOfMax(accRatio, &ControlAxisData::MaximumAcceleration, dAcc)) return nRet;
    if (int nRet = RatioOfMax(decRatio, &ControlAxisData::MaximumAcceleration, dDec)) return nRet;
    return WriteAccDec(dAcc, dDec, true);
}

int APSAxis::SetTargetJerk(double jerk) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    return WriteJerk(jerk, true);
}

int APSAxis::SetTargetJerkR(double ratio) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    double dJerk = 0.0;
    if (int nRet = RatioOfMax(ratio, &ControlAxisData::MaximumJerk, dJerk)) return nRet;
    return WriteJerk(dJerk, false);
}

int APSAxis::SetTargetVel(double vel) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    return WriteVel(vel, false);
}

int APSAxis::SetTargetVelR(double ratio) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    double dVel = 0.0;
    if (int nRet = RatioOfMax(ratio, &ControlAxisData::MaximumVelocity, dVel)) return nRet;
    return WriteVel(dVel, true);
}

// ---- Moves --------------------------------------------------------------------------------------

int APSAxis::RunAbsMove(const MoveRequest& request) {
    const double dPos = request.dValue;
    const double dTimeoutMs = request.dTimeoutMs;
    const std::optional<double>& checkPos = request.checkPos;
    if (request.ratio) {
        const double dRatio = *request.ratio;
        if (int nRet = GuardBound()) return nRet;
        if (int nRet = GuardHomed()) return nRet;
        // Refused before the profile changes, as the plain form refuses before the move.
        if (int nRet = CheckTimeout(dTimeoutMs)) return nRet;
        if (checkPos) {
            if (int nRet = CheckWaitWindow(*checkPos, dTimeoutMs)) return nRet;
        }
        // The move's own refusals, and the three profile values, before the first profile write: a
        // move that is refused leaves the profile as it was.
        if (int nRet = CheckAbsMove(dPos)) return nRet;
        double dCounts = 0.0;
        if (int nRet = CheckedToCounts(dPos, true, CountForm::Whole, dCounts)) return nRet;
        if (int nRet = CheckRatioProfile(dRatio)) return nRet;
        if (int nRet = ApplyRatioProfile(dRatio)) return nRet;
    }
    // The command's checks, for a ratio move again after its profile went out.
    if (int nRet = CheckTimeout(dTimeoutMs)) return nRet;
    if (int nRet = CheckAbsMove(dPos)) return nRet;
    if (checkPos) {
        if (int nRet = CheckWaitWindow(*checkPos, dTimeoutMs)) return nRet;
    }
    double dCounts = 0.0;
    if (int nRet = CheckedToCounts(dPos, true, CountForm::Whole, dCounts)) return nRet;
    // Open before the command: a Stop from another thread right after it still ends the wait.
    WaitScope scope(*this, dTimeoutMs > 0.0);
    ApsWaitRecord wait{};  // zeroed: the call does not wait
    if (int nRet = WithRetry([&] { return APS_ptp(Axis(), kPtpOption, dCounts, &wait); })) return nRet;
    MarkMoveStarted(dPos);
    if (!(dTimeoutMs > 0.0)) return 0;
    if (checkPos) return WaitCheckPosition(*checkPos, dTimeoutMs, OnTimeout::StopAxis);
    return WaitArrival(dTimeoutMs, OnTimeout::StopAxis);
}

int APSAxis::CheckRatioProfile(double dRatio) const {
    if (int nRet = RequireFinite({dRatio})) return nRet;
    // The values that SetTargetVelR(r), SetTargetAccDecR(r², r²) and SetTargetJerkR(r³) send.
    const struct {
        double dFactor;
        double ControlAxisData::*pMax;
    } values[] = {{dRatio, &ControlAxisData::MaximumVelocity},
                  {std::pow(dRatio, 2), &ControlAxisData::MaximumAcceleration},
                  {std::pow(dRatio, 3), &ControlAxisData::MaximumJerk}};
    for (const auto& value : values) {
        double dValue = 0.0, dCounts = 0.0;
        if (int nRet = RatioOfMax(value.dFactor, value.pMax, dValue)) return nRet;
        if (int nRet = ToCardCounts(dValue, false, dCounts)) return nRet;
    }
    return 0;
}

int APSAxis::RunRelMove(const MoveRequest& request) {
    const double dDist = request.dValue;
    const double dTimeoutMs = request.dTimeoutMs;
    if (int nRet = GuardBound()) return nRet;
    // Every given value before the feedback read; the absolute move checks them again.
    if (int nRet = RequireFinite({dDist, request.ratio.value_or(0.0), request.checkPos.value_or(0.0)}))
        return nRet;
    if (int nRet = CheckTimeout(dTimeoutMs)) return nRet;
    double dStart = 0.0;
    if (int nRet = GetEncPos(dStart)) return nRet;
    const double dTarget = dStart + dDist;
    MoveRequest absMove(dTarget, dTimeoutMs);
    absMove.ratio = request.ratio;
    // The window lies around the target shifted by the offset, so it travels with the start.
    if (request.checkPos) absMove.checkPos = dTarget + *request.checkPos;
    return RunAbsMove(absMove);
}

// ---- Jog, torque, gear, velocity change ---------------------------------------------------------

int APSAxis::Jog(double vel) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardJogMode()) return nRet;
    // The velocity goes over as it is given, in whole counts: the card takes an int.
    int nVel = 0;
    if (int nRet = CountsFromProduct(vel, nVel)) return nRet;
    if (int nRet = APS_set_axis_param(Axis(), APS_PRM_JOG_MODE, 0)) return nRet;
    if (int nRet = APS_set_axis_param(Axis(), APS_PRM_JOG_DIR, vel <= 0.0 ? 1 : 0)) return nRet;
    if (int nRet = APS_set_axis_param(Axis(), APS_PRM_JOG_VEL, nVel)) return nRet;
    return APS_jog_start(Axis(), 1);
}

int APSAxis::JogR(double ratio) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardJogMode()) return nRet;
    if (int nRet = GuardSoftLimitCheckOn()) return nRet;
    return AxisBase::JogR(ratio);
}

int APSAxis::TorqueMove(int torque, int value, int stopTime) {
    if (int nRet = GuardBound()) return nRet;
    // The card takes 16 bits: the low half of a larger torque could reverse the force.
    if (torque < std::numeric_limits<int16_t>::min() || torque > std::numeric_limits<int16_t>::max())
        return ErrGeneric;
    if (int nRet = APS_set_axis_param(Axis(), APS_PRM_TORQUE_STOP_TIME, stopTime)) return nRet;
    int32_t nActual = 0;
    if (int nRet = APS_get_actual_torque(Axis(), &nActual)) return nRet;
    // The torque move starts from the torque the drive holds now.
    if (int nRet = APS_set_axis_param(Axis(), APS_PRM_TORQUE_INIT, nActual)) return nRet;
    return APS_torque_move(Axis(), static_cast<int16_t>(torque), value, 1, nullptr);
}

int APSAxis::SetGearIn() {
    if (int nRet = GuardBound()) return nRet;
    if (MoveModeValue() != 3) return ErrMoveMode;
    if (int nRet = APS_start_gear(Axis(), 1)) return nRet;
    StoreMoveMode(3);
    return 0;
}

int APSAxis::SetGearRatio(int denominator, int numerator, int value) {
    if (int nRet = GuardBound()) return nRet;
    if (MoveModeValue() != 3) return ErrMoveMode;
    if (denominator == 0) return ErrGeneric;
    // In double: 1 over 2 is a half, not a slave standing still.
    const double dRatio = static_cast<double>(numerator) / static_cast<double>(denominator);
    if (int nRet = APS_set_axis_param_f(Axis(), APS_PRM_GEAR_RATIO, dRatio)) return nRet;
    return APS_set_axis_param_f(Axis(), APS_PRM_GEAR_VALUE, value);
}

int APSAxis::SetGearMaster(OrvAxis* master) {
    if (int nRet = GuardBound()) return nRet;
    if (master == nullptr) return ErrGeneric;
    // Another vendor's axis number would flag an unrelated APS axis.
    auto* pMaster = dynamic_cast<APSAxis*>(master);
    if (pMaster == nullptr) return ErrAxisType;
    // The flag goes to the master axis.
    return APS_set_axis_param(pMaster->GetAxisNo(), APS_PRM_GEAR_MASTER, 1);
}

int APSAxis::WriteVelocityChange(double dVel) {
    double dCounts = 0.0;
    if (int nRet = CheckedToCounts(dVel, false, CountForm::Whole, dCounts)) return nRet;
    return APS_set_axis_param_f(Axis(), APS_PRM_VEL, dCounts * kChangeVelScale);
}

int APSAxis::ChangeVel(double vel) {
    if (int nRet = GuardRecordKind()) return nRet;
    return WriteVelocityChange(vel);
}

// ---- Homing -------------------------------------------------------------------------------------

namespace {

constexpr int32_t kHomeModeSearch = 0;  // HomeProc2
constexpr int32_t kHomeModeIndex = 1;   // HomeProc6 to HomeProc9
constexpr int32_t kHomeModeSensor = 2;  // HomeProc4
constexpr double kHomeCurve = 0.5;

}  // namespace

int APSAxis::RunCardHoming(int32_t nMode, std::optional<int32_t> nParam24, HomePosForm ePosForm) {
    if (int nRet = GuardRecordKind()) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    HomingRun run(*this, HomingRun::Opening::NotRunning, HomingRun::HomedFlag::Untouched);
    auto startOnCard = [&]() -> int {
        // Every record value is converted before the first write: one that is refused sends none.
        double dAcc = 0.0, dVel1 = 0.0, dVel2 = 0.0, dHomeCounts = 0.0;
        if (int nRet = ToCardCounts(pControl->HomingAccel, false, dAcc)) return nRet;
        if (int nRet = ToCardCounts(pControl->HomingVel1, false, dVel1)) return nRet;
        if (int nRet = ToCardCounts(pControl->HomingVel2, false, dVel2)) return nRet;
        if (ePosForm == HomePosForm::Counts) {
            if (int nRet = ToCardCounts(pControl->HomePosition, false, dHomeCounts)) return nRet;
        } else if (ePosForm == HomePosForm::AsStored) {
            if (int nRet = RequireFinite({pControl->HomePosition})) return nRet;
        }
        // The parameters in the card's order; the first failure leaves the earlier ones written.
        if (int nRet = APS_set_axis_param(Axis(), APS_PRM_HOME_MODE, nMode)) return nRet;
        if (int nRet = APS_set_axis_param(Axis(), APS_PRM_HOME_DIR, pControl->HomingDir1)) return nRet;
        if (nParam24) {
            if (int nRet = APS_set_axis_param(Axis(), APS_PRM_HOME_EZA, *nParam24)) return nRet;
        }
        if (int nRet = APS_set_axis_param_f(Axis(), APS_PRM_HOME_CURVE, kHomeCurve)) return nRet;
        if (int nRet = APS_set_axis_param_f(Axis(), APS_PRM_HOME_ACC, dAcc)) return nRet;
        if (int nRet = APS_set_axis_param_f(Axis(), APS_PRM_HOME_VEL, dVel1)) return nRet;
        if (int nRet = APS_set_axis_param_f(Axis(), APS_PRM_HOME_VO, dVel2)) return nRet;
        if (ePosForm == HomePosForm::Counts) {
            if (int nRet = APS_set_axis_param_f(Axis(), APS_PRM_HOME_POS, dHomeCounts)) return nRet;
        } else if (ePosForm == HomePosForm::AsStored) {
            if (int nRet = APS_set_axis_param_f(Axis(), APS_PRM_HOME_POS_UNITS, pControl->HomePosition))
                return nRet;
        }
        return APS_home_move(Axis());
    };
    if (int nRet = startOnCard()) return run.Fail(nRet);
    run.MarkRunning();  // the search runs on the card: the wait of GoHome or an arrival ends it
    return 0;
}

int APSAxis::HomeProc2() {
    return RunCardHoming(kHomeModeSearch, 0, HomePosForm::Counts);
}

int APSAxis::HomeProc4() {
    return RunCardHoming(kHomeModeSensor, std::nullopt, HomePosForm::None);
}

int APSAxis::HomeProc6() {
    return RunCardHoming(kHomeModeIndex, 1, HomePosForm::Counts);
}

int APSAxis::HomeProc7() {
    return RunCardHoming(kHomeModeIndex, 1, HomePosForm::AsStored);
}

// NOLINTNEXTLINE(bugprone-virtual-near-miss) // a card procedure of its own, not a HomeProc override
int APSAxis::HomeProc8() {
    return RunCardHoming(kHomeModeIndex, 0, HomePosForm::AsStored);
}

// NOLINTNEXTLINE(bugprone-virtual-near-miss) // a card procedure of its own, not a HomeProc override
int APSAxis::HomeProc9() {
    return HomeProc8();
}

int APSAxis::HomeProc5() {
    if (int nRet = GuardBound()) return nRet;
    // The absolute move refuses an axis that is not homed.
    SetStatusFlag(&AxisStatus::Homed, true);
    const int nRet = RunHomeProc5();
    // Only the homing wait or an arrival may call the axis homed.
    SetStatusFlag(&AxisStatus::Homed, false);
    return nRet;
}

int APSAxis::RunHomeProc5() {
    if (int nRet = ServoOn()) return nRet;
    SetSoftLimitCheck(true);
    // The way to 0.0 may lie beyond a software limit: the limits are off for the move.
    if (int nRet = SetSoftLimitEnable(false, false)) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    int nSavedMode = 0;
    GetMoveMode(nSavedMode);
    SetMoveMode(0);
    SetTargetAccDec(pControl->HomingAccel, pControl->HomingDecel);
    SetTargetVel(pControl->HomingVel1);
    SetStatusFlag(&AxisStatus::Homed, true);
    const int nMove = MoveAbs(0.0, 0.0);
    SetMoveMode(nSavedMode);
    SetStatusFlag(&AxisStatus::Homed, false);
    // The limits come back on whether the move started or not.
    const int nEnable = SetSoftLimitEnable(true, true);
    return nMove != 0 ? nMove : nEnable;
}

int APSAxis::RunHomeProc(int nProcId) {
    switch (nProcId) {
        case 1:
            return HomeProc1();
        case 2:
            return HomeProc2();
        case 4:
            return HomeProc4();
        case 5:
            return HomeProc5();
        case 6:
            return HomeProc6();
        case 7:
            return HomeProc7();
        case 8:
            return HomeProc8();
        case 9:
            return HomeProc9();
        default:
            return ErrHomingProc;
    }
}

void APSAxis::RestoreMoveProfile() {
    const ControlAxisData* pControl = ControlRecord();
    if (pControl == nullptr) return;
    SetTargetAccDec(pControl->MaximumAcceleration, pControl->StopDeceleration);
    SetTargetVel(pControl->MaximumVelocity);
}

int APSAxis::GoHome(double timeoutMs) {
    if (int nRet = GuardBound()) return nRet;
    const ControlAxisData* pControl = ControlRecord();
    if (pControl != nullptr) {
        const int nProcId = pControl->HomingProcId;
        if (nProcId < 1 || nProcId > 9 || nProcId == 3) return ErrHomingProc;
    }
    if (int nRet = CheckTimeout(timeoutMs)) return nRet;
    // Open before the start: a Stop from another thread right after it still fails the run.
    WaitScope scope(*this, timeoutMs > 0.0);
    HomingRun run(*this, HomingRun::Opening::ByProcedure, HomingRun::HomedFlag::Follows);
    // A forcer record has no homing fields.
    const int nStart = pControl != nullptr ? RunHomeProc(pControl->HomingProcId) : ErrAxisType;
    if (nStart != 0) return run.Fail(nStart);
    SetTargetValue(&TargetProfile::TargetPos, 0.0);
    if (!(timeoutMs > 0.0)) {
        // IsArrival completes the run when the axis stands at 0.0.
        run.LeaveRunning();
        RestoreMoveProfile();
        return 0;
    }
    return WaitHomingEnd(run, timeoutMs);
}

int APSAxis::WaitHomingEnd(HomingRun& run, double dTimeoutMs) {
    const int64_t nStartUs = orv::clock().nowUs();
    for (;;) {
        const int32_t nMotion = APS_motion_status(Axis());
        const int32_t nIo = IoStatus();
        // Read after the words: a Stop flags the wait before it reaches the card, so a word that
        // shows the stopped search is never taken for its end.
        if (WaitInterrupted()) return EndHomingFailed(run, HomingRun::Search::Ended);
        const bool bEnded = (nMotion & APS_MTS_HMV) == 0 && (nMotion & APS_MTS_MDN) != 0;
        if (bEnded && (nIo & APS_MIO_ALM) != 0) return EndHomingFailed(run, HomingRun::Search::Ended);
        if (bEnded && (nIo & kDriveOnBit) != 0) return run.Succeed();
        const int64_t nElapsedMs = (orv::clock().nowUs() - nStartUs) / 1000;
        if (!(dTimeoutMs > static_cast<double>(nElapsedMs))) break;
    }
    // Only a stop that the card took ends the search: otherwise it may go on moving the axis.
    return EndHomingFailed(run, Stop(0) == 0 ? HomingRun::Search::Ended : HomingRun::Search::MayGoOn);
}

// Search::Ended when the axis is known to stand: the time-out's stop succeeded, or the run was
// already ended by a stop or the alarm.
int APSAxis::EndHomingFailed(HomingRun& run, HomingRun::Search eSearch) {
    run.Fail(ErrTimeout, eSearch);
    RestoreMoveProfile();
    return ErrTimeout;
}

// ---- Status -------------------------------------------------------------------------------------

int APSAxis::GetAxisStatus(AxisStatus& status) {
    if (int nRet = GuardBound()) return nRet;
    const int32_t nIo = IoStatus();
    if (nIo == 0) return ErrStatusRead;
    const int32_t nMotion = APS_motion_status(Axis());
    if (nMotion == 0) return ErrStatusRead;
    AxisStatus snapshot;
    UpdateStatus([&](AxisStatus& s) {
        s.Alarm = (nIo & APS_MIO_ALM) != 0;
        s.Fault = false;
        s.Fault2 = false;
        s.PosHardLimit = (nIo & APS_MIO_PEL) != 0;
        s.NegHardLimit = (nIo & APS_MIO_MEL) != 0;
        s.ServoOn = (nIo & APS_MIO_SVON) != 0;
        s.Moving = (nMotion & APS_MTS_MDN) == 0;
        snapshot = s;
    });
    status = snapshot;
    return 0;
}

bool APSAxis::IsServoOn() {
    if (!IsBound()) return false;
    return (IoStatus() & kDriveOnBit) != 0;
}

bool APSAxis::IsHomeSensorOn() {
    if (!IsBound()) return false;
    return (IoStatus() & APS_MIO_ORG) != 0;
}

bool APSAxis::IsMoving() {
    if (!IsBound()) return false;
    const bool bMoving = (APS_motion_status(Axis()) & APS_MTS_MDN) == 0;
    SetStatusFlag(&AxisStatus::Moving, bMoving);
    return bMoving;
}

bool APSAxis::IsArrival() {
    double dFeedback = 0.0;
    if (GetEncPos(dFeedback) != 0) return false;
    if (IsMoving()) return false;
    SetStatusFlag(&AxisStatus::Moving, false);
    double dTarget = 0.0, dTol = 0.0, dSettle = 0.0;
    if (GetTargetPos(dTarget) != 0 || GetTolerance(dTol, dSettle) != 0) return false;
    if (dTarget - dTol <= dFeedback && dFeedback <= dTarget + dTol) {
        // An arrival completes a homing run in progress; any other arrival leaves the home state.
        CompleteHomingInProgress();
        SetStatusFlag(&AxisStatus::Arrived, true);
        return true;
    }
    SetStatusFlag(&AxisStatus::Arrived, false);
    return false;
}

// ---- Feedback -----------------------------------------------------------------------------------

int APSAxis::GetPrfPos(double& pos) {
    if (int nRet = GuardRecordKind()) return nRet;
    return ReadUnits(APS_get_command_f, true, 1.0, pos);
}

int APSAxis::GetPrfVel(double& vel) {
    if (int nRet = GuardRecordKind()) return nRet;
    return ReadUnits(APS_get_command_velocity_f, false, kVelFromCard, vel);
}

int APSAxis::GetPrfAcc(double& acc) {
    return ReadAcceleration(APS_get_command_velocity_f, acc);
}

int APSAxis::GetEncPos(double& pos) {
    return ReadUnits(APS_get_position_f, true, 1.0, pos);
}

int APSAxis::GetEncVel(double& vel) {
    if (int nRet = GuardRecordKind()) return nRet;
    return ReadUnits(APS_get_feedback_velocity_f, false, kVelFromCard, vel);
}

int APSAxis::GetEncAcc(double& acc) {
    return ReadAcceleration(APS_get_feedback_velocity_f, acc);
}

int APSAxis::GetFollowErr(double& err) {
    if (int nRet = GuardRecordKind()) return nRet;
    return ReadUnits(APS_get_error_position_f, false, 1.0, err);
}

int APSAxis::GetTorque(double& torque) {
    if (int nRet = GuardBound()) return nRet;
    int32_t nTorque = 0;
    if (int nRet = WithRetry([&] { return APS_get_actual_torque(Axis(), &nTorque); })) return nRet;
    torque = static_cast<double>(nTorque);
    return 0;
}
