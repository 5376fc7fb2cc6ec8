-- Sample coordinate systems of the assembly machine of AxisConfiguration.sql.
-- Rows only: the tables are those of the installed schema (share/orvix/schema/CrdConfiguration.sql,
-- DB/schema/ in the source tree). Build the database with:
--   sqlite3 "D:/Config/db/CrdConfiguration.db" < schema/CrdConfiguration.sql
--   sqlite3 "D:/Config/db/CrdConfiguration.db" < CrdConfiguration.sql
--
-- The axis names refer to ServoAxes rows. MaxCoordVel and MaxCoordAcc are in the units of the
-- member axes: pulses/s and pulses/s^2 on the GTS card, mm/s and mm/s^2 on the ACS controller.

INSERT INTO Coord (CoordNo, CoordName, CardType, CardIndex, Axis1Name, Axis2Name, Axis3Name,
                   Axis4Name, MaxCoordVel, MaxCoordAcc, AxisLimitMode, JerkCoef, JerkTime,
                   RadiusRatio, LookAheadTime) VALUES
  -- Dispensing path on GTS card 0, coordinate system 1.
  (1, '点胶XY', 0, 0, 'GTS_X', 'GTS_Y', '', '', 1500000.0, 15000000.0, 1, 0.0, 5.0, 50.0, 0.01),
  -- Placement gantry on ACS controller 0; the coordinate test window drives it by this name.
  (0, 'BondHeadXY', 3, 0, 'ACS_X', 'ACS_Y', 'ACS_Z', '', 1000.0, 10000.0, 1, 0.0, 5.0, 50.0, 0.01);
