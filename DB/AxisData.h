#pragma once

#include <string>

/// @file
/// Configuration records of one axis, one per row of the ServoAxes, StepperAxes and ForcerAxes
/// tables. Plain value types: the readers fill them, the caches and the facade keep copies, and
/// every axis object points at the facade's copy of its record.
///
/// Every field starts initialised (strings empty, numbers zero unless a default is given), so no
/// copy ever carries an indeterminate value. The field order is part of the host interface.
///
/// Units: positions, limits and tolerances are in user units; PosScaleFactor converts them to
/// controller counts. Velocities are user units/s, accelerations and decelerations user units/s²,
/// jerks user units/s³. GTS axes work in pulses (their Init sets PosScaleFactor to 1.0).
///
/// Fields marked "kept for the database" are read from their column, shown on the parameter
/// pages and written back by the servo update; no motion code reads them. Fields marked "no
/// column" are filled by no reader: carried in the layout, copied with the record, read by
/// nothing.

/// What every axis has: its name and kind, its place on a card, its communication addresses and
/// its scale. The base of every axis record; a forcer record has no position limits or motion
/// maxima, so code that needs them casts the AxisData* to ControlAxisData* at run time.
struct AxisData {
    /// @name Identity and place
    ///@{

    /// Axis identifier (GetAxisID): key of the parameter pages, matched by the write-back.
    int ID = 0;
    /// Axis name: key of the facade's axis map; coordinate systems bind their axes by it; the
    /// axis's log lines carry it.
    std::string Name;
    int CardType = 0;  ///< Controller family: 0 GTS, 1 LeiSai (no axis is created), 2 APS, 3 ACS.
    /// Card or controller number within the family; the family's card count is the highest
    /// CardIndex plus 1.
    int CardIndex = 0;
    /// Axis number on the card (GetAxisIndex): the ACS axis, the APS global axis; the GTS
    /// library's axis AxisIndexInCard + 1.
    int AxisIndexInCard = 0;
    int AxisNumInCard = 0;  ///< Read from the database, used by nothing.
    int AxisType = 0;       ///< Axis kind, set by the table's reader: 0 servo, 1 forcer, 2 stepper.
    ///@}

    /// @name Communication (ACS)
    ///@{

    /// IP address of the ACS controller; the first axis record of a controller decides.
    std::string CommAddress;
    int Port = 0;          ///< TCP port of the ACS controller.
    int SerialPort = 0;    ///< Serial port of the ACS axis's serial text channel: 1 for COM1.
    int BaudRate = 0;      ///< Baud rate of that serial port (8N1).
    std::string IPLocal;   ///< Local address that the ACS axis's UDP text channel binds to.
    std::string IPDriver;  ///< Address of the drive that receives the UDP texts.
    int RemotePort = 0;    ///< UDP port of that drive.
    ///@}

    /// @name Parameter-window and write-back fields
    ///@{
    int HeadType = 0;             ///< Head type; matched together with ID by the servo write-back.
    int ModuleType = 0;           ///< Module number; the parameter window groups axes by it.
    int MotorID = 0;              ///< Motor identifier (written back only, not shown).
    int TransducerType = 0;       ///< Transducer type (written back only, not shown).
    int NegativeLimitSwitch = 0;  ///< Negative limit switch configuration (kept for the database).
    int NegLimSwIndex = 0;        ///< Its input index (kept for the database).
    int NegLimSwLevel = 0;        ///< Its active level (kept for the database).
    int PositiveLimitSwitch = 0;  ///< Positive limit switch configuration (kept for the database).
    int PosLimSwIndex = 0;        ///< Its input index (kept for the database).
    int PosLimSwLevel = 0;        ///< Its active level (kept for the database).
    int AbortAtHWLimit = 0;       ///< Abort at the hardware limit (kept for the database).
    int HighVoltageMode = 0;      ///< High-voltage mode (kept for the database).
    ///@}

    /// @name No column
    ///@{
    int EncoderFaultIndex = 0;                  ///< No column.
    int EncoderFaultBit = 0;                    ///< No column.
    int EncoderFaultLevel = 0;                  ///< No column.
    double MotorTemperatureGain = 0.0;          ///< No column.
    double MotorTemperatureTimeConstant = 0.0;  ///< No column.
    double MotorTemperatureLimit = 0.0;         ///< No column.
    int DriveCardType = 0;                      ///< No column.
    int DriveCardStatusBitMask = 0;             ///< No column.
    double Kxab = 0.0;                          ///< No column.
    double Kyab = 0.0;                          ///< No column.
    double Kza = 0.0;                           ///< No column.
    double Kza2 = 0.0;                          ///< No column.
    double Ktv = 0.0;                           ///< No column.
    double Kta = 0.0;                           ///< No column.
    double PositionerRate1 = 0.0;               ///< No column.
    double PositionerRate2 = 0.0;               ///< No column.
    double PositionerGain1 = 0.0;               ///< No column.
    double PositionerGain2 = 0.0;               ///< No column.
    double PositionerGain3 = 0.0;               ///< No column.
    ///@}

    /// Controller counts per user unit of position: counts = (position - InitialPosition) x
    /// PosScaleFactor, truncated toward zero. GTS axes set it to 1.0 at Init. 0 or not finite:
    /// APS refuses the record at Init, ACS refuses every conversion.
    double PosScaleFactor = 0.0;
    double SpringCoefficient1 = 0.0;  ///< No column.
    double SpringCoefficient2 = 0.0;  ///< No column.
    double SpringCoefficient3 = 0.0;  ///< No column.
    int UPHEnhance = 0;               ///< Kept for the database.

    /// The one virtual function of the record tree: it makes AxisData polymorphic, so that an
    /// AxisData* can be cast at run time to the record of its kind. Nothing calls it.
    virtual void TypeAnchor() {}

    /// Every field at its default: strings empty, numbers 0.
    AxisData() = default;
    /// Copies every field, the column-less ones included.
    AxisData(const AxisData&) = default;
    /// Moves the strings and copies the rest.
    AxisData(AxisData&&) = default;
    /// Copies every field, the column-less ones included.
    AxisData& operator=(const AxisData&) = default;
    /// Moves the strings and copies the rest.
    AxisData& operator=(AxisData&&) = default;
    /// Not virtual: records live by value and are never deleted through a base pointer.
    ~AxisData() = default;
};

/// Position limits, homing and motion maxima of servo and stepper axes (forcers have none).
struct ControlAxisData : AxisData {
    /// Arrival window around a target, user units: a wait on a check position accepts feedback
    /// within it; a twentieth of it widens the software limits. Stored by SetTolerance.
    double PositionTolerance = 0.0;

    /// @name Homing
    ///@{
    int HomeSwitch = 0;       ///< Home input configuration (kept for the database).
    int HomeSwitchIndex = 0;  ///< Its input index (kept for the database).
    int HomeSwitchLevel = 0;  ///< Its active level (kept for the database).
    int IndexPulse = 0;       ///< Index pulse configuration (kept for the database).
    int IndexPulseIndex = 0;  ///< Its input index (kept for the database).
    int HomingBuffer = 0;     ///< ACS: the controller program buffer that runs the homing.
    /// APS, GTS: the homing procedure that GoHome runs; one that names none gives
    /// `ErrHomingProc`.
    int HomingProcId = 0;
    int HomingDir1 = 0;              ///< APS: direction of the home move.
    int HomingDir2 = 0;              ///< Kept for the database.
    double HomingVel1 = 0.0;         ///< APS: first-stage homing velocity, user units/s.
    double HomingVel2 = 0.0;         ///< APS: second-stage homing velocity, user units/s.
    double HomingAccel = 0.0;        ///< APS: homing acceleration, user units/s².
    double HomingDecel = 0.0;        ///< APS: homing deceleration, user units/s².
    double HomingOutputLimit = 0.0;  ///< No column.
    double HomingErrThresh = 0.0;    ///< No column.
    double HomePosition = 0.0;       ///< APS: home position, user units.
    ///@}

    /// @name Travel
    ///@{

    /// User-unit origin of the count conversion: the position, in user units, at count 0.
    double InitialPosition = 0.0;
    double NegCmdLimit = 0.0;      ///< Negative software travel limit, user units (SetSoftLimit stores it).
    double PosCmdLimit = 0.0;      ///< Positive software travel limit, user units (SetSoftLimit stores it).
    double MinimumVelocity = 0.0;  ///< Kept for the database.
    ///@}

    /// @name Stops and motion maxima
    ///@{

    /// Smooth-stop deceleration, user units/s²: ACS and APS program it at Init; the APS and GTS
    /// stop-deceleration setters store new values.
    double StopDeceleration = 0.0;
    /// Immediate (kill) stop deceleration, user units/s²: ACS and APS program it at Init; the GTS
    /// setters store new values.
    double StopDecelerationSD = 0.0;
    int FindLimitsProc = 0;    ///< Kept for the database.
    double MaximumJerk = 0.0;  ///< Maximum jerk, user units/s³; the ratio forms scale it by r³.
    /// Maximum acceleration, also the maximum deceleration, user units/s²; the ratio forms scale
    /// it by r².
    double MaximumAcceleration = 0.0;
    double MaximumVelocity = 0.0;  ///< Maximum velocity, user units/s; the ratio forms scale it by r.
    /// End velocity of the coordinated lines' ratio forms (scaled by r), user units/s.
    double EndVelocity = 0.0;
    double NegativeLimitMargin = 0.0;  ///< No column.
    double PositiveLimitMargin = 0.0;  ///< No column.
    ///@}
};

/// A servo axis: the servo loop and drive parameters of the ServoAxes table. They are shown on
/// the servo parameter page and written back by the servo update; no motion code reads them.
struct ServoAxisData : ControlAxisData {
    double SafetyModeGain = 0.0;              ///< Servo parameter.
    double ErrorThreshold = 0.0;              ///< Servo parameter.
    int ErrThreshCount = 0;                   ///< Servo parameter.
    double Ka = 0.0;                          ///< Servo parameter.
    double Kv = 0.0;                          ///< Servo parameter.
    double Kp = 0.0;                          ///< Servo parameter.
    double Ki = 0.0;                          ///< Servo parameter.
    double Kd = 0.0;                          ///< Servo parameter.
    double IntegratorLimit = 0.0;             ///< Servo parameter.
    double ForceOffset = 0.0;                 ///< Servo parameter.
    double ForceScaleFactor = 0.0;            ///< Servo parameter.
    double StaticFriction = 0.0;              ///< No column.
    double DynamicFrictionCoefficient = 0.0;  ///< No column.
    double Inertia = 0.0;                     ///< No column.
    double PidOutputErrorThreshold = 0.0;     ///< Servo parameter.
    double Kip = 0.0;                         ///< Servo parameter.
    double Kii = 0.0;                         ///< Servo parameter.
    int ECPR = 0;                             ///< Servo parameter.
    int QuadDiv = 0;                          ///< No column.
    double EpdOnTime = 0.0;                   ///< No column.
    double EpdOffTime = 0.0;                  ///< No column.
    double EpdCurrent = 0.0;                  ///< No column.
    double EpdPeak = 0.0;                     ///< No column.
    double DriveAngleCalibCurrent = 0.0;      ///< No column.
    double DriveAngleCalibPos = 0.0;          ///< No column.
    double DriveAngleCalibAngle = 0.0;        ///< No column.
    double DriveAngleAtHome = 0.0;            ///< No column.
    int DriveAngleCalibCycles = 0;            ///< No column.
    double JerkFeedForward = 0.0;             ///< Servo parameter.
    double IntegratorSwitchVelocity = 0.0;    ///< Servo parameter.
    double BaseMass = 0.0;                    ///< Servo parameter.
    double ForceConstant = 0.0;               ///< Servo parameter.
    double OutputLimitGain = 0.0;             ///< Servo parameter.
};

/// A stepper axis: currents and settling time of the StepperAxes table.
struct StepAxisData : ControlAxisData {
    double HoldCurrent = 0.0;  ///< Hold current (shown on the stepper page only).
    double RunCurrent = 0.0;   ///< Run current (shown on the stepper page only).
    /// Settling time, set and read together with PositionTolerance (SetTolerance, GetTolerance);
    /// no motion code waits on it.
    double SettlingTime = 0.0;
    int ErrorCorrectionMode = 0;  ///< No column.
};

/// A force-output axis of the ForcerAxes table: no position limits, no motion maxima, no origin.
struct ForcerAxisData : AxisData {
    int OpenPositionMargin = 0;      ///< No column; the forcer page shows it (so always 0).
    int ClosePositionMargin = 0;     ///< No column; the forcer page shows it (so always 0).
    double OutputScaleFactor = 0.0;  ///< Force output scale; read from the database, used by nothing.
    double OutputOffset = 0.0;       ///< Force output offset; read from the database, used by nothing.
    double OutputLimit = 0.0;        ///< Force output limit; read from the database, used by nothing.
    double WireClampForceCoefficient = 0.0;  ///< Read from the database; the forcer page shows it.
};
