-- Sample coordinate systems of the assembly machine of AxisConfiguration.sql.
-- Build the database with:  sqlite3 "D:/Config/db/CrdConfiguration.db" < CrdConfiguration.sql
--
-- The axis names refer to ServoAxes rows. MaxCoordVel and MaxCoordAcc are in the units of the
-- member axes: pulses/s and pulses/s^2 on the GTS card, mm/s and mm/s^2 on the ACS controller.

CREATE TABLE Coord (
  CoordNo INTEGER NOT NULL, CoordName TEXT NOT NULL, CardType INTEGER DEFAULT 0,
  CardIndex INTEGER DEFAULT 0, Axis1Name TEXT DEFAULT '', Axis2Name TEXT DEFAULT '',
  Axis3Name TEXT DEFAULT '', Axis4Name TEXT DEFAULT '', MaxCoordVel REAL DEFAULT 0,
  MaxCoordAcc REAL DEFAULT 0, AxisLimitMode INTEGER DEFAULT 1, JerkCoef REAL DEFAULT 0,
  JerkTime REAL DEFAULT 5, RadiusRatio REAL DEFAULT 50, LookAheadTime REAL DEFAULT 0.01
);

INSERT INTO Coord (CoordNo, CoordName, CardType, CardIndex, Axis1Name, Axis2Name, Axis3Name,
                   Axis4Name, MaxCoordVel, MaxCoordAcc, AxisLimitMode, JerkCoef, JerkTime,
                   RadiusRatio, LookAheadTime) VALUES
  -- Dispensing path on GTS card 0, coordinate system 1.
  (1, '点胶XY', 0, 0, 'GTS_X', 'GTS_Y', '', '', 1500000.0, 15000000.0, 1, 0.0, 5.0, 50.0, 0.01),
  -- Placement gantry on ACS controller 0; the coordinate test window drives it by this name.
  (0, 'BondHeadXY', 3, 0, 'ACS_X', 'ACS_Y', 'ACS_Z', '', 1000.0, 10000.0, 1, 0.0, 5.0, 50.0, 0.01);
