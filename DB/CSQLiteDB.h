#pragma once

#include "DB/CSQLiteException.h"
#include "DB/CSQLiteQuery.h"
#include "DB/CSQLiteStatement.h"
#include "DB/CSQLiteTable.h"

#include <sqlite3.h>

// One connection to a database file.
class CSQLiteDB {
public:
    CSQLiteDB() = default;
    CSQLiteDB(const CSQLiteDB&) = delete;
    CSQLiteDB& operator=(const CSQLiteDB&) = delete;
    virtual ~CSQLiteDB();

    // Opens (and creates when missing) the file, closing a connection held before.
    void open(const char* szFile);
    // Releases the connection. Statements still alive keep working until they are finalized,
    // then SQLite frees the connection and its locks.
    void close();
    // How long a statement waits for a file that another connection holds locked.
    void setBusyTimeout(int nMillisecs);

    // Runs SQL that may hold several statements; returns the rows changed by the last INSERT,
    // UPDATE or DELETE among them, 0 when it ran none that changed a row.
    int execDML(const char* szSQL);
    CSQLiteQuery execQuery(const char* szSQL);
    // The whole number in the first column of the first row; 0 for NULL.
    int execScalar(const char* szSQL);
    bool tableExists(const char* szTable);
    CSQLiteTable getTable(const char* szSQL);
    CSQLiteStatement compileStatement(const char* szSQL);
    sqlite3_int64 lastRowId() const;

private:
    void checkDB() const;
    sqlite3_stmt* compile(const char* szSQL);

    sqlite3* m_pDB = nullptr;
    int m_nBusyTimeoutMs = 60000;
};
