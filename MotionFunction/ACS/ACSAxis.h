#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "MotionFunction/AxisBase.h"
#include "platform/comm/UdpSocket.h"

namespace orv::comm {
class SerialPort;
}

// One axis of an ACS motion controller, driven through the connection handle of its ACSCard and
// the axis number AxisIndexInCard (both taken by Init). Homing runs the controller program in the
// record's HomingBuffer and waits for its integer "home_ok_flag".
//
// Units: positions go to the controller as whole counts (with the origin, 32-bit), profile values
// (velocity, acceleration, deceleration, jerk) as whole counts per second (and s², s³) with no
// 32-bit limit. Velocities read back in counts per ms and are scaled by 1000. A record whose
// PosScaleFactor is 0 or not finite sends nothing: every conversion to counts gives 1.
//
// A failed library call returns the library's last error, or 1 when that is 0; the failures of
// the set-up, enabling, limit, position and buffer operations are logged at level 1 with the
// axis name. Before Init no library call is made: operations with a code return 1, queries false.
//
// Text channels: "name=value;" straight to the drive, over the record's SerialPort at BaudRate
// (8N1; each write opens, configures, writes and closes the port) or as UDP datagrams from IPLocal
// to IPDriver:RemotePort (one socket, set up on the first send and again after a failed one).
// Numbers are written in "%f" form whatever the process's locale. Calls on one axis come from one
// thread at a time.
class ACSAxis : public AxisMoveForms<ACSAxis> {
public:
    ACSAxis() = default;
    // Stop(1), then ServoOff, each failure logged, then the UDP socket closed; silent on an axis
    // that was never initialised.
    ~ACSAxis() override;

    int Init(AxisData* record, void* handle) override;
    int ServoOn() override;
    int ServoOff() override;
    int ClearFault() override;
    // Both sides on, whatever the arguments; nothing goes to the controller.
    int SetHardLimitEnable(bool neg, bool pos) override;
    int SetPrfPos(double pos) override;
    int SetEncPos(double pos) override;
    int SetPos(double pos) override;
    int ZeroPos() override;
    int SetTolerance(double tolerance, double settlingTime) override;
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
    // Both arguments are ignored: the record names the port. Opens it and closes it again (the
    // axis keeps no handle, so every later write finds the port free).
    int OpenSerial(std::string port, int baudRate) override;
    int WriteSerialValueF(std::string name, double value) override;
    int SendUdpValueI(std::string name, int value) override;
    int SendUdpValueF(std::string name, float value) override;
    int SendUdpText(std::string text) override;
    int SetStopDec(double dec, double killDec) override;
    int SetStopDecR(double ratio, double killRatio) override;
    int Stop(int mode) override;
    int SetTargetAccDec(double acc, double dec) override;
    int SetTargetJerk(double jerk) override;
    int SetTargetVel(double vel) override;
    int Jog(double vel) override;
    int ChangeVel(double vel) override;
    int GoHome(double timeoutMs) override;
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
    int HomeProc6() override;
    int HomeProc7() override;

    // The connection handle that Init took (null before).
    void* Handle() const { return m_pHandle; }
    // A position in user units as the controller's whole counts, with the origin: 1 before Init,
    // for a scale of 0 or not finite, a value not finite or counts beyond 32 bits.
    int PositionToCounts(double dPos, double& dCounts) const { return PositionCounts(dPos, true, dCounts); }
    // A profile value (acceleration, jerk) as the controller's whole counts: 1 where the setters
    // would refuse it for its value.
    int ProfileToCounts(double dValue, double& dCounts) const { return ProfileCounts(dValue, dCounts); }

    // Replaces the record by one of the same AxisType and dynamic type; the axis number stays the
    // one Init took. 14 and a log line otherwise, the old record kept.
    virtual int SetAxisData(AxisData* data);

private:
    friend class AxisMoveForms<ACSAxis>;  // the move forms call the two runs

    // The reads of one axis value share this form.
    using AxisRead = int32_t (*)(void*, int32_t, double*, void*);
    // A register write of the same form.
    using AxisWrite = int32_t (*)(void*, int32_t, double, void*);

    // 0 for a library success (non-zero), else the thread's last error, or 1 when that is 0.
    static int LibraryResult(int32_t nResult);
    // Logs a failure at level 1 with the axis's name in place of the text's "%s"; returns nRet.
    int Logged(int nRet, const char* szText, int nLine) const;

    // Conversions to what the controller takes: 1 (nothing to send) for a scale of 0 or not
    // finite, for a value or product not finite, and for positions beyond the 32-bit counts.
    int PositionCounts(double dValue, bool bWithOrigin, double& dCounts) const;
    int ProfileCounts(double dValue, double& dCounts) const;
    // A profile register in user units: converted, then written.
    int WriteProfile(AxisWrite fnWrite, double dValue);
    int WriteCounts(AxisWrite fnWrite, double dCounts);
    // The stop decelerations, the kill one only when given; both convert before either is sent.
    int WriteStopDecelerations(double dDec, std::optional<double> kill);
    // The profile of a move at dRatio (velocity r, acceleration r², jerk r³ of the maxima): the
    // refusal its setters would give for a value, before any of them sends.
    int CheckRatioProfile(double dRatio) const;
    // SetPos and ZeroPos: feedback, then reference position, each failure logged with its text.
    int WritePositions(double dPos, const char* szFeedbackText, const char* szReferenceText);
    // The refusals of the record's values are logged as a wrong type; other results pass.
    int LoggedKind(int nRet, int nLine) const;

    // The controller's retry rule for reads: a call repeated at once while the library reports a
    // failure, 11 calls at most; the result as LibraryResult gives it. A timed rule takes the
    // clock time after every call: the acceleration read times its two samples by it.
    struct ReadRule {
        static ReadRule Timed();
        template <class Call>
        int operator()(Call&& fnOnce);

        bool bTimed = false;
        int64_t nLastCallUs = 0;  // timed: the clock time after the last call
    };
    // One call of an axis read, into the value it is given.
    auto AxisCall(AxisRead fnRead) const;
    // A servo or stepper read (14 otherwise) in user units, checked: CheckedFromPulse(raw,
    // bWithOrigin) x dScale.
    int ReadUnits(AxisRead fnRead, bool bWithOrigin, double dScale, double& dOut);
    // The acceleration from two velocity samples (counts/ms apart by whole ms); 0.0 when the two
    // carry the same millisecond.
    int ReadAcceleration(AxisRead fnVelocity, double& dAcc);

    // The moves: without a ratio at the full profile; without a check position waiting for
    // IsArrival.
    int RunAbsMove(const MoveRequest& request);
    int RunRelMove(const MoveRequest& request);
    // The wait after a move was accepted: on the window around centre, when there is one.
    int WaitAfterMove(double dTimeoutMs, const std::optional<double>& centre);
    // Homing buffer run of HomeProc6 and HomeProc7: buffer 1, HomeDone on success.
    int RunHomeProcBuffer();

    // The serial write's steps after the open, each with its own code; the caller closes.
    int WriteComm(orv::comm::SerialPort& port, const std::string& strText);
    // The UDP channel: set-up (a failure leaves the socket closed, so the next call tries again),
    // one datagram (a failure closes the socket), close.
    int InitUdpSocket();
    int SendUdpData(const std::string& strText);
    void CloseUdpSocket();

    void* m_pHandle = nullptr;
    int m_nAxisNo = -1;
    orv::comm::Socket m_UdpSocket = orv::comm::InvalidSocket;
    orv::comm::Ipv4Endpoint m_DriverAddress;
};
