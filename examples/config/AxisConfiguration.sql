-- Sample axis configuration of a small assembly machine, for the demo host and the simulators.
-- Rows only: the tables are those of the installed schema (share/orvix/schema/AxisConfiguration.sql,
-- DB/schema/ in the source tree). Build the database with:
--   sqlite3 "D:/Config/db/AxisConfiguration.db" < schema/AxisConfiguration.sql
--   sqlite3 "D:/Config/db/AxisConfiguration.db" < AxisConfiguration.sql
--
-- Three vendors, each with cards 0 and 1:
--   GTS (CardType 0): positions in pulses (the GTS back-end forces PosScaleFactor to 1), velocities
--       in pulses/s, accelerations in pulses/s^2. Linear axes: 10000 pulses/mm; steppers 640.
--       AxisIndexInCard counts the axes of each card from 0. GTS axes start homed; HomingProcId 0
--       runs no homing procedure. GTS_Z homes through its card's home search (HomingProcId 1):
--       the request is output 9 of its card and the done signal input 6, so no IO point of the
--       sample uses output 9 of a GTS card.
--   APS (CardType 2): positions in mm, 1000 counts/mm (1 um linear scales); servo homing by the
--       card's procedure 2 (home position in parameter 23), steppers by procedure 4. APS axis
--       numbers run across the cards: AxisIndexInCard is the axis number, card 0 owning axes
--       0..7 and card 1 axes 8..15.
--   ACS (CardType 3): positions in mm, 10000 counts/mm; homing by a controller program buffer;
--       controllers 0 and 1 on loopback, ports 7010 and 7011; AxisIndexInCard counts the axes of
--       each controller from 0. An ACS axis drives servo and stepper records, not forcers.
-- Columns that this machine does not use keep their default.

INSERT INTO CardList (BoardID, CardIndex, CardType) VALUES
  (0, 0, 0), (1, 1, 0),
  (0, 0, 2), (1, 1, 2),
  (0, 0, 3), (1, 1, 3);

INSERT INTO ModuleTypes (ID, ModuleName) VALUES
  (1, '上料模块'),
  (2, '点胶模块'),
  (3, '贴装模块'),
  (4, '检测模块');

-- Servo axes. Limit switches: configuration 1 (used), index = axis input, level 0 (active low).
INSERT INTO ServoAxes (
  ID, Name, CardType, CardIndex, AxisIndexInCard, AxisNumInCard, CommAddress, Port,
  HeadType, ModuleType, MotorID, TransducerType,
  NegativeLimitSwitch, NegLimSwIndex, NegLimSwLevel, PositiveLimitSwitch, PosLimSwIndex, PosLimSwLevel,
  AbortAtHWLimit, PosScaleFactor, PositionTolerance,
  HomeSwitch, HomeSwitchIndex, HomeSwitchLevel, IndexPulse, IndexPulseIndex,
  HomingBuffer, HomingProcId, HomingDir1, HomingDir2,
  HomingVel1, HomingVel2, HomingAccel, HomingDecel, HomePosition, InitialPosition,
  NegCmdLimit, PosCmdLimit, MinimumVelocity, StopDeceleration, StopDecelerationSD,
  MaximumJerk, MaximumAcceleration, MaximumVelocity, EndVelocity,
  SafetyModeGain, ErrorThreshold, ErrThreshCount, Kp, Ki, Kd, Kv, Ka, IntegratorLimit,
  ForceOffset, ForceScaleFactor, PidOutputErrorThreshold, Kip, Kii, ECPR,
  JerkFeedForward, IntegratorSwitchVelocity, BaseMass, ForceConstant, OutputLimitGain
) VALUES
  -- GTS card 0: gantry X and Y of the dispensing module (pulses, 10000 pulses/mm).
  (1, 'GTS_X', 0, 0, 0, 4, '', 0, 1, 2, 1, 1, 1, 0, 0, 1, 1, 0, 1, 1.0, 20.0,
   1, 0, 0, 1, 0, 0, 0, 0, 0, 100000.0, 10000.0, 1000000.0, 1000000.0, 0.0, 0.0,
   -2000.0, 3500000.0, 0.0, 40000000.0, 200000000.0,
   2000000000.0, 20000000.0, 2000000.0, 0.0,
   0.5, 2000.0, 10, 12.0, 0.8, 0.05, 1.2, 0.0, 5000.0, 0.0, 1.0, 30000.0, 0.0, 0.0, 10000,
   0.0, 5.0, 3.5, 42.0, 1.0),
  (2, 'GTS_Y', 0, 0, 1, 4, '', 0, 1, 2, 1, 1, 1, 2, 0, 1, 3, 0, 1, 1.0, 20.0,
   1, 1, 0, 1, 1, 0, 0, 0, 0, 100000.0, 10000.0, 1000000.0, 1000000.0, 0.0, 0.0,
   -2000.0, 2500000.0, 0.0, 40000000.0, 200000000.0,
   2000000000.0, 20000000.0, 2000000.0, 0.0,
   0.5, 2000.0, 10, 12.0, 0.8, 0.05, 1.2, 0.0, 5000.0, 0.0, 1.0, 30000.0, 0.0, 0.0, 10000,
   0.0, 5.0, 5.0, 42.0, 1.0),
  -- GTS card 1: dispensing Z (5 mm ball screw, 10000 pulses/mm), homed by the card's home search.
  (3, 'GTS_Z', 0, 1, 0, 4, '', 0, 1, 2, 2, 1, 1, 0, 0, 1, 1, 0, 1, 1.0, 10.0,
   1, 0, 0, 1, 0, 0, 1, 0, 0, 50000.0, 5000.0, 500000.0, 500000.0, 0.0, 0.0,
   -1000.0, 600000.0, 0.0, 20000000.0, 100000000.0,
   1000000000.0, 10000000.0, 1000000.0, 0.0,
   0.5, 1000.0, 10, 10.0, 0.5, 0.02, 1.0, 0.0, 3000.0, 0.0, 1.0, 20000.0, 0.0, 0.0, 10000,
   0.0, 2.0, 1.2, 25.0, 1.0),
  -- APS card 0: feeder gantry (mm, 1000 counts/mm).
  (11, 'APS_X', 2, 0, 0, 4, '', 0, 1, 1, 3, 1, 1, 0, 0, 1, 1, 0, 1, 1000.0, 0.005,
   1, 0, 0, 1, 0, 0, 2, 0, 0, 20.0, 2.0, 200.0, 200.0, 0.0, 0.0,
   -2.0, 450.0, 0.0, 10000.0, 50000.0,
   200000.0, 8000.0, 800.0, 0.0,
   0.5, 2.0, 10, 15.0, 1.0, 0.05, 1.5, 0.0, 5000.0, 0.0, 1.0, 30000.0, 0.0, 0.0, 20000,
   0.0, 5.0, 4.0, 60.0, 1.0),
  (12, 'APS_Y', 2, 0, 1, 4, '', 0, 1, 1, 3, 1, 1, 2, 0, 1, 3, 0, 1, 1000.0, 0.005,
   1, 1, 0, 1, 1, 0, 2, 0, 0, 20.0, 2.0, 200.0, 200.0, 0.0, 0.0,
   -2.0, 300.0, 0.0, 10000.0, 50000.0,
   200000.0, 8000.0, 800.0, 0.0,
   0.5, 2.0, 10, 15.0, 1.0, 0.05, 1.5, 0.0, 5000.0, 0.0, 1.0, 30000.0, 0.0, 0.0, 20000,
   0.0, 5.0, 6.0, 60.0, 1.0),
  -- APS card 1 (axes 8..15): feeder Z, homes toward the positive end.
  (13, 'APS_Z', 2, 1, 8, 4, '', 0, 1, 1, 4, 1, 1, 0, 0, 1, 1, 0, 1, 1000.0, 0.005,
   1, 0, 0, 1, 0, 0, 2, 1, 1, 10.0, 1.0, 100.0, 100.0, 80.0, 0.0,
   -1.0, 80.0, 0.0, 5000.0, 30000.0,
   100000.0, 5000.0, 300.0, 0.0,
   0.5, 1.0, 10, 10.0, 0.6, 0.03, 1.0, 0.0, 3000.0, 0.0, 1.0, 20000.0, 0.0, 0.0, 20000,
   0.0, 2.0, 1.5, 30.0, 1.0),
  -- ACS controller 0 (127.0.0.1:7010): placement gantry X, Y and Z (mm, 10000 counts/mm).
  (21, 'ACS_X', 3, 0, 0, 8, '127.0.0.1', 7010, 2, 3, 5, 2, 1, 0, 0, 1, 1, 0, 1, 10000.0, 0.002,
   1, 0, 0, 1, 0, 1, 0, 0, 0, 20.0, 2.0, 200.0, 200.0, 0.0, 0.0,
   -1.0, 600.0, 0.0, 15000.0, 80000.0,
   500000.0, 15000.0, 1500.0, 0.0,
   0.5, 1.0, 10, 80.0, 200.0, 0.0, 250.0, 0.0, 50.0, 0.0, 1.0, 20000.0, 0.0, 0.0, 40000,
   0.0, 10.0, 8.0, 95.0, 1.0),
  (22, 'ACS_Y', 3, 0, 1, 8, '127.0.0.1', 7010, 2, 3, 5, 2, 1, 2, 0, 1, 3, 0, 1, 10000.0, 0.002,
   1, 1, 0, 1, 1, 2, 0, 0, 0, 20.0, 2.0, 200.0, 200.0, 0.0, 0.0,
   -1.0, 500.0, 0.0, 15000.0, 80000.0,
   500000.0, 15000.0, 1500.0, 0.0,
   0.5, 1.0, 10, 80.0, 200.0, 0.0, 250.0, 0.0, 50.0, 0.0, 1.0, 20000.0, 0.0, 0.0, 40000,
   0.0, 10.0, 12.0, 95.0, 1.0),
  (23, 'ACS_Z', 3, 0, 2, 8, '127.0.0.1', 7010, 2, 3, 6, 2, 1, 4, 0, 1, 5, 0, 1, 10000.0, 0.001,
   1, 2, 0, 1, 2, 3, 0, 1, 1, 10.0, 1.0, 100.0, 100.0, 0.0, 0.0,
   -0.5, 60.0, 0.0, 8000.0, 40000.0,
   200000.0, 8000.0, 500.0, 0.0,
   0.5, 0.5, 10, 60.0, 150.0, 0.0, 200.0, 0.0, 40.0, 0.0, 1.0, 15000.0, 0.0, 0.0, 40000,
   0.0, 5.0, 1.2, 30.0, 1.0),
  -- ACS controller 1 (127.0.0.1:7011): inspection stage X.
  (24, 'ACS_InspX', 3, 1, 0, 4, '127.0.0.1', 7011, 3, 4, 5, 2, 1, 0, 0, 1, 1, 0, 1, 10000.0, 0.001,
   1, 0, 0, 1, 0, 1, 0, 0, 0, 20.0, 2.0, 200.0, 200.0, 0.0, 0.0,
   -1.0, 400.0, 0.0, 10000.0, 60000.0,
   300000.0, 10000.0, 1000.0, 0.0,
   0.5, 1.0, 10, 70.0, 180.0, 0.0, 220.0, 0.0, 45.0, 0.0, 1.0, 20000.0, 0.0, 0.0, 40000,
   0.0, 8.0, 6.0, 80.0, 1.0);

-- Stepper axes (no encoder: TransducerType 0). Currents in A, settling time in ms.
INSERT INTO StepperAxes (
  ID, Name, CardType, CardIndex, AxisIndexInCard, AxisNumInCard, CommAddress, Port,
  HeadType, ModuleType, MotorID, TransducerType,
  NegativeLimitSwitch, NegLimSwIndex, NegLimSwLevel, PositiveLimitSwitch, PosLimSwIndex, PosLimSwLevel,
  AbortAtHWLimit, PosScaleFactor, PositionTolerance,
  HomeSwitch, HomeSwitchIndex, HomeSwitchLevel, IndexPulse, IndexPulseIndex,
  HomingBuffer, HomingProcId, HomingDir1, HomingDir2,
  HomingVel1, HomingVel2, HomingAccel, HomingDecel, HomePosition, InitialPosition,
  NegCmdLimit, PosCmdLimit, MinimumVelocity, StopDeceleration, StopDecelerationSD,
  MaximumJerk, MaximumAcceleration, MaximumVelocity, EndVelocity,
  HoldCurrent, RunCurrent, SettlingTime
) VALUES
  -- GTS card 0: glue valve lift (640 pulses/mm).
  (101, 'GTS_Valve', 0, 0, 2, 4, '', 0, 1, 2, 7, 0, 1, 4, 0, 1, 5, 0, 1, 1.0, 5.0,
   1, 2, 0, 0, 0, 0, 0, 0, 0, 3200.0, 640.0, 32000.0, 32000.0, 0.0, 0.0,
   -640.0, 19200.0, 0.0, 320000.0, 1600000.0, 6400000.0, 160000.0, 16000.0, 0.0,
   0.4, 1.2, 20.0),
  -- GTS card 1: tray turner (pulses of a 0.9 degree motor, 1600 pulses/turn).
  (102, 'GTS_Turn', 0, 1, 1, 4, '', 0, 1, 1, 8, 0, 0, 0, 0, 0, 0, 0, 0, 1.0, 2.0,
   1, 1, 0, 0, 0, 0, 0, 0, 0, 800.0, 160.0, 8000.0, 8000.0, 0.0, 0.0,
   -1600000.0, 1600000.0, 0.0, 80000.0, 400000.0, 1600000.0, 40000.0, 4000.0, 0.0,
   0.3, 1.0, 30.0),
  -- APS card 0: feeder pusher (mm, 640 steps/mm); APS card 1 (axes 8..15): tray clamp.
  (111, 'APS_Pusher', 2, 0, 2, 4, '', 0, 1, 1, 7, 0, 1, 4, 0, 1, 5, 0, 1, 640.0, 0.01,
   1, 2, 0, 0, 0, 0, 4, 0, 0, 5.0, 1.0, 50.0, 50.0, 0.0, 0.0,
   -1.0, 120.0, 0.0, 500.0, 2500.0, 10000.0, 250.0, 25.0, 0.0,
   0.4, 1.2, 20.0),
  (112, 'APS_Clamp', 2, 1, 9, 4, '', 0, 1, 1, 8, 0, 1, 2, 0, 1, 3, 0, 1, 640.0, 0.01,
   1, 1, 0, 0, 0, 0, 4, 1, 1, 5.0, 1.0, 50.0, 50.0, 20.0, 0.0,
   -1.0, 20.0, 0.0, 500.0, 2500.0, 10000.0, 250.0, 25.0, 0.0,
   0.3, 1.0, 25.0),
  -- ACS controller 0: camera focus; controller 1: inspection light lift.
  (121, 'ACS_Focus', 3, 0, 3, 8, '127.0.0.1', 7010, 2, 3, 7, 0, 1, 6, 0, 1, 7, 0, 1, 1280.0, 0.005,
   1, 3, 0, 0, 0, 4, 0, 0, 0, 4.0, 0.5, 40.0, 40.0, 0.0, 0.0,
   -0.5, 25.0, 0.0, 400.0, 2000.0, 8000.0, 200.0, 20.0, 0.0,
   0.2, 0.8, 15.0),
  (122, 'ACS_Light', 3, 1, 1, 4, '127.0.0.1', 7011, 3, 4, 8, 0, 1, 2, 0, 1, 3, 0, 1, 640.0, 0.01,
   1, 1, 0, 0, 0, 5, 0, 0, 0, 5.0, 1.0, 50.0, 50.0, 0.0, 0.0,
   -1.0, 40.0, 0.0, 500.0, 2500.0, 10000.0, 250.0, 25.0, 0.0,
   0.3, 1.0, 20.0);

-- Force-controlled heads on the GTS and APS cards: output in N per controller unit, offset and
-- limit in N.
INSERT INTO ForcerAxes (
  ID, Name, CardType, CardIndex, AxisIndexInCard, AxisNumInCard, CommAddress, Port,
  HeadType, ModuleType, MotorID, TransducerType,
  NegativeLimitSwitch, NegLimSwIndex, NegLimSwLevel, PositiveLimitSwitch, PosLimSwIndex, PosLimSwLevel,
  AbortAtHWLimit, PosScaleFactor,
  OutputScaleFactor, OutputOffset, OutputLimit, WireClampForceCoefficient
) VALUES
  (201, 'GTS_Press', 0, 0, 3, 4, '', 0, 1, 2, 9, 1, 0, 0, 0, 0, 0, 0, 0, 1.0, 0.0305, 0.0, 50.0, 1.0),
  (211, 'APS_Press', 2, 0, 3, 4, '', 0, 1, 1, 9, 1, 0, 0, 0, 0, 0, 0, 0, 1000.0, 0.0305, 0.0, 80.0, 1.0);
