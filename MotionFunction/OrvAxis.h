#pragma once

#include <string>

#include "DB/AxisData.h"
#include "MotionFunction/AxisStatus.h"
#include "MotionFunction/OrvixExport.h"

// Vendor-neutral interface of one motion axis. The host, the coordinate systems, the axis manager
// and the windows drive every axis through this class; ACSAxis, APSAxis and GTSAxis implement it,
// each on AxisBase (AxisBase.h), which holds the rules they share.
// The order of the virtual operations is part of the host interface: do not reorder, insert or
// remove any of them, the placeholder and reserved ones included.
//
// The data members are private: AxisBase reads and writes them under its state lock, so no
// back-end touches the status without it.
class ORVIX_API OrvAxis {
public:
    OrvAxis() = default;
    OrvAxis(const OrvAxis&) = delete;
    OrvAxis& operator=(const OrvAxis&) = delete;

    // Releases nothing a back-end owns and makes no hardware call: the most-derived destructor stops
    // the axis and switches the drive off first (AxisBase::ShutdownAxis).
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

private:
    friend class AxisBase;

    int m_nAxisType = 0;
    AxisReservedFlags m_ReservedFlags;
    AxisHomeStatus m_HomeStatus;
    AxisStatus m_Status;
    TargetProfile m_TargetProfile;
    AxisData* m_pAxisData = nullptr;
};
