#pragma once

#include <string>

// Configuration records of one axis, one per row of the ServoAxes, StepperAxes and ForcerAxes
// tables. Plain value types: the readers fill them, the caches and the facade keep copies, and
// every axis object points at the facade's copy of its record.
//
// Every field starts initialised (strings empty, numbers zero unless a default is given), so no
// copy ever carries an indeterminate value. The field order is part of the host interface.

struct AxisData {
    int ID = 0;
    std::string Name;
    int CardType = 0;         // 0 GTS, 1 LeiSai, 2 APS, 3 ACS
    int CardIndex = 0;        // card or controller number within the family
    int AxisIndexInCard = 0;  // axis number on the card
    int AxisNumInCard = 0;
    int AxisType = 0;         // set by the table's reader: 0 servo, 1 forcer, 2 stepper
    std::string CommAddress;  // IP address of the ACS controller
    int Port = 0;             // TCP port of the ACS controller
    int SerialPort = 0;       // serial text channel: 1 for COM1
    int BaudRate = 0;
    std::string IPLocal;      // local address of the UDP text channel
    std::string IPDriver;     // drive address of the UDP text channel
    int RemotePort = 0;
    int HeadType = 0;
    int ModuleType = 0;
    int MotorID = 0;
    int TransducerType = 0;
    int NegativeLimitSwitch = 0;
    int NegLimSwIndex = 0;
    int NegLimSwLevel = 0;
    int PositiveLimitSwitch = 0;
    int PosLimSwIndex = 0;
    int PosLimSwLevel = 0;
    int AbortAtHWLimit = 0;
    int HighVoltageMode = 0;
    int EncoderFaultIndex = 0;
    int EncoderFaultBit = 0;
    int EncoderFaultLevel = 0;
    double MotorTemperatureGain = 0.0;
    double MotorTemperatureTimeConstant = 0.0;
    double MotorTemperatureLimit = 0.0;
    int DriveCardType = 0;
    int DriveCardStatusBitMask = 0;
    double Kxab = 0.0;
    double Kyab = 0.0;
    double Kza = 0.0;
    double Kza2 = 0.0;
    double Ktv = 0.0;
    double Kta = 0.0;
    double PositionerRate1 = 0.0;
    double PositionerRate2 = 0.0;
    double PositionerGain1 = 0.0;
    double PositionerGain2 = 0.0;
    double PositionerGain3 = 0.0;
    double PosScaleFactor = 0.0;  // controller counts per user unit of position
    double SpringCoefficient1 = 0.0;
    double SpringCoefficient2 = 0.0;
    double SpringCoefficient3 = 0.0;
    int UPHEnhance = 0;

    // The one virtual function of the record tree: it makes AxisData polymorphic, so that an
    // AxisData* can be cast at run time to the record of its kind. Nothing calls it.
    virtual void TypeAnchor() {}

    AxisData() = default;
    AxisData(const AxisData&) = default;
    AxisData(AxisData&&) = default;
    AxisData& operator=(const AxisData&) = default;
    AxisData& operator=(AxisData&&) = default;
    // Not virtual: records live by value and are never deleted through a base pointer.
    ~AxisData() = default;
};

// Position limits, homing and motion maxima of servo and stepper axes (forcers have none).
struct ControlAxisData : AxisData {
    double PositionTolerance = 0.0;  // arrival window; a twentieth widens the software limits
    int HomeSwitch = 0;
    int HomeSwitchIndex = 0;
    int HomeSwitchLevel = 0;
    int IndexPulse = 0;
    int IndexPulseIndex = 0;
    int HomingBuffer = 0;  // ACS program buffer that runs the homing
    int HomingProcId = 0;  // homing procedure of APS and GTS axes
    int HomingDir1 = 0;
    int HomingDir2 = 0;
    double HomingVel1 = 0.0;
    double HomingVel2 = 0.0;
    double HomingAccel = 0.0;
    double HomingDecel = 0.0;
    double HomingOutputLimit = 0.0;
    double HomingErrThresh = 0.0;
    double HomePosition = 0.0;
    double InitialPosition = 0.0;  // user-unit origin of the count conversion
    double NegCmdLimit = 0.0;      // software travel limits, user units
    double PosCmdLimit = 0.0;
    double MinimumVelocity = 0.0;
    double StopDeceleration = 0.0;    // smooth stop
    double StopDecelerationSD = 0.0;  // immediate (kill) stop
    int FindLimitsProc = 0;
    double MaximumJerk = 0.0;
    double MaximumAcceleration = 0.0;  // also the maximum deceleration
    double MaximumVelocity = 0.0;
    double EndVelocity = 0.0;  // end velocity of coordinated line moves
    double NegativeLimitMargin = 0.0;
    double PositiveLimitMargin = 0.0;
};

struct ServoAxisData : ControlAxisData {
    double SafetyModeGain = 0.0;
    double ErrorThreshold = 0.0;
    int ErrThreshCount = 0;
    double Ka = 0.0;
    double Kv = 0.0;
    double Kp = 0.0;
    double Ki = 0.0;
    double Kd = 0.0;
    double IntegratorLimit = 0.0;
    double ForceOffset = 0.0;
    double ForceScaleFactor = 0.0;
    double StaticFriction = 0.0;
    double DynamicFrictionCoefficient = 0.0;
    double Inertia = 0.0;
    double PidOutputErrorThreshold = 0.0;
    double Kip = 0.0;
    double Kii = 0.0;
    int ECPR = 0;
    int QuadDiv = 0;
    double EpdOnTime = 0.0;
    double EpdOffTime = 0.0;
    double EpdCurrent = 0.0;
    double EpdPeak = 0.0;
    double DriveAngleCalibCurrent = 0.0;
    double DriveAngleCalibPos = 0.0;
    double DriveAngleCalibAngle = 0.0;
    double DriveAngleAtHome = 0.0;
    int DriveAngleCalibCycles = 0;
    double JerkFeedForward = 0.0;
    double IntegratorSwitchVelocity = 0.0;
    double BaseMass = 0.0;
    double ForceConstant = 0.0;
    double OutputLimitGain = 0.0;
};

struct StepAxisData : ControlAxisData {
    double HoldCurrent = 0.0;
    double RunCurrent = 0.0;
    double SettlingTime = 0.0;  // set and read together with PositionTolerance
    int ErrorCorrectionMode = 0;
};

struct ForcerAxisData : AxisData {
    int OpenPositionMargin = 0;
    int ClosePositionMargin = 0;
    double OutputScaleFactor = 0.0;
    double OutputOffset = 0.0;
    double OutputLimit = 0.0;
    double WireClampForceCoefficient = 0.0;
};
