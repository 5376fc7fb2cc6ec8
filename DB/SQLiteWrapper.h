#pragma once

// Thin object layer over the SQLite C interface. Every failure is thrown as CSQLiteException with
// SQLite's result code (or kWrapperError for a fault of this layer) and a composed text
// "<code name>[<code>]: <message>". A connection and the objects made from it are used from one
// thread at a time.

#include "DB/CSQLiteBinary.h"
#include "DB/CSQLiteBuffer.h"
#include "DB/CSQLiteDB.h"
#include "DB/CSQLiteException.h"
#include "DB/CSQLiteQuery.h"
#include "DB/CSQLiteStatement.h"
#include "DB/CSQLiteTable.h"
