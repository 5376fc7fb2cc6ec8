#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "MotionFunction/AxisBase.h"

// One axis of a GTS motion card. The card is addressed by the record's CardIndex, the axis by
// AxisNo = AxisIndexInCard + 1 and the mask bit 1 << AxisIndexInCard, both taken by Init.
//
// Init sets the record's PosScaleFactor to 1.0, so user units are pulses, shifted by the
// record's InitialPosition where an operation converts with the origin (position setters,
// GetPrfPos, jog targets, soft-limit enables) and unshifted where it does not (GetEncPos and the
// targets of the absolute and relative moves). Velocities go to the card in pulses/ms and
// accelerations in pulses/ms²; the card keeps the profile of the following moves, so
// GetTargetVel and its kin stay 0.
//
// Library statuses are returned unchanged; the status flags live in the object and only IsMoving
// refreshes one (Moving) from the card. The absolute moves clear faults with ClearFault, which
// resets the whole card with all its axes. The arrival wait of a move does not stop the axis at
// its time-out.
class GTSAxis : public AxisMoveForms<GTSAxis> {
public:
    GTSAxis() = default;
    // Stop(1), then ServoOff; no card call on an axis that was never initialised.
    ~GTSAxis() override;

    int Init(AxisData* record, void* handle) override;
    int ServoOn() override;
    int ServoOff() override;
    int ClearFault() override;
    int SetHardLimitEnable(bool neg, bool pos) override;
    int SetSoftLimitEnable(bool neg, bool pos) override;
    int SetPrfPos(double pos) override;
    int SetEncPos(double pos) override;
    int SetPos(double pos) override;
    int ZeroPos() override;
    int SetSoftLimit(double neg, double pos) override;
    int GetSoftLimit(double& neg, double& pos, double& range) override;
    int GetMaxVel(double& vel) override;
    int GetMaxAccDec(double& acc, double& dec) override;
    int GetMaxJerk(double& jerk) override;
    int SetStopDec(double dec, double killDec) override;
    int SetStopDecR(double ratio, double killRatio) override;
    int Stop(int mode) override;
    int SetTargetAccDec(double acc, double dec) override;
    int SetTargetAccDecR(double accRatio, double decRatio) override;
    int SetTargetJerk(double jerk) override;
    int SetTargetJerkR(double ratio) override;
    int SetTargetVel(double vel) override;
    int Jog(double vel) override;
    int JogR(double ratio) override;
    int ChangeVel(double vel) override;
    int ChangeVelR(double ratio) override;
    // Stop(0), 50 ms, ClearFault, a stepper's homing presets, then the procedure of HomingProcId.
    // Only procedure 1 homes the axis; any other id gives 20 (ErrHomingProc). The time-out (above
    // 0, else 100000 ms) bounds the wait for the done signal of procedure 1; a Stop or ServoOff
    // from another thread ends the run with 15. Each run keeps the home state: HomeRunning while
    // it runs, then exactly one of HomeDone and HomeFailed, and HomeResult = the returned code.
    int GoHome(double timeoutMs) override;
    bool IsReady() override;
    bool IsMoving() override;
    bool IsArrival() override;
    int GetTargetPos(double& pos) override;
    int GetPrfPos(double& pos) override;
    int GetPrfVel(double& vel) override;
    int GetPrfAcc(double& acc) override;
    int GetEncPos(double& pos) override;
    int GetEncVel(double& vel) override;
    int GetEncAcc(double& acc) override;
    int GetFollowErr(double& err) override;
    int GetTorque(double& torque) override;
    bool SetPTPMode(bool on) override;
    int GetAxisNo() override;
    // Homing through the outside home search of the card (see RunHomeProc1); the done-wait is
    // bounded by 100000 ms.
    int HomeProc1() override;
    // Prepares the axis (faults cleared, drive on, positions zeroed, the card's soft limits opened)
    // and marks the homing failed: it contains no search. Returns 0.
    int HomeProc5() override;

    // Replaces the record by one of the same AxisType (and an addressable card number); AxisNo and
    // the mask stay those taken by Init. False, and nothing changes, otherwise.
    virtual bool SetAxisData(AxisData* data);

private:
    friend class AxisMoveForms<GTSAxis>;  // the move forms call the two runs

    // The library's own read functions share this form.
    using CardRead = int16_t (*)(int16_t, int16_t, double*, int16_t, uint32_t*);

    // 1 before Init, or while the record's CardIndex is no 16-bit card number (the record can be
    // edited in place); every operation that reaches the card starts with it.
    int GuardCard() const;
    // MoveMode 0 or 1 (3), servo or stepper record (14), finite values (1), not moving (16): the
    // profile setters. The values come before the moving test, so a refused one reaches no card.
    int GuardProfile(std::initializer_list<double> values);
    // The profile setters of a ratio move refuse what GuardProfile refuses; the move asks first, so
    // that such a refusal comes before its ClearFault resets the card. A status that cannot be read
    // ends the move with the card's code rather than being taken for "not moving".
    int GuardRatioMove();

    // The limit test of the moves: move mode 1 accepted, the per-direction enables not consulted,
    // the limit-reached flags not recorded.
    static const AbsMoveRules kLimitRules;

    int16_t Card() const;
    int16_t Axis() const { return static_cast<int16_t>(m_nAxisNo); }
    int32_t Mask() const { return static_cast<int32_t>(m_nAxisMask); }

    // One call of a card read, into the value it is given.
    auto CardCall(CardRead fnRead) const;
    // One raw read of the card with the retry rule; dRaw is written only on success.
    int ReadRaw(CardRead fnRead, double& dRaw);
    // A read of a servo or stepper axis (14 otherwise) in user units: FromPulse(raw, bWithOrigin)
    // x dScale; dOut is written only on success.
    int ReadUnits(CardRead fnRead, bool bWithOrigin, double dScale, double& dOut);
    // The card's moving bit, read with the retry rule; bMoving is written only on success.
    int ReadMoving(bool& bMoving);
    // A user value as the card takes it: ToPulse without origin, then scaled (pulses/ms for
    // velocities, pulses/ms² for accelerations); 1 for a value that no pulse count can hold.
    int ScaledPulses(double dValue, double dScale, double& dOut) const;
    // Reads the card's trapezoid profile and writes it back with new acceleration and
    // deceleration (user units, at least 0.001 pulses/ms² each).
    int WriteTrapAccDec(double dAcc, double dDec);
    // The absolute moves (a ratio move sends its target as card counts) and the relative ones;
    // both wait on IsArrival, with or without a check position.
    int RunAbsMove(const MoveRequest& request);
    int RunRelMove(const MoveRequest& request);
    // The jog after its guards and velocity clamp: target, velocity, start.
    int StartJog(double dVel);
    // The velocity change after its guards and clamp: velocity, and a re-plan of a running move.
    int ApplyVelocity(double dVel);

    // ---- Homing ----
    // GoHome after its guards: stop, pause, clear, stepper presets, then the procedure of
    // HomingProcId; 20 for an id that leaves the axis not homed.
    int RunGoHome(double dBoundMs);
    int RunHomeProc1(double dBoundMs);
    int RunHomeProc5();
    // The request output of procedure 1, written under the card's output-word port lock.
    int SetHomeRequest(int16_t nLevel);
    // One read of the done input (a failed read counts as not done).
    bool HomeDoneSeen();

    uint32_t m_nAxisMask = 0;  // AxisMask: 1 << AxisIndexInCard
    int m_nAxisNo = 0;         // AxisNo: AxisIndexInCard + 1
};
