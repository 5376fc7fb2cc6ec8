-- Tables of the IO configuration database, "D:/Config/db/IOConfiguration.db".
-- Build an empty database with:  sqlite3 "D:/Config/db/IOConfiguration.db" < IOConfiguration.sql
-- Both tables must exist, even when empty. docs/configuration.md explains every column.

CREATE TABLE DigitIO (
  ID INTEGER NOT NULL, Name TEXT NOT NULL, CardType INTEGER DEFAULT 0, CardIndex INTEGER DEFAULT 0,
  IOIndexInCard INTEGER DEFAULT 0, SlaveIndex INTEGER DEFAULT 0, Port INTEGER DEFAULT 0,
  ReverseBit INTEGER DEFAULT 1, External INTEGER DEFAULT 0, DIOrDO INTEGER DEFAULT 1,
  IOLength INTEGER DEFAULT 1
);

CREATE TABLE AnaIO (
  ID INTEGER NOT NULL, Name TEXT NOT NULL, CardType INTEGER DEFAULT 0, CardIndex INTEGER DEFAULT 0,
  IOIndexInCard INTEGER DEFAULT 0, SlaveIndex INTEGER DEFAULT 0, Port INTEGER DEFAULT 0,
  ReverseBit INTEGER DEFAULT 1, External INTEGER DEFAULT 0, AIOrAO INTEGER DEFAULT 1
);
