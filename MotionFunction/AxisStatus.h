#pragma once

#include <cstddef>

/// @file
/// The records that every axis keeps. AxisStatus, AxisHomeStatus and AxisReservedFlags are copied
/// out whole to the host, so their field order and widths are part of the host interface; the
/// static_asserts pin the layout that this compiler gives them.

/// The status flags and move mode of one axis, as OrvAxis::GetAxisStatus copies them out.
///
/// The flags are what the axis keeps, not a fresh controller read: the APS GetAxisStatus refreshes
/// the alarm, limit-switch, drive and motion flags from the card first, the other back-ends copy
/// them as their operations left them. A flag that a back-end never sets stays false there.
struct AxisStatus {
    /// Set by the GTS Init (ACS, APS never set it). The GTS IsReady reports ServoOn instead.
    bool Ready = false;
    /// The drive's alarm input, as the APS GetAxisStatus reads it (ACS, GTS never set it);
    /// cleared by ClearFault.
    bool Alarm = false;
    /// No back-end sets it; cleared by ClearFault (and by the APS GetAxisStatus).
    bool Fault = false;
    /// A second fault flag; no back-end sets it; cleared as Fault.
    bool Fault2 = false;
    /// Positive hardware limit switch handled. ACS, APS: true after SetHardLimitEnable, whatever
    /// its arguments (the ACS Init calls it); GTS: the card's positive limit input is on.
    bool PosHardLimitEnable = false;
    /// Negative hardware limit switch handled; as PosHardLimitEnable.
    bool NegHardLimitEnable = false;
    /// The positive limit switch is reached, as the APS GetAxisStatus reads it (ACS, GTS never
    /// set it); cleared by ClearFault.
    bool PosHardLimit = false;
    /// The negative limit switch is reached; as PosHardLimit.
    bool NegHardLimit = false;
    /// The first argument of SetSoftLimitEnable: the ACS and APS moves test the negative software
    /// limit only while it is set (on after the ACS Init, off after the APS and GTS Init). GTS: the
    /// card's negative limit is programmed; the GTS moves do not read it.
    bool NegSoftLimitEnable = false;
    /// The second argument of SetSoftLimitEnable; as NegSoftLimitEnable for the positive side.
    bool PosSoftLimitEnable = false;
    /// A move was refused above the positive software limit (ErrPosSoftLimit); the next move whose
    /// test does not refuse on that side clears it, and so does ClearFault. ACS, APS only.
    bool PosSoftLimit = false;
    /// A move was refused below the negative software limit (ErrNegSoftLimit); as PosSoftLimit.
    bool NegSoftLimit = false;
    /// The last accepted Stop was smooth (mode 0); cleared by an immediate one. ACS, APS only.
    bool Halted = false;
    /// The last accepted Stop was immediate (mode other than 0); cleared by a smooth one. ACS, APS
    /// only.
    bool EmgStopped = false;
    /// The drive is enabled: ServoOn sets it, ServoOff clears it; the ACS IsServoOn and the APS
    /// GetAxisStatus refresh it from the controller.
    bool ServoOn = false;
    /// The moves test the software limits (SetSoftLimitCheck): set by Init, cleared by ServoOff;
    /// the APS ServoOn sets it again.
    bool SoftLimitCheck = false;
    /// The axis is homed; the absolute moves need it. Set by a homing that ends well (on APS also
    /// by an arrival that completes a homing left running; on GTS by Init too); cleared by a homing
    /// that fails or does not wait (ACS, GTS: as GoHome starts), and on GTS by a Stop or a jog.
    bool Homed = false;
    /// A move was started and not yet seen to end: set by the point-to-point moves (GTS: the
    /// relative ones only), refreshed by IsMoving (and IsArrival, the APS GetAxisStatus), cleared
    /// at the ACS and APS time-outs.
    bool Moving = false;
    /// The last IsArrival found the axis at TargetPos (ACS, APS; GTS never sets it).
    bool Arrived = false;
    /// 0 point-to-point, 1 jog, 3 gear, 5 coordinated, 7 force control: as SetMoveMode or
    /// SetPTPMode last stored it, a refused value too; 0 from construction and after the APS and
    /// GTS Init (APS forcer axes: 7).
    int MoveMode = 0;
    /// Reserved; never written.
    int Reserved = 0;
};

/// The state of the last homing run of one axis, as OrvAxis::GetHomeStatus copies it out.
struct AxisHomeStatus {
    /// A homing search is under way on the controller or card. It stays set when GoHome returns
    /// without waiting (ACS: until the next GoHome; APS: until an arrival at 0.0), and after an APS
    /// time-out whose stop the card refused.
    bool HomeRunning = false;
    /// The last run ended with the axis homed (GTS: Init sets it; ACS: HomeProc6 and HomeProc7 set
    /// it alone).
    bool HomeDone = false;
    /// The last run failed. ACS: set from the start of GoHome until its flag is seen.
    bool HomeFailed = false;
    /// Reserved; never written.
    int Reserved = 0;
    /// Result code of the last homing run: 0, ErrTimeout, or the code that ended it (ACS leaves it
    /// as it was when GoHome does not wait).
    int HomeResult = 0;
    /// Reserved; never written.
    double Reserved1 = 0.0;
    /// Reserved; never written.
    double Reserved2 = 0.0;
};

/// Six reserved flags that no operation sets, as OrvAxis::GetReservedFlags copies them out.
struct AxisReservedFlags {
    bool Reserved1 = false;  ///< Reserved; always false.
    bool Reserved2 = false;  ///< Reserved; always false.
    bool Reserved3 = false;  ///< Reserved; always false.
    bool Reserved4 = false;  ///< Reserved; always false.
    bool Reserved5 = false;  ///< Reserved; always false.
    bool Reserved6 = false;  ///< Reserved; always false.
};

/// Target of the last started move and the profile of the following moves, in user units.
/// GTS keeps the profile in the card: there only TargetPos is written.
struct TargetProfile {
    /// Target of the last started move (GTS: of the last move past its guards, and a jog's target;
    /// ACS and APS GoHome: 0.0).
    double TargetPos = 0.0;
    /// Reserved; never written.
    double Reserved = 0.0;
    /// Velocity of the following moves (per second), as Init, SetTargetVel or a move's profile
    /// last set it.
    double TargetVel = 0.0;
    /// Acceleration of the following moves (per s²), as Init, SetTargetAccDec or a move's profile
    /// last set it.
    double TargetAcc = 0.0;
    /// Deceleration of the following moves (per s²); as TargetAcc.
    double TargetDec = 0.0;
    /// Jerk of the following moves (per s³), as Init, SetTargetJerk or a move's profile last set
    /// it.
    double TargetJerk = 0.0;
};

static_assert(sizeof(AxisStatus) == 28, "AxisStatus layout is part of the host interface");
static_assert(offsetof(AxisStatus, NegSoftLimitEnable) == 8, "AxisStatus layout");
static_assert(offsetof(AxisStatus, Arrived) == 18, "AxisStatus layout");
static_assert(offsetof(AxisStatus, MoveMode) == 20, "AxisStatus layout");
static_assert(offsetof(AxisStatus, Reserved) == 24, "AxisStatus layout");

static_assert(sizeof(AxisHomeStatus) == 32, "AxisHomeStatus layout is part of the host interface");
static_assert(offsetof(AxisHomeStatus, HomeFailed) == 2, "AxisHomeStatus layout");
static_assert(offsetof(AxisHomeStatus, Reserved) == 4, "AxisHomeStatus layout");
static_assert(offsetof(AxisHomeStatus, HomeResult) == 8, "AxisHomeStatus layout");
static_assert(offsetof(AxisHomeStatus, Reserved1) == 16, "AxisHomeStatus layout");
static_assert(offsetof(AxisHomeStatus, Reserved2) == 24, "AxisHomeStatus layout");

static_assert(sizeof(AxisReservedFlags) == 6, "AxisReservedFlags layout is part of the host interface");

static_assert(sizeof(TargetProfile) == 48, "TargetProfile layout");
static_assert(offsetof(TargetProfile, TargetVel) == 16, "TargetProfile layout");
static_assert(offsetof(TargetProfile, TargetJerk) == 40, "TargetProfile layout");
