#pragma once

#include <cstddef>

// The records that every axis keeps. AxisStatus, AxisHomeStatus and AxisReservedFlags are copied
// out whole to the host, so their field order and widths are part of the host interface; the
// static_asserts pin the layout that this compiler gives them.

struct AxisStatus {
    bool Ready = false;
    bool Alarm = false;
    bool Fault = false;
    bool Fault2 = false;
    bool PosHardLimitEnable = false;
    bool NegHardLimitEnable = false;
    bool PosHardLimit = false;
    bool NegHardLimit = false;
    bool NegSoftLimitEnable = false;
    bool PosSoftLimitEnable = false;
    bool PosSoftLimit = false;  // a move was refused above the positive software limit
    bool NegSoftLimit = false;  // a move was refused below the negative software limit
    bool Halted = false;
    bool EmgStopped = false;
    bool ServoOn = false;
    bool SoftLimitCheck = false;
    bool Homed = false;
    bool Moving = false;
    bool Arrived = false;
    int MoveMode = 0;  // 0 point-to-point, 1 jog, 3 gear, 5 coordinated, 7 force control
    int Reserved = 0;
};

struct AxisHomeStatus {
    bool HomeRunning = false;
    bool HomeDone = false;
    bool HomeFailed = false;
    int Reserved = 0;
    int HomeResult = 0;  // result code of the last homing run
    double Reserved1 = 0.0;
    double Reserved2 = 0.0;
};

struct AxisReservedFlags {
    bool Reserved1 = false;
    bool Reserved2 = false;
    bool Reserved3 = false;
    bool Reserved4 = false;
    bool Reserved5 = false;
    bool Reserved6 = false;
};

// Target of the last started move and the profile of the following moves, in user units.
struct TargetProfile {
    double TargetPos = 0.0;
    double Reserved = 0.0;
    double TargetVel = 0.0;
    double TargetAcc = 0.0;
    double TargetDec = 0.0;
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
