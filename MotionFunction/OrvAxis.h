#pragma once

#include <initializer_list>
#include <mutex>
#include <string>

#include "DB/AxisData.h"
#include "MotionFunction/AxisStatus.h"
#include "MotionFunction/ResultCodes.h"

// Vendor-neutral interface of one motion axis. The host, the coordinate systems, the axis manager
// and the windows drive every axis through this class; ACSAxis, APSAxis and GTSAxis implement it.
// The order of the virtual operations is part of the host interface: do not reorder, insert or
// remove any of them, the placeholder and reserved ones included.
//
// The protected helpers below hold the rules that the three back-ends share, one implementation
// each. A back-end operation reads: guards through the helpers, the vendor call, the state update
// through the helpers.
//
// Status, home state, target profile and reserved flags are read and written only through the
// state helpers, which hold the axis's state mutex for the copy or the update alone, never across
// a vendor call, a sleep or a wait: the windows poll an axis from the GUI thread while a
// background task drives it.
class OrvAxis {
public:
    OrvAxis() = default;
    OrvAxis(const OrvAxis&) = delete;
    OrvAxis& operator=(const OrvAxis&) = delete;

    // Releases nothing a back-end owns and makes no hardware call: the back-end's destructor stops
    // the axis and switches the drive off first (ShutdownAxis).
    virtual ~OrvAxis() = default;

    virtual int GetAxisIndex() = 0;
    virtual std::string GetName() = 0;
    virtual int Init(AxisData* record, void* handle) = 0;
    virtual int ServoOn() = 0;
    virtual int ServoOff() = 0;
    virtual int ClearFault() = 0;
    virtual int SetHardLimitEnable(bool neg, bool pos) = 0;
    virtual int SetSoftLimitEnable(bool neg, bool pos) = 0;
    virtual int SetReservedFlag(bool flag) = 0;
    virtual int SetPrfPos(double pos) = 0;
    virtual int SetEncPos(double pos) = 0;
    virtual int SetPos(double pos) = 0;
    virtual int ZeroPos() = 0;
    virtual AxisData* GetAxisData() = 0;
    virtual int GetAxisType() = 0;
    virtual int SetSDO(unsigned short index, unsigned short subIndex, void* data, int length,
                       int timeoutMs) = 0;
    virtual int SetPDO(unsigned short index, unsigned short subIndex, unsigned int value) = 0;
    virtual int SetTolerance(double tolerance, double settlingTime) = 0;
    virtual int SetSoftLimit(double neg, double pos) = 0;
    virtual int GetAxisID() = 0;
    virtual int GetTolerance(double& tolerance, double& settlingTime) = 0;
    virtual int GetSoftLimit(double& neg, double& pos, double& range) = 0;
    virtual int GetMaxVel(double& vel) = 0;
    virtual int GetMaxAccDec(double& acc, double& dec) = 0;
    virtual int GetMaxJerk(double& jerk) = 0;
    virtual int SetFloatBufferParameter(int buffer, std::string name, double value) = 0;
    virtual int SetIntegerBufferParameter(int buffer, std::string name, int value) = 0;
    virtual int GetFloatBufferParameter(int buffer, std::string name, double& value) = 0;
    virtual int GetIntegerBufferParameter(int buffer, std::string name, int& value) = 0;
    virtual int RunBuffer(int buffer) = 0;
    virtual int StopBuffer(int buffer) = 0;
    virtual int OpenSerial(std::string port, int baudRate) = 0;
    virtual int WriteSerialValueF(std::string name, double value) = 0;
    virtual int SendUdpValueI(std::string name, int value) = 0;
    virtual int SendUdpValueF(std::string name, float value) = 0;
    virtual int SendUdpText(std::string text) = 0;
    virtual int SetSoftLimitCheck(bool on) = 0;
    virtual int SetStopDec(double dec, double killDec) = 0;
    virtual int SetStopDecR(double ratio, double killRatio) = 0;
    virtual int Stop(int mode) = 0;
    virtual int SetMoveMode(int mode) = 0;
    virtual int SetTargetAccDec(double acc, double dec) = 0;
    virtual int SetTargetAccDecR(double accRatio, double decRatio) = 0;
    virtual int SetTargetJerk(double jerk) = 0;
    virtual int SetTargetJerkR(double ratio) = 0;
    virtual int SetTargetVel(double vel) = 0;
    virtual int SetTargetVelR(double ratio) = 0;
    virtual int MoveAbs(double pos, double timeoutMs, double checkPos) = 0;
    virtual int MoveAbs(double pos, double timeoutMs) = 0;
    virtual int MoveAbsR(double pos, double ratio, double timeoutMs, double checkPos) = 0;
    virtual int MoveAbsR(double pos, double ratio, double timeoutMs) = 0;
    virtual int MoveRel(double dist, double timeoutMs, double checkPos) = 0;
    virtual int MoveRel(double dist, double timeoutMs) = 0;
    virtual int MoveRelR(double dist, double ratio, double timeoutMs, double checkPos) = 0;
    virtual int MoveRelR(double dist, double ratio, double timeoutMs) = 0;
    virtual int Jog(double vel) = 0;
    virtual int JogR(double ratio) = 0;
    virtual int TorqueMove(int torque, int value, int stopTime) = 0;
    virtual int SetGearIn() = 0;
    virtual int SetGearRatio(int denominator, int numerator, int value) = 0;
    virtual int SetGearMaster(OrvAxis* master) = 0;
    virtual int ChangeVel(double vel) = 0;
    virtual int ChangeVelR(double ratio) = 0;
    virtual int GoHome(double timeoutMs) = 0;
    virtual int GetMoveMode(int& mode) = 0;
    virtual int GetAxisStatus(AxisStatus& status) = 0;
    virtual bool IsReady() = 0;
    virtual bool IsAlarm() = 0;
    virtual bool IsFault() = 0;
    virtual bool IsServoOn() = 0;
    virtual bool IsSoftLimitCheckOn() = 0;
    virtual bool IsHomed() = 0;
    virtual bool IsMoving() = 0;
    virtual bool IsArrival() = 0;
    virtual int GetReservedFlags(AxisReservedFlags& flags) = 0;
    virtual int GetHomeStatus(AxisHomeStatus& home) = 0;
    virtual int GetHardLimitEnable(bool& neg, bool& pos) = 0;
    virtual int GetSoftLimitEnable(bool& neg, bool& pos) = 0;
    virtual int GetReservedValue(double& value) = 0;
    virtual int GetTargetPos(double& pos) = 0;
    virtual int GetTargetVel(double& vel) = 0;
    virtual int GetTargetAccDec(double& acc, double& dec) = 0;
    virtual int GetTargetJerk(double& jerk) = 0;
    virtual int GetPrfPos(double& pos) = 0;
    virtual int GetPrfVel(double& vel) = 0;
    virtual int GetPrfAcc(double& acc) = 0;
    virtual int GetReservedValue2(double& value) = 0;
    virtual int GetEncPos(double& pos) = 0;
    virtual int GetEncVel(double& vel) = 0;
    virtual int GetEncAcc(double& acc) = 0;
    virtual int GetFollowErr(double& err) = 0;
    virtual int GetTorque(double& torque) = 0;
    virtual bool SetPTPMode(bool on) = 0;
    // Every back-end keeps this one: no code has a text.
    virtual std::string GetAlarmText(int code) final;
    virtual int ToPulse(double value, bool withOrigin) = 0;
    virtual double FromPulse(double counts, bool withOrigin) = 0;
    virtual int GetAxisNo() = 0;
    virtual int HomeProc1() = 0;
    virtual int HomeProc2() = 0;
    virtual int HomeProc4() = 0;
    virtual int HomeProc5() = 0;
    virtual int HomeProc6() = 0;
    virtual int HomeProc7() = 0;
    virtual bool IsHomeSensorOn() = 0;

protected:
    // ---- Record -----------------------------------------------------------------------------
    // Binds the record (the facade's copy, alive as long as the axis); 1 for a null record.
    int BindRecord(AxisData* pRecord);
    bool IsBound() const { return m_pAxisData != nullptr; }
    AxisData* Record() const { return m_pAxisData; }
    // The kind word that GetAxisType returns: 0 from construction, and nothing changes it.
    int AxisTypeWord() const { return m_nAxisType; }
    // The record's ControlAxisData part (servo and stepper records), null when it has none.
    ControlAxisData* ControlRecord() const;
    // 1 before Init, 14 when the record has no ControlAxisData (or StepAxisData) part, else 0.
    int RequireControl(ControlAxisData*& pControl) const;
    int RequireStep(StepAxisData*& pStep) const;

    // ---- Guards, each 0 when the operation may go on ------------------------------------------
    int GuardBound() const;  // 1 before Init: no record
    // The record's AxisType must be 0 (servo) or 2 (stepper): 1 before Init, else 14.
    int GuardRecordKind() const;
    // The kind word must be neither 1 nor 3; nRefusal is 14, or 5 / 1 where a back-end says so.
    int GuardAxisWord(int nRefusal = ErrAxisType) const;
    int GuardHomed();  // 9 unless IsHomed()
    // MoveMode must be 0 (point-to-point), or also 1 (jog) with bAllowJog: else 3.
    int GuardMoveMode(bool bAllowJog = false) const;
    int GuardJogMode() const;                                        // MoveMode must be 1: else 3
    int GuardSoftLimitCheckOn() const;                               // 8 while SoftLimitCheck is clear
    static int RequireFinite(std::initializer_list<double> values);  // 1 for NaN or infinity

    // ---- Units --------------------------------------------------------------------------------
    // User units to counts: (value - InitialPosition) x PosScaleFactor with the origin on a
    // servo or stepper record, value x PosScaleFactor otherwise (forcers have no origin). A product
    // within 1e-9 (relative) of a whole number is that number; then it is truncated toward zero and
    // saturated to the int range (NaN gives 0). The body of every back-end's ToPulse.
    int UnitsToPulse(double dValue, bool bWithOrigin) const;
    // Counts to user units: counts / PosScaleFactor, plus InitialPosition with the origin on a
    // servo or stepper record. A scale of 0.0 gives infinity or NaN. The body of FromPulse.
    double PulseToUnits(double dCounts, bool bWithOrigin) const;
    // As UnitsToPulse, for values that go to a controller: 1 before Init, for a non-finite value or
    // product, or for counts outside the int range; nCounts is written only on 0.
    int CheckedToPulse(double dValue, bool bWithOrigin, int& nCounts) const;
    // As PulseToUnits, for values handed to a caller: 1 before Init or for a non-finite result.
    int CheckedFromPulse(double dCounts, bool bWithOrigin, double& dValue) const;
    // The count rule on a product already in counts (the GTS ratio move sends its argument as
    // counts): snapped, truncated, 1 outside the int range or for a non-finite product.
    static int CountsFromProduct(double dProduct, int& nCounts);
    static int SaturatedCounts(double dProduct);

    // ---- Ratio forms --------------------------------------------------------------------------
    // dValue = dRatio x the record field pMax (&ControlAxisData::MaximumVelocity and so on):
    // 1 before Init or for a non-finite ratio or result, 14 without a ControlAxisData part.
    int RatioOfMax(double dRatio, double ControlAxisData::*pMax, double& dValue) const;
    // The profile of a ratio move: SetTargetVelR(r), SetTargetAccDecR(r^2, r^2), SetTargetJerkR(r^3)
    // (virtual calls, powers through std::pow(double, int)); the first non-zero result ends it. A
    // plain move passes 1.0. pFailedStep, when given, receives 0, 1 or 2 for the failing setter.
    int ApplyRatioProfile(double dRatio, int* pFailedStep = nullptr);

    // ---- Moves --------------------------------------------------------------------------------
    struct AbsMoveRules {
        bool bAllowJogMode = false;        // GTS: move mode 1 is accepted as well as 0
        bool bPerDirectionEnables = true;  // ACS, APS: each side only while its enable is set
        bool bRecordLimitFlags = true;     // ACS, APS: PosSoftLimit / NegSoftLimit follow the test
    };
    // Guards of the absolute moves, in this order: 1 before Init, 9 not homed, 14 kind word 1 or 3,
    // 3 move mode, 1 non-finite target, then TestSoftLimits. Converting the target is the
    // back-end's next step (CheckedToPulse with or without origin), before the profile is set.
    int CheckAbsMove(double dPos, const AbsMoveRules& rules);
    int CheckAbsMove(double dPos) { return CheckAbsMove(dPos, AbsMoveRules{}); }
    // The software-limit test, only while SoftLimitCheck is set, tol = PositionTolerance / 20:
    // above PosCmdLimit + tol gives 13, then below NegCmdLimit - tol gives 12; strict, so a target
    // on a widened limit passes. 14 without a ControlAxisData part, 1 for non-finite limits.
    int TestSoftLimits(double dTarget, const AbsMoveRules& rules);

    struct RelMoveRules {
        bool bRequireSoftLimitCheck = true;  // 8 while checking is off (ACS, GTS)
        bool bTestLimits = true;             // the limit test on start + dist (ACS)
        AbsMoveRules limits;
    };
    // Guards of the relative moves: 1 before Init, 3 unless move mode 0, 8 (when asked), 1 for a
    // non-finite distance, then dStart = GetEncPos (its code) and dTarget = dStart + dDist, and the
    // limit test on dTarget when asked.
    int PrepareRelMove(double dDist, const RelMoveRules& rules, double& dStart, double& dTarget);
    // State after the controller accepted a move: Moving set, TargetPos = dTargetPos.
    void MarkMoveStarted(double dTargetPos);
    // Stores the mode first, then 3 when it lies outside 0..7 taken as unsigned; the value stays.
    int StoreMoveMode(int nMode);
    // on: SetMoveMode(0), true; off: SetMoveMode(5), false (virtual calls; their results unused).
    bool SwitchPTPMode(bool bOn);

    // ---- Waits --------------------------------------------------------------------------------
    enum class OnTimeout {
        StopAxis,    // Stop(1) (result unused), Moving cleared (ACS, APS)
        KeepMoving,  // nothing stopped (GTS)
    };
    // With dTimeoutMs above 0 polls IsArrival back to back until it is true (0) or the whole
    // milliseconds elapsed on orv::clock() reach dTimeoutMs (15, then the time-out action);
    // otherwise returns 0 at once.
    int WaitArrival(double dTimeoutMs, OnTimeout eOnTimeout);
    // With dTimeoutMs above 0 polls GetEncPos until |feedback - dCentre| <= PositionTolerance (read
    // once; both ends included). A failing read ends the wait with its code, the axis not stopped.
    // 1 for a non-finite centre or tolerance, 14 without a ControlAxisData part.
    int WaitCheckPosition(double dCentre, double dTimeoutMs, OnTimeout eOnTimeout);
    // The end of a wait that ran out: the time-out action, then 15.
    int TimedOut(OnTimeout eOnTimeout);

    // ---- Tolerance ----------------------------------------------------------------------------
    // SetTolerance: record kind (14); PositionTolerance = tolerance; a settling time other than 0.0
    // goes into a stepper record's SettlingTime, and gives 14 on other records after the tolerance
    // is stored. Non-finite values: 1.
    int StoreTolerance(double dTolerance, double dSettlingTime);
    // GetTolerance: PositionTolerance, and SettlingTime for stepper records (left untouched else);
    // 14 for records of another kind.
    int ReadTolerance(double& dTolerance, double& dSettlingTime) const;

    // ---- State, each under the state mutex for the copy or update alone -----------------------
    AxisStatus StatusSnapshot() const;
    AxisHomeStatus HomeSnapshot() const;
    TargetProfile TargetSnapshot() const;
    AxisReservedFlags ReservedSnapshot() const;
    bool StatusFlag(bool AxisStatus::*pFlag) const;
    void SetStatusFlag(bool AxisStatus::*pFlag, bool bValue);
    int MoveModeValue() const;
    double TargetValue(double TargetProfile::*pValue) const;
    void SetTargetValue(double TargetProfile::*pValue, double dValue);
    // fn(record&) runs under the mutex: plain field updates only, never a call that can block.
    template <class Fn>
    void UpdateStatus(Fn&& fn) {
        std::lock_guard<std::mutex> lock(m_StateMutex);
        fn(m_Status);
    }
    template <class Fn>
    void UpdateHome(Fn&& fn) {
        std::lock_guard<std::mutex> lock(m_StateMutex);
        fn(m_HomeStatus);
    }
    template <class Fn>
    void UpdateTarget(Fn&& fn) {
        std::lock_guard<std::mutex> lock(m_StateMutex);
        fn(m_TargetProfile);
    }

    // ---- Life cycle ---------------------------------------------------------------------------
    struct ShutdownResult {
        bool bBound = false;  // false: no record, so no hardware call was made
        int nStop = 0;
        int nServoOff = 0;
    };
    // For the back-end's destructor: Stop(1), then ServoOff(), on a bound axis only.
    ShutdownResult ShutdownAxis();

private:
    // Tests reach the kind word to exercise the guards that read it; the library never writes it.
    friend struct AxisTypeWordTestAccess;

    int m_nAxisType = 0;
    AxisReservedFlags m_ReservedFlags;
    AxisHomeStatus m_HomeStatus;
    AxisStatus m_Status;
    TargetProfile m_TargetProfile;
    AxisData* m_pAxisData = nullptr;
    mutable std::mutex m_StateMutex;
};
