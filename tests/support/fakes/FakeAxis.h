#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "MotionFunction/OrvAxis.h"
#include "tests/support/fakes/FakeControl.h"

// Tests set the kind word of OrvAxis, which the library never writes, to reach the guards that
// read it.
struct AxisTypeWordTestAccess {
    static void Set(OrvAxis& axis, int nWord) { axis.m_nAxisType = nWord; }
};

namespace orv::fake {

// An axis on a simulated controller, built from the shared helpers of OrvAxis the way a back-end
// is: guards through the helpers, one simulated hardware call, state through the helpers. It keeps
// the contract common to the back-ends (absolute moves with origin, limit test with the
// per-direction enables, waits that stop the axis at their time-out) unless a test changes the
// rules.
//
// Hardware call names, for SetResult, FailNext and Block: "Init", "ServoOn", "ServoOff",
// "ClearFault", "SetPrfPos", "SetEncPos", "SetVelocity", "SetAcceleration", "SetDeceleration",
// "SetJerk", "SetKillDeceleration", "Stop", "MoveAbs", "MoveRel", "Jog", "ChangeVel", "GoHome",
// "ReadStatus", "ReadMotion", "ReadEncPos", "ReadPrfPos", "ReadEncVel", "ReadPrfVel", "ReadTorque".
//
// Motion: a started move reaches its target after SetPollsToArrive position or motion reads (0: at
// once, the default; -1: never); a jog runs until Stop.
class FakeAxis : public OrvAxis {
public:
    using AbsMoveRules = OrvAxis::AbsMoveRules;
    using RelMoveRules = OrvAxis::RelMoveRules;
    using OnTimeout = OrvAxis::OnTimeout;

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

    // --- OrvAxis ---
    int GetAxisIndex() override;
    std::string GetName() override;
    int Init(AxisData* record, void* handle) override;
    int ServoOn() override;
    int ServoOff() override;
    int ClearFault() override;
    int SetHardLimitEnable(bool neg, bool pos) override;
    int SetSoftLimitEnable(bool neg, bool pos) override;
    int SetReservedFlag(bool flag) override;
    int SetPrfPos(double pos) override;
    int SetEncPos(double pos) override;
    int SetPos(double pos) override;
    int ZeroPos() override;
    AxisData* GetAxisData() override;
    int GetAxisType() override;
    int SetSDO(unsigned short index, unsigned short subIndex, void* data, int length, int timeoutMs) override;
    int SetPDO(unsigned short index, unsigned short subIndex, unsigned int value) override;
    int SetTolerance(double tolerance, double settlingTime) override;
    int SetSoftLimit(double neg, double pos) override;
    int GetAxisID() override;
    int GetTolerance(double& tolerance, double& settlingTime) override;
    int GetSoftLimit(double& neg, double& pos, double& range) override;
    int GetMaxVel(double& vel) override;
    int GetMaxAccDec(double& acc, double& dec) override;
    int GetMaxJerk(double& jerk) override;
    int SetFloatBufferParameter(int buffer, std::string name, double value) override;
    int SetIntegerBufferParameter(int buffer, std::string name, int value) override;
    int GetFloatBufferParameter(int buffer, std::string name, double& value) override;
    int GetIntegerBufferParameter(int buffer, std::string name, int& value) override;
    int RunBuffer(int buffer) override;
    int StopBuffer(int buffer) override;
    int OpenSerial(std::string port, int baudRate) override;
    int WriteSerialValueF(std::string name, double value) override;
    int SendUdpValueI(std::string name, int value) override;
    int SendUdpValueF(std::string name, float value) override;
    int SendUdpText(std::string text) override;
    int SetSoftLimitCheck(bool on) override;
    int SetStopDec(double dec, double killDec) override;
    int SetStopDecR(double ratio, double killRatio) override;
    int Stop(int mode) override;
    int SetMoveMode(int mode) override;
    int SetTargetAccDec(double acc, double dec) override;
    int SetTargetAccDecR(double accRatio, double decRatio) override;
    int SetTargetJerk(double jerk) override;
    int SetTargetJerkR(double ratio) override;
    int SetTargetVel(double vel) override;
    int SetTargetVelR(double ratio) override;
    int MoveAbs(double pos, double timeoutMs, double checkPos) override;
    int MoveAbs(double pos, double timeoutMs) override;
    int MoveAbsR(double pos, double ratio, double timeoutMs, double checkPos) override;
    int MoveAbsR(double pos, double ratio, double timeoutMs) override;
    int MoveRel(double dist, double timeoutMs, double checkPos) override;
    int MoveRel(double dist, double timeoutMs) override;
    int MoveRelR(double dist, double ratio, double timeoutMs, double checkPos) override;
    int MoveRelR(double dist, double ratio, double timeoutMs) override;
    int Jog(double vel) override;
    int JogR(double ratio) override;
    int TorqueMove(int torque, int value, int stopTime) override;
    int SetGearIn() override;
    int SetGearRatio(int denominator, int numerator, int value) override;
    int SetGearMaster(OrvAxis* master) override;
    int ChangeVel(double vel) override;
    int ChangeVelR(double ratio) override;
    int GoHome(double timeoutMs) override;
    int GetMoveMode(int& mode) override;
    int GetAxisStatus(AxisStatus& status) override;
    bool IsReady() override;
    bool IsAlarm() override;
    bool IsFault() override;
    bool IsServoOn() override;
    bool IsSoftLimitCheckOn() override;
    bool IsHomed() override;
    bool IsMoving() override;
    bool IsArrival() override;
    int GetReservedFlags(AxisReservedFlags& flags) override;
    int GetHomeStatus(AxisHomeStatus& home) override;
    int GetHardLimitEnable(bool& neg, bool& pos) override;
    int GetSoftLimitEnable(bool& neg, bool& pos) override;
    int GetReservedValue(double& value) override;
    int GetTargetPos(double& pos) override;
    int GetTargetVel(double& vel) override;
    int GetTargetAccDec(double& acc, double& dec) override;
    int GetTargetJerk(double& jerk) override;
    int GetPrfPos(double& pos) override;
    int GetPrfVel(double& vel) override;
    int GetPrfAcc(double& acc) override;
    int GetReservedValue2(double& value) override;
    int GetEncPos(double& pos) override;
    int GetEncVel(double& vel) override;
    int GetEncAcc(double& acc) override;
    int GetFollowErr(double& err) override;
    int GetTorque(double& torque) override;
    bool SetPTPMode(bool on) override;
    int ToPulse(double value, bool withOrigin) override;
    double FromPulse(double counts, bool withOrigin) override;
    int GetAxisNo() override;
    int HomeProc1() override;
    int HomeProc2() override;
    int HomeProc4() override;
    int HomeProc5() override;
    int HomeProc6() override;
    int HomeProc7() override;
    bool IsHomeSensorOn() override;

private:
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

    // Guards, conversion, profile, hardware call and state of the eight move forms.
    int StartAbsMove(double dPos, double dRatio);
    int StartRelMove(double dDist, double dRatio, double& dStart);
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
