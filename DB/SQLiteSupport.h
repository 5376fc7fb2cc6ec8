#pragma once

#include "DB/CSQLiteException.h"

#include <sqlite3.h>

// Failure handling shared by the wrapper's classes. Internal to the configuration store.
namespace orvsql {

// Throws a fault of the wrapper itself (CSQLiteException::kWrapperError) with `szText`.
[[noreturn]] void throwWrapError(const char* szText);

// Throws SQLITE_MISUSE for an argument that SQLite itself would not check (a null format or SQL).
[[noreturn]] void throwMisuse();

// atoi without its undefined behaviour on overflow: out-of-range text gives the nearest int.
int textToInt(const char* szText);

// The failure of a step, once the statement has been reset (the reset brings the statement's
// code and message over to the connection). A reset that reports nothing, as after a step that
// gave a row or was refused outright, leaves the step's own code.
CSQLiteException stepError(sqlite3* pDB, int nResetCode, int nStepCode);

// Finalizes a statement after a failed step and throws that failure. The text is taken before
// the finalize: finalizing the last statement of a closed connection frees the connection.
[[noreturn]] void finalizeAfterFailedStep(sqlite3* pDB, sqlite3_stmt* pVM, int nStepCode);

// Finalizes a statement; throws when its last step had failed (see above for the order).
void finalizeStatement(sqlite3* pDB, sqlite3_stmt* pVM);

}  // namespace orvsql
