#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "MotionFunction/AxisBase.h"

// One axis of an APS EtherCAT card. Axis calls pass the record's AxisIndexInCard, taken by Init, as
// the library's global axis number; field-bus calls pass the record's CardIndex as the board.
//
// Positions go to the card as counts from the origin (InitialPosition) and come back the same way;
// profile values go over as whole counts per second (squared, cubed) into the axis parameters,
// and velocities read back in counts per ms. An operation of several values checks them all
// before its first card call, so one that is refused sends none. Library results are returned
// unchanged. Failing reads of positions, velocities and torque are repeated at once, 11 calls at
// most, and so is a refused point-to-point command.
//
// Homing: GoHome runs the procedure that the record's HomingProcId names (1 nothing, 5 a move to
// 0.0 at the homing speeds, 2, 4, 6, 7, 8 and 9 the card's homing in its modes) and, with a
// time-out above 0, waits for the card to report the end. A run that a Stop or ServoOff from
// another thread interrupts, or that ends in alarm, fails with 15 as a time-out does.
class APSAxis : public AxisMoveForms<APSAxis> {
public:
    APSAxis() = default;
    // Stop(1), then ServoOff; no card call on an axis that was never initialised.
    ~APSAxis() override;

    int Init(AxisData* record, void* handle) override;
    int ServoOn() override;
    int ServoOff() override;
    int ClearFault() override;
    int SetHardLimitEnable(bool neg, bool pos) override;
    int SetPrfPos(double pos) override;
    int SetEncPos(double pos) override;
    int SetPos(double pos) override;
    int SetSDO(unsigned short index, unsigned short subIndex, void* data, int length, int timeoutMs) override;
    int SetPDO(unsigned short index, unsigned short subIndex, unsigned int value) override;
    int GetMaxVel(double& vel) override;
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
    int Jog(double vel) override;
    int JogR(double ratio) override;
    int TorqueMove(int torque, int value, int stopTime) override;
    int SetGearIn() override;
    int SetGearRatio(int denominator, int numerator, int value) override;
    int SetGearMaster(OrvAxis* master) override;
    int ChangeVel(double vel) override;
    int GoHome(double timeoutMs) override;
    int GetAxisStatus(AxisStatus& status) override;
    bool IsServoOn() override;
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
    int HomeProc2() override;
    int HomeProc4() override;
    int HomeProc5() override;
    int HomeProc6() override;
    int HomeProc7() override;
    bool IsHomeSensorOn() override;

    // The card homing procedures of HomingProcId 8 and 9 (mode 1, parameter 24 = 0, the home
    // position in user units); not in the interface.
    // NOLINTNEXTLINE(bugprone-virtual-near-miss) // a card procedure of its own, not a HomeProc override
    int HomeProc8();
    // NOLINTNEXTLINE(bugprone-virtual-near-miss) // a card procedure of its own, not a HomeProc override
    int HomeProc9();

    // A value in user units as the card takes positions and profile values: whole counts (with or
    // without the origin), truncated toward zero, as a double. 1 before Init or for a value that is
    // not finite; dCounts is written only on 0.
    int ToCardCounts(double dValue, bool bWithOrigin, double& dCounts) const;

    // Replaces the record by one of the same AxisType (14 otherwise, 1 for null); the axis number
    // stays the one Init took.
    virtual int SetAxisData(AxisData* record);

private:
    friend class AxisMoveForms<APSAxis>;  // the move forms call the two runs

    // The library's reads of one double per axis share this form.
    using CardRead = int32_t (*)(int32_t, double*);

    int32_t Axis() const { return m_nAxisNo; }
    int32_t Board() const { return RecordCardIndex(); }

    // One call of a card read, into the value it is given.
    auto CardCall(CardRead fnRead) const;
    // One read with the retry rule; dRaw is written only on success.
    int ReadRaw(CardRead fnRead, double& dRaw);
    // A read in user units: FromPulse(raw, bWithOrigin) x dScale; dOut is written only on success.
    int ReadUnits(CardRead fnRead, bool bWithOrigin, double dScale, double& dOut);
    // Two velocity reads, timed on the clock, as an acceleration in user units per s².
    int ReadAcceleration(CardRead fnRead, double& dAcc);
    // A profile value into an axis parameter as whole counts, truncated toward zero.
    int WriteProfileParam(int32_t nParam, double dValue);
    // The drive's status words; 0 is what an absent axis or a closed card answers.
    int32_t IoStatus() const;

    int WriteAccDec(double dAcc, double dDec, bool bTrace);
    int WriteJerk(double dJerk, bool bTrace);
    int WriteVel(double dVel, bool bTrace);
    // The body of SetStopDec after its guards.
    int WriteStopDec(double dDec);
    // The point-to-point command and its wait, after the profile of a ratio move; without a check
    // position the wait is on IsArrival.
    int RunAbsMove(const MoveRequest& request);
    // The profile values of a ratio move, each converted as its setter would: the setter's refusal
    // (1, 14) before the first of them is sent.
    int CheckRatioProfile(double dRatio) const;
    // The relative forms: the absolute move to the target from the feedback, the check window
    // around target + the check position taken as an offset.
    int RunRelMove(const MoveRequest& request);
    int WriteVelocityChange(double dVel);

    // How a card homing procedure passes the home position: in counts (parameter 23), as stored in
    // the record (parameter 27), or not at all.
    enum class HomePosForm { Counts, AsStored, None };
    // The card homing procedures: mode into parameter 16, nParam24 (when given), the home
    // parameters, then APS_home_move.
    int RunCardHoming(int32_t nMode, std::optional<int32_t> nParam24, HomePosForm ePosForm);
    int RunHomeProc(int nProcId);
    // The body of HomeProc5 after Homed is set; Homed is cleared on every return.
    int RunHomeProc5();
    // The homing wait of GoHome, and its endings.
    int WaitHomingEnd(HomingRun& run, double dTimeoutMs);
    int EndHomingFailed(HomingRun& run, HomingRun::Search eSearch);
    // The profile that homing leaves: the record's maxima.
    void RestoreMoveProfile();

    int m_nAxisNo = 0;
};
