#pragma once

/// @file
/// The vendor-neutral interface of one motion axis, as the host drives it.

#include <string>

#include "DB/AxisData.h"
#include "MotionFunction/AxisStatus.h"
#include "MotionFunction/OrvixExport.h"

/// One motion axis, whichever vendor's card or controller carries it.
///
/// The host receives `OrvAxis*` pointers from the facade and drives every axis through this class;
/// the coordinate systems, the axis manager and the windows do the same. ACSAxis, APSAxis and
/// GTSAxis implement it, each on AxisBase, which holds the rules they share; where they differ, an
/// operation's comment says how, one line per vendor.
///
/// Conventions of every operation:
/// - Results: 0 is success; the library's own refusals are the codes of ResultCodes.h; a vendor
///   library's code passes up unchanged (ACS: the controller's last error, or ErrGeneric when it
///   gives none). A getter writes its outputs only on success.
/// - Before Init no vendor call is made: an operation with a result code returns ErrGeneric, a
///   query false.
/// - Units: positions, distances and tolerances in user units; velocities per second,
///   accelerations per s², jerks per s³; time-outs in milliseconds. The controller works in counts
///   (ToPulse, FromPulse), with the record's PosScaleFactor and, for positions, its InitialPosition
///   as the origin. GTS: Init sets PosScaleFactor to 1.0, so user units are pulses; GetEncPos and
///   the move targets go without the origin there.
/// - A forcer record (AxisType 1) has no ControlAxisData part: an operation that needs servo or
///   stepper fields refuses it with ErrAxisType and does nothing.
/// - The kind word (GetAxisType) is 0 and nothing changes it: the refusals of a kind word 1 or 3
///   (ErrAxisType, ErrAxisTypeMaxima) do not occur today.
/// - Waits: the moves with a time-out above 0, GoHome and the GTS homing procedures wait on the
///   caller's thread (a move's wait polls without pause); the other operations return when their
///   vendor calls have (a few name a short pause). A Stop or ServoOff from another thread ends
///   such a wait with ErrTimeout. The status is kept under a per-axis lock, so another thread may
///   poll it meanwhile.
///
/// @note The order of the virtual operations is part of the host interface (the host calls them
/// through the table of virtual functions): do not reorder, insert or remove any of them, the
/// placeholder and reserved ones included.
class ORVIX_API OrvAxis {
public:
    /// An axis without record: every operation but Init refuses until Init binds one.
    OrvAxis() = default;
    /// Not copyable: an axis stands for one axis of the hardware.
    OrvAxis(const OrvAxis&) = delete;
    /// Not copyable.
    OrvAxis& operator=(const OrvAxis&) = delete;

    /// Destroying an initialised axis stops it at once (Stop(1)), then switches its drive off
    /// (ServoOff). The back-end's own destructor does that; this one releases nothing a back-end
    /// owns and makes no hardware call. ACS also logs a failure of either and closes its UDP socket.
    virtual ~OrvAxis() = default;

    /// @name Identity, start-up and drive
    ///@{

    /// The record's AxisIndexInCard: the axis's place on its card or controller; -1 before Init.
    virtual int GetAxisIndex() = 0;
    /// A copy of the record's Name; empty before Init.
    virtual std::string GetName() = 0;
    /// Binds the record (the facade's copy, which must outlive the axis) and the connection handle,
    /// programs the default profile from the record's maxima and turns SoftLimitCheck on. Returns 0
    /// or the first failing code; the steps before it stay done. No wait but the pauses named:
    /// - ACS: handle = the controller connection; no drive enabling, no homing; both software-limit
    ///   and both hardware-limit enables on. ErrAxisType (logged) for a forcer record.
    /// - APS: handle unused; switches the drive off (a 10 ms pause); a forcer record gets move mode
    ///   7; the software-limit enables stay off. ErrGeneric for a PosScaleFactor of 0 or not finite.
    /// - GTS: handle unused; writes PosScaleFactor 1.0 into the record, resets the card's faults
    ///   (the whole card), turns the hardware limits off, zeroes the positions, switches the drive
    ///   on (two 2 ms pauses), sends the axis to the user origin and sets Ready, Homed and HomeDone
    ///   without a homing run.
    virtual int Init(AxisData* record, void* handle) = 0;
    /// Enables the drive and sets ServoOn; returns when the command is accepted.
    /// - APS: no call when the drive is already on; also turns SoftLimitCheck on (a failure turns
    ///   both flags off).
    virtual int ServoOn() = 0;
    /// Disables the drive and clears ServoOn and SoftLimitCheck (of the ServoOn operations only the
    /// APS one sets the check again). First ends a wait that another thread runs on this axis
    /// (ErrTimeout there).
    /// - APS: no call when the drive is already off.
    virtual int ServoOff() = 0;
    /// Clears the drive's fault state and, on success, Alarm, Fault, Fault2, PosHardLimit,
    /// NegHardLimit, PosSoftLimit and NegSoftLimit.
    /// - ACS: sends the clear, then gives ErrMoving (logged, flags kept) while IsMoving is true.
    /// - APS: ErrMoving while the axis moves, before anything is sent.
    /// - GTS: resets the whole card, all its axes; no moving test.
    virtual int ClearFault() = 0;
    ///@}

    /// @name Limit switches
    ///@{

    /// Switches the handling of the hardware limit switches.
    /// - ACS, APS: sets PosHardLimitEnable and NegHardLimitEnable both true, whatever the
    ///   arguments; nothing goes to the controller.
    /// - GTS: switches the card's negative and positive limit inputs; the two flags follow.
    virtual int SetHardLimitEnable(bool neg, bool pos) = 0;
    /// Sets NegSoftLimitEnable = neg and PosSoftLimitEnable = pos: the ACS and APS moves test a
    /// side's software limit only while its enable is set. ErrAxisType for a forcer record.
    /// - GTS: also programs the card's own limits (NegCmdLimit, PosCmdLimit with the origin; a side
    ///   whose argument is false opened); a refusal clears both flags. The GTS moves do not read
    ///   these flags.
    virtual int SetSoftLimitEnable(bool neg, bool pos) = 0;
    /// Reserved: no effect; 0.
    virtual int SetReservedFlag(bool flag) = 0;
    ///@}

    /// @name Positions
    /// Positions in user units, converted with the origin (InitialPosition); they return when the
    /// controller has taken them.
    ///@{

    /// Sets the command (profile) position. ErrAxisType for a forcer record (ACS, APS; GTS tests
    /// no kind and retries the call, 11 calls at most).
    virtual int SetPrfPos(double pos) = 0;
    /// Sets the feedback (encoder) position; refused and retried as SetPrfPos.
    virtual int SetEncPos(double pos) = 0;
    /// Sets command and feedback position to the same count; no kind test. The first failure ends
    /// it (ACS writes the feedback first, APS and GTS the command; GTS then synchronises the two).
    virtual int SetPos(double pos) = 0;
    /// Sets command and feedback position to zero.
    /// - ACS, APS: user position 0.0, that is count -InitialPosition x PosScaleFactor.
    /// - GTS: count 0 on the card, whatever InitialPosition holds.
    virtual int ZeroPos() = 0;
    ///@}

    /// The bound record (null before Init); dynamic_cast it to ServoAxisData, StepAxisData or
    /// ForcerAxisData after its AxisType.
    virtual AxisData* GetAxisData() = 0;
    /// The kind word: 0, which nothing changes; not the record's AxisType.
    virtual int GetAxisType() = 0;

    /// @name Field bus (APS)
    ///@{

    /// Writes length bits of the data at data to the field-bus object index:subIndex (service
    /// data), with timeoutMs as the library's time-out. APS: module 20 of the axis's card;
    /// ErrGeneric for null data or a length below 1; else the library's result. ACS, GTS: no
    /// effect, 0.
    virtual int SetSDO(unsigned short index, unsigned short subIndex, void* data, int length,
                       int timeoutMs) = 0;
    /// Writes value to the field-bus process-data object index:subIndex. APS: on the axis's card,
    /// the library's result. ACS, GTS: no effect, 0.
    virtual int SetPDO(unsigned short index, unsigned short subIndex, unsigned int value) = 0;
    ///@}

    /// @name Tolerance, software limits and maxima
    /// The record's values; nothing here goes to the database.
    ///@{

    /// Stores PositionTolerance = tolerance, the arrival band of the moves. A settlingTime other
    /// than 0.0 goes into a stepper record's SettlingTime; on a servo record it gives ErrAxisType
    /// after the tolerance is stored. ErrAxisType for a forcer record, ErrGeneric for a value that
    /// is not finite; ACS logs an ErrAxisType.
    virtual int SetTolerance(double tolerance, double settlingTime) = 0;
    /// Stores the software limits NegCmdLimit = neg and PosCmdLimit = pos, which the moves test.
    /// ErrAxisType for a forcer record.
    /// - GTS: also programs the card's limits (with the origin) for the sides whose enable is set,
    ///   the others open; the record changes only once the card has accepted.
    virtual int SetSoftLimit(double neg, double pos) = 0;
    /// The record's ID; -1 before Init.
    virtual int GetAxisID() = 0;
    /// tolerance = PositionTolerance; for a stepper record also settlingTime = SettlingTime (left
    /// untouched on a servo record). ErrAxisType (logged on ACS) for a forcer record.
    virtual int GetTolerance(double& tolerance, double& settlingTime) = 0;
    /// The negative and positive software limits and range = pos - neg.
    /// - ACS, APS: the record's NegCmdLimit and PosCmdLimit; ErrAxisType (logged on ACS) for a
    ///   forcer record.
    /// - GTS: the limits programmed in the card, with the origin (an open side reads as the extreme
    ///   count); no kind test.
    virtual int GetSoftLimit(double& neg, double& pos, double& range) = 0;
    /// The record's MaximumVelocity. ErrAxisType (logged on ACS) for a forcer record; while the
    /// kind word is 1 or 3: ErrAxisType on ACS, ErrAxisTypeMaxima on APS and GTS.
    virtual int GetMaxVel(double& vel) = 0;
    /// acc and dec both = the record's MaximumAcceleration. Refused as GetMaxVel, except that APS
    /// answers a kind word 1 or 3 with ErrAxisType.
    virtual int GetMaxAccDec(double& acc, double& dec) = 0;
    /// The record's MaximumJerk; refused as GetMaxAccDec.
    virtual int GetMaxJerk(double& jerk) = 0;
    ///@}

    /// @name Controller program buffers (ACS)
    /// The programs and variables of the ACS controller's buffers; a failure is logged. The other
    /// back-ends answer with 0 and do nothing (outputs untouched).
    ///@{

    /// Writes value into the real variable name of program buffer buffer (the whole variable).
    virtual int SetFloatBufferParameter(int buffer, std::string name, double value) = 0;
    /// Writes value into the integer variable name of program buffer buffer.
    virtual int SetIntegerBufferParameter(int buffer, std::string name, int value) = 0;
    /// Reads the real variable name of program buffer buffer into value.
    virtual int GetFloatBufferParameter(int buffer, std::string name, double& value) = 0;
    /// Reads the integer variable name of program buffer buffer into value.
    virtual int GetIntegerBufferParameter(int buffer, std::string name, int& value) = 0;
    /// Starts the program of buffer buffer; returns once it is started.
    virtual int RunBuffer(int buffer) = 0;
    /// Stops the program of buffer buffer.
    virtual int StopBuffer(int buffer) = 0;
    ///@}

    /// @name Text channels to the drive (ACS)
    /// Short commands "name=value;" straight to an ACS drive, over the record's SerialPort at
    /// BaudRate (8N1) or as UDP datagrams from IPLocal to IPDriver:RemotePort. The other back-ends
    /// answer with 0 and do nothing.
    ///@{

    /// Tests that the record's SerialPort opens: opens it and closes it again (both arguments are
    /// ignored; the axis keeps no handle). ErrSerialOpen (logged) when it does not open.
    virtual int OpenSerial(std::string port, int baudRate) = 0;
    /// Writes "name=value;", value in `%f` form (six decimals), to the serial port; opens,
    /// configures, writes and closes the port each time, and may block up to 2 s plus 50 ms per
    /// byte. The failing step: ErrSerialPortOpen, ErrSerialGetState, ErrSerialSetup,
    /// ErrSerialSetState, ErrSerialTimeouts, ErrSerialPurge or ErrSerialWrite.
    virtual int WriteSerialValueF(std::string name, double value) = 0;
    /// Sends "name=value;", value in decimal, as one datagram, and pauses 1 ms after it. The socket
    /// is set up on first use: ErrWinsockStartup, ErrUdpSocketCreate, ErrUdpBind or ErrUdpAddress,
    /// tried again on the next call; a failed send gives ErrUdpSend and closes the socket.
    virtual int SendUdpValueI(std::string name, int value) = 0;
    /// As SendUdpValueI, value in `%f` form (six decimals).
    virtual int SendUdpValueF(std::string name, float value) = 0;
    /// Sends text unchanged as one datagram (an empty text too); results as SendUdpValueI.
    virtual int SendUdpText(std::string text) = 0;
    ///@}

    /// @name Software-limit check and stopping
    ///@{

    /// Switches the software-limit test of the moves on or off (SoftLimitCheck); Init turns it on,
    /// ServoOff off. While it is off the absolute moves run untested, and the ACS and GTS relative
    /// moves, the GTS Jog, JogR and GoHome and the APS JogR refuse with ErrSoftLimitCheckOff.
    virtual int SetSoftLimitCheck(bool on) = 0;
    /// Decelerations of a smooth stop (dec) and of an immediate stop (killDec).
    /// - ACS: dec to the controller's deceleration, the one the moves program too (a plain move
    ///   sets it back to MaximumAcceleration); killDec to the kill deceleration unless 0.0.
    /// - APS: dec to the card's stop deceleration and the record's StopDeceleration; killDec unused.
    /// - GTS: both to the card and into StopDeceleration and StopDecelerationSD, which keep them
    ///   even when the card refuses; a kind word 1 or 3 gives ErrGeneric.
    virtual int SetStopDec(double dec, double killDec) = 0;
    /// SetStopDec with dec = ratio x MaximumAcceleration; the immediate stop:
    /// - ACS: killRatio x StopDecelerationSD, set only when killRatio is not 0.0.
    /// - APS: killRatio unused.
    /// - GTS: killRatio x MaximumAcceleration; the record changes only once the card has accepted.
    virtual int SetStopDecR(double ratio, double killRatio) = 0;
    /// Stops the axis and returns once the command is accepted: mode 0 smoothly with the stop
    /// deceleration, any other mode at once (kill, emergency stop). First ends a wait that another
    /// thread runs on this axis (ErrTimeout there).
    /// - ACS, APS: success sets Halted (mode 0) or EmgStopped (other modes) and clears the other.
    /// - GTS: modes 0 and 1 only (others: ErrGeneric, no call); Halted and EmgStopped untouched.
    ///   Every Stop, even a refused one, clears Homed: absolute moves give ErrNotHomed until a
    ///   homing procedure homes the axis again.
    virtual int Stop(int mode) = 0;
    ///@}

    /// @name Move mode and the profile of the following moves
    ///@{

    /// Stores mode in MoveMode (0 point-to-point, 1 jog, 3 gear, 5 coordinated, 7 force control),
    /// then gives ErrMoveMode when it lies outside 0..7 (negative values too). A refused value stays
    /// stored, and the moves refuse with ErrMoveMode until a valid mode is set.
    /// - APS: mode 7 also switches the card to torque control; ErrMoveMode when the card does not
    ///   confirm it.
    virtual int SetMoveMode(int mode) = 0;
    /// Acceleration and deceleration of the following moves.
    /// - ACS, APS: programmed and kept in TargetAcc and TargetDec, each after its own write.
    /// - GTS: into the card's trapezoid profile, each clamped to 0..MaximumAcceleration (at least
    ///   0.001 pulses/ms²); ErrMoveMode outside move modes 0 and 1, ErrAxisType for a forcer record,
    ///   ErrMoving while the axis moves. TargetAcc and TargetDec stay 0.
    virtual int SetTargetAccDec(double acc, double dec) = 0;
    /// SetTargetAccDec(accRatio x MaximumAcceleration, decRatio x MaximumAcceleration); ErrAxisType
    /// for a forcer record. GTS: each ratio clamped to 0..1.
    virtual int SetTargetAccDecR(double accRatio, double decRatio) = 0;
    /// Jerk of the following moves.
    /// - ACS, APS: programmed and kept in TargetJerk.
    /// - GTS: the card's smoothing time = jerk clamped to MaximumJerk and to 0..50, truncated;
    ///   refused as SetTargetAccDec. TargetJerk stays 0.
    virtual int SetTargetJerk(double jerk) = 0;
    /// SetTargetJerk(ratio x MaximumJerk); ErrAxisType for a forcer record. GTS: ratio clamped to
    /// 0..1.
    virtual int SetTargetJerkR(double ratio) = 0;
    /// Velocity of the following moves.
    /// - ACS, APS: programmed and kept in TargetVel.
    /// - GTS: to the card unclamped, with no mode or moving test; ErrAxisType for a forcer record.
    ///   TargetVel stays 0.
    virtual int SetTargetVel(double vel) = 0;
    /// SetTargetVel(ratio x MaximumVelocity), the ratio not bounded; ErrAxisType for a forcer
    /// record.
    virtual int SetTargetVelR(double ratio) = 0;
    ///@}

    /// @name Point-to-point moves
    /// With timeoutMs at or below 0 a move returns once the controller has accepted it. Above 0 it
    /// waits until it has arrived (0), the time has passed or a Stop or ServoOff from another thread
    /// ends the wait (both ErrTimeout). In a check-position wait a failing feedback read ends it
    /// with that read's code, the axis still moving. ErrGeneric for a time-out that is not finite.
    /// - ACS, APS: at ErrTimeout the axis is stopped at once (Stop(1)) and Moving cleared.
    /// - GTS: at ErrTimeout the motion runs on.
    ///@{

    /// Absolute move to pos; with a time-out, waits until the feedback lies within PositionTolerance
    /// of checkPos (ends included). Refuses, in this order: ErrNotHomed; ErrAxisType (kind word);
    /// ErrMoveMode unless in move mode 0; then, while SoftLimitCheck is set, ErrPosSoftLimit above
    /// PosCmdLimit + PositionTolerance/20 and ErrNegSoftLimit below NegCmdLimit -
    /// PositionTolerance/20 (a target on the widened limit passes). A started move sets Moving and
    /// TargetPos.
    /// - ACS: runs at the record's maxima, whatever was set before; each limit side is tested only
    ///   while its enable is set, and PosSoftLimit and NegSoftLimit follow the test.
    /// - APS: runs at the profile last set; limits as ACS.
    /// - GTS: checkPos unused: waits on IsArrival. Also takes move mode 1; limits without the
    ///   per-direction enables or flags. First ClearFault (the whole card); ErrGeneric when that,
    ///   the command read or the target fails. Target without the origin; Moving not set.
    virtual int MoveAbs(double pos, double timeoutMs, double checkPos) = 0;
    /// Absolute move to pos as MoveAbs with a check position; with a time-out, waits until
    /// IsArrival.
    virtual int MoveAbs(double pos, double timeoutMs) = 0;
    /// MoveAbs with check position at a ratio of the maxima: velocity ratio x MaximumVelocity,
    /// acceleration and deceleration ratio² x MaximumAcceleration, jerk ratio³ x MaximumJerk; the
    /// profile stays set after the move (an ACS plain move sets the maxima again). A failing
    /// profile setter ends it with its code.
    /// - ACS: TargetPos takes pos before the profile is set, even when a setter then fails.
    /// - GTS: checkPos unused; ratio clamped to 0.05..1; ErrMoving while the axis moves; pos goes
    ///   to the card as whole pulses.
    virtual int MoveAbsR(double pos, double ratio, double timeoutMs, double checkPos) = 0;
    /// MoveAbsR without check position: with a time-out, waits until IsArrival.
    virtual int MoveAbsR(double pos, double ratio, double timeoutMs) = 0;
    /// Relative move by dist from the feedback position (GetEncPos, whose code it passes on); the
    /// target goes through the limit test of MoveAbs. With a time-out, waits until the feedback
    /// lies within PositionTolerance of:
    /// - ACS: start + checkPos. Needs move mode 0 and SoftLimitCheck (ErrSoftLimitCheckOff), not
    ///   homing; runs at the maxima as MoveAbs.
    /// - APS: target + checkPos. Runs as MoveAbs to the target, so it needs homing.
    /// - GTS: checkPos unused: waits on IsArrival. Needs move mode 0 and SoftLimitCheck, not
    ///   homing; ClearFault (the whole card) first; sets Moving.
    virtual int MoveRel(double dist, double timeoutMs, double checkPos) = 0;
    /// Relative move as MoveRel with a check position; with a time-out, waits until IsArrival.
    virtual int MoveRel(double dist, double timeoutMs) = 0;
    /// MoveRel with check position at the ratio profile of MoveAbsR.
    virtual int MoveRelR(double dist, double ratio, double timeoutMs, double checkPos) = 0;
    /// MoveRelR without check position: with a time-out, waits until IsArrival.
    virtual int MoveRelR(double dist, double ratio, double timeoutMs) = 0;
    ///@}

    /// @name Jog, torque, gear and velocity change
    /// These return once the controller has accepted the command.
    ///@{

    /// Continuous motion at the signed velocity vel until Stop.
    /// - ACS: needs move mode 1 (ErrMoveMode); ErrAxisType for a forcer record; sets no flag.
    /// - APS: needs move mode 1; vel goes to the card as a whole number without unit conversion,
    ///   its sign as the direction (0 negative).
    /// - GTS: a trapezoid move towards a far target, in move mode 0 or 1, with SoftLimitCheck on
    ///   (ErrSoftLimitCheckOff); vel clamped to MaximumVelocity. A homed axis runs to its software
    ///   limit, one not homed a fifth of the limit range from the feedback at 0.8 x vel. TargetPos
    ///   takes the target; a started jog clears Homed.
    virtual int Jog(double vel) = 0;
    /// Jog(ratio x MaximumVelocity); ErrAxisType for a forcer record.
    /// - APS: also needs SoftLimitCheck (ErrSoftLimitCheckOff).
    /// - GTS: ratio clamped to -1..1.
    virtual int JogR(double ratio) = 0;
    /// Torque move of a force-controlled axis. APS: stop time stopTime, the drive's present torque
    /// as the initial one, then the move with torque (16-bit range, else ErrGeneric) and value; no
    /// move-mode test. ACS, GTS: no effect, 0.
    virtual int TorqueMove(int torque, int value, int stopTime) = 0;
    /// Starts electronic gearing. APS: needs move mode 3 (ErrMoveMode). ACS, GTS: no effect, 0.
    virtual int SetGearIn() = 0;
    /// Gear ratio numerator / denominator and the gear value. APS: needs move mode 3; ErrGeneric
    /// for a denominator of 0. ACS, GTS: no effect, 0.
    virtual int SetGearRatio(int denominator, int numerator, int value) = 0;
    /// Makes master the gear master (the flag goes to the master axis). APS: ErrGeneric for null,
    /// ErrAxisType for another vendor's axis; no move-mode test. ACS, GTS: no effect, 0.
    virtual int SetGearMaster(OrvAxis* master) = 0;
    /// Changes the velocity of the running motion to vel; TargetVel stays. ErrAxisType for a forcer
    /// record.
    /// - ACS: at once; no move-mode test.
    /// - APS: sends a thousandth of the count that SetTargetVel sends for the same velocity.
    /// - GTS: move modes 0 and 1 only; vel clamped to 0..MaximumVelocity, at least 0.1 pulses/ms; a
    ///   standing axis keeps it for its next move.
    virtual int ChangeVel(double vel) = 0;
    /// ChangeVel(ratio x MaximumVelocity). ACS, APS: refused first as GetMaxVel. GTS: ratio clamped
    /// to 0..1.
    virtual int ChangeVelR(double ratio) = 0;
    ///@}

    /// Homes the axis and keeps the home state (GetHomeStatus) and Homed. With timeoutMs above 0,
    /// waits until homing ends or the time passes (ErrTimeout, also for a Stop or ServoOff from
    /// another thread). ErrGeneric for a time-out that is not finite; ErrAxisType for a forcer record.
    /// ACS and APS set TargetPos to 0.0.
    /// - ACS: clears the "home_ok_flag" of buffer HomingBuffer, runs the buffer's program and,
    ///   after 60 ms, polls the flag until it reads 1; at the time-out stops the program and the
    ///   axis at once. At or below 0 returns once the program runs, and nothing completes the home
    ///   state later (HomeRunning and HomeFailed stay set).
    /// - APS: starts the procedure of HomingProcId (ErrHomingProc for 3 or outside 1..9) and waits
    ///   for the card's end of homing with the drive on (an end in alarm: ErrTimeout); stops
    ///   smoothly at the time-out. At or below 0 returns at once; an arrival at 0.0 (IsArrival) completes it.
    /// - GTS: always waits. Needs SoftLimitCheck (ErrSoftLimitCheckOff); Stop(0), 50 ms, ClearFault
    ///   (the whole card), a stepper's softer profile, then HomingProcId: only procedure 1 homes,
    ///   any other gives ErrHomingProc. timeoutMs bounds procedure 1 (at or below 0: 100000 ms).
    virtual int GoHome(double timeoutMs) = 0;

    /// @name State kept in the object
    /// Copies of what the axis keeps, with no controller call unless a line says otherwise.
    ///@{

    /// mode = MoveMode, as last stored (a refused value too).
    virtual int GetMoveMode(int& mode) = 0;
    /// Copies the status record out.
    /// - APS: refreshes Alarm, Fault, Fault2, the limit-switch flags, ServoOn and Moving from the
    ///   card first; ErrStatusRead, status untouched, when a status word reads 0.
    virtual int GetAxisStatus(AxisStatus& status) = 0;
    /// Ready: ACS and APS never set it, so false. GTS: whether the drive is on (ServoOn) instead.
    virtual bool IsReady() = 0;
    /// Alarm: set only by the APS GetAxisStatus (the drive's alarm input); false on ACS and GTS.
    virtual bool IsAlarm() = 0;
    /// Fault: no back-end sets it, so false.
    virtual bool IsFault() = 0;
    /// Whether the drive is enabled.
    /// - ACS: reads the controller and refreshes ServoOn (a failed read: false).
    /// - APS: reads the card's drive-on input; no flag changes.
    /// - GTS: ServoOn as kept.
    virtual bool IsServoOn() = 0;
    /// SoftLimitCheck: whether the moves test the software limits.
    virtual bool IsSoftLimitCheckOn() = 0;
    /// Homed: the absolute moves need it.
    virtual bool IsHomed() = 0;
    /// Whether the axis moves, read from the controller; refreshes Moving.
    /// - ACS: a state that cannot be read counts as moving.
    /// - APS: moving while the card's motion-done bit is clear.
    /// - GTS: a status that cannot be read counts as standing.
    virtual bool IsMoving() = 0;
    /// Whether the axis stands at TargetPos within PositionTolerance; the waiting moves poll it.
    /// - ACS, APS: at rest and target - tolerance <= feedback <= target + tolerance; refreshes
    ///   Moving and Arrived; a failed read or a forcer record gives false. APS: an arrival also
    ///   completes a homing left running (HomeRunning set): HomeDone and Homed.
    /// - GTS: target - tolerance < feedback < target + tolerance, strictly (a tolerance of 0 never
    ///   arrives), feedback without the origin; the motion is not tested and no flag written.
    virtual bool IsArrival() = 0;
    /// Copies the six reserved flags out; no operation sets them.
    virtual int GetReservedFlags(AxisReservedFlags& flags) = 0;
    /// Copies the home state of the last homing run out.
    virtual int GetHomeStatus(AxisHomeStatus& home) = 0;
    /// neg = NegHardLimitEnable, pos = PosHardLimitEnable.
    virtual int GetHardLimitEnable(bool& neg, bool& pos) = 0;
    /// neg = NegSoftLimitEnable, pos = PosSoftLimitEnable.
    virtual int GetSoftLimitEnable(bool& neg, bool& pos) = 0;
    /// Reserved: leaves value untouched; 0.
    virtual int GetReservedValue(double& value) = 0;
    /// pos = TargetPos, the target of the last started move. GTS: ErrAxisType for a forcer record.
    virtual int GetTargetPos(double& pos) = 0;
    /// vel = TargetVel; ErrAxisType for a forcer record. GTS: 0.0, the card keeps the profile.
    virtual int GetTargetVel(double& vel) = 0;
    /// acc = TargetAcc, dec = TargetDec; as GetTargetVel.
    virtual int GetTargetAccDec(double& acc, double& dec) = 0;
    /// jerk = TargetJerk; as GetTargetVel.
    virtual int GetTargetJerk(double& jerk) = 0;
    ///@}

    /// @name Command and feedback values
    /// Read from the controller: positions with the origin, velocities per second, accelerations
    /// per s². ErrAxisType for a forcer record (not the APS GetEncPos). A failing read is repeated
    /// at once, 11 calls at most; then its code is returned, the output left as it was.
    ///@{

    /// pos = the command (profile) position.
    virtual int GetPrfPos(double& pos) = 0;
    /// vel = the command velocity.
    virtual int GetPrfVel(double& vel) = 0;
    /// acc = the command acceleration. ACS, APS: from two command-velocity reads back to back (0
    /// when no time passed between them). GTS: the card's value.
    virtual int GetPrfAcc(double& acc) = 0;
    /// Reserved: leaves value untouched; 0.
    virtual int GetReservedValue2(double& value) = 0;
    /// pos = the feedback (encoder) position. GTS: without the origin, as the move targets go out.
    virtual int GetEncPos(double& pos) = 0;
    /// vel = the feedback velocity.
    virtual int GetEncVel(double& vel) = 0;
    /// acc = the feedback acceleration, read as GetPrfAcc reads the command one.
    virtual int GetEncAcc(double& acc) = 0;
    /// err = feedback minus command position.
    /// - ACS: GetEncPos - GetPrfPos, passing on the code of either.
    /// - APS: the card's own following error, without the origin.
    /// - GTS: from the two raw counts; the two reads share 10 repeats.
    virtual int GetFollowErr(double& err) = 0;
    /// torque = the drive's actual torque, unscaled.
    /// - ACS: this axis's element of the controller variable "RMSM"; read once, no kind test.
    /// - APS: the card's integer torque; no kind test.
    /// - GTS: none: 0, torque untouched.
    virtual int GetTorque(double& torque) = 0;
    ///@}

    /// @name Mode switch, alarm text and units
    ///@{

    /// The switch the coordinate systems use on their member axes: on gives move mode 0 and returns
    /// true, off gives mode 5 (coordinated) and returns false; false before Init.
    /// - GTS: on also clears the card's status of the axis and selects its trapezoid mode (false
    ///   when the card refuses); off changes nothing and returns true.
    virtual bool SetPTPMode(bool on) = 0;
    /// The text of an alarm code: empty for every code on every back-end.
    virtual std::string GetAlarmText(int code) final;
    /// User units to counts: (value - InitialPosition) x PosScaleFactor with withOrigin on a servo
    /// or stepper record, else value x PosScaleFactor. A product within 1e-9 (relative) of a whole
    /// number is that number; then it is truncated toward zero and saturated to the int range. NaN,
    /// and every value before Init, give 0.
    virtual int ToPulse(double value, bool withOrigin) = 0;
    /// Counts to user units: counts / PosScaleFactor, plus InitialPosition with withOrigin on a
    /// servo or stepper record. A PosScaleFactor of 0 gives infinity or NaN; 0.0 before Init.
    virtual double FromPulse(double counts, bool withOrigin) = 0;
    /// The axis number that the vendor library takes: ACS, APS the record's AxisIndexInCard as
    /// taken by Init; GTS AxisIndexInCard + 1. Before Init -1 on ACS, 0 on the others.
    virtual int GetAxisNo() = 0;
    ///@}

    /// @name Homing procedures
    /// The procedures of HomingProcId 1, 2, 4, 5, 6 and 7, which the APS GoHome runs (the GTS one
    /// runs 1, 2, 4 and 5); a host may start one itself. A back-end without the procedure returns 0
    /// and does nothing. The APS card procedures take the record's HomingDir1, HomingAccel,
    /// HomingVel1 and HomingVel2, return once the card's search has started (HomeRunning) and
    /// refuse a forcer record with ErrAxisType.
    ///@{

    /// The procedure of HomingProcId 1.
    /// - GTS: the outside home search: pulses the card's request output 9, waits (up to 100000 ms,
    ///   else ErrTimeout) for bit 6 of its input word, zeroes the counts, moves to count
    ///   -InitialPosition, zeroes them there and sets Homed; blocks at least about 820 ms.
    ///   ErrGeneric for a forcer record.
    /// - ACS, APS: no effect, 0.
    virtual int HomeProc1() = 0;
    /// The procedure of HomingProcId 2.
    /// - APS: card homing in mode 0, the home position HomePosition in counts.
    /// - ACS, GTS: no effect, 0.
    virtual int HomeProc2() = 0;
    /// The procedure of HomingProcId 4.
    /// - APS: card homing in mode 2, no home position.
    /// - ACS, GTS: no effect, 0.
    virtual int HomeProc4() = 0;
    /// The procedure of HomingProcId 5.
    /// - APS: a move to 0.0 at the homing profile (HomingAccel, HomingDecel, HomingVel1), the drive
    ///   on and the software-limit enables off for it, on again after; returns once it has started,
    ///   Homed false. Refuses a forcer record with ErrAxisType, after the drive is on.
    /// - GTS: prepares the axis (faults of the whole card cleared, drive on, positions zeroed, the
    ///   card's software limits opened) and marks the homing failed: 0 after about 50 ms, or the
    ///   code of the step that failed.
    /// - ACS: no effect, 0.
    virtual int HomeProc5() = 0;
    /// The procedure of HomingProcId 6.
    /// - APS: card homing in mode 1, parameter 24 = 1, the home position in counts.
    /// - ACS: starts program buffer 1 and sets HomeDone alone (not Homed); returns at once.
    /// - GTS: no effect, 0.
    virtual int HomeProc6() = 0;
    /// The procedure of HomingProcId 7.
    /// - APS: as HomeProc6, the home position in user units as stored.
    /// - ACS: as HomeProc6.
    /// - GTS: no effect, 0.
    virtual int HomeProc7() = 0;
    /// The home (origin) input: APS reads the card; false elsewhere.
    virtual bool IsHomeSensorOn() = 0;
    ///@}

private:
    /// AxisBase reads and writes these under its state lock, so no back-end touches the status
    /// without it.
    friend class AxisBase;

    int m_nAxisType = 0;
    AxisReservedFlags m_ReservedFlags;
    AxisHomeStatus m_HomeStatus;
    AxisStatus m_Status;
    TargetProfile m_TargetProfile;
    AxisData* m_pAxisData = nullptr;
};
