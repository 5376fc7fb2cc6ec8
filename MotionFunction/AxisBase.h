#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "MotionFunction/AxisRecordAccess.h"
#include "MotionFunction/OrvAxis.h"
#include "MotionFunction/ResultCodes.h"

class AxisBase;

// The overriders of IAxisRecordAccess, in a base of their own: declared in AxisBase they would
// take slots in the axis's own table of virtual functions, where a back-end's first operation of
// its own (SetAxisData) must stay right after the interface's last. They run AxisBase's
// ReadBoundRecord and EditBoundRecord.
class AxisRecordAccessPart : public IAxisRecordAccess {
public:
    bool ReadRecord(const RecordReader& fnRead) const final;
    bool EditRecord(const RecordEditor& fnEdit) final;

protected:
    ~AxisRecordAccessPart() = default;

private:
    friend class AxisBase;  // the one class derived from it, so the casts in its overriders hold
    AxisRecordAccessPart() = default;
};

// The base of every back-end axis (GTS, ACS, APS) and of the test fake: the rules they share and
// the operations whose behaviour the axis contract fixes for every back-end. It declares no
// virtual function of its own; a back-end overrides an OrvAxis operation only where its vendor
// differs, so every difference is an override you can see.
//
// For a back-end author:
// - Write the vendor operations (Init, ServoOn/Off, ClearFault, Stop, positions, moves, jog,
//   homing, feedback reads) as: guards through the helpers, the vendor call, the state update
//   through the state helpers. Never hold the state lock across a vendor call, a sleep or a wait.
// - Stop and ServoOff call InterruptWait() first, whatever they go on to do: a Stop pressed in
//   a window then ends a move or homing that a background task is waiting on.
// - A waiting operation (a move with a time-out above 0, GoHome, a homing procedure) tests
//   CheckTimeout(t) before anything moves, opens a WaitScope for its whole run, and waits only
//   through WaitArrival, WaitCheckPosition or PauseInWait. A move with a check position also
//   calls CheckWaitWindow before it commands the move.
// - Conversions: positions and whatever the vendor takes as 32-bit counts through CheckedToPulse
//   (range-checked); values a vendor takes as doubles (ACS, APS profile registers) through
//   CheckedToCounts (no 32-bit limit); values read back through CheckedFromPulse.
// - The most-derived destructor calls ShutdownAxis() (Stop(1), then ServoOff); the base's own
//   destructor cannot, since the back-end is gone by then.
// - GoHome and the homing procedures write the home state only through a HomingRun, opened with
//   the vendor's start state and ended with a named ending (MarkHomeDone and
//   CompleteHomingInProgress for the writes outside a run).
// - Every write into the bound record goes through UpdateRecord / UpdateControlRecord (the
//   windows read the record under the same lock, through IAxisRecordAccess).
// - The moves: derive from AxisMoveForms<the back-end> (below) and write its two runs, one
//   absolute and one relative, each taking the MoveRequest that the eight move forms build.
// - Reads of a vendor value: ReadRawWith / ReadInUnits with the vendor's call and retry rule,
//   after the back-end's own guards.
// - SetAxisData is the back-end's first virtual operation of its own, right after the interface.
class AxisBase : public OrvAxis, public AxisRecordAccessPart {
public:
    AxisBase() = default;
    ~AxisBase() override = default;

    // ---- Operations whose behaviour the contract fixes for every back-end ------------------------
    // The identity fields (AxisIndexInCard, Name, ID) are read under the state lock: the
    // parameter window edits them on the GUI thread while pool tasks read them. Log lines take
    // the name through GetName.
    int GetAxisIndex() override;  // the record's AxisIndexInCard (-1 before Init)
    std::string GetName() override;
    int GetAxisID() override;  // the record's ID (-1 before Init)
    AxisData* GetAxisData() override;
    int GetAxisType() override;
    int ToPulse(double value, bool withOrigin) override;
    double FromPulse(double counts, bool withOrigin) override;

    // The record's values (ACS, APS): tolerance, limits, maxima refused with 14 for the kind word.
    int SetSoftLimitEnable(bool neg, bool pos) override;
    int SetTolerance(double tolerance, double settlingTime) override;
    int SetSoftLimit(double neg, double pos) override;
    int GetTolerance(double& tolerance, double& settlingTime) override;
    int GetSoftLimit(double& neg, double& pos, double& range) override;
    int GetMaxVel(double& vel) override;
    int GetMaxAccDec(double& acc, double& dec) override;
    int GetMaxJerk(double& jerk) override;
    int SetSoftLimitCheck(bool on) override;
    int SetMoveMode(int mode) override;
    bool SetPTPMode(bool on) override;
    int ZeroPos() override;  // SetPos(0.0)

    // Ratio forms: the full form with ratio x the record's maximum (1 before Init or for a
    // non-finite ratio, 14 without a ControlAxisData part); the full form guards the rest.
    int SetTargetAccDecR(double accRatio, double decRatio) override;
    int SetTargetJerkR(double ratio) override;
    int SetTargetVelR(double ratio) override;
    int JogR(double ratio) override;
    int ChangeVelR(double ratio) override;

    // State kept in the object.
    int GetMoveMode(int& mode) override;
    int GetAxisStatus(AxisStatus& status) override;
    bool IsReady() override;
    bool IsAlarm() override;
    bool IsFault() override;
    bool IsServoOn() override;
    bool IsSoftLimitCheckOn() override;
    bool IsHomed() override;
    int GetReservedFlags(AxisReservedFlags& flags) override;
    int GetHomeStatus(AxisHomeStatus& home) override;
    int GetHardLimitEnable(bool& neg, bool& pos) override;
    int GetSoftLimitEnable(bool& neg, bool& pos) override;
    int GetTargetPos(double& pos) override;
    int GetTargetVel(double& vel) override;  // refused with 14 for forcer records
    int GetTargetAccDec(double& acc, double& dec) override;
    int GetTargetJerk(double& jerk) override;

    // Forms without effect where the vendor has no such function: 0 (1 before Init), outputs
    // untouched.
    int SetReservedFlag(bool flag) override;
    int SetSDO(unsigned short index, unsigned short subIndex, void* data, int length, int timeoutMs) override;
    int SetPDO(unsigned short index, unsigned short subIndex, unsigned int value) override;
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
    int TorqueMove(int torque, int value, int stopTime) override;
    int SetGearIn() override;
    int SetGearRatio(int denominator, int numerator, int value) override;
    int SetGearMaster(OrvAxis* master) override;
    int GetReservedValue(double& value) override;
    int GetReservedValue2(double& value) override;
    int HomeProc1() override;
    int HomeProc2() override;
    int HomeProc4() override;
    int HomeProc5() override;
    int HomeProc6() override;
    int HomeProc7() override;
    bool IsHomeSensorOn() override;  // false: no home input

protected:
    // ---- Record -----------------------------------------------------------------------------
    // Binds the record (the facade's copy, alive as long as the axis); 1 for a null record. The
    // pointer changes under the state lock, so a window's read sees the old record or the new one.
    int BindRecord(AxisData* pRecord);
    // Writes into the bound record, under the state lock: fn(record&) assigns fields and does
    // nothing else (no vendor call, no wait). Nothing runs before Init, or in UpdateControlRecord
    // for a record without a ControlAxisData part.
    template <class Fn>
    void UpdateRecord(Fn&& fn) {
        std::lock_guard<std::mutex> lock(m_StateMutex);
        if (m_pAxisData != nullptr) fn(*m_pAxisData);
    }
    template <class Fn>
    void UpdateControlRecord(Fn&& fn) {
        std::lock_guard<std::mutex> lock(m_StateMutex);
        if (m_pControlData != nullptr) fn(*m_pControlData);
    }
    // fn(const ControlAxisData&) under the state lock, for fields that the setters write (limits,
    // tolerance); its result. Only on a record with a ControlAxisData part (RequireControl first).
    template <class Fn>
    auto ReadControlRecord(Fn&& fn) const {
        std::lock_guard<std::mutex> lock(m_StateMutex);
        return fn(static_cast<const ControlAxisData&>(*m_pControlData));
    }
    bool IsBound() const { return m_pAxisData != nullptr; }
    AxisData* Record() const { return m_pAxisData; }
    // The identity fields that a back-end reads live (the servo page edits them in place on the
    // GUI thread), copied under the state lock; -1 and "" before Init.
    int RecordCardIndex() const;
    std::string RecordName() const;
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
    // As UnitsToPulse, for values a vendor takes as 32-bit counts (positions, GTS values): 1 before
    // Init, for a non-finite value or product, or for counts outside the int range (INT_MIN and
    // INT_MAX themselves pass); nCounts is written only on 0.
    int CheckedToPulse(double dValue, bool bWithOrigin, int& nCounts) const;
    // As PulseToUnits, for values handed to a caller: 1 before Init or for a non-finite result.
    int CheckedFromPulse(double dCounts, bool bWithOrigin, double& dValue) const;
    // For values a vendor takes as doubles (the ACS and APS profile registers): the count product in
    // double, with no 32-bit range limit, so a large maximum times a large PosScaleFactor still
    // reaches the controller. Whole: snapped and truncated toward zero as CheckedToPulse; Exact: as
    // computed. 1 before Init or for a non-finite value or product; dCounts is written only on 0.
    enum class CountForm { Whole, Exact };
    int CheckedToCounts(double dValue, bool bWithOrigin, CountForm eForm, double& dCounts) const;
    // The count rule on a product already in counts (the GTS ratio move sends its argument as
    // counts): snapped, truncated, 1 outside the int range or for a non-finite product.
    static int CountsFromProduct(double dProduct, int& nCounts);
    static int SaturatedCounts(double dProduct);

    // ---- Reads --------------------------------------------------------------------------------
    // How a read's counts become user units: FromPulse as it stands (GTS), or CheckedFromPulse,
    // which refuses a result that is not finite with 1 (ACS, APS).
    enum class UnitsForm { AsConverted, Checked };
    // One vendor read under its retry rule: fnCall(double*) makes one call into a value of its
    // own and gives what the vendor returns; fnRule(fnOnce) makes the calls of the read (fnOnce
    // is one of them) and gives the result code, 0 for success. dRaw is written only on 0.
    template <class Rule, class Call>
    static int ReadRawWith(Rule&& fnRule, Call&& fnCall, double& dRaw) {
        double dValue = 0.0;
        if (int nRet = fnRule([&] { return fnCall(&dValue); })) return nRet;
        dRaw = dValue;
        return 0;
    }
    // The same read in user units: the counts converted with or without the origin (eForm), then
    // times dScale (1000 for a vendor's per-ms velocities); dOut is written only on 0. A back-end
    // runs its own guards first, in its own order.
    template <class Rule, class Call>
    int ReadInUnits(Rule&& fnRule, Call&& fnCall, UnitsForm eForm, bool bWithOrigin, double dScale,
                    double& dOut) {
        double dRaw = 0.0;
        if (int nRet = ReadRawWith(std::forward<Rule>(fnRule), std::forward<Call>(fnCall), dRaw)) return nRet;
        double dUnits = 0.0;
        if (eForm == UnitsForm::AsConverted) {
            dUnits = FromPulse(dRaw, bWithOrigin);
        } else if (int nRet = CheckedFromPulse(dRaw, bWithOrigin, dUnits)) {
            return nRet;
        }
        dOut = dUnits * dScale;
        return 0;
    }

    // ---- Maxima -------------------------------------------------------------------------------
    // The record field pMax: 1 before Init, nWordRefusal while the kind word is 1 or 3, 14 without
    // a ControlAxisData part (dValue untouched).
    int ReadMaximum(double ControlAxisData::*pMax, int nWordRefusal, double& dValue) const;
    // GetMaxAccDec: both values MaximumAcceleration, refused as ReadMaximum.
    int ReadMaxAccDec(int nWordRefusal, double& dAcc, double& dDec) const;

    // ---- Ratio forms --------------------------------------------------------------------------
    // dValue = dRatio x the record field pMax (&ControlAxisData::MaximumVelocity and so on):
    // 1 before Init or for a non-finite ratio or result, 14 without a ControlAxisData part.
    int RatioOfMax(double dRatio, double ControlAxisData::*pMax, double& dValue) const;
    // The steps of a ratio profile, in the order they are sent.
    enum class RatioStep { Velocity, AccDec, Jerk };
    // The profile of a ratio move: SetTargetVelR(r), SetTargetAccDecR(r^2, r^2), SetTargetJerkR(r^3)
    // (virtual calls, powers through std::pow(double, int)); the first non-zero result ends it. A
    // plain move passes 1.0. On a refusal by a step, eFailedStep names it (left as it was when the
    // guards before the steps refuse). Every value is checked before the first setter runs: r^2
    // and r^3 times their maxima, and their counts, must be finite, else 1 with the step that would
    // fail (a vendor setter that refused them would do so after the velocity went out). The
    // velocity step refuses on its own.
    int ApplyRatioProfile(double dRatio, RatioStep& eFailedStep);
    int ApplyRatioProfile(double dRatio);

    // ---- Moves --------------------------------------------------------------------------------
    // The rule sets are built by name from the defaults, so that no reader decodes a list of
    // flags: AbsMoveRules().AllowJogMode(true).PerDirectionEnables(false).
    struct AbsMoveRules {
        bool bAllowJogMode = false;        // GTS: move mode 1 is accepted as well as 0
        bool bPerDirectionEnables = true;  // ACS, APS: each side only while its enable is set
        bool bRecordLimitFlags = true;     // ACS, APS: PosSoftLimit / NegSoftLimit follow the test

        constexpr AbsMoveRules AllowJogMode(bool bOn) const {
            return With(*this, &AbsMoveRules::bAllowJogMode, bOn);
        }
        constexpr AbsMoveRules PerDirectionEnables(bool bOn) const {
            return With(*this, &AbsMoveRules::bPerDirectionEnables, bOn);
        }
        constexpr AbsMoveRules RecordLimitFlags(bool bOn) const {
            return With(*this, &AbsMoveRules::bRecordLimitFlags, bOn);
        }
    };
    // Guards of the absolute moves, in this order: 1 before Init, 9 not homed, 14 kind word 1 or 3,
    // 3 move mode, 1 non-finite target, then TestSoftLimits. Converting the target is the
    // back-end's next step (CheckedToPulse with or without origin), before the profile is set.
    int CheckAbsMove(double dPos, const AbsMoveRules& rules);
    int CheckAbsMove(double dPos) { return CheckAbsMove(dPos, AbsMoveRules{}); }
    // The software-limit test, only while SoftLimitCheck is set, tol = PositionTolerance / 20:
    // above PosCmdLimit + tol gives 13, then below NegCmdLimit - tol gives 12; strict, so a target
    // on a widened limit passes. 14 without a ControlAxisData part, 1 for non-finite limits. With
    // bRecordLimitFlags a side's flag is cleared whenever its test does not refuse, also while its
    // enable or the check is off, and a positive refusal clears the negative flag: the flags
    // record the last test, and a flag left from a refused move would be a false status lamp.
    int TestSoftLimits(double dTarget, const AbsMoveRules& rules);

    struct RelMoveRules {
        bool bRequireSoftLimitCheck = true;  // 8 while checking is off (ACS, GTS)
        bool bTestLimits = true;             // the limit test on start + dist (ACS)
        AbsMoveRules limits;

        constexpr RelMoveRules RequireSoftLimitCheck(bool bOn) const {
            return With(*this, &RelMoveRules::bRequireSoftLimitCheck, bOn);
        }
        constexpr RelMoveRules TestLimits(bool bOn) const {
            return With(*this, &RelMoveRules::bTestLimits, bOn);
        }
        constexpr RelMoveRules Limits(const AbsMoveRules& limitRules) const {
            return With(*this, &RelMoveRules::limits, limitRules);
        }
    };
    // Guards of the relative moves: 1 before Init, 3 unless move mode 0, 8 (when asked), 1 for a
    // non-finite distance, then dStart = GetEncPos (its code) and dTarget = dStart + dDist, and the
    // limit test on dTarget when asked.
    int PrepareRelMove(double dDist, const RelMoveRules& rules, double& dStart, double& dTarget);
    // What one of the eight move forms asks for, as AxisMoveForms builds it: a back-end's two runs
    // take it and use what their vendor uses (GTS waits on IsArrival whatever the check position).
    struct MoveRequest {
        MoveRequest(double dValueIn, double dTimeoutMsIn) : dValue(dValueIn), dTimeoutMs(dTimeoutMsIn) {}
        MoveRequest WithRatio(double dRatio) const { return With(*this, &MoveRequest::ratio, dRatio); }
        MoveRequest WithCheckPos(double dCheckPos) const {
            return With(*this, &MoveRequest::checkPos, dCheckPos);
        }

        double dValue;                   // the target of MoveAbs*, the distance of MoveRel*
        double dTimeoutMs;               // as given: the run tests it (CheckTimeout)
        std::optional<double> ratio;     // MoveAbsR, MoveRelR: of the record's maxima
        std::optional<double> checkPos;  // the forms with a check position
    };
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
    // 1 for a time-out that is not finite: infinity would wait forever, NaN would mean no wait.
    // Every waiting operation tests it before anything moves.
    static int CheckTimeout(double dTimeoutMs) { return RequireFinite({dTimeoutMs}); }
    // What WaitCheckPosition needs, tested before the move is commanded: with dTimeoutMs above 0,
    // 14 without a ControlAxisData part, 1 for a non-finite centre or PositionTolerance.
    int CheckWaitWindow(double dCentre, double dTimeoutMs) const;

    // Marks one waiting operation of this axis, from its start until it returns: a move with a
    // time-out above 0, GoHome, a homing procedure. While one is open, a Stop or ServoOff made on
    // another thread (InterruptWait) makes WaitInterrupted true, and the waits below end at their
    // next poll with the time-out's ending (15). Scopes nest on the waiting thread; a request made
    // while none is open is forgotten.
    class WaitScope {
    public:
        explicit WaitScope(AxisBase& axis, bool bActive = true);
        ~WaitScope();
        WaitScope(const WaitScope&) = delete;
        WaitScope& operator=(const WaitScope&) = delete;

    private:
        AxisBase& m_axis;
        bool m_bActive;
    };
    // Called first by every back-end's Stop and ServoOff, whatever their result: ends a wait that
    // another thread runs on this axis. Calls from the waiting thread itself end nothing.
    void InterruptWait();
    bool WaitInterrupted() const { return m_bWaitInterrupted.load(std::memory_order_acquire); }
    // A pause inside a waiting operation (homing steps): sleeps on orv::clock(), then 15 when the
    // wait was interrupted meanwhile, else 0.
    int PauseInWait(int64_t nMs);

    // With dTimeoutMs above 0 polls IsArrival back to back until it is true (0), the whole
    // milliseconds elapsed on orv::clock() reach dTimeoutMs, or the wait is interrupted (15, then
    // the time-out action); otherwise returns 0 at once.
    int WaitArrival(double dTimeoutMs, OnTimeout eOnTimeout);
    // With dTimeoutMs above 0 polls GetEncPos until |feedback - dCentre| <= PositionTolerance (read
    // once; both ends included). A failing read ends the wait with its code, the axis not stopped.
    // 1 for a non-finite centre or tolerance, 14 without a ControlAxisData part (CheckWaitWindow).
    int WaitCheckPosition(double dCentre, double dTimeoutMs, OnTimeout eOnTimeout);
    // The end of a wait that ran out or was interrupted: the time-out action, then 15.
    int TimedOut(OnTimeout eOnTimeout);

    // ---- Tolerance ----------------------------------------------------------------------------
    // SetTolerance: record kind (14); PositionTolerance = tolerance; a settling time other than 0.0
    // goes into a stepper record's SettlingTime, and gives 14 on other records after the tolerance
    // is stored. Non-finite values: 1.
    int StoreTolerance(double dTolerance, double dSettlingTime);
    // GetTolerance: PositionTolerance, and SettlingTime for stepper records (left untouched else);
    // 14 for records of another kind.
    int ReadTolerance(double& dTolerance, double& dSettlingTime) const;
    // The software limits and the tolerance, copied under the state lock: the setters write them
    // while a move on another thread tests them. Only on a record with a ControlAxisData part.
    struct LimitWindow {
        double dNeg = 0.0;
        double dPos = 0.0;
        double dTolerance = 0.0;
    };
    LimitWindow LimitSnapshot() const;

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
    // A successful ClearFault: Alarm, Fault, Fault2 and the four limit-reached flags cleared.
    void ClearFaultFlags();
    // fn(record&) runs under the mutex: plain field updates only, never a call that can block.
    template <class Fn>
    void UpdateStatus(Fn&& fn) {
        std::lock_guard<std::mutex> lock(m_StateMutex);
        fn(m_Status);
    }
    // The back-ends write the home state through the homing steps below; this stays for a test
    // that stages one.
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

    // ---- Homing -------------------------------------------------------------------------------
    // The home state (HomeRunning, HomeDone, HomeFailed, HomeResult) of one homing run, written
    // only through its named steps. The vendors differ in what a run shows at its start and which
    // ending leaves what, so the run is opened with its vendor's start state and ended with a
    // named ending; each step takes the state lock once and, where the run says so, writes Homed
    // in the same lock, so a window never sees a half-written ending. A run that returns with no
    // ending is left as it stands: its search goes on on the controller or the card.
    class HomingRun {
    public:
        enum class Opening {
            Running,      // HomeRunning set, HomeDone and HomeFailed cleared (GTS)
            Failed,       // HomeFailed set, HomeRunning and HomeDone cleared, until its end says more (ACS)
            NotRunning,   // HomeRunning cleared alone, until the card's search has started (APS procedures)
            ByProcedure,  // nothing: the procedure that the run starts writes its own (APS GoHome)
        };
        enum class HomedFlag {
            Follows,    // every step that writes HomeDone writes Homed to the same value (ACS, APS GoHome)
            Untouched,  // Homed is the procedure's own business (GTS, the APS card procedures)
        };
        enum class Search {
            Ended,    // HomeRunning cleared
            MayGoOn,  // the stop that should have ended it failed: HomeRunning stays set (APS)
        };

        HomingRun(AxisBase& axis, Opening eOpening, HomedFlag eHomed);
        HomingRun(const HomingRun&) = delete;
        HomingRun& operator=(const HomingRun&) = delete;
        ~HomingRun() = default;

        // HomeRunning set alone: the search now runs on the controller or the card.
        void MarkRunning();
        // Returns while the search goes on with nobody waiting for it: HomeRunning set, HomeDone
        // and HomeFailed cleared, HomeResult 0. CompleteHomingInProgress ends it (APS).
        void LeaveRunning();
        // HomeDone set, HomeRunning and HomeFailed cleared, HomeResult 0; returns 0.
        int Succeed();
        // HomeFailed set, HomeDone cleared, HomeResult nResult (0 for a run that returned 0 without
        // homing the axis); returns nResult.
        int Fail(int nResult, Search eSearch = Search::Ended);
        // Succeed for 0, else Fail(nResult).
        int End(int nResult) { return nResult == 0 ? Succeed() : Fail(nResult); }

    private:
        AxisBase& m_axis;
        HomedFlag m_eHomed;
    };
    // Outside a run: HomeDone set alone, the rest as it stands (GTS start-up counts the axis
    // homed; the ACS buffer procedures).
    void MarkHomeDone();
    // An arrival ends a run left running (HomeRunning set): HomeDone and Homed set, HomeRunning
    // and HomeFailed cleared, HomeResult 0, all in one lock; false, nothing written, without one.
    bool CompleteHomingInProgress();

    // ---- Life cycle ---------------------------------------------------------------------------
    struct ShutdownResult {
        bool bBound = false;  // false: no record, so no hardware call was made
        int nStop = 0;
        int nServoOff = 0;
    };
    // For the most-derived destructor (the base's own makes no virtual call): Stop(1), then
    // ServoOff(), on a bound axis only.
    ShutdownResult ShutdownAxis();

private:
    // A copy of a rule set or a move request with one field changed: their named setters.
    template <class Whole, class Field, class Given>
    static constexpr Whole With(Whole whole, Field Whole::*pField, const Given& given) {
        whole.*pField = given;
        return whole;
    }

    friend class AxisRecordAccessPart;
    bool ReadBoundRecord(const RecordReader& fnRead) const;
    bool EditBoundRecord(const RecordEditor& fnEdit);
    // The pre-check of ApplyRatioProfile for its acceleration and jerk steps.
    int CheckLaterRatioSteps(double dSquare, double dCube, RatioStep& eFailedStep) const;

    // Tests reach the kind word to exercise the guards that read it; the library never writes it.
    friend struct AxisTypeWordTestAccess;
    int& AxisTypeWordRef() { return m_nAxisType; }

    // The combinations of home flags that the homing steps write.
    enum class HomeFlags { Running, Done, Failed, FailedRunning };
    // The one writer of the home state for HomingRun and the transitions beside it, with the state
    // lock held: the flags, HomeResult when given, and Homed = HomeDone with HomedFlag::Follows.
    void WriteHomeLocked(HomeFlags eFlags, std::optional<int> nResult, HomingRun::HomedFlag eHomed);

    mutable std::mutex m_StateMutex;
    // The record's ControlAxisData part (null for forcer records), found once when the record is
    // bound: the conversions run on every position poll, and a cast there costs more than the read.
    ControlAxisData* m_pControlData = nullptr;

    // The running wait, for InterruptWait: its thread and nesting depth under m_WaitMutex.
    std::mutex m_WaitMutex;
    std::thread::id m_WaitThread;
    int m_nWaitDepth = 0;
    std::atomic<bool> m_bWaitInterrupted{false};
};

// The eight move forms of the interface, written once: each builds the MoveRequest of its
// arguments and hands it to the back-end's own runs, Axis::RunAbsMove(const MoveRequest&) and
// Axis::RunRelMove(const MoveRequest&), which keep the back-end's order of steps (a back-end keeps
// them private and names this class its friend). A back-end derives from AxisMoveForms<itself>:
// reached through the template, its runs need no virtual function in AxisBase, whose table of
// virtual functions is the host's.
template <class Axis>
class AxisMoveForms : public AxisBase {
public:
    int MoveAbs(double pos, double timeoutMs, double checkPos) final {
        return Self().RunAbsMove(MoveRequest(pos, timeoutMs).WithCheckPos(checkPos));
    }
    int MoveAbs(double pos, double timeoutMs) final { return Self().RunAbsMove(MoveRequest(pos, timeoutMs)); }
    int MoveAbsR(double pos, double ratio, double timeoutMs, double checkPos) final {
        return Self().RunAbsMove(MoveRequest(pos, timeoutMs).WithRatio(ratio).WithCheckPos(checkPos));
    }
    int MoveAbsR(double pos, double ratio, double timeoutMs) final {
        return Self().RunAbsMove(MoveRequest(pos, timeoutMs).WithRatio(ratio));
    }
    int MoveRel(double dist, double timeoutMs, double checkPos) final {
        return Self().RunRelMove(MoveRequest(dist, timeoutMs).WithCheckPos(checkPos));
    }
    int MoveRel(double dist, double timeoutMs) final {
        return Self().RunRelMove(MoveRequest(dist, timeoutMs));
    }
    int MoveRelR(double dist, double ratio, double timeoutMs, double checkPos) final {
        return Self().RunRelMove(MoveRequest(dist, timeoutMs).WithRatio(ratio).WithCheckPos(checkPos));
    }
    int MoveRelR(double dist, double ratio, double timeoutMs) final {
        return Self().RunRelMove(MoveRequest(dist, timeoutMs).WithRatio(ratio));
    }

protected:
    AxisMoveForms() = default;
    ~AxisMoveForms() override = default;

private:
    Axis& Self() { return static_cast<Axis&>(*this); }
};
