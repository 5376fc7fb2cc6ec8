#pragma once

#include "DB/CSQLiteException.h"
#include "DB/CSQLiteQuery.h"

#include <sqlite3.h>

// A compiled statement with parameters, for running one statement many times: bind, execDML or
// execQuery, reset, bind again. Bindings survive a reset. Copying or assigning hands the
// statement over.
class CSQLiteStatement {
public:
    CSQLiteStatement() = default;
    CSQLiteStatement(sqlite3* pDB, sqlite3_stmt* pVM);
    CSQLiteStatement(CSQLiteStatement& rStatement);
    CSQLiteStatement(CSQLiteStatement&& rStatement) noexcept;
    // NOLINTNEXTLINE(misc-unconventional-assign-operator) // assigning hands the handle over, as copying does
    CSQLiteStatement& operator=(CSQLiteStatement& rStatement);
    CSQLiteStatement& operator=(CSQLiteStatement&& rStatement) noexcept;
    virtual ~CSQLiteStatement();

    // Parameters are numbered from 1. Texts and blobs are copied.
    void bind(int nParam, int nValue);
    void bind(int nParam, double dValue);
    void bind(int nParam, const char* szValue);
    void bind(int nParam, const unsigned char* blobValue, int nLen);
    void bind(int nParam, sqlite3_int64 nValue);
    void bindNull(int nParam);

    // Runs the statement and resets it; returns the rows it changed.
    int execDML();
    // The result rows; the query does not own the statement and must end before it.
    CSQLiteQuery execQuery();

    void reset();
    void finalize();

private:
    void checkVM() const;
    void takeOver(CSQLiteStatement& rStatement) noexcept;

    sqlite3* m_pDB = nullptr;
    sqlite3_stmt* m_pVM = nullptr;
};
