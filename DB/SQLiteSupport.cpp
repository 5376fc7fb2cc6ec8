/*
 * Turns SQLite result codes into CSQLiteException and clamps text to int; a statement that ends in
 * failure is reset, its message copied, then finalized, then thrown, so that the text outlives the
 * handle it came from.
 */
#include "DB/SQLiteSupport.h"

#include <climits>
#include <cstdlib>

namespace orvsql {

void throwWrapError(const char* szText) {
    throw CSQLiteException(CSQLiteException::kWrapperError, szText);
}

void throwMisuse() {
    throw CSQLiteException(SQLITE_MISUSE, sqlite3_errstr(SQLITE_MISUSE));
}

int textToInt(const char* szText) {
    if (szText == nullptr) return 0;
    // Text without leading digits gives 0, and 3000000000 fits a long long before it is clamped to
    // 2147483647.
    long long nValue = std::strtoll(szText, nullptr, 10);
    if (nValue > INT_MAX) return INT_MAX;
    if (nValue < INT_MIN) return INT_MIN;
    return static_cast<int>(nValue);
}

CSQLiteException stepError(sqlite3* pDB, int nResetCode, int nStepCode) {
    if (nResetCode != SQLITE_OK) return CSQLiteException(nResetCode, sqlite3_errmsg(pDB));
    return CSQLiteException(nStepCode, sqlite3_errstr(nStepCode));
}

void finalizeAfterFailedStep(sqlite3* pDB, sqlite3_stmt* pVM, int nStepCode) {
    int nReset = sqlite3_reset(pVM);
    CSQLiteException error = stepError(pDB, nReset, nStepCode);
    sqlite3_finalize(pVM);
    throw error;  // NOLINT(misc-throw-by-value-catch-by-reference) // message taken before the close
}

void finalizeStatement(sqlite3* pDB, sqlite3_stmt* pVM) {
    // sqlite3_reset repeats the code of a failed last step, so an error here is that failure, not
    // a new one.
    int nReset = sqlite3_reset(pVM);
    if (nReset != SQLITE_OK) {
        CSQLiteException error(nReset, sqlite3_errmsg(pDB));
        sqlite3_finalize(pVM);
        throw error;  // NOLINT(misc-throw-by-value-catch-by-reference) // message taken before the close
    }
    sqlite3_finalize(pVM);
}

}  // namespace orvsql
