/*
 * Simulates one axis without hardware or a clock. An operation typically checks its guards,
 * converts user units to counts, passes the call to m_script, whose non-zero result ends it, and
 * only then changes the simulated state m_hw and the status or target values. Motion advances by
 * polling: a commanded move ends after a set number of position or motion reads, and until then
 * the counts keep their old values. m_hw is shared between threads under m_hwMutex, which is not
 * recursive, so methods that lock it must not be called while it is held.
 */
#include "tests/support/fakes/FakeAxis.h"

#include <cstdio>

namespace orv::fake {

namespace {

// A whole count as the journal shows it ("20000"), without a 32-bit limit: profile values go to
// the simulated controller as doubles, as the ACS and APS registers take them.
std::string CountText(double dCounts) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", dCounts);
    return buf;
}

}  // namespace

FakeAxis::FakeAxis(std::shared_ptr<CallJournal> pJournal) : m_script(std::move(pJournal)) {}

// Shuts down here because the members still exist and virtual calls still reach FakeAxis; in a
// base destructor neither would hold.
FakeAxis::~FakeAxis() {
    ShutdownAxis();
}

// 0 makes a move arrive inside the command itself, a positive count needs that many ticks, and a
// negative one never arrives. A move under way keeps the count it started with.
void FakeAxis::SetPollsToArrive(int nPolls) {
    std::lock_guard<std::mutex> lock(m_hwMutex);
    m_nPollsToArrive = nPolls;
}

// Target and motion state stay as they are, so a move in progress still overwrites both counts
// when it arrives.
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

// Starts a simulated move to an absolute count. Takes m_hwMutex itself, so the caller must not
// hold it.
void FakeAxis::CommandMotion(double dTargetCounts) {
    std::lock_guard<std::mutex> lock(m_hwMutex);
    m_hw.dTargetCounts = dTargetCounts;
    m_hw.nPollsLeft = m_nPollsToArrive;
    m_hw.bMoving = true;
    if (m_nPollsToArrive == 0) TickLocked();
}

// One poll of a move; the caller holds m_hwMutex. With 3 polls set, the ticks leave 2, 1 and 0,
// and the third makes encoder and profile jump to the target. There are no positions in between.
void FakeAxis::TickLocked() {
    if (!m_hw.bMoving || m_hw.nPollsLeft < 0) return;  // jog, or a move that never arrives
    if (m_hw.nPollsLeft > 0) --m_hw.nPollsLeft;
    if (m_hw.nPollsLeft == 0) {
        m_hw.dEncCounts = m_hw.dPrfCounts = m_hw.dTargetCounts;
        m_hw.bMoving = false;
    }
}

// ---- Identity and set-up ------------------------------------------------------------------------

int FakeAxis::Init(AxisData* record, void* /*handle*/) {
    if (int nRet = BindRecord(record)) return nRet;
    if (int nRet = m_script.Call("Init")) return nRet;
    // Without a control record the target profile keeps its values. Otherwise it starts at the
    // record's maxima, with one maximum serving both acceleration and deceleration.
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
        // The inner block releases the mutex before the status is updated, so the two updates are
        // not made under one lock.
        std::lock_guard<std::mutex> lock(m_hwMutex);
        m_hw.bServo = true;
    }
    SetStatusFlag(&AxisStatus::ServoOn, true);
    return 0;
}

int FakeAxis::ServoOff() {
    // Comes before the guard and the scripted call, so a wait in another thread is interrupted
    // even when this call then fails.
    InterruptWait();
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
    // The script is called first, so a clear refused because of motion has still been passed to
    // it. HardwareMoving does not tick, so the check brings no move nearer its end.
    if (HardwareMoving()) return ErrMoving;
    ClearFaultFlags();
    return 0;
}

// Changes the status flags alone; with no scripted call, only the guard can refuse it.
int FakeAxis::SetHardLimitEnable(bool neg, bool pos) {
    if (int nRet = GuardBound()) return nRet;
    UpdateStatus([&](AxisStatus& status) {
        status.NegHardLimitEnable = neg;
        status.PosHardLimitEnable = pos;
    });
    return 0;
}

int FakeAxis::SetPrfPos(double pos) {
    int nCounts = 0;
    // The flag is true for absolute positions and false for distances, speeds and accelerations,
    // here and in the other conversions.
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
    // The encoder goes first; if the profile call then fails, the encoder already holds the new
    // value.
    if (int nRet = SetEncPos(pos)) return nRet;
    return SetPrfPos(pos);
}

// ---- Limits, tolerance and maxima ---------------------------------------------------------------

// ---- Operations of other vendors: no effect ------------------------------------------------------

// ---- Stop, mode, profile -------------------------------------------------------------------------

int FakeAxis::SetStopDec(double dec, double killDec) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    double dDec = 0.0, dKill = 0.0;
    // Both values are converted before either call, so a kill deceleration that cannot be
    // converted stops the operation before the first one is sent.
    if (int nRet = CheckedToCounts(dec, false, CountForm::Whole, dDec)) return nRet;
    if (int nRet = CheckedToCounts(killDec, false, CountForm::Whole, dKill)) return nRet;
    if (int nRet = m_script.Call("SetDeceleration", CountText(dDec))) return nRet;
    // A kill deceleration of 0 skips the second call and leaves that setting alone.
    if (killDec != 0.0) return m_script.Call("SetKillDeceleration", CountText(dKill));
    return 0;
}

int FakeAxis::SetStopDecR(double ratio, double killRatio) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    double dDec = 0.0, dKill = 0.0;
    // Each ratio has its own maximum in the record. The results are still in user units;
    // SetStopDec converts them to counts.
    if (int nRet = RatioOfMax(ratio, &ControlAxisData::MaximumAcceleration, dDec)) return nRet;
    if (int nRet = RatioOfMax(killRatio, &ControlAxisData::StopDecelerationSD, dKill)) return nRet;
    return SetStopDec(dDec, dKill);
}

int FakeAxis::Stop(int mode) {
    InterruptWait();
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = m_script.Call("Stop", std::to_string(mode))) return nRet;
    {
        std::lock_guard<std::mutex> lock(m_hwMutex);
        // The axis stops where its counts stand. Since they change only on arrival, a move from 0
        // to 1000 stopped with polls left stays at 0, and later ticks do nothing.
        m_hw.bMoving = false;
        m_hw.dVelCounts = 0.0;
    }
    UpdateStatus([&](AxisStatus& status) {
        // The two flags exclude each other: mode 0 sets Halted, any other mode sets EmgStopped.
        status.Halted = (mode == 0);
        status.EmgStopped = (mode != 0);
    });
    return 0;
}

int FakeAxis::SetTargetAccDec(double acc, double dec) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    double dAcc = 0.0, dDec = 0.0;
    if (int nRet = CheckedToCounts(acc, false, CountForm::Whole, dAcc)) return nRet;
    if (int nRet = CheckedToCounts(dec, false, CountForm::Whole, dDec)) return nRet;
    if (int nRet = m_script.Call("SetAcceleration", CountText(dAcc))) return nRet;
    // Each target is stored right after its own call succeeds, in user units rather than counts.
    // If the deceleration call fails, the new acceleration therefore stays in force.
    SetTargetValue(&TargetProfile::TargetAcc, acc);
    if (int nRet = m_script.Call("SetDeceleration", CountText(dDec))) return nRet;
    SetTargetValue(&TargetProfile::TargetDec, dec);
    return 0;
}

int FakeAxis::SetTargetJerk(double jerk) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    double dJerk = 0.0;
    if (int nRet = CheckedToCounts(jerk, false, CountForm::Whole, dJerk)) return nRet;
    if (int nRet = m_script.Call("SetJerk", CountText(dJerk))) return nRet;
    SetTargetValue(&TargetProfile::TargetJerk, jerk);
    return 0;
}

int FakeAxis::SetTargetVel(double vel) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    double dVel = 0.0;
    if (int nRet = CheckedToCounts(vel, false, CountForm::Whole, dVel)) return nRet;
    if (int nRet = m_script.Call("SetVelocity", CountText(dVel))) return nRet;
    // Changes the target profile alone. The velocity that GetPrfVel and GetEncVel report is
    // m_hw.dVelCounts, which this leaves untouched.
    SetTargetValue(&TargetProfile::TargetVel, vel);
    return 0;
}

// ---- Moves -------------------------------------------------------------------------------------

int FakeAxis::StartAbsMove(const MoveRequest& request) {
    const double dPos = request.dValue;
    // Every check and conversion comes before ApplyRatioProfile and the move call, so a request
    // refused by one of them changes neither the profile nor the motion.
    if (int nRet = CheckAbsMove(dPos, m_absRules)) return nRet;
    if (request.checkPos) {
        if (int nRet = CheckWaitWindow(*request.checkPos, request.dTimeoutMs)) return nRet;
    }
    int nCounts = 0;
    if (int nRet = CheckedToPulse(dPos, true, nCounts)) return nRet;
    // A request without a ratio counts as 1.0, so the profile step runs for each move.
    if (int nRet = ApplyRatioProfile(request.ratio.value_or(1.0))) return nRet;
    if (int nRet = m_script.Call("MoveAbs", std::to_string(nCounts))) return nRet;
    CommandMotion(nCounts);
    MarkMoveStarted(dPos);
    return 0;
}

// Hands the start position back in dStart because RunRelMove needs it to turn the relative check
// position into an absolute one.
int FakeAxis::StartRelMove(const MoveRequest& request, double& dStart) {
    const double dDist = request.dValue;
    double dTarget = 0.0;
    if (int nRet = PrepareRelMove(dDist, m_relRules, dStart, dTarget)) return nRet;
    if (request.checkPos) {
        // The check position is an offset from the start: from 10 with an offset of 3, the window
        // is checked at 13.
        if (int nRet = CheckWaitWindow(dStart + *request.checkPos, request.dTimeoutMs)) return nRet;
    }
    int nCounts = 0;
    if (int nRet = CheckedToPulse(dDist, false, nCounts)) return nRet;
    if (int nRet = ApplyRatioProfile(request.ratio.value_or(1.0))) return nRet;
    if (int nRet = m_script.Call("MoveRel", std::to_string(nCounts))) return nRet;
    // The script gets the distance, the simulation an absolute target: encoder 5000 and distance
    // 200 give 5200. HardwareEncCounts has released the mutex before CommandMotion takes it.
    CommandMotion(HardwareEncCounts() + nCounts);
    MarkMoveStarted(dTarget);
    return 0;
}

int FakeAxis::RunAbsMove(const MoveRequest& request) {
    if (int nRet = CheckTimeout(request.dTimeoutMs)) return nRet;
    // Opened before the move starts, so the scope also covers the time between the command and the
    // wait. A time-out of 0 passes false.
    WaitScope wait(*this, request.dTimeoutMs > 0.0);
    if (int nRet = StartAbsMove(request)) return nRet;
    // With a check position the call waits for that position instead of arrival.
    if (request.checkPos) return WaitCheckPosition(*request.checkPos, request.dTimeoutMs, m_eOnTimeout);
    return WaitArrival(request.dTimeoutMs, m_eOnTimeout);
}

int FakeAxis::RunRelMove(const MoveRequest& request) {
    if (int nRet = CheckTimeout(request.dTimeoutMs)) return nRet;
    WaitScope wait(*this, request.dTimeoutMs > 0.0);
    double dStart = 0.0;
    if (int nRet = StartRelMove(request, dStart)) return nRet;
    if (request.checkPos)
        return WaitCheckPosition(dStart + *request.checkPos, request.dTimeoutMs, m_eOnTimeout);
    return WaitArrival(request.dTimeoutMs, m_eOnTimeout);
}

int FakeAxis::Jog(double vel) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardJogMode()) return nRet;
    if (int nRet = GuardRecordKind()) return nRet;
    double dVel = 0.0;
    if (int nRet = CheckedToCounts(vel, false, CountForm::Whole, dVel)) return nRet;
    if (int nRet = m_script.Call("Jog", CountText(dVel))) return nRet;
    std::lock_guard<std::mutex> lock(m_hwMutex);
    m_hw.bMoving = true;
    // A negative count keeps TickLocked from ending the jog, so it runs until Stop, a new move or
    // a homing run. The position counts do not change meanwhile.
    m_hw.nPollsLeft = -1;
    m_hw.dVelCounts = dVel;
    return 0;
}

int FakeAxis::ChangeVel(double vel) {
    if (int nRet = GuardRecordKind()) return nRet;
    double dVel = 0.0;
    if (int nRet = CheckedToCounts(vel, false, CountForm::Whole, dVel)) return nRet;
    if (int nRet = m_script.Call("ChangeVel", CountText(dVel))) return nRet;
    std::lock_guard<std::mutex> lock(m_hwMutex);
    // Only the reported velocity changes; a move under way keeps its target and its remaining
    // polls.
    m_hw.dVelCounts = dVel;
    return 0;
}

// The homing run is one scripted call; a Stop or ServoOff from another thread while it runs (a
// test holds it at a gate) ends it as its time-out would.
int FakeAxis::GoHome(double timeoutMs) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = CheckTimeout(timeoutMs)) return nRet;
    // The guards come first, so a refused call never opens the wait or the homing run. The run is
    // declared after the wait and so is destroyed before it.
    WaitScope wait(*this);
    HomingRun run(*this, HomingRun::Opening::Running, HomingRun::HomedFlag::Follows);
    int nRet = m_script.Call("GoHome");
    if (nRet == 0) nRet = PauseInWait(0);  // the end of the run, where a homing step would pause
    if (nRet != 0) return run.Fail(nRet);
    {
        std::lock_guard<std::mutex> lock(m_hwMutex);
        // Only a successful run gets here: home becomes count 0 for encoder, profile and target,
        // so nothing is left to travel.
        m_hw.dEncCounts = m_hw.dPrfCounts = m_hw.dTargetCounts = 0.0;
        m_hw.bMoving = false;
    }
    return run.Succeed();
}

// ---- Status ------------------------------------------------------------------------------------

int FakeAxis::GetAxisStatus(AxisStatus& status) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = m_script.Call("ReadStatus")) return nRet;
    // The caller's status is written only on success.
    status = StatusSnapshot();
    return 0;
}

bool FakeAxis::IsMoving() {
    if (GuardBound() != 0) return false;
    bool bMoving = true;  // an axis whose state cannot be read counts as moving
    if (m_script.Call("ReadMotion") == 0) {
        std::lock_guard<std::mutex> lock(m_hwMutex);
        // Ticks before reading, so the poll that completes a move already returns false. A failed
        // read does not tick.
        TickLocked();
        bMoving = m_hw.bMoving;
    }
    SetStatusFlag(&AxisStatus::Moving, bMoving);
    return bMoving;
}

bool FakeAxis::IsArrival() {
    double dEnc = 0.0;
    // This read and IsMoving each tick, so one call can use up two polls. With 2 left, the encoder
    // is read before the jump and the arrival normally shows on the next call; with 1 left it
    // shows at once.
    if (GetEncPos(dEnc) != 0) return false;
    if (IsMoving()) return false;
    double dTarget = 0.0, dTol = 0.0, dSettling = 0.0;
    if (GetTargetPos(dTarget) != 0 || GetTolerance(dTol, dSettling) != 0) return false;
    // Both ends count: target 100 with tolerance 0.5 accepts 99.5 to 100.5. The early returns
    // above leave the Arrived flag unchanged.
    const bool bArrived = dTarget - dTol <= dEnc && dEnc <= dTarget + dTol;
    SetStatusFlag(&AxisStatus::Arrived, bArrived);
    return bArrived;
}

int FakeAxis::GetPrfPos(double& pos) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = m_script.Call("ReadPrfPos")) return nRet;
    double dCounts = 0.0;
    {
        std::lock_guard<std::mutex> lock(m_hwMutex);
        // Reading the position is also a poll, and it comes before the copy, so the read that
        // completes a move returns the target.
        TickLocked();
        dCounts = m_hw.dPrfCounts;
    }
    return CheckedFromPulse(dCounts, true, pos);
}

int FakeAxis::GetPrfVel(double& vel) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = m_script.Call("ReadPrfVel")) return nRet;
    // Velocity reads do not tick, so they can be repeated without advancing a move.
    return CheckedFromPulse(HardwareVelocityCounts(), false, vel);
}

int FakeAxis::GetPrfAcc(double& acc) {
    if (int nRet = GuardBound()) return nRet;
    // Acceleration is not simulated: a bound axis reads 0, and with no scripted call a test cannot
    // make this read fail through the script.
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
    // Encoder minus profile, so a lagging encoder gives a negative error on a forward move. Both
    // reads tick, so asking for the error advances a move too.
    err = dEnc - dPrf;
    return 0;
}

int FakeAxis::GetTorque(double& torque) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = m_script.Call("ReadTorque")) return nRet;
    std::lock_guard<std::mutex> lock(m_hwMutex);
    // Returned exactly as SetHardwareTorque stored it, with no unit conversion.
    torque = m_hw.dTorque;
    return 0;
}

int FakeAxis::GetAxisNo() {
    // The record may be read only once bound; -1 stands for an axis without one.
    return IsBound() ? Record()->AxisIndexInCard : -1;
}

}  // namespace orv::fake
