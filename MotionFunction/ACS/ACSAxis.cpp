/*
 * Drives one axis of an ACS motion controller through the acsc_ library and keeps the bound
 * record's status and target profile in step with it. Init binds the record, the controller handle
 * and the axis number, and methods that command the device test that binding first. Values in user
 * units are converted to counts before they are sent, and raw readings are converted back. A move
 * checks its inputs, writes the speed profile, starts the motion, marks it in the record and then
 * waits. Serial and UDP text channels to the drive stand beside this path.
 */
#include "MotionFunction/ACS/ACSAxis.h"

#include <cmath>
#include <optional>
#include <typeinfo>

#include "MotionFunction/ACS/ACSTrace.h"
#include "MotionFunction/LogLine.h"
#include "platform/acs/acsc.h"
#include "platform/clock/Clock.h"
#include "platform/comm/NumberText.h"
#include "platform/comm/SerialPort.h"

namespace {

// A failing controller read is repeated at once, at most this many more times.
constexpr int kReadRetries = 10;
// The homing program needs a moment before its flag means anything; part of the time-out.
constexpr int64_t kHomingStartPauseMs = 60;
// HomeProc6 and HomeProc7 run the program of this buffer.
constexpr int kHomeProcBuffer = 1;
// GoHome clears this variable, starts the homing program and waits for it to become 1, so the name
// must match the one in the controller's program.
constexpr const char* kHomeFlag = "home_ok_flag";
constexpr const char* kTorqueVariable = "RMSM";
// Like the other texts given to Logged, it has one %s, which takes the record's name.
constexpr const char* kWrongType = "ACSAxis Type is Wrong %s";

// The drive's serial line: queues of 1 KiB each way; reads return at once; a write may take 50 ms
// per byte plus 2 s before it gives up.
constexpr uint32_t kSerialQueueBytes = 1024;
// A command of 20 bytes may thus take 20 * 50 + 2000 = 3000 ms before the write gives up.
constexpr orv::comm::SerialTimeouts kSerialTimeouts{0xFFFFFFFF, 0, 0, 50, 2000};

// A reading of 2.5 units per ms becomes 2500 units per second.
constexpr double kVelocityPerSecond = 1000.0;  // the controller reads velocities per ms
// A quotient per ms squared needs the factor 1000 twice to become one per second squared.
constexpr double kAccelerationPerSecond = 1e6;

}  // namespace

// ---- Helpers ------------------------------------------------------------------------------------

int ACSAxis::LibraryResult(int32_t nResult) {
    // The library reports success as nonzero, while this class reports it as 0, so the sense is
    // turned round here.
    if (nResult != 0) return 0;
    // The code describes the latest library failure, so wrap the call directly and let no other
    // library call come between. A failure that left the code at 0 becomes ErrGeneric, since 0
    // would read as success.
    const int nCode = acsc_GetLastError();
    return nCode != 0 ? nCode : ErrGeneric;
}

// Writes a line for a failure only and passes the code through, so a method can return the call
// itself. nLine is the caller's __LINE__, which makes the entry point at the place that failed.
int ACSAxis::Logged(int nRet, const char* szText, int nLine) const {
    if (nRet != 0) {
        const std::string strName = RecordName();
        orv::WriteLogLine(1, __FILE__, nLine, nRet, szText, strName.c_str());
    }
    return nRet;
}

// Logs a wrong record type and nothing else; other failures reach the caller without a log line.
int ACSAxis::LoggedKind(int nRet, int nLine) const {
    return nRet == ErrAxisType ? Logged(nRet, kWrongType, nLine) : nRet;
}

// Converts a position for the library, which takes doubles although the count is made as an int.
// dCounts is written on success only. bWithOrigin is true for absolute positions and false for
// distances.
int ACSAxis::PositionCounts(double dValue, bool bWithOrigin, double& dCounts) const {
    if (int nRet = GuardBound()) return nRet;
    const double dScale = Record()->PosScaleFactor;
    // A scale of 0 would send every target as count 0.
    if (!std::isfinite(dScale) || dScale == 0.0) return ErrGeneric;
    int nCounts = 0;
    if (int nRet = CheckedToPulse(dValue, bWithOrigin, nCounts)) return nRet;
    dCounts = nCounts;
    return 0;
}

// Does the same for velocities, accelerations and jerks. These have no origin, and the count stays
// a double, so the range of an int does not limit it.
int ACSAxis::ProfileCounts(double dValue, double& dCounts) const {
    if (int nRet = GuardBound()) return nRet;
    const double dScale = Record()->PosScaleFactor;
    if (!std::isfinite(dScale) || dScale == 0.0) return ErrGeneric;
    return CheckedToCounts(dValue, false, CountForm::Whole, dCounts);
}

int ACSAxis::WriteProfile(AxisWrite fnWrite, double dValue) {
    double dCounts = 0.0;
    if (int nRet = ProfileCounts(dValue, dCounts)) return nRet;
    return WriteCounts(fnWrite, dCounts);
}

int ACSAxis::WriteCounts(AxisWrite fnWrite, double dCounts) {
    return LibraryResult(fnWrite(m_pHandle, m_nAxisNo, dCounts, nullptr));
}

// A move at ratio r uses r times the velocity, r squared times the acceleration and r cubed times
// the jerk: 0.5 gives 0.5, 0.25 and 0.125. The path then keeps its shape and only takes longer.
// Nothing is sent here; the moves call it so that a value that will not convert is refused before
// the first write.
int ACSAxis::CheckRatioProfile(double dRatio) const {
    const struct {
        double dFactor;
        double ControlAxisData::*pMax;
    } values[] = {
        {dRatio, &ControlAxisData::MaximumVelocity},
        {std::pow(dRatio, 2), &ControlAxisData::MaximumAcceleration},
        {std::pow(dRatio, 3), &ControlAxisData::MaximumJerk},
    };
    for (const auto& value : values) {
        double dValue = 0.0, dCounts = 0.0;
        if (int nRet = RatioOfMax(value.dFactor, value.pMax, dValue)) return nRet;
        if (int nRet = ProfileCounts(dValue, dCounts)) return nRet;
    }
    return 0;
}

// Sets the feedback position first and the reference second, from one conversion. If the first
// write fails, the reference is not touched; a failed conversion is logged under the feedback
// text.
int ACSAxis::WritePositions(double dPos, const char* szFeedbackText, const char* szReferenceText) {
    if (int nRet = GuardBound()) return nRet;
    double dCounts = 0.0;
    if (int nRet = PositionCounts(dPos, true, dCounts)) return Logged(nRet, szFeedbackText, __LINE__);
    if (int nRet = LibraryResult(acsc_SetFPosition(m_pHandle, m_nAxisNo, dCounts, nullptr)))
        return Logged(nRet, szFeedbackText, __LINE__);
    return Logged(LibraryResult(acsc_SetRPosition(m_pHandle, m_nAxisNo, dCounts, nullptr)), szReferenceText,
                  __LINE__);
}

// The rule made here also stamps its calls, which ReadAcceleration needs for its time base.
ACSAxis::ReadRule ACSAxis::ReadRule::Timed() {
    ReadRule rule;
    rule.bTimed = true;
    return rule;
}

template <class Call>
int ACSAxis::ReadRule::operator()(Call&& fnOnce) {
    int32_t nResult = 0;
    // Stops at the first success, so a good read costs one call and a dead one 1 + 10 = 11,
    // without a pause between them.
    for (int nCall = 0; nCall <= kReadRetries && nResult == 0; ++nCall) {
        nResult = fnOnce();
        // Stamped after each attempt, so the time left at the end is that of the attempt whose
        // value is used.
        if (bTimed) nLastCallUs = orv::clock().nowUs();
    }
    return LibraryResult(nResult);
}

// Binds handle and axis number to a library read, so ReadRule can repeat it with a value pointer
// alone. The return type is deduced, so this definition must stay ahead of its callers; the lambda
// holds this and must not outlive the axis.
auto ACSAxis::AxisCall(AxisRead fnRead) const {
    return [this, fnRead](double* pValue) { return fnRead(m_pHandle, m_nAxisNo, pValue, nullptr); };
}

// Shared path of the position and velocity getters: dScale is 1.0 for positions and
// kVelocityPerSecond for velocities.
int ACSAxis::ReadUnits(AxisRead fnRead, bool bWithOrigin, double dScale, double& dOut) {
    if (int nRet = GuardRecordKind()) return nRet;
    return ReadInUnits(ReadRule(), AxisCall(fnRead), UnitsForm::Checked, bWithOrigin, dScale, dOut);
}

// Derives an acceleration from two velocity reads. At 2.0 and then 2.5 counts per ms, 5 ms apart,
// the quotient is 0.1 counts per ms squared, which is converted to units and multiplied by 1e6.
// dAcc is left alone when a read or the conversion fails.
int ACSAxis::ReadAcceleration(AxisRead fnVelocity, double& dAcc) {
    if (int nRet = GuardRecordKind()) return nRet;
    double dFirst = 0.0, dSecond = 0.0;
    ReadRule first = ReadRule::Timed();
    ReadRule second = ReadRule::Timed();
    if (int nRet = ReadRawWith(first, AxisCall(fnVelocity), dFirst)) return nRet;
    if (int nRet = ReadRawWith(second, AxisCall(fnVelocity), dSecond)) return nRet;
    // The time base is in whole milliseconds: 1900 us counts as 1 ms and 900 us as 0.
    const int64_t nDtMs = (second.nLastCallUs - first.nLastCallUs) / 1000;
    // Two samples within one millisecond carry no time base for a quotient.
    if (nDtMs == 0) {
        dAcc = 0.0;
        return 0;
    }
    double dValue = 0.0;
    if (int nRet = CheckedFromPulse((dSecond - dFirst) / static_cast<double>(nDtMs), false, dValue))
        return nRet;
    dAcc = dValue * kAccelerationPerSecond;
    return 0;
}

// ---- Construction and binding -------------------------------------------------------------------

ACSAxis::~ACSAxis() {
    // A destructor cannot return a code, so failures of the shutdown are logged. An axis that was
    // never bound has nothing to stop and no socket, since SendUdpData refuses to open one for it.
    const ShutdownResult result = ShutdownAxis();
    if (!result.bBound) return;
    Logged(result.nStop, "Axis Exit Fail to Stop %s", __LINE__);
    Logged(result.nServoOff, "Axis Exit Fail to Servo Off %s", __LINE__);
    if (m_UdpSocket != orv::comm::InvalidSocket) {
        CloseUdpSocket();
        ORVIX_LOG_LINE(3, 0, "Close the Ethernet Communitcation");
    }
}

// The record is bound first because the guards in the calls below depend on it. The first profile
// value that fails ends the method: later values are not sent and the limits are not enabled,
// though record, handle and axis number stay set.
int ACSAxis::Init(AxisData* record, void* handle) {
    if (int nRet = BindRecord(record)) return nRet;
    m_pHandle = handle;
    m_nAxisNo = record->AxisIndexInCard;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return Logged(nRet, kWrongType, __LINE__);

    struct Step {
        double TargetProfile::*pTarget;  // where the value is kept, or null
        double dValue;
        AxisWrite fnWrite;
        const char* szText;
    };
    // The table fixes the order of the writes. The kill deceleration has no field in the target
    // profile, hence its null pointer.
    const Step steps[] = {
        {&TargetProfile::TargetAcc, pControl->MaximumAcceleration, acsc_SetAcceleration,
         "ACSAxis Init Fail to Set Acc"},
        {&TargetProfile::TargetJerk, pControl->MaximumJerk, acsc_SetJerk, "ACSAxis Init Fail to Set Jerk"},
        {&TargetProfile::TargetDec, pControl->StopDeceleration, acsc_SetDeceleration,
         "ACSAxis Init Fail to Set Dec"},
        {nullptr, pControl->StopDecelerationSD, acsc_SetKillDeceleration, "ACSAxis Init Fail to Set SDDec"},
        {&TargetProfile::TargetVel, pControl->MaximumVelocity, acsc_SetVelocity,
         "ACSAxis Init Fail to Set Vel"},
    };
    for (const Step& step : steps) {
        // The target is stored before the write, so the record shows the intended value even when
        // the controller refuses it; the setters further down store after the write.
        if (step.pTarget != nullptr) SetTargetValue(step.pTarget, step.dValue);
        if (step.pTarget == &TargetProfile::TargetVel)
            qCDebug(lcOrvixAcs) << "The Axis Init Vel:" << step.dValue;
        if (int nRet = WriteProfile(step.fnWrite, step.dValue)) {
            ORVIX_LOG_LINE(1, nRet, "%s", step.szText);
            return nRet;
        }
    }
    SetSoftLimitCheck(true);
    SetSoftLimitEnable(true, true);
    SetHardLimitEnable(true, true);
    return 0;
}

// Swaps the record for another of the same AxisType and the same dynamic type. Handle and axis
// number stay as Init set them, so the new record must describe the same physical axis.
int ACSAxis::SetAxisData(AxisData* data) {
    if (int nRet = GuardBound()) return nRet;
    const AxisData& bound = *Record();  // a named reference: typeid of a call's result evaluates the call
    if (data == nullptr || data->AxisType != bound.AxisType || typeid(*data) != typeid(bound))
        return Logged(ErrAxisType, kWrongType, __LINE__);
    BindRecord(data);
    return 0;
}

int ACSAxis::GetAxisNo() {
    return m_nAxisNo;
}

// ---- Enabling and faults ------------------------------------------------------------------------

int ACSAxis::ServoOn() {
    if (int nRet = GuardBound()) return nRet;
    const int nRet = LibraryResult(acsc_Enable(m_pHandle, m_nAxisNo, nullptr));
    // The flag changes only after the controller has accepted the command, so a failure leaves the
    // last known state.
    if (nRet == 0) SetStatusFlag(&AxisStatus::ServoOn, true);
    return Logged(nRet, "ACSAxis Fail to Servo On %s", __LINE__);
}

int ACSAxis::ServoOff() {
    // Comes before the guard so that a wait in progress is told to end even when the rest is
    // refused.
    InterruptWait();
    if (int nRet = GuardBound()) return nRet;
    const int nRet = LibraryResult(acsc_Disable(m_pHandle, m_nAxisNo, nullptr));
    if (nRet == 0) {
        // The soft limit check goes off together with the servo, in one update of the status.
        UpdateStatus([](AxisStatus& status) { status.ServoOn = status.SoftLimitCheck = false; });
    }
    return Logged(nRet, "ACSAxis Fail to Servo off %s", __LINE__);
}

// Clears the controller's fault first and the record's flags last. If the axis still moves, or its
// state cannot be read, the result is ErrMoving and the flags keep their values.
int ACSAxis::ClearFault() {
    if (int nRet = GuardBound()) return nRet;
    constexpr const char* kText = "ACSAxis Fail to Clear fault %s";
    if (int nRet = LibraryResult(acsc_FaultClear(m_pHandle, m_nAxisNo, nullptr)))
        return Logged(nRet, kText, __LINE__);
    if (IsMoving()) return Logged(ErrMoving, kText, __LINE__);
    UpdateStatus([](AxisStatus& status) {
        status.Alarm = status.Fault = status.Fault2 = false;
        status.PosHardLimit = status.NegHardLimit = false;
        status.PosSoftLimit = status.NegSoftLimit = false;
    });
    return 0;
}

// The arguments are not used: both flags are set to true and no command goes to the controller.
int ACSAxis::SetHardLimitEnable(bool, bool) {
    if (int nRet = GuardBound()) return nRet;
    UpdateStatus([](AxisStatus& status) { status.PosHardLimitEnable = status.NegHardLimitEnable = true; });
    return 0;
}

// ---- Record values, logged when refused ---------------------------------------------------------

int ACSAxis::SetTolerance(double tolerance, double settlingTime) {
    return LoggedKind(StoreTolerance(tolerance, settlingTime), __LINE__);
}

int ACSAxis::GetTolerance(double& tolerance, double& settlingTime) {
    return LoggedKind(ReadTolerance(tolerance, settlingTime), __LINE__);
}

int ACSAxis::GetSoftLimit(double& neg, double& pos, double& range) {
    // The AxisBase:: prefix is needed: without it the method would call itself.
    return LoggedKind(AxisBase::GetSoftLimit(neg, pos, range), __LINE__);
}

int ACSAxis::GetMaxVel(double& vel) {
    return LoggedKind(AxisBase::GetMaxVel(vel), __LINE__);
}

int ACSAxis::GetMaxAccDec(double& acc, double& dec) {
    return LoggedKind(AxisBase::GetMaxAccDec(acc, dec), __LINE__);
}

int ACSAxis::GetMaxJerk(double& jerk) {
    return LoggedKind(AxisBase::GetMaxJerk(jerk), __LINE__);
}

// ---- Positions ----------------------------------------------------------------------------------

int ACSAxis::SetPrfPos(double pos) {
    constexpr const char* kText = "ACSAxis Fail to Set Profile Position %s";
    if (int nRet = GuardRecordKind()) return nRet;
    double dCounts = 0.0;
    if (int nRet = PositionCounts(pos, true, dCounts)) return Logged(nRet, kText, __LINE__);
    return Logged(LibraryResult(acsc_SetRPosition(m_pHandle, m_nAxisNo, dCounts, nullptr)), kText, __LINE__);
}

// The counterpart for the feedback position, which IsArrival and GetEncPos read.
int ACSAxis::SetEncPos(double pos) {
    constexpr const char* kText = "ACSAxis Fail to Set Actual Position %s";
    if (int nRet = GuardRecordKind()) return nRet;
    double dCounts = 0.0;
    if (int nRet = PositionCounts(pos, true, dCounts)) return Logged(nRet, kText, __LINE__);
    return Logged(LibraryResult(acsc_SetFPosition(m_pHandle, m_nAxisNo, dCounts, nullptr)), kText, __LINE__);
}

// Keeps feedback and reference equal, so the change itself creates no following error.
int ACSAxis::SetPos(double pos) {
    return WritePositions(pos, "ACSAxis Fail to Set Actual Position %s",
                          "ACSAxis Fail to Set Profile Position %s");
}

// Goes through the same conversion as SetPos, so 0 means 0 in user units with the origin taken
// into account.
int ACSAxis::ZeroPos() {
    return WritePositions(0.0, "ACSAxis Fail to Set Actual Position 0 %s",
                          "ACSAxis Fail to Set Profile Position 0 %s");
}

// ---- Program buffers and their variables --------------------------------------------------------

int ACSAxis::SetFloatBufferParameter(int buffer, std::string name, double value) {
    if (int nRet = GuardBound()) return nRet;
    double dValue = value;
    // Four times ACSC_NO_INDEX addresses a plain variable, not an element of an array. The null
    // last argument makes the call wait for the controller's answer, so the address of a local is
    // valid for as long as it is used.
    return Logged(LibraryResult(acsc_WriteReal(m_pHandle, buffer, name.c_str(), ACSC_NO_INDEX, ACSC_NO_INDEX,
                                               ACSC_NO_INDEX, ACSC_NO_INDEX, &dValue, nullptr)),
                  "ACSAxis Fail to Set Float Buffer Parameter %s", __LINE__);
}

int ACSAxis::SetIntegerBufferParameter(int buffer, std::string name, int value) {
    if (int nRet = GuardBound()) return nRet;
    int32_t nValue = value;
    return Logged(
        LibraryResult(acsc_WriteInteger(m_pHandle, buffer, name.c_str(), ACSC_NO_INDEX, ACSC_NO_INDEX,
                                        ACSC_NO_INDEX, ACSC_NO_INDEX, &nValue, nullptr)),
        "ACSAxis Fail to Set Integer Buffer Parameter %s", __LINE__);
}

int ACSAxis::GetFloatBufferParameter(int buffer, std::string name, double& value) {
    if (int nRet = GuardBound()) return nRet;
    double dValue = 0.0;
    const int nRet =
        LibraryResult(acsc_ReadReal(m_pHandle, buffer, name.c_str(), ACSC_NO_INDEX, ACSC_NO_INDEX,
                                    ACSC_NO_INDEX, ACSC_NO_INDEX, &dValue, nullptr));
    // On failure the caller's value stays as it was and not 0.
    if (nRet == 0) value = dValue;
    return Logged(nRet, "ACSAxis Fail to Get Float Buffer Parameter %s", __LINE__);
}

int ACSAxis::GetIntegerBufferParameter(int buffer, std::string name, int& value) {
    if (int nRet = GuardBound()) return nRet;
    int32_t nValue = 0;
    const int nRet =
        LibraryResult(acsc_ReadInteger(m_pHandle, buffer, name.c_str(), ACSC_NO_INDEX, ACSC_NO_INDEX,
                                       ACSC_NO_INDEX, ACSC_NO_INDEX, &nValue, nullptr));
    if (nRet == 0) value = nValue;
    return Logged(nRet, "ACSAxis Fail to Get Integer Buffer Parameter %s", __LINE__);
}

// The null label starts the program at its first line. Success means that it was started, not that
// it has ended.
int ACSAxis::RunBuffer(int buffer) {
    if (int nRet = GuardBound()) return nRet;
    return Logged(LibraryResult(acsc_RunBuffer(m_pHandle, buffer, nullptr, nullptr)),
                  "ACSAxis Fail to Run the Buffer %s", __LINE__);
}

int ACSAxis::StopBuffer(int buffer) {
    if (int nRet = GuardBound()) return nRet;
    return Logged(LibraryResult(acsc_StopBuffer(m_pHandle, buffer, nullptr)),
                  "ACSAxis Fail to Stop the Buffer %s", __LINE__);
}

// ---- Text channels -----------------------------------------------------------------------------

int ACSAxis::OpenSerial(std::string, int) {
    // The arguments are not used: the port comes from the record. The method only tries whether
    // the port opens and closes it again, since WriteSerialValueF opens it for itself.
    if (int nRet = GuardBound()) return nRet;
    orv::comm::SerialPort port;
    if (!port.open(Record()->SerialPort))
        return Logged(ErrSerialOpen, "ACSAxis Fail to Open the Serial %s", __LINE__);
    port.close();
    return 0;
}

// Sets up an open port and sends one command. The current settings are read first, so fields not
// named here keep their values. Each step has its own error code, and the first failure ends the
// method; closing the port is left to the caller.
int ACSAxis::WriteComm(orv::comm::SerialPort& port, const std::string& strText) {
    orv::comm::SerialSettings settings;
    if (!port.getState(settings)) return ErrSerialGetState;
    // A negative rate from the record becomes one that no port takes, so SetCommState refuses it.
    settings.baudRate = static_cast<uint32_t>(Record()->BaudRate);
    settings.byteSize = 8;
    settings.parity = orv::comm::Parity::None;
    settings.stopBits = orv::comm::StopBits::One;
    if (!port.setupQueues(kSerialQueueBytes, kSerialQueueBytes)) return ErrSerialSetup;
    if (!port.setState(settings)) return ErrSerialSetState;
    if (!port.setTimeouts(kSerialTimeouts)) return ErrSerialTimeouts;
    // Drops bytes left over in the queues, so the command does not follow remains of an earlier
    // one.
    if (!port.purge(orv::comm::PurgeAll)) return ErrSerialPurge;
    size_t nSent = 0;
    // A write cut short by its time-out leaves the drive with half a command: a failure.
    if (!port.write(strText, nSent) || nSent != strText.size()) return ErrSerialWrite;
    return 0;
}

int ACSAxis::WriteSerialValueF(std::string name, double value) {
    if (int nRet = GuardBound()) return nRet;
    orv::comm::SerialPort port;
    if (!port.open(Record()->SerialPort)) return ErrSerialPortOpen;
    const int nRet = WriteComm(port, name + "=" + orv::comm::fixedText(value) + ";");
    // Closed before the result is looked at, so a failed write does not keep the port occupied.
    // Only the write decides the return value.
    const bool bClosed = port.close();
    if (nRet == 0) {
        qCDebug(lcOrvixAcs) << "CloseHandle:" << bClosed;
        qCDebug(lcOrvixAcs) << "Close Comm:" << (bClosed ? 0 : ErrGeneric);
    }
    return nRet;
}

// Builds the socket in steps and undoes the earlier ones at each failure, so netStartup and
// netCleanup stay paired. The members are set at the very end, which leaves m_UdpSocket invalid
// after a failure and lets the next send try again.
int ACSAxis::InitUdpSocket() {
    namespace comm = orv::comm;
    if (!comm::netStartup()) return ErrWinsockStartup;
    const comm::Socket socket = comm::udpSocket();
    if (socket == comm::InvalidSocket) {
        comm::netCleanup();
        return ErrUdpSocketCreate;
    }
    comm::Ipv4Address local;  // a local text that does not convert binds the any-address
    comm::parseIpv4(Record()->IPLocal, local);
    if (!comm::bindUdp(socket, local)) {
        comm::closeSocket(socket);
        comm::netCleanup();
        return ErrUdpBind;
    }
    comm::Ipv4Endpoint driver;
    // A port outside 1..65535 is refused here as well: htons would send to another port.
    if (!comm::makeEndpoint(Record()->IPDriver, Record()->RemotePort, driver)) {
        comm::closeSocket(socket);
        comm::netCleanup();
        return ErrUdpAddress;
    }
    m_UdpSocket = socket;
    m_DriverAddress = driver;
    return 0;
}

// Marks the socket invalid, so SendUdpData opens a new one and the destructor does not close it
// twice.
void ACSAxis::CloseUdpSocket() {
    orv::comm::closeSocket(m_UdpSocket);
    orv::comm::netCleanup();
    m_UdpSocket = orv::comm::InvalidSocket;
}

// Opens the socket at the first send and keeps it for later ones. A send that fails or goes out
// short closes it, so the next call starts with a new socket.
int ACSAxis::SendUdpData(const std::string& strText) {
    if (int nRet = GuardBound()) return nRet;
    if (m_UdpSocket == orv::comm::InvalidSocket) {
        if (int nRet = InitUdpSocket()) return nRet;
    }
    if (orv::comm::sendTo(m_UdpSocket, m_DriverAddress, strText) != static_cast<long>(strText.size())) {
        CloseUdpSocket();
        return ErrUdpSend;
    }
    // Leaves at least a moment between two datagrams sent in a row.
    orv::clock().sleepMs(1);
    return 0;
}

int ACSAxis::SendUdpValueI(std::string name, int value) {
    // A name of a and a value of 5 are sent as "a=5;".
    return SendUdpData(name + "=" + std::to_string(value) + ";");
}

int ACSAxis::SendUdpValueF(std::string name, float value) {
    return SendUdpData(name + "=" + orv::comm::fixedText(value) + ";");
}

int ACSAxis::SendUdpText(std::string text) {
    return SendUdpData(text);
}

// ---- Stopping and the target profile ------------------------------------------------------------

int ACSAxis::Stop(int mode) {
    // Must precede the guard, as in ServoOff, so that a waiting move is released first.
    InterruptWait();
    if (int nRet = GuardBound()) return nRet;
    const bool bHalt = mode == 0;
    // Mode 0 halts with the normal deceleration; another value kills the motion with the kill
    // deceleration. These are the two values that SetStopDec writes.
    const int nRet = LibraryResult(bHalt ? acsc_Halt(m_pHandle, m_nAxisNo, nullptr)
                                         : acsc_Kill(m_pHandle, m_nAxisNo, nullptr));
    if (nRet == 0) {
        // Sets one flag and clears the other, so the record tells which kind of stop came last.
        UpdateStatus([&](AxisStatus& status) {
            status.Halted = bHalt;
            status.EmgStopped = !bHalt;
        });
    }
    return nRet;
}

int ACSAxis::WriteStopDecelerations(double dDec, std::optional<double> kill) {
    // Both values convert before the first is sent: a refused one sends neither.
    double dDecCounts = 0.0, dKillCounts = 0.0;
    if (int nRet = ProfileCounts(dDec, dDecCounts)) return nRet;
    if (kill) {
        if (int nRet = ProfileCounts(*kill, dKillCounts)) return nRet;
    }
    if (int nRet = WriteCounts(acsc_SetDeceleration, dDecCounts)) return nRet;
    if (!kill) return 0;
    return WriteCounts(acsc_SetKillDeceleration, dKillCounts);
}

int ACSAxis::SetStopDec(double dec, double killDec) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    // A kill deceleration of 0 means that the controller keeps the one it has, so 0 cannot be set
    // this way.
    return WriteStopDecelerations(dec, killDec != 0.0 ? std::optional<double>(killDec) : std::nullopt);
}

int ACSAxis::SetStopDecR(double ratio, double killRatio) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    double dDec = 0.0;
    // The ratio refers to the maximum acceleration, not to the record's StopDeceleration.
    if (int nRet = RatioOfMax(ratio, &ControlAxisData::MaximumAcceleration, dDec)) return nRet;
    if (killRatio == 0.0) return WriteStopDecelerations(dDec, std::nullopt);
    // The kill ratio scales the immediate-stop deceleration of the record, not the maximum.
    double dKill = 0.0;
    if (int nRet = RatioOfMax(killRatio, &ControlAxisData::StopDecelerationSD, dKill)) return nRet;
    return WriteStopDecelerations(dDec, dKill);
}

int ACSAxis::SetTargetAccDec(double acc, double dec) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    // Both values convert before the first is sent: a refused one sends neither.
    double dAccCounts = 0.0, dDecCounts = 0.0;
    if (int nRet = ProfileCounts(acc, dAccCounts)) return nRet;
    if (int nRet = ProfileCounts(dec, dDecCounts)) return nRet;
    if (int nRet = WriteCounts(acsc_SetAcceleration, dAccCounts)) return nRet;
    // Stored directly after its own write: if the deceleration fails next, the record still
    // matches what the controller took.
    SetTargetValue(&TargetProfile::TargetAcc, acc);
    if (int nRet = WriteCounts(acsc_SetDeceleration, dDecCounts)) return nRet;
    SetTargetValue(&TargetProfile::TargetDec, dec);
    return 0;
}

int ACSAxis::SetTargetJerk(double jerk) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    // The record changes only after the controller has accepted the value, so a refused jerk
    // leaves both as they were.
    if (int nRet = WriteProfile(acsc_SetJerk, jerk)) return nRet;
    SetTargetValue(&TargetProfile::TargetJerk, jerk);
    return 0;
}

int ACSAxis::SetTargetVel(double vel) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardAxisWord()) return nRet;
    if (int nRet = WriteProfile(acsc_SetVelocity, vel)) return nRet;
    SetTargetValue(&TargetProfile::TargetVel, vel);
    return 0;
}

// ---- Moves --------------------------------------------------------------------------------------

int ACSAxis::WaitAfterMove(double dTimeoutMs, const std::optional<double>& centre) {
    if (centre) return WaitCheckPosition(*centre, dTimeoutMs, OnTimeout::StopAxis);
    return WaitArrival(dTimeoutMs, OnTimeout::StopAxis);
}

// Serves the absolute moves with or without a ratio, a check position and a wait. Checks come
// first, then the profile, then the motion command, so a bad argument is refused before the
// controller is changed.
int ACSAxis::RunAbsMove(const MoveRequest& request) {
    const double dPos = request.dValue;
    const double dTimeoutMs = request.dTimeoutMs;
    const std::optional<double>& ratio = request.ratio;
    const std::optional<double>& checkPos = request.checkPos;
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = CheckTimeout(dTimeoutMs)) return nRet;
    // Has to be a named object: a temporary would end on this line, long before the wait.
    WaitScope wait(*this, dTimeoutMs > 0.0);
    if (int nRet = CheckAbsMove(dPos)) return nRet;
    if (ratio) {
        if (int nRet = RequireFinite({*ratio})) return nRet;
    }
    if (checkPos) {
        if (int nRet = CheckWaitWindow(*checkPos, dTimeoutMs)) return nRet;
    }
    double dCounts = 0.0;
    if (int nRet = PositionCounts(dPos, true, dCounts)) return nRet;
    // Runs ahead of ApplyRatioProfile, which sends the values. A move without a ratio is treated
    // as ratio 1.0, the full maximum values.
    if (int nRet = CheckRatioProfile(ratio.value_or(1.0))) return nRet;
    // The ratio form with a check position keeps its target even when the profile fails.
    if (ratio && checkPos) SetTargetValue(&TargetProfile::TargetPos, dPos);

    RatioStep eFailedStep = RatioStep::Velocity;
    if (int nRet = ApplyRatioProfile(ratio.value_or(1.0), eFailedStep)) {
        // Only the traces depend on the failed step; the code returned is the same either way.
        if (ratio && !checkPos) {
            if (eFailedStep == RatioStep::AccDec) qCDebug(lcOrvixAcs) << "fail to set the ACC and DEC";
            if (eFailedStep == RatioStep::Jerk) qCDebug(lcOrvixAcs) << "Fail to set the Jerk";
        }
        return nRet;
    }
    if (int nRet = LibraryResult(acsc_ToPoint(m_pHandle, ACSC_MOVE_ABSOLUTE, m_nAxisNo, dCounts, nullptr)))
        return nRet;
    // Marked once the controller has taken the motion, so a refused one is not recorded as
    // started.
    MarkMoveStarted(dPos);
    return WaitAfterMove(dTimeoutMs, checkPos);
}

// Sends the distance to the controller but records the absolute target, because IsArrival compares
// absolute positions. The order of checks, profile and motion is that of RunAbsMove.
int ACSAxis::RunRelMove(const MoveRequest& request) {
    const double dDist = request.dValue;
    const double dTimeoutMs = request.dTimeoutMs;
    const std::optional<double>& ratio = request.ratio;
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = CheckTimeout(dTimeoutMs)) return nRet;
    WaitScope wait(*this, dTimeoutMs > 0.0);
    double dStart = 0.0, dTarget = 0.0;
    if (int nRet = PrepareRelMove(dDist, RelMoveRules(), dStart, dTarget)) return nRet;
    if (ratio) {
        if (int nRet = RequireFinite({*ratio})) return nRet;
    }
    // The window is centred on the check position taken from where the move starts.
    std::optional<double> centre;
    // A start at 10 and a check position of 3 put the centre at 13.
    if (request.checkPos) centre = dStart + *request.checkPos;
    if (centre) {
        if (int nRet = CheckWaitWindow(*centre, dTimeoutMs)) return nRet;
    }
    double dCounts = 0.0;
    // A distance has no origin, hence false; with the origin added, the axis would travel too far
    // or too short.
    if (int nRet = PositionCounts(dDist, false, dCounts)) return nRet;
    if (int nRet = CheckRatioProfile(ratio.value_or(1.0))) return nRet;
    if (int nRet = ApplyRatioProfile(ratio.value_or(1.0))) return nRet;
    if (int nRet = LibraryResult(acsc_ToPoint(m_pHandle, ACSC_MOVE_RELATIVE, m_nAxisNo, dCounts, nullptr)))
        return nRet;
    MarkMoveStarted(dTarget);
    return WaitAfterMove(dTimeoutMs, centre);
}

// Starts a motion that has no target and lasts until it is stopped, so no move is marked and
// nothing is waited for. The velocity goes with the command and leaves TargetVel as it was.
int ACSAxis::Jog(double vel) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = GuardJogMode()) return nRet;
    if (int nRet = GuardRecordKind()) return nRet;
    double dCounts = 0.0;
    if (int nRet = ProfileCounts(vel, dCounts)) return nRet;
    return LibraryResult(acsc_Jog(m_pHandle, ACSC_JOG_VELOCITY, m_nAxisNo, dCounts, nullptr));
}

// Acts on the motion in progress, whereas SetTargetVel sets the value for later ones. TargetVel in
// the record does not change.
int ACSAxis::ChangeVel(double vel) {
    if (int nRet = GuardRecordKind()) return nRet;
    double dCounts = 0.0;
    if (int nRet = ProfileCounts(vel, dCounts)) return nRet;
    return LibraryResult(acsc_SetVelocityImm(m_pHandle, m_nAxisNo, dCounts, nullptr));
}

// ---- Homing -------------------------------------------------------------------------------------

int ACSAxis::GoHome(double timeoutMs) {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = CheckTimeout(timeoutMs)) return nRet;
    ControlAxisData* pControl = nullptr;
    if (int nRet = RequireControl(pControl)) return nRet;
    const int nBuffer = pControl->HomingBuffer;
    WaitScope wait(*this, timeoutMs > 0.0);

    // Failed (and not homed) from the start: only the flag seen in time makes it a success.
    HomingRun run(*this, HomingRun::Opening::Failed, HomingRun::HomedFlag::Follows);
    SetTargetValue(&TargetProfile::TargetPos, 0.0);

    // The flag keeps its value between runs: a 1 left from the last one would report success at once.
    int32_t nCleared = 0;
    int nRet = LibraryResult(acsc_WriteInteger(m_pHandle, nBuffer, kHomeFlag, ACSC_NO_INDEX, ACSC_NO_INDEX,
                                               ACSC_NO_INDEX, ACSC_NO_INDEX, &nCleared, nullptr));
    // The program is not started when the flag could not be cleared, since an old 1 would then
    // count as success.
    if (nRet == 0) nRet = LibraryResult(acsc_RunBuffer(m_pHandle, nBuffer, nullptr, nullptr));
    if (nRet != 0) {
        qCDebug(lcOrvixAcs) << "fail to Home";
        return run.Fail(nRet);
    }
    run.MarkRunning();
    if (!(timeoutMs > 0.0)) return 0;  // the program runs on; nothing completes the home state

    qCDebug(lcOrvixAcs) << "begin timing";
    // Taken before the pause, so the pause counts: of a time-out of 100 ms about 40 ms remain for
    // polling.
    const int64_t nStartUs = orv::clock().nowUs();
    bool bHomed = false;
    if (PauseInWait(kHomingStartPauseMs) == 0) {
        int64_t nElapsedMs = 0;
        // The test stands at the end, so the flag is read at least once even when the time-out is
        // shorter than the pause.
        do {
            // Leaves bHomed false, so an interrupted homing goes the way of a time-out.
            if (WaitInterrupted()) break;
            int32_t nFlag = 0;
            // Read without ReadRule: the loop already repeats a failed read until the time is up.
            const int32_t nRead =
                acsc_ReadInteger(m_pHandle, nBuffer, kHomeFlag, ACSC_NO_INDEX, ACSC_NO_INDEX, ACSC_NO_INDEX,
                                 ACSC_NO_INDEX, &nFlag, nullptr);
            qCDebug(lcOrvixAcs) << "Read the Variable Success?ErrCode: " << nRead;
            qCDebug(lcOrvixAcs) << "The value of home_ok_flag" << nFlag;
            // Only a read that succeeded tells the flag's value.
            if (nRead != 0 && nFlag == 1) {
                bHomed = true;
                break;
            }
            nElapsedMs = (orv::clock().nowUs() - nStartUs) / 1000;
            qCDebug(lcOrvixAcs) << "The time is:" << nElapsedMs;
        } while (timeoutMs > static_cast<double>(nElapsedMs));
    }
    if (bHomed) {
        qCDebug(lcOrvixAcs) << "Homed Already";
        return run.Succeed();
    }

    qCDebug(lcOrvixAcs) << "Time over";
    // The program stops first: it could otherwise go on moving the axis after the stop, and the
    // next GoHome could not start it. Failure is reported whatever the stop returns.
    acsc_StopBuffer(m_pHandle, nBuffer, nullptr);
    TimedOut(OnTimeout::StopAxis);
    return run.Fail(ErrTimeout);
}

// Uses a fixed buffer, whereas GoHome takes the number from the record.
int ACSAxis::RunHomeProcBuffer() {
    if (int nRet = GuardBound()) return nRet;
    if (int nRet = LibraryResult(acsc_RunBuffer(m_pHandle, kHomeProcBuffer, nullptr, nullptr))) return nRet;
    MarkHomeDone();
    return 0;
}

int ACSAxis::HomeProc6() {
    return RunHomeProcBuffer();
}

int ACSAxis::HomeProc7() {
    return RunHomeProcBuffer();
}

// ---- Status -------------------------------------------------------------------------------------

bool ACSAxis::IsServoOn() {
    if (GuardBound() != 0) return false;
    int32_t nState = 0;
    acsc_GetAxisState(m_pHandle, m_nAxisNo, &nState, nullptr);  // a failed read leaves 0: servo off
    const bool bOn = (nState & ACSC_AXIS_ENABLED) != 0;
    SetStatusFlag(&AxisStatus::ServoOn, bOn);
    return bOn;
}

bool ACSAxis::IsMoving() {
    if (GuardBound() != 0) return false;
    int32_t nState = 0;
    // This is the cautious answer: ClearFault then refuses, and IsArrival reports no arrival.
    bool bMoving = true;  // an axis whose state cannot be read counts as moving
    if (acsc_GetMotorState(m_pHandle, m_nAxisNo, &nState, nullptr) == 0) {
        qCDebug(lcOrvixAcs) << "Can not get the State";
    } else if ((nState & ACSC_MOTOR_MOVING) != 0) {
        qCDebug(lcOrvixAcs) << "IsMoving";
    } else {
        qCDebug(lcOrvixAcs) << "End";
        bMoving = false;
    }
    SetStatusFlag(&AxisStatus::Moving, bMoving);
    return bMoving;
}

// Reports arrival when the position can be read, the motor stands still and the position lies
// within the tolerance. Arrived is updated only when all of that is known; an early return leaves
// the flag alone.
bool ACSAxis::IsArrival() {
    if (GuardBound() != 0) return false;
    double dRaw = 0.0;
    const int32_t nRead = acsc_GetFPosition(m_pHandle, m_nAxisNo, &dRaw, nullptr);
    qCDebug(lcOrvixAcs) << "acquired the Pos?" << dRaw;
    if (nRead == 0) {
        qCDebug(lcOrvixAcs) << "Have not acquired the Pos";
        return false;
    }
    qCDebug(lcOrvixAcs) << "acquired the Pos!";
    if (IsMoving()) {
        qCDebug(lcOrvixAcs) << "Have not stopped";
        return false;
    }
    qCDebug(lcOrvixAcs) << "Have Stopped";
    SetStatusFlag(&AxisStatus::Moving, false);

    double dTarget = 0.0, dBand = 0.0, dSettling = 0.0, dPos = 0.0;
    if (GetTargetPos(dTarget) != 0 || GetTolerance(dBand, dSettling) != 0) return false;
    if (CheckedFromPulse(dRaw, true, dPos) != 0) return false;
    // The limits belong to the band: a target of 100 with a band of 0.5 accepts 99.5 to 100.5.
    const bool bArrived = dTarget - dBand <= dPos && dPos <= dTarget + dBand;
    SetStatusFlag(&AxisStatus::Arrived, bArrived);
    return bArrived;
}

int ACSAxis::GetPrfPos(double& pos) {
    // Positions carry the origin and need no time factor, hence true and 1.0; velocities pass
    // false and the factor to seconds.
    return ReadUnits(acsc_GetRPosition, true, 1.0, pos);
}

int ACSAxis::GetPrfVel(double& vel) {
    return ReadUnits(acsc_GetRVelocity, false, kVelocityPerSecond, vel);
}

int ACSAxis::GetPrfAcc(double& acc) {
    // The profile acceleration is taken from the reference velocity, and GetEncAcc does the same
    // with the feedback velocity.
    return ReadAcceleration(acsc_GetRVelocity, acc);
}

int ACSAxis::GetEncPos(double& pos) {
    return ReadUnits(acsc_GetFPosition, true, 1.0, pos);
}

int ACSAxis::GetEncVel(double& vel) {
    return ReadUnits(acsc_GetFVelocity, false, kVelocityPerSecond, vel);
}

int ACSAxis::GetEncAcc(double& acc) {
    return ReadAcceleration(acsc_GetFVelocity, acc);
}

// Feedback minus reference: 9.8 against 10.0 gives -0.2. The two are read one after the other, so
// on a moving axis the result includes the travel between the reads. err is written only when both
// reads succeed.
int ACSAxis::GetFollowErr(double& err) {
    double dEnc = 0.0, dPrf = 0.0;
    if (int nRet = GetEncPos(dEnc)) return nRet;
    if (int nRet = GetPrfPos(dPrf)) return nRet;
    err = dEnc - dPrf;
    return 0;
}

int ACSAxis::GetTorque(double& torque) {
    if (int nRet = GuardBound()) return nRet;
    // "RMSM" holds one element per axis: this axis reads its own.
    double dValue = 0.0;
    // The first ACSC_NO_INDEX says that the variable belongs to no program buffer. The axis number
    // is both start and end of the index range, so a single element comes back and one double is
    // enough room.
    if (int nRet = LibraryResult(acsc_ReadReal(m_pHandle, ACSC_NO_INDEX, kTorqueVariable, m_nAxisNo,
                                               m_nAxisNo, ACSC_NO_INDEX, ACSC_NO_INDEX, &dValue, nullptr)))
        return nRet;
    // Passed on as the controller gives it, without a conversion.
    torque = dValue;
    return 0;
}
