#include "tests/support/fakes/FakeAxis.h"

namespace orv::fake {

FakeAxis::FakeAxis(std::shared_ptr<CallJournal> pJournal) : m_script(std::move(pJournal)) {}

FakeAxis::~FakeAxis() {
    ShutdownAxis();
}

void FakeAxis::SetPollsToArrive(int nPolls) {
    std::lock_guard<std::mutex> lock(m_hwMutex);
    m_nPollsToArrive = nPolls;
}

void FakeAxis::SetHardwareCounts(double dEncCounts, double dPrfCounts) {
    std::lock_guard<std::mutex> lock(m_hwMutex);
    m_hw.dEncCounts = dEncCounts;
    m_hw.dPrfCounts = dPrfCounts;
}

double FakeAxis::HardwareEncCounts() const {
    std::lock_guard<std::mutex> lock(m_hwMutex);
    return m_hw.dEncCounts;
}

double FakeAxis::HardwareTargetCounts() const {
    std::lock_guard<std::mutex> lock(m_hwMutex);
    return m_hw.dTargetCounts;
}

bool FakeAxis::HardwareMoving() const {
    std::lock_guard<std::mutex> lock(m_hwMutex);
    return m_hw.bMoving;
}

double FakeAxis::HardwareVelocityCounts() const {
    std::lock_guard<std::mutex> lock(m_hwMutex);
    return m_hw.dVelCounts;
}

void FakeAxis::SetHardwareTorque(double dTorque) {
    std::lock_guard<std::mutex> lock(m_hwMutex);
    m_hw.dTorque = dTorque;
}

void FakeAxis::CommandMotion(double dTargetCounts) {
    std::lock_guard<std::mutex> lock(m_hwMutex);
    m_hw.dTargetCounts = dTargetCounts;
    m_hw.nPollsLeft = m_nPollsToArrive;
    m_hw.bMoving = true;
    if (m_nPollsToArrive == 0) TickLocked();
}

void FakeAxis::TickLocked() {
    if (!m_hw.bMoving || m_hw.nPollsLeft < 0) return;  // jog, or a move that never arrives
    if (m_hw.nPollsLeft > 0) --m_hw.nPollsLeft;
    if (m_hw.nPollsLeft == 0) {
        m_hw.dEncCounts = m_hw.dPrfCounts = m_hw.dTargetCounts;
        m_hw.bMoving = false;
    }
}

// ---- Identity and set-up ------------------------------------------------------------------------

int FakeAxis::GetAxisIndex() {
    return IsBound() ? Record()->AxisIndexInCard : -1;
}

std::string FakeAxis::GetName() {
    return IsBound() ? Record()->Name : std::string();
}

int FakeAxis::Init(AxisData* record, void* /*handle*/) {
    if (int nRet = BindRecord(record)) return nRet;
    if (int nRet = m_script.Call("Init")) return nRet;
    if (const ControlAxisData* pControl = ControlRecord()) {
        UpdateTarget([&](TargetProfile& target) {
            target.TargetVel = pControl->MaximumVelocity;
            target.TargetAcc = pControl->MaximumAcceleration;
            target.TargetDec = pControl->MaximumAcceleration;
            target.TargetJerk = pControl->MaximumJerk;
        });
    }
    UpdateStatus([](AxisStatus& status) {
        status.SoftLimitCheck = true;
        status.NegSoftLimitEnable = status.PosSoftLimitEnable = true;
        status.NegHardLimitEnable = status.PosHardLimitEnable = true;
    });
    return 0;
}

int FakeAxis::ServoOn() {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = m_script.Call("ServoOn")) return nRet;
    {
        std::lock_guard<std::mutex> lock(m_hwMutex);
        m_hw.bServo = true;
    }
    SetStatusFlag(&AxisStatus::ServoOn, true);
    return 0;
}

int FakeAxis::ServoOff() {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = m_script.Call("ServoOff")) return nRet;
    {
        std::lock_guard<std::mutex> lock(m_hwMutex);
        m_hw.bServo = false;
    }
    UpdateStatus([](AxisStatus& status) { status.ServoOn = status.SoftLimitCheck = false; });
    return 0;
}

int FakeAxis::ClearFault() {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = m_script.Call("ClearFault")) return nRet;
    if (HardwareMoving()) return ErrMoving;
    UpdateStatus([](AxisStatus& status) {
        status.Alarm = status.Fault = status.Fault2 = false;
        status.PosHardLimit = status.NegHardLimit = false;
        status.PosSoftLimit = status.NegSoftLimit = false;
    });
    return 0;
}

int FakeAxis::SetHardLimitEnable(bool neg, bool pos) {
    if (int nRet = GuardBound()) return nRet;
    UpdateStatus([&](AxisStatus& status) {
        status.NegHardLimitEnable = neg;
        status.PosHardLimitEnable = pos;
    });
    return 0;
}

int FakeAxis::SetSoftLimitEnable(bool neg, bool pos) {
    if (int nRet = GuardRecordKind()) return nRet;
    UpdateStatus([&](AxisStatus& status) {
        status.NegSoftLimitEnable = neg;
        status.PosSoftLimitEnable = pos;
    });
    return 0;
}

int FakeAxis::SetReservedFlag(bool) {
    return GuardBound();
}

int FakeAxis::SetPrfPos(double pos) {
    int nCounts = 0;
    if (int nRet = CheckedToPulse(pos, true, nCounts)) return nRet;
    if (int nRet = m_script.Call("SetPrfPos", std::to_string(nCounts))) return nRet;
    std::lock_guard<std::mutex> lock(m_hwMutex);
    m_hw.dPrfCounts = nCounts;
    return 0;
}

int FakeAxis::SetEncPos(double pos) {
    int nCounts = 0;
    if (int nRet = CheckedToPulse(pos, true, nCounts)) return nRet;
    if (int nRet = m_script.Call("SetEncPos", std::to_string(nCounts))) return nRet;
    std::lock_guard<std::mutex> lock(m_hwMutex);
    m_hw.dEncCounts = nCounts;
    return 0;
}

int FakeAxis::SetPos(double pos) {
    if (int nRet = SetEncPos(pos)) return nRet;
    return SetPrfPos(pos);
}

int FakeAxis::ZeroPos() {
    return SetPos(0.0);
}

AxisData* FakeAxis::GetAxisData() {
    return Record();
}

int FakeAxis::GetAxisType() {
    return AxisTypeWord();
}

int FakeAxis::SetSDO(unsigned short, unsigned short, void*, int, int) {
    return GuardBound();
}

int FakeAxis::SetPDO(unsigned short, unsigned short, unsigned int) {
    return GuardBound();
}

// ---- Limits, tolerance and maxima ---------------------------------------------------------------

int FakeAxis::SetTolerance(double tolerance, double settlingTime) {
    return StoreTolerance(tolerance, settlingTime);
}

int FakeAxis::SetSoftLimit(double neg, double pos) {
    if (int nRet = GuardRecordKind()) return nRet;
    if (int nRet = RequireFinite({neg, pos})) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    pControl->NegCmdLimit = neg;
    pControl->PosCmdLimit = pos;
    return 0;
}

int FakeAxis::GetAxisID() {
    return IsBound() ? Record()->ID : -1;
}

int FakeAxis::GetTolerance(double& tolerance, double& settlingTime) {
    return ReadTolerance(tolerance, settlingTime);
}

int FakeAxis::GetSoftLimit(double& neg, double& pos, double& range) {
    if (int nRet = GuardRecordKind()) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    neg = pControl->NegCmdLimit;
    pos = pControl->PosCmdLimit;
    range = pos - neg;
    return 0;
}

int FakeAxis::GetMaxVel(double& vel) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    vel = pControl->MaximumVelocity;
    return 0;
}

int FakeAxis::GetMaxAccDec(double& acc, double& dec) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    acc = dec = pControl->MaximumAcceleration;
    return 0;
}

int FakeAxis::GetMaxJerk(double& jerk) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    jerk = pControl->MaximumJerk;
    return 0;
}

// ---- Operations of other vendors: no effect ------------------------------------------------------

int FakeAxis::SetFloatBufferParameter(int, std::string, double) {
    return GuardBound();
}
int FakeAxis::SetIntegerBufferParameter(int, std::string, int) {
    return GuardBound();
}
int FakeAxis::GetFloatBufferParameter(int, std::string, double&) {
    return GuardBound();
}
int FakeAxis::GetIntegerBufferParameter(int, std::string, int&) {
    return GuardBound();
}
int FakeAxis::RunBuffer(int) {
    return GuardBound();
}
int FakeAxis::StopBuffer(int) {
    return GuardBound();
}
int FakeAxis::OpenSerial(std::string, int) {
    return GuardBound();
}
int FakeAxis::WriteSerialValueF(std::string, double) {
    return GuardBound();
}
int FakeAxis::SendUdpValueI(std::string, int) {
    return GuardBound();
}
int FakeAxis::SendUdpValueF(std::string, float) {
    return GuardBound();
}
int FakeAxis::SendUdpText(std::string) {
    return GuardBound();
}
int FakeAxis::TorqueMove(int, int, int) {
    return GuardBound();
}
int FakeAxis::SetGearIn() {
    return GuardBound();
}
int FakeAxis::SetGearRatio(int, int, int) {
    return GuardBound();
}
int FakeAxis::SetGearMaster(OrvAxis*) {
    return GuardBound();
}
int FakeAxis::HomeProc1() {
    return GuardBound();
}
int FakeAxis::HomeProc2() {
    return GuardBound();
}
int FakeAxis::HomeProc4() {
    return GuardBound();
}
int FakeAxis::HomeProc5() {
    return GuardBound();
}
int FakeAxis::HomeProc6() {
    return GuardBound();
}
int FakeAxis::HomeProc7() {
    return GuardBound();
}
bool FakeAxis::IsHomeSensorOn() {
    return false;
}

// ---- Stop, mode, profile -------------------------------------------------------------------------

int FakeAxis::SetSoftLimitCheck(bool on) {
    if (int nRet = GuardBound()) return nRet;
    SetStatusFlag(&AxisStatus::SoftLimitCheck, on);
    return 0;
}

int FakeAxis::SetStopDec(double dec, double killDec) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    int nDec = 0, nKill = 0;
    if (int nRet = CheckedToPulse(dec, false, nDec)) return nRet;
    if (int nRet = CheckedToPulse(killDec, false, nKill)) return nRet;
    if (int nRet = m_script.Call("SetDeceleration", std::to_string(nDec))) return nRet;
    if (killDec != 0.0) return m_script.Call("SetKillDeceleration", std::to_string(nKill));
    return 0;
}

int FakeAxis::SetStopDecR(double ratio, double killRatio) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    double dDec = 0.0, dKill = 0.0;
    if (int nRet = RatioOfMax(ratio, &ControlAxisData::MaximumAcceleration, dDec)) return nRet;
    if (int nRet = RatioOfMax(killRatio, &ControlAxisData::StopDecelerationSD, dKill)) return nRet;
    return SetStopDec(dDec, dKill);
}

int FakeAxis::Stop(int mode) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = m_script.Call("Stop", std::to_string(mode))) return nRet;
    {
        std::lock_guard<std::mutex> lock(m_hwMutex);
        m_hw.bMoving = false;
        m_hw.dVelCounts = 0.0;
    }
    UpdateStatus([&](AxisStatus& status) {
        status.Halted = (mode == 0);
        status.EmgStopped = (mode != 0);
    });
    return 0;
}

int FakeAxis::SetMoveMode(int mode) {
    if (int nRet = GuardBound()) return nRet;
    return StoreMoveMode(mode);
}

int FakeAxis::SetTargetAccDec(double acc, double dec) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    int nAcc = 0, nDec = 0;
    if (int nRet = CheckedToPulse(acc, false, nAcc)) return nRet;
    if (int nRet = CheckedToPulse(dec, false, nDec)) return nRet;
    if (int nRet = m_script.Call("SetAcceleration", std::to_string(nAcc))) return nRet;
    SetTargetValue(&TargetProfile::TargetAcc, acc);
    if (int nRet = m_script.Call("SetDeceleration", std::to_string(nDec))) return nRet;
    SetTargetValue(&TargetProfile::TargetDec, dec);
    return 0;
}

int FakeAxis::SetTargetAccDecR(double accRatio, double decRatio) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    double dAcc = 0.0, dDec = 0.0;
    if (int nRet = RatioOfMax(accRatio, &ControlAxisData::MaximumAcceleration, dAcc)) return nRet;
    if (int nRet = RatioOfMax(decRatio, &ControlAxisData::MaximumAcceleration, dDec)) return nRet;
    return SetTargetAccDec(dAcc, dDec);
}

int FakeAxis::SetTargetJerk(double jerk) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    int nJerk = 0;
    if (int nRet = CheckedToPulse(jerk, false, nJerk)) return nRet;
    if (int nRet = m_script.Call("SetJerk", std::to_string(nJerk))) return nRet;
    SetTargetValue(&TargetProfile::TargetJerk, jerk);
    return 0;
}

int FakeAxis::SetTargetJerkR(double ratio) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    double dJerk = 0.0;
    if (int nRet = RatioOfMax(ratio, &ControlAxisData::MaximumJerk, dJerk)) return nRet;
    return SetTargetJerk(dJerk);
}

int FakeAxis::SetTargetVel(double vel) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    int nVel = 0;
    if (int nRet = CheckedToPulse(vel, false, nVel)) return nRet;
    if (int nRet = m_script.Call("SetVelocity", std::to_string(nVel))) return nRet;
    SetTargetValue(&TargetProfile::TargetVel, vel);
    return 0;
}

int FakeAxis::SetTargetVelR(double ratio) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    double dVel = 0.0;
    if (int nRet = RatioOfMax(ratio, &ControlAxisData::MaximumVelocity, dVel)) return nRet;
    return SetTargetVel(dVel);
}

// ---- Moves -------------------------------------------------------------------------------------

int FakeAxis::StartAbsMove(double dPos, double dRatio) {
    if (int nRet = CheckAbsMove(dPos, m_absRules)) return nRet;
    int nCounts = 0;
    if (int nRet = CheckedToPulse(dPos, true, nCounts)) return nRet;
    if (int nRet = ApplyRatioProfile(dRatio)) return nRet;
    if (int nRet = m_script.Call("MoveAbs", std::to_string(nCounts))) return nRet;
    CommandMotion(nCounts);
    MarkMoveStarted(dPos);
    return 0;
}

int FakeAxis::StartRelMove(double dDist, double dRatio, double& dStart) {
    double dTarget = 0.0;
    if (int nRet = PrepareRelMove(dDist, m_relRules, dStart, dTarget)) return nRet;
    int nCounts = 0;
    if (int nRet = CheckedToPulse(dDist, false, nCounts)) return nRet;
    if (int nRet = ApplyRatioProfile(dRatio)) return nRet;
    if (int nRet = m_script.Call("MoveRel", std::to_string(nCounts))) return nRet;
    CommandMotion(HardwareEncCounts() + nCounts);
    MarkMoveStarted(dTarget);
    return 0;
}

int FakeAxis::MoveAbs(double pos, double timeoutMs, double checkPos) {
    if (int nRet = StartAbsMove(pos, 1.0)) return nRet;
    return WaitCheckPosition(checkPos, timeoutMs, m_eOnTimeout);
}

int FakeAxis::MoveAbs(double pos, double timeoutMs) {
    if (int nRet = StartAbsMove(pos, 1.0)) return nRet;
    return WaitArrival(timeoutMs, m_eOnTimeout);
}

int FakeAxis::MoveAbsR(double pos, double ratio, double timeoutMs, double checkPos) {
    if (int nRet = StartAbsMove(pos, ratio)) return nRet;
    return WaitCheckPosition(checkPos, timeoutMs, m_eOnTimeout);
}

int FakeAxis::MoveAbsR(double pos, double ratio, double timeoutMs) {
    if (int nRet = StartAbsMove(pos, ratio)) return nRet;
    return WaitArrival(timeoutMs, m_eOnTimeout);
}

int FakeAxis::MoveRel(double dist, double timeoutMs, double checkPos) {
    double dStart = 0.0;
    if (int nRet = StartRelMove(dist, 1.0, dStart)) return nRet;
    return WaitCheckPosition(dStart + checkPos, timeoutMs, m_eOnTimeout);
}

int FakeAxis::MoveRel(double dist, double timeoutMs) {
    double dStart = 0.0;
    if (int nRet = StartRelMove(dist, 1.0, dStart)) return nRet;
    return WaitArrival(timeoutMs, m_eOnTimeout);
}

int FakeAxis::MoveRelR(double dist, double ratio, double timeoutMs, double checkPos) {
    double dStart = 0.0;
    if (int nRet = StartRelMove(dist, ratio, dStart)) return nRet;
    return WaitCheckPosition(dStart + checkPos, timeoutMs, m_eOnTimeout);
}

int FakeAxis::MoveRelR(double dist, double ratio, double timeoutMs) {
    double dStart = 0.0;
    if (int nRet = StartRelMove(dist, ratio, dStart)) return nRet;
    return WaitArrival(timeoutMs, m_eOnTimeout);
}

int FakeAxis::Jog(double vel) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardJogMode()) return nRet;
    if (int nRet = GuardRecordKind()) return nRet;
    int nVel = 0;
    if (int nRet = CheckedToPulse(vel, false, nVel)) return nRet;
    if (int nRet = m_script.Call("Jog", std::to_string(nVel))) return nRet;
    std::lock_guard<std::mutex> lock(m_hwMutex);
    m_hw.bMoving = true;
    m_hw.nPollsLeft = -1;
    m_hw.dVelCounts = nVel;
    return 0;
}

int FakeAxis::JogR(double ratio) {
    if (int nRet = GuardRecordKind()) return nRet;
    double dVel = 0.0;
    if (int nRet = RatioOfMax(ratio, &ControlAxisData::MaximumVelocity, dVel)) return nRet;
    return Jog(dVel);
}

int FakeAxis::ChangeVel(double vel) {
    if (int nRet = GuardRecordKind()) return nRet;
    int nVel = 0;
    if (int nRet = CheckedToPulse(vel, false, nVel)) return nRet;
    if (int nRet = m_script.Call("ChangeVel", std::to_string(nVel))) return nRet;
    std::lock_guard<std::mutex> lock(m_hwMutex);
    m_hw.dVelCounts = nVel;
    return 0;
}

int FakeAxis::ChangeVelR(double ratio) {
    double dMax = 0.0;
    if (int nRet = GetMaxVel(dMax)) return nRet;
    if (int nRet = RequireFinite({ratio})) return nRet;
    return ChangeVel(dMax * ratio);
}

int FakeAxis::GoHome(double /*timeoutMs*/) {
    if (int nRet = GuardBound()) return nRet;
    UpdateHome([](AxisHomeStatus& home) {
        home.HomeRunning = true;
        home.HomeDone = home.HomeFailed = false;
    });
    SetStatusFlag(&AxisStatus::Homed, false);
    const int nRet = m_script.Call("GoHome");
    if (nRet != 0) {
        UpdateHome([&](AxisHomeStatus& home) {
            home.HomeRunning = false;
            home.HomeFailed = true;
            home.HomeResult = nRet;
        });
        return nRet;
    }
    {
        std::lock_guard<std::mutex> lock(m_hwMutex);
        m_hw.dEncCounts = m_hw.dPrfCounts = m_hw.dTargetCounts = 0.0;
        m_hw.bMoving = false;
    }
    UpdateHome([](AxisHomeStatus& home) {
        home.HomeRunning = false;
        home.HomeDone = true;
        home.HomeResult = 0;
    });
    SetStatusFlag(&AxisStatus::Homed, true);
    return 0;
}

// ---- Status ------------------------------------------------------------------------------------

int FakeAxis::GetMoveMode(int& mode) {
    if (int nRet = GuardBound()) return nRet;
    mode = MoveModeValue();
    return 0;
}

int FakeAxis::GetAxisStatus(AxisStatus& status) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = m_script.Call("ReadStatus")) return nRet;
    status = StatusSnapshot();
    return 0;
}

bool FakeAxis::IsReady() {
    return StatusFlag(&AxisStatus::Ready);
}
bool FakeAxis::IsAlarm() {
    return StatusFlag(&AxisStatus::Alarm);
}
bool FakeAxis::IsFault() {
    return StatusFlag(&AxisStatus::Fault);
}
bool FakeAxis::IsServoOn() {
    return StatusFlag(&AxisStatus::ServoOn);
}
bool FakeAxis::IsSoftLimitCheckOn() {
    return StatusFlag(&AxisStatus::SoftLimitCheck);
}
bool FakeAxis::IsHomed() {
    return StatusFlag(&AxisStatus::Homed);
}

bool FakeAxis::IsMoving() {
    if (GuardBound() != 0) return false;
    bool bMoving = true;  // an axis whose state cannot be read counts as moving
    if (m_script.Call("ReadMotion") == 0) {
        std::lock_guard<std::mutex> lock(m_hwMutex);
        TickLocked();
        bMoving = m_hw.bMoving;
    }
    SetStatusFlag(&AxisStatus::Moving, bMoving);
    return bMoving;
}

bool FakeAxis::IsArrival() {
    double dEnc = 0.0;
    if (GetEncPos(dEnc) != 0) return false;
    if (IsMoving()) return false;
    double dTarget = 0.0, dTol = 0.0, dSettling = 0.0;
    if (GetTargetPos(dTarget) != 0 || GetTolerance(dTol, dSettling) != 0) return false;
    const bool bArrived = dTarget - dTol <= dEnc && dEnc <= dTarget + dTol;
    SetStatusFlag(&AxisStatus::Arrived, bArrived);
    return bArrived;
}

int FakeAxis::GetReservedFlags(AxisReservedFlags& flags) {
    if (int nRet = GuardBound()) return nRet;
    flags = ReservedSnapshot();
    return 0;
}

int FakeAxis::GetHomeStatus(AxisHomeStatus& home) {
    if (int nRet = GuardBound()) return nRet;
    home = HomeSnapshot();
    return 0;
}

int FakeAxis::GetHardLimitEnable(bool& neg, bool& pos) {
    if (int nRet = GuardBound()) return nRet;
    const AxisStatus status = StatusSnapshot();
    neg = status.NegHardLimitEnable;
    pos = status.PosHardLimitEnable;
    return 0;
}

int FakeAxis::GetSoftLimitEnable(bool& neg, bool& pos) {
    if (int nRet = GuardBound()) return nRet;
    const AxisStatus status = StatusSnapshot();
    neg = status.NegSoftLimitEnable;
    pos = status.PosSoftLimitEnable;
    return 0;
}

int FakeAxis::GetReservedValue(double&) {
    return GuardBound();
}
int FakeAxis::GetReservedValue2(double&) {
    return GuardBound();
}

int FakeAxis::GetTargetPos(double& pos) {
    if (int nRet = GuardBound()) return nRet;
    pos = TargetValue(&TargetProfile::TargetPos);
    return 0;
}

int FakeAxis::GetTargetVel(double& vel) {
    if (int nRet = GuardRecordKind()) return nRet;
    vel = TargetValue(&TargetProfile::TargetVel);
    return 0;
}

int FakeAxis::GetTargetAccDec(double& acc, double& dec) {
    if (int nRet = GuardRecordKind()) return nRet;
    const TargetProfile target = TargetSnapshot();
    acc = target.TargetAcc;
    dec = target.TargetDec;
    return 0;
}

int FakeAxis::GetTargetJerk(double& jerk) {
    if (int nRet = GuardRecordKind()) return nRet;
    jerk = TargetValue(&TargetProfile::TargetJerk);
    return 0;
}

int FakeAxis::GetPrfPos(double& pos) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = m_script.Call("ReadPrfPos")) return nRet;
    double dCounts = 0.0;
    {
        std::lock_guard<std::mutex> lock(m_hwMutex);
        TickLocked();
        dCounts = m_hw.dPrfCounts;
    }
    return CheckedFromPulse(dCounts, true, pos);
}

int FakeAxis::GetPrfVel(double& vel) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = m_script.Call("ReadPrfVel")) return nRet;
    return CheckedFromPulse(HardwareVelocityCounts(), false, vel);
}

int FakeAxis::GetPrfAcc(double& acc) {
    if (int nRet = GuardBound()) return nRet;
    acc = 0.0;
    return 0;
}

int FakeAxis::GetEncPos(double& pos) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = m_script.Call("ReadEncPos")) return nRet;
    double dCounts = 0.0;
    {
        std::lock_guard<std::mutex> lock(m_hwMutex);
        TickLocked();
        dCounts = m_hw.dEncCounts;
    }
    return CheckedFromPulse(dCounts, true, pos);
}

int FakeAxis::GetEncVel(double& vel) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = m_script.Call("ReadEncVel")) return nRet;
    return CheckedFromPulse(HardwareVelocityCounts(), false, vel);
}

int FakeAxis::GetEncAcc(double& acc) {
    if (int nRet = GuardBound()) return nRet;
    acc = 0.0;
    return 0;
}

int FakeAxis::GetFollowErr(double& err) {
    double dEnc = 0.0, dPrf = 0.0;
    if (int nRet = GetEncPos(dEnc)) return nRet;
    if (int nRet = GetPrfPos(dPrf)) return nRet;
    err = dEnc - dPrf;
    return 0;
}

int FakeAxis::GetTorque(double& torque) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = m_script.Call("ReadTorque")) return nRet;
    std::lock_guard<std::mutex> lock(m_hwMutex);
    torque = m_hw.dTorque;
    return 0;
}

bool FakeAxis::SetPTPMode(bool on) {
    if (GuardBound() != 0) return false;
    return SwitchPTPMode(on);
}

int FakeAxis::ToPulse(double value, bool withOrigin) {
    return UnitsToPulse(value, withOrigin);
}

double FakeAxis::FromPulse(double counts, bool withOrigin) {
    return PulseToUnits(counts, withOrigin);
}

int FakeAxis::GetAxisNo() {
    return IsBound() ? Record()->AxisIndexInCard : -1;
}

}  // namespace orv::fake
