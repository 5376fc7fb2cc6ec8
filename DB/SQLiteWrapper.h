#pragma once

#include <sqlite3.h>

#include <cstdarg>

// Thin object layer over the SQLite C interface. Every failure is thrown as CSQLiteException with
// SQLite's result code (or kWrapperError for a fault of this layer) and a composed text
// "<code name>[<code>]: <message>". A connection and the objects made from it are used from one
// thread at a time.

class CSQLiteException {
public:
    // The code of a fault of this layer itself ("SQLWRAP_ERROR").
    static constexpr int kWrapperError = 1000;

    // Composes the text from the code and `szErrMess`; with `bDeleteMsg` the given text (allocated
    // by SQLite) is released with sqlite3_free.
    CSQLiteException(int nErrCode, char* szErrMess, bool bDeleteMsg);
    // The given text stays the caller's.
    explicit CSQLiteException(int nErrCode, const char* szErrMess = nullptr);
    CSQLiteException(const CSQLiteException& rOther);
    CSQLiteException& operator=(const CSQLiteException& rOther);
    virtual ~CSQLiteException();

    int errorCode() const { return m_nErrCode; }
    // The composed text; "" when it could not be allocated.
    const char* errorMessage() const { return m_szErrMess != nullptr ? m_szErrMess : ""; }

    // The name of a primary SQLite result code, "SQLWRAP_ERROR" for 1000, else "UNKNOWN_ERROR".
    static const char* errorCodeAsString(int nErrCode);

private:
    int m_nErrCode;
    char* m_szErrMess;  // from sqlite3_mprintf; may be null
};

// Formatted text in SQLite's allocator; the format is SQLite's printf (%q, %Q, %w and the rest).
// Formats must be literals of the program: outside text goes in as an argument.
class CSQLiteBuffer {
public:
    CSQLiteBuffer() = default;
    // n bytes, zero-filled; n <= 0 gives an empty buffer.
    explicit CSQLiteBuffer(int nBytes);
    CSQLiteBuffer(const char* szFormat, va_list args);
    CSQLiteBuffer(const CSQLiteBuffer& rOther);
    CSQLiteBuffer(CSQLiteBuffer&& rOther) noexcept;
    CSQLiteBuffer& operator=(CSQLiteBuffer rOther) noexcept;
    ~CSQLiteBuffer();

    // Replaces the content; returns the new text.
    const char* format(const char* szFormat, ...);

    // The text or bytes; null while empty.
    char* data() { return m_pBuf; }
    const char* data() const { return m_pBuf; }
    // Bytes held, the terminating zero of a text included; 0 while empty.
    int length() const { return m_nLen; }

    void swap(CSQLiteBuffer& rOther) noexcept;

private:
    void assignFormatted(const char* szFormat, va_list args);

    int m_nLen = 0;
    char* m_pBuf = nullptr;
};

// Bytes kept as binary or as a zero-free text (no zero and no single quote) that can be stored in
// a text column or written between quotes in SQL. Conversions happen on demand; a pointer handed
// out stays valid until the next set or conversion.
class CSQLiteBinary {
public:
    CSQLiteBinary() = default;
    CSQLiteBinary(const CSQLiteBinary&) = delete;
    CSQLiteBinary& operator=(const CSQLiteBinary&) = delete;
    ~CSQLiteBinary();

    void setBinary(const unsigned char* pBuf, int nLen);
    // Takes a copy of text produced by getEncoded; null is taken as an empty text.
    void setEncoded(const unsigned char* pBuf);
    // The encoded text, zero-terminated; its length is the string length.
    const unsigned char* getEncoded();
    // Throw "Cannot decode binary" when the held text is not a valid encoding; it is kept then.
    const unsigned char* getBinary();
    int getBinaryLength();

private:
    void encode();
    void decode();

    unsigned char* m_pBuf = nullptr;  // malloc
    int m_nBinaryLen = 0;
    int m_nBufferLen = 0;
    int m_nEncodedLen = 0;  // without the terminating zero
    bool m_bEncoded = false;
};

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
    const unsigned char* getBlobField(const char* szField, int& nLen) const;

    bool eof() const;
    // Steps to the next row; at the end it stays there. A failing step releases the statement.
    void nextRow();
    void finalize();

private:
    void checkVM() const;
    void release() noexcept;
    void takeOver(CSQLiteQuery& rQuery) noexcept;

    sqlite3* m_pDB = nullptr;
    sqlite3_stmt* m_pVM = nullptr;
    bool m_bEof = true;
    int m_nCols = 0;
    bool m_bOwnVM = false;
};

// Whole result of a query held in memory (sqlite3_get_table), addressed by row and column.
// Copying or assigning hands the result over.
class CSQLiteTable {
public:
    CSQLiteTable() = default;
    CSQLiteTable(char** paszResults, int nRows, int nCols);
    CSQLiteTable(CSQLiteTable& rTable);
    CSQLiteTable(CSQLiteTable&& rTable) noexcept;
    CSQLiteTable& operator=(CSQLiteTable& rTable);
    CSQLiteTable& operator=(CSQLiteTable&& rTable) noexcept;
    virtual ~CSQLiteTable();

    int numFields() const;
    int numRows() const;
    const char* fieldName(int nCol) const;

    // Values of the current row; null for NULL.
    const char* fieldValue(int nField) const;
    const char* fieldValue(const char* szField) const;
    bool fieldIsNull(int nField) const;
    bool fieldIsNull(const char* szField) const;

    int getIntField(int nField, int nNullValue = 0) const;
    int getIntField(const char* szField, int nNullValue = 0) const;
    double getFloatField(int nField, double dNullValue = 0.0) const;
    double getFloatField(const char* szField, double dNullValue = 0.0) const;
    const char* getStringField(int nField, const char* szNullValue = "") const;
    const char* getStringField(const char* szField, const char* szNullValue = "") const;

    void setRow(int nRow);
    void finalize();

private:
    void checkResults() const;
    int columnOf(const char* szField) const;
    void takeOver(CSQLiteTable& rTable) noexcept;

    int m_nCols = 0;
    int m_nRows = 0;
    int m_nCurrentRow = 0;
    char** m_paszResults = nullptr;
};

// A compiled statement with parameters, for running one statement many times: bind, execDML or
// execQuery, reset, bind again. Bindings survive a reset. Copying or assigning hands the
// statement over.
class CSQLiteStatement {
public:
    CSQLiteStatement() = default;
    CSQLiteStatement(sqlite3* pDB, sqlite3_stmt* pVM);
    CSQLiteStatement(CSQLiteStatement& rStatement);
    CSQLiteStatement(CSQLiteStatement&& rStatement) noexcept;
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
