#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "MotionFunction/AxisBase.h"
#include "tests/support/fakes/FakeControl.h"

// Tests set the kind word of an axis, which the library never writes, to reach the guards that
// read it.
struct AxisTypeWordTestAccess {
    static void Set(AxisBase& axis, int nWord) { axis.AxisTypeWordRef() = nWord; }
};

namespace orv::fake {

// An axis on a simulated controller, written on AxisBase the way a back-end is: it only scripts
// the vendor calls, so the motion tests run the base's own code. It keeps the contract common to
// the back-ends (absolute moves with origin, limit test with the per-direction enables, waits that
// stop the axis at their time-out) unless a test changes the rules.
//
// Hardware call names, for SetResult, FailNext and Block: "Init", "ServoOn", "ServoOff",
// "ClearFault", "SetPrfPos", "SetEncPos", "SetVelocity", "SetAcceleration", "SetDeceleration",
// "SetJerk", "SetKillDeceleration", "Stop", "MoveAbs", "MoveRel", "Jog", "ChangeVel", "GoHome",
// "ReadStatus", "ReadMotion", "ReadEncPos", "ReadPrfPos", "ReadEncVel", "ReadPrfVel", "ReadTorque".
//
// Profile values (velocity, acceleration, jerk, decelerations) go out as whole counts in double,
// with no 32-bit limit, as the ACS and APS registers take them; positions as 32-bit counts.
//
// Motion: a started move reaches its target after SetPollsToArrive position or motion reads (0: at
// once, the default; -1: never); a jog runs until Stop.
class FakeAxis : public AxisMoveForms<FakeAxis> {
public:
    using AbsMoveRules = AxisBase::AbsMoveRules;
    using RelMoveRules = AxisBase::RelMoveRules;
    using OnTimeout = AxisBase::OnTimeout;

    explicit FakeAxis(std::shared_ptr<CallJournal> pJournal = nullptr);
    ~FakeAxis() override;

    HardwareScript& Script() { return m_script; }
    std::shared_ptr<CallJournal> Journal() const { return m_script.Journal(); }

    void SetPollsToArrive(int nPolls);
    // Simulated feedback and command positions, in counts.
    void SetHardwareCounts(double dEncCounts, double dPrfCounts);
    double HardwareEncCounts() const;
    double HardwareTargetCounts() const;
    bool HardwareMoving() const;
    double HardwareVelocityCounts() const;
    void SetHardwareTorque(double dTorque);

    void SetAbsMoveRules(const AbsMoveRules& rules) { m_absRules = rules; }
    void SetRelMoveRules(const RelMoveRules& rules) { m_relRules = rules; }
    void SetTimeoutAction(OnTimeout eAction) { m_eOnTimeout = eAction; }

    // --- Vendor operations ---
    int Init(AxisData* record, void* handle) override;
    int ServoOn() override;
    int ServoOff() override;
    int ClearFault() override;
    int SetHardLimitEnable(bool neg, bool pos) override;
    int SetPrfPos(double pos) override;
    int SetEncPos(double pos) override;
    int SetPos(double pos) override;
    int SetStopDec(double dec, double killDec) override;
    int SetStopDecR(double ratio, double killRatio) override;
    int Stop(int mode) override;
    int SetTargetAccDec(double acc, double dec) override;
    int SetTargetJerk(double jerk) override;
    int SetTargetVel(double vel) override;
    int Jog(double vel) override;
    int ChangeVel(double vel) override;
    int GoHome(double timeoutMs) override;
    int GetAxisStatus(AxisStatus& status) override;
    bool IsMoving() override;
    bool IsArrival() override;
    int GetPrfPos(double& pos) override;
    int GetPrfVel(double& vel) override;
    int GetPrfAcc(double& acc) override;
    int GetEncPos(double& pos) override;
    int GetEncVel(double& vel) override;
    int GetEncAcc(double& acc) override;
    int GetFollowErr(double& err) override;
    int GetTorque(double& torque) override;
    int GetAxisNo() override;

private:
    friend class AxisMoveForms<FakeAxis>;  // the move forms call the two runs

    struct Hardware {
        double dEncCounts = 0.0;
        double dPrfCounts = 0.0;
        double dTargetCounts = 0.0;
        double dVelCounts = 0.0;
        double dTorque = 0.0;
        bool bMoving = false;
        bool bServo = false;
        int nPollsLeft = 0;
    };

    // The eight move forms: time-out check, guards, conversion, profile (ratio 1 without one),
    // hardware call, state, then the wait (on the check position when one is given).
    int RunAbsMove(const MoveRequest& request);
    int RunRelMove(const MoveRequest& request);
    int StartAbsMove(const MoveRequest& request);
    int StartRelMove(const MoveRequest& request, double& dStart);
    void CommandMotion(double dTargetCounts);
    // One position or motion read of the simulated drive: a moving axis gets one poll nearer its
    // target.
    void TickLocked();

    HardwareScript m_script;
    AbsMoveRules m_absRules;
    RelMoveRules m_relRules;
    OnTimeout m_eOnTimeout = OnTimeout::StopAxis;

    mutable std::mutex m_hwMutex;
    Hardware m_hw;
    int m_nPollsToArrive = 0;
};

}  // namespace orv::fake
