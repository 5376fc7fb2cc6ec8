#pragma once

// The one exception of the SQLite wrapper: SQLite's result code, or kWrapperError for a fault of
// the wrapper itself, and the text "<code name>[<code>]: <message>".
class CSQLiteException {
public:
    // The code of a fault of this layer itself ("SQLWRAP_ERROR").
    static constexpr int kWrapperError = 1000;

    // Composes the text from the code and `szErrMess`; with `bDeleteMsg` the given text (allocated
    // by SQLite) is released with sqlite3_free.
    CSQLiteException(int nErrCode, char* szErrMess, bool bDeleteMsg);
    // The given text stays the caller's.
    explicit CSQLiteException(int nErrCode, const char* szErrMess = nullptr);
    // A copy whose text cannot be allocated has none: copying never throws.
    CSQLiteException(const CSQLiteException& rOther) noexcept;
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
