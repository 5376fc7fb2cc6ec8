/*
 * Carries a result code and a message built from the code's name, its number and the detail text.
 * The message lives in SQLite's allocator and is owned by this object, so copies duplicate it and
 * the destructor frees it. It can be null when SQLite runs out of memory, and the copying code
 * allows for that.
 */
#include "DB/CSQLiteException.h"

#include <sqlite3.h>

CSQLiteException::CSQLiteException(int nErrCode, char* szErrMess, bool bDeleteMsg)
    : CSQLiteException(nErrCode, static_cast<const char*>(szErrMess)) {
    // The delegated constructor has already formatted its own copy, so SQLite's text can go now.
    // With bDeleteMsg false it stays the caller's to free.
    if (bDeleteMsg && szErrMess != nullptr) sqlite3_free(szErrMess);
}

// Code 5 with "database is locked" becomes "SQLITE_BUSY[5]: database is locked"; a null text
// leaves nothing after the colon and space.
CSQLiteException::CSQLiteException(int nErrCode, const char* szErrMess)
    : m_nErrCode(nErrCode),
      m_szErrMess(sqlite3_mprintf("%s[%d]: %s", errorCodeAsString(nErrCode), nErrCode,
                                  szErrMess != nullptr ? szErrMess : "")) {}

// Can be noexcept because sqlite3_mprintf reports a lack of memory as null instead of throwing;
// the copy then has the code but no message.
CSQLiteException::CSQLiteException(const CSQLiteException& rOther) noexcept
    : m_nErrCode(rOther.m_nErrCode),
      m_szErrMess(rOther.m_szErrMess != nullptr ? sqlite3_mprintf("%s", rOther.m_szErrMess) : nullptr) {}

CSQLiteException& CSQLiteException::operator=(const CSQLiteException& rOther) {
    if (this != &rOther) {
        // Copied through "%s" so that a percent sign in the message is not read as a format.
        char* szCopy = rOther.m_szErrMess != nullptr ? sqlite3_mprintf("%s", rOther.m_szErrMess) : nullptr;
        sqlite3_free(m_szErrMess);
        m_szErrMess = szCopy;
        m_nErrCode = rOther.m_nErrCode;
    }
    return *this;
}

CSQLiteException::~CSQLiteException() {
    sqlite3_free(m_szErrMess);
}

// Returns string literals, so the result is never freed.
const char* CSQLiteException::errorCodeAsString(int nErrCode) {
    switch (nErrCode) {
        case SQLITE_OK:
            return "SQLITE_OK";
        case SQLITE_ERROR:
            return "SQLITE_ERROR";
        case SQLITE_INTERNAL:
            return "SQLITE_INTERNAL";
        case SQLITE_PERM:
            return "SQLITE_PERM";
        case SQLITE_ABORT:
            return "SQLITE_ABORT";
        case SQLITE_BUSY:
            return "SQLITE_BUSY";
        case SQLITE_LOCKED:
            return "SQLITE_LOCKED";
        case SQLITE_NOMEM:
            return "SQLITE_NOMEM";
        case SQLITE_READONLY:
            return "SQLITE_READONLY";
        case SQLITE_INTERRUPT:
            return "SQLITE_INTERRUPT";
        case SQLITE_IOERR:
            return "SQLITE_IOERR";
        case SQLITE_CORRUPT:
            return "SQLITE_CORRUPT";
        case SQLITE_NOTFOUND:
            return "SQLITE_NOTFOUND";
        case SQLITE_FULL:
            return "SQLITE_FULL";
        case SQLITE_CANTOPEN:
            return "SQLITE_CANTOPEN";
        case SQLITE_PROTOCOL:
            return "SQLITE_PROTOCOL";
        case SQLITE_EMPTY:
            return "SQLITE_EMPTY";
        case SQLITE_SCHEMA:
            return "SQLITE_SCHEMA";
        case SQLITE_TOOBIG:
            return "SQLITE_TOOBIG";
        case SQLITE_CONSTRAINT:
            return "SQLITE_CONSTRAINT";
        case SQLITE_MISMATCH:
            return "SQLITE_MISMATCH";
        case SQLITE_MISUSE:
            return "SQLITE_MISUSE";
        case SQLITE_NOLFS:
            return "SQLITE_NOLFS";
        case SQLITE_AUTH:
            return "SQLITE_AUTH";
        case SQLITE_FORMAT:
            return "SQLITE_FORMAT";
        case SQLITE_RANGE:
            return "SQLITE_RANGE";
        case SQLITE_ROW:
            return "SQLITE_ROW";
        case SQLITE_DONE:
            return "SQLITE_DONE";
        // Must differ from each SQLite code above, or the switch would not compile.
        case kWrapperError:
            return "SQLWRAP_ERROR";
        // Extended result codes end here too: 261 (SQLITE_BUSY_RECOVERY) matches no case, but its
        // number still shows in the message.
        default:
            return "UNKNOWN_ERROR";
    }
}
