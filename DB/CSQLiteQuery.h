#pragma once

#include "DB/CSQLiteException.h"

#include <sqlite3.h>

// Forward-only result of a query. Returned by value; copying or assigning hands the statement
// over and leaves the source without one, so a statement is finalized exactly once.
class CSQLiteQuery {
public:
    CSQLiteQuery() = default;
    // Takes the statement as stepped once; `bOwnVM` false: the statement belongs to a
    // CSQLiteStatement, which must outlive this query.
    CSQLiteQuery(sqlite3* pDB, sqlite3_stmt* pVM, bool bEof, bool bOwnVM = true);
    CSQLiteQuery(CSQLiteQuery& rQuery);
    CSQLiteQuery(CSQLiteQuery&& rQuery) noexcept;
    // NOLINTNEXTLINE(misc-unconventional-assign-operator) // assigning hands the handle over, as copying does
    CSQLiteQuery& operator=(CSQLiteQuery& rQuery);
    CSQLiteQuery& operator=(CSQLiteQuery&& rQuery) noexcept;
    virtual ~CSQLiteQuery();

    int numFields() const;
    // Exact, case-sensitive match of the result's column names; searched on every call.
    int fieldIndex(const char* szField) const;
    const char* fieldName(int nCol) const;
    const char* fieldDeclType(int nCol) const;
    int fieldDataType(int nCol) const;

    // Column text as SQLite converts it; null for NULL.
    const char* fieldValue(int nField) const;
    const char* fieldValue(const char* szField) const;
    bool fieldIsNull(int nField) const;
    bool fieldIsNull(const char* szField) const;

    // The getters give the null value for NULL. Texts and blobs stay valid until the next
    // nextRow or finalize.
    int getIntField(int nField, int nNullValue = 0) const;
    int getIntField(const char* szField, int nNullValue = 0) const;
    sqlite3_int64 getInt64Field(int nField, sqlite3_int64 nNullValue = 0) const;
    sqlite3_int64 getInt64Field(const char* szField, sqlite3_int64 nNullValue = 0) const;
    double getFloatField(int nField, double dNullValue = 0.0) const;
    double getFloatField(const char* szField, double dNullValue = 0.0) const;
    const char* getStringField(int nField, const char* szNullValue = "") const;
    const char* getStringField(const char* szField, const char* szNullValue = "") const;
    const unsigned char* getBlobField(int nField, int& nLen) const;

    // The number getters by index that also give the value's storage class (SQLITE_INTEGER,
    // SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL) in nType. Inline: the whole-table
    // readers call them for every number cell.
    int getIntField(int nField, int nNullValue, int& nType) const {
        sqlite3_value* pValue = columnValue(nField);
        nType = sqlite3_value_type(pValue);
        return nType == SQLITE_NULL ? nNullValue : sqlite3_value_int(pValue);
    }
    sqlite3_int64 getInt64Field(int nField, sqlite3_int64 nNullValue, int& nType) const {
        sqlite3_value* pValue = columnValue(nField);
        nType = sqlite3_value_type(pValue);
        return nType == SQLITE_NULL ? nNullValue : sqlite3_value_int64(pValue);
    }
    double getFloatField(int nField, double dNullValue, int& nType) const {
        sqlite3_value* pValue = columnValue(nField);
        nType = sqlite3_value_type(pValue);
        return nType == SQLITE_NULL ? dNullValue : sqlite3_value_double(pValue);
    }
    // Whether the column holds a text that SQLite reads as a number in full, as a column of
    // numeric affinity would have stored it ("12", " 1.5e3 "), and with bWhole a whole number
    // ("12", not "1e1", which an integer read takes as 1); false for any other text ("12abc", "")
    // and for every other storage class; true when it cannot be told (no memory).
    bool fieldIsNumberText(int nField, bool bWhole) const;
    const unsigned char* getBlobField(const char* szField, int& nLen) const;

    bool eof() const;
    // Steps to the next row; at the end it stays there. A failing step releases the statement.
    void nextRow();
    void finalize();

private:
    // Inline: every field read passes these checks.
    void checkVM() const {
        if (m_pVM == nullptr) throwNoVM();
    }
    // checkVM, and `nField` must name a column of the result.
    void checkField(int nField) const {
        checkVM();
        if (nField < 0 || nField > m_nCols - 1) throwFieldIndex();
    }
    [[noreturn]] static void throwNoVM();
    [[noreturn]] static void throwFieldIndex();
    sqlite3_value* columnValue(int nField) const {
        checkField(nField);
        // Each sqlite3_column_* call locks the connection and looks the column up again; the
        // value is the current row's own, so its type and number reads need no second such
        // call. They read this unprotected value without the lock, which is safe: they never
        // convert in place or allocate, and a query is used from one thread at a time.
        return sqlite3_column_value(m_pVM, nField);
    }
    void release() noexcept;
    void takeOver(CSQLiteQuery& rQuery) noexcept;

    sqlite3* m_pDB = nullptr;
    sqlite3_stmt* m_pVM = nullptr;
    bool m_bEof = true;
    int m_nCols = 0;
    bool m_bOwnVM = false;
};
