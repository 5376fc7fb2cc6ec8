-- Table of the coordinate-system database, "D:/Config/db/CrdConfiguration.db".
-- Build an empty database with:  sqlite3 "D:/Config/db/CrdConfiguration.db" < CrdConfiguration.sql
-- The table must exist, even when empty. docs/configuration.md explains every column.

CREATE TABLE Coord (
  CoordNo INTEGER NOT NULL, CoordName TEXT NOT NULL, CardType INTEGER DEFAULT 0,
  CardIndex INTEGER DEFAULT 0, Axis1Name TEXT DEFAULT '', Axis2Name TEXT DEFAULT '',
  Axis3Name TEXT DEFAULT '', Axis4Name TEXT DEFAULT '', MaxCoordVel REAL DEFAULT 0,
  MaxCoordAcc REAL DEFAULT 0, AxisLimitMode INTEGER DEFAULT 1, JerkCoef REAL DEFAULT 0,
  JerkTime REAL DEFAULT 5, RadiusRatio REAL DEFAULT 50, LookAheadTime REAL DEFAULT 0.01
);
