/*
 * Turns a stream of fuzz bytes into SQLite configuration files and reports what a reader has to
 * find in them. The fixture SQL is loaded through in-memory databases into plain structs;
 * writeDatabase then picks the kind of file, has writeTable and describeColumns alter the fixture
 * tables, and reads the result back on the connection that wrote it. The expected state thus comes
 * from SQLite itself, so clashing names and converted values need no model of their own here. The
 * steps share one ByteReader, so the order of reads is the input format: adding or moving a read
 * changes what the later bytes mean.
 */
#include "tests/fuzz/ConfigDescription.h"

#include "tests/config/ConfigTestSupport.h"
#include "tests/support/SqlScript.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <stdexcept>

namespace orvfuzz {

namespace {

// Texts that SQLite's conversions read as numbers, or nearly: overflowing, non-finite, hex,
// trailing garbage, just outside 32 bits.
const char* const kNumberTexts[] = {"12",  " 7 ",         "1e999",      "-1e999",
                                    "NaN", "inf",         "0x10",       "3.5abc",
                                    "",    "-2147483649", "4294967306", "9223372036854775808"};

// The finite values sit at the edges of integer conversion: 2147483648 and -2147483649 are one
// past the 32-bit range, 9.3e18 is past the 64-bit one, and 4294967306 is 2^32 + 10, which becomes
// 10 when only the low 32 bits are kept.
const double kSpecialReals[] = {std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::max(),
                                -std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::denorm_min(),
                                2147483648.0,
                                -2147483649.0,
                                4294967306.0,
                                9.3e18,
                                -0.0};

// The declared type sets the column's affinity, and so what SQLite stores: the text "12" becomes a
// number in an INTEGER column but stays text under "" or BLOB.
const char* const kDeclaredTypes[] = {"", "INTEGER", "REAL", "TEXT", "BLOB", "NUMERIC"};

// Longest text a cell gets by repetition: far past any fixed buffer that a name reaches.
constexpr std::size_t kMaxText = 1 << 16;

// The modulo makes any byte a valid index. A zero byte, which an exhausted input also gives, picks
// the first item; items past index 255 could not be reached.
template <class T, std::size_t N>
const T& pick(const T (&aItems)[N], std::uint8_t nByte) {
    return aItems[nByte % N];
}

// Column names may hold any byte, so an inner quote is doubled to keep it from ending the
// identifier: a"b becomes "a""b".
std::string quoteName(const std::string& strName) {
    std::string strOut = "\"";
    for (char c : strName) {
        if (c == '"') strOut += '"';
        strOut += c;
    }
    return strOut + "\"";
}

// The type is read before the value, because SQLite's column accessors may convert a value and
// leave its type undefined afterwards.
Value valueOf(sqlite3_stmt* pStmt, int nCol) {
    Value value;
    value.nType = sqlite3_column_type(pStmt, nCol);
    switch (value.nType) {
        case SQLITE_INTEGER:
            value.llInt = sqlite3_column_int64(pStmt, nCol);
            break;
        case SQLITE_FLOAT:
            value.dReal = sqlite3_column_double(pStmt, nCol);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* pBytes = sqlite3_column_blob(pStmt, nCol);
            int nBytes = sqlite3_column_bytes(pStmt, nCol);
            // SQLite returns a null pointer for a zero-length blob. The value then keeps its type
            // with empty bytes, so it is not confused with NULL.
            if (pBytes != nullptr) value.strBytes.assign(static_cast<const char*>(pBytes), nBytes);
            break;
        }
        default:
            break;
    }
    return value;
}

// The columns of a table as SQLite declared them; none when there is no such table.
std::vector<Column> columnsOf(sqlite3* pDB, const std::string& strTable) {
    std::vector<Column> vColumns;
    sqlite3_stmt* pStmt = nullptr;
    // table_info returns no rows for an unknown table, which gives the empty result. In its rows,
    // column 1 is the name and column 2 the declared type.
    sqlite3_prepare_v2(pDB, ("PRAGMA table_info(" + quoteName(strTable) + ")").c_str(), -1, &pStmt, nullptr);
    while (sqlite3_step(pStmt) == SQLITE_ROW) {
        vColumns.push_back({reinterpret_cast<const char*>(sqlite3_column_text(pStmt, 1)),
                            reinterpret_cast<const char*>(sqlite3_column_text(pStmt, 2))});
    }
    sqlite3_finalize(pStmt);
    return vColumns;
}

// Cells are stored in the order of SELECT *, which is the order of vColumns as well, so one index
// serves both; WrittenColumn::nSource relies on that.
Table readTable(sqlite3* pDB, const std::string& strName) {
    Table table;
    table.strName = strName;
    table.vColumns = columnsOf(pDB, strName);
    sqlite3_stmt* pStmt = nullptr;
    sqlite3_prepare_v2(pDB, ("SELECT * FROM " + quoteName(strName)).c_str(), -1, &pStmt, nullptr);
    while (sqlite3_step(pStmt) == SQLITE_ROW) {
        std::vector<Value> vRow;
        for (int nCol = 0; nCol < sqlite3_column_count(pStmt); ++nCol) vRow.push_back(valueOf(pStmt, nCol));
        table.vRows.push_back(std::move(vRow));
    }
    sqlite3_finalize(pStmt);
    return table;
}

// The first byte selects the kind of value and the kind decides how many more bytes are read. An
// exhausted input selects 0 and so gives NULL.
Value readValue(ByteReader& in) {
    Value value;
    switch (in.byte() % 8) {
        case 0:
            break;  // NULL
        case 1:
            value.nType = SQLITE_INTEGER;
            value.llInt = static_cast<std::int64_t>(in.u64());
            break;
        case 2:
            value.nType = SQLITE_INTEGER;
            // The signed cast makes small numbers of both signs: byte 255 gives -1, byte 128 gives
            // -128.
            value.llInt = static_cast<std::int8_t>(in.byte());
            break;
        case 3: {
            // Any bit pattern: NaNs (which SQLite stores as NULL), denormals, infinities.
            std::uint64_t nBits = in.u64();
            value.nType = SQLITE_FLOAT;
            std::memcpy(&value.dReal, &nBits, sizeof value.dReal);
            break;
        }
        case 4:
            value.nType = SQLITE_FLOAT;
            value.dReal = pick(kSpecialReals, in.byte());
            break;
        case 5:
            value.nType = SQLITE_TEXT;
            value.strBytes = pick(kNumberTexts, in.byte());
            break;
        case 6: {
            // Any bytes (zeros and invalid UTF-8 included), repeated up to a long text.
            value.nType = SQLITE_TEXT;
            // The unit is 1 to 32 bytes long, but shorter or even empty when the input ends. The
            // repeat count, at most 2^16, is what ends the loop for an empty unit. The size is
            // tested before each append, so a text can pass kMaxText by less than one unit: 3-byte
            // units stop at 65538.
            std::string strUnit = in.bytes(in.byte() % 32 + 1);
            std::size_t nRepeat = std::size_t{1} << (in.byte() % 17);
            while (nRepeat-- > 0 && value.strBytes.size() < kMaxText) value.strBytes += strUnit;
            break;
        }
        default:
            value.nType = SQLITE_BLOB;
            value.strBytes = in.bytes(in.byte() % 64);
            break;
    }
    return value;
}

// nParam counts from 1, as SQLite numbers parameters. Lengths are passed explicitly, so zeros
// inside a text are bound too, and an empty blob stays a blob because data() is not null.
void bindValue(sqlite3_stmt* pStmt, int nParam, const Value& value) {
    switch (value.nType) {
        case SQLITE_INTEGER:
            sqlite3_bind_int64(pStmt, nParam, value.llInt);
            break;
        case SQLITE_FLOAT:
            sqlite3_bind_double(pStmt, nParam, value.dReal);
            break;
        case SQLITE_TEXT:
            sqlite3_bind_text(pStmt, nParam, value.strBytes.data(), static_cast<int>(value.strBytes.size()),
                              SQLITE_TRANSIENT);
            break;
        case SQLITE_BLOB:
            sqlite3_bind_blob(pStmt, nParam, value.strBytes.data(), static_cast<int>(value.strBytes.size()),
                              SQLITE_TRANSIENT);
            break;
        default:
            sqlite3_bind_null(pStmt, nParam);
            break;
    }
}

// A column of the written table: the fixture column it stands for (-1: an added one).
struct WrittenColumn {
    Column column;
    // Recasing, renaming or retyping a column leaves this index alone, so the column still
    // receives the cells of the fixture column it came from.
    int nSource;
};

// Applies the changes in sequence, each to the result of the one before, then the shuffle and the
// removal of types. The result may be empty, and its names may clash; writeTable deals with both.
std::vector<WrittenColumn> describeColumns(const Table& fixture, ByteReader& in, std::uint8_t nFlags) {
    std::vector<WrittenColumn> vColumns;
    for (std::size_t i = 0; i < fixture.vColumns.size(); ++i) {
        vColumns.push_back({fixture.vColumns[i], static_cast<int>(i)});
    }
    int nChanges = in.byte() % 16;
    for (int n = 0; n < nChanges; ++n) {
        // Each change reads all its bytes, also where it has no column to act on, so that the
        // rest of the description keeps its meaning.
        std::uint8_t nAtByte = in.byte();
        // 0 drops a column, 1 swaps the case of its name, 2 retypes it, 3 inserts one after it and
        // 4 renames it. The reads below depend on this number alone, not on the columns left.
        int nOp = in.byte() % 5;
        Column added;
        if (nOp == 2) added.strType = pick(kDeclaredTypes, in.byte());
        if (nOp >= 3) added.strName = in.bytes(in.byte() % 64 + 1);
        if (nOp == 3) added.strType = pick(kDeclaredTypes, in.byte());
        if (vColumns.empty()) continue;
        // The position wraps at the current number of columns, which drops and inserts change:
        // byte 10 means index 2 among 8 columns, but index 3 among 7.
        std::size_t nAt = nAtByte % vColumns.size();
        // Erasing or inserting below invalidates this reference, so cases 0 and 3 must not use it
        // after they have changed the vector.
        Column& column = vColumns[nAt].column;
        switch (nOp) {
            case 0:
                vColumns.erase(vColumns.begin() + static_cast<std::ptrdiff_t>(nAt));
                break;
            case 1:  // the same name in another case: "Ka" becomes "kA"
                for (char& c : column.strName) {
                    c = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                                    : static_cast<char>(std::toupper(c));
                }
                break;
            case 2:
                column.strType = added.strType;
                break;
            case 3:  // a column of any name beside it (long and non-UTF-8 names too)
                vColumns.insert(vColumns.begin() + static_cast<std::ptrdiff_t>(nAt) + 1, {added, -1});
                break;
            default:
                column.strName = added.strName;
                break;
        }
    }
    // The seed is one input byte, so the same input gives the same order again. nSource moves
    // along with its column, which keeps the fixture cells under the right names.
    if (nFlags & 2) std::shuffle(vColumns.begin(), vColumns.end(), std::minstd_rand(in.byte()));
    if (nFlags & 4) {
        for (WrittenColumn& written : vColumns) written.column.strType.clear();
    }
    for (WrittenColumn& written : vColumns) {
        // A name cannot hold a zero; SQLite stops at it.
        written.column.strName.erase(
            std::remove(written.column.strName.begin(), written.column.strName.end(), '\0'),
            written.column.strName.end());
    }
    return vColumns;
}

// False when SQLite calls the file malformed after the table: in a UTF-16 file, two column names
// that differ only in invalid UTF-8 become one name, which the schema then holds twice.
bool writeTable(sqlite3* pDB, const Table& fixture, ByteReader& in) {
    // Bit 1 leaves the table out, 2 shuffles the columns, 4 clears the declared types and 8 writes
    // the table name in lower case. A table left out uses up this one byte only.
    std::uint8_t nFlags = in.byte();
    if (nFlags & 1) return true;  // the table is left out
    std::vector<WrittenColumn> vColumns = describeColumns(fixture, in, nFlags);
    // CREATE TABLE needs at least one column, and the choice of a cell further down divides by the
    // number of columns.
    if (vColumns.empty()) vColumns.push_back({{"Unused", ""}, -1});

    // SQLite finds a table by its name in any case: "servoaxes" is the table ServoAxes.
    std::string strTable = fixture.strName;
    if (nFlags & 8) std::transform(strTable.begin(), strTable.end(), strTable.begin(), ::tolower);
    std::string strCreate = "CREATE TABLE " + quoteName(strTable) + " (";
    std::string strInsert = "INSERT INTO " + quoteName(strTable) + " VALUES (";
    for (std::size_t i = 0; i < vColumns.size(); ++i) {
        // The type goes in unquoted, which works because it comes from the fixture or from
        // kDeclaredTypes; only names are built from input bytes.
        strCreate +=
            (i > 0 ? ", " : "") + quoteName(vColumns[i].column.strName) + " " + vColumns[i].column.strType;
        strInsert += i > 0 ? ", ?" : "?";
    }
    // Names that clash (SQLite compares them without case) leave the table out.
    if (sqlite3_exec(pDB, (strCreate + ")").c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Any other failure counts as sound: the table is simply absent, and readBack reports it
        // so. No row bytes are read in that case, so the next table's description starts right
        // here.
        return sqlite3_errcode(pDB) != SQLITE_CORRUPT;
    }

    sqlite3_stmt* pStmt = nullptr;
    if (sqlite3_prepare_v2(pDB, (strInsert + ")").c_str(), -1, &pStmt, nullptr) != SQLITE_OK) return true;
    int nRows = in.byte() % 9;
    for (int nRow = 0; nRow < nRows; ++nRow) {
        // A row of the fixture (or one of NULLs), then some of its cells replaced.
        std::size_t nBase = in.byte() % (fixture.vRows.size() + 1);
        std::vector<Value> vRow(vColumns.size());
        for (std::size_t i = 0; i < vColumns.size() && nBase < fixture.vRows.size(); ++i) {
            // Added columns have no source and keep the NULL that a new Value starts with.
            if (vColumns[i].nSource >= 0) vRow[i] = fixture.vRows[nBase][vColumns[i].nSource];
        }
        int nCells = in.byte() % 8;
        for (int n = 0; n < nCells; ++n) {
            // The same cell may be picked more than once; the last value wins.
            std::size_t nAt = in.byte() % vRow.size();
            vRow[nAt] = readValue(in);
        }
        for (std::size_t i = 0; i < vRow.size(); ++i) bindValue(pStmt, static_cast<int>(i) + 1, vRow[i]);
        sqlite3_step(pStmt);
        // A statement that has been stepped must be reset before new values can be bound to it.
        // The outcome of the step is not needed, as the expected row count is read back from the
        // table.
        sqlite3_reset(pStmt);
        sqlite3_clear_bindings(pStmt);
    }
    sqlite3_finalize(pStmt);
    return true;
}

struct ProbeColumns {
    const char* szKey;
    const char* szName;
    const char* szValue;  // null: no double
};

// Looked up by the fixture's exact table name. A table without an entry is still checked for
// existence, columns and row count, but gets no probes.
const std::map<std::string, ProbeColumns> kProbeColumns = {
    {"ServoAxes", {"ID", "Name", "PosScaleFactor"}},
    {"StepperAxes", {"ID", "Name", "PosScaleFactor"}},
    {"ForcerAxes", {"ID", "Name", "PosScaleFactor"}},
    {"DigitIO", {"ID", "Name", nullptr}},
    {"AnaIO", {"ID", "Name", nullptr}},
    {"Coord", {"CoordNo", "CoordName", "MaxCoordVel"}}};

// Call this only for a table that has all the named columns: SQLite can take a double-quoted name
// that matches no column for a string literal, and the probe would then hold the column's name
// instead of failing. Rows come in table order, because the load check compares them with the
// records by index.
std::vector<RowProbe> probeRows(sqlite3* pDB, const std::string& strTable, const ProbeColumns& columns) {
    std::vector<RowProbe> vProbes;
    std::string strSql =
        std::string("SELECT ") + quoteName(columns.szKey) + ", " + quoteName(columns.szName) + ", " +
        (columns.szValue != nullptr ? quoteName(columns.szValue) : "NULL") + " FROM " + quoteName(strTable);
    sqlite3_stmt* pStmt = nullptr;
    sqlite3_prepare_v2(pDB, strSql.c_str(), -1, &pStmt, nullptr);
    while (sqlite3_step(pStmt) == SQLITE_ROW) {
        RowProbe probe;
        // Keeps the low 32 bits of a larger integer, so 4294967306 is expected as key 10.
        probe.nKey = sqlite3_column_int(pStmt, 0);
        const unsigned char* szName = sqlite3_column_text(pStmt, 1);
        if (szName != nullptr) probe.strName = reinterpret_cast<const char*>(szName);
        probe.dValue = sqlite3_column_double(pStmt, 2);
        vProbes.push_back(std::move(probe));
    }
    sqlite3_finalize(pStmt);
    return vProbes;
}

// What the file holds, asked on the connection that wrote it.
FileState readBack(sqlite3* pDB, const Database& fixture) {
    FileState state;
    for (const Table& table : fixture.vTables) {
        // SQLite matches table names without case, so the fixture's spelling also finds a table
        // written in lower case.
        std::vector<Column> vWritten = columnsOf(pDB, table.strName);
        // The entry is made before the existence test, so even a missing table can be looked up by
        // its fixture name.
        TableState& tableState = state.tables[table.strName];
        tableState.bExists = !vWritten.empty();
        // Names are compared byte for byte: a column "id" in place of "ID" makes the table
        // incomplete, while extra or reordered columns do not.
        tableState.bComplete =
            std::all_of(table.vColumns.begin(), table.vColumns.end(), [&](const Column& column) {
                return std::any_of(vWritten.begin(), vWritten.end(),
                                   [&](const Column& other) { return other.strName == column.strName; });
            });
        if (!tableState.bExists) continue;
        sqlite3_stmt* pStmt = nullptr;
        sqlite3_prepare_v2(pDB, ("SELECT count(*) FROM " + quoteName(table.strName)).c_str(), -1, &pStmt,
                           nullptr);
        if (sqlite3_step(pStmt) == SQLITE_ROW) tableState.nRows = sqlite3_column_int(pStmt, 0);
        sqlite3_finalize(pStmt);
        auto probe = kProbeColumns.find(table.strName);
        if (tableState.bComplete && probe != kProbeColumns.end()) {
            tableState.vProbes = probeRows(pDB, table.strName, probe->second);
        }
    }
    return state;
}

void writeFile(const std::string& strPath, const std::string& strBytes) {
    std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
    out.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
}

}  // namespace

// The first byte becomes the highest one. An input that ends early leaves the low bytes zero: a
// lone 01 reads as 0x0100000000000000.
std::uint64_t ByteReader::u64() {
    std::uint64_t nValue = 0;
    for (int i = 0; i < 8; ++i) nValue = nValue << 8 | byte();
    return nValue;
}

std::string ByteReader::bytes(std::size_t nCount) {
    // The position never passes the size, so the subtraction cannot wrap. A request beyond the end
    // returns fewer bytes rather than padding with zeros.
    nCount = std::min(nCount, m_nSize - m_nPos);
    std::string strOut(reinterpret_cast<const char*>(m_pData + m_nPos), nCount);
    m_nPos += nCount;
    return strOut;
}

std::vector<Database> loadFixtures(const std::string& strFixtureDir) {
    std::vector<Database> vDatabases;
    // The order matters: the files are described in this sequence, and the load target takes the
    // results by index, 0 for axes, 1 for IO and 2 for coordinates.
    const std::pair<const char*, const char*> aFiles[] = {{cfgtest::kAxisDb, "AxisConfiguration"},
                                                          {cfgtest::kIODb, "IOConfiguration"},
                                                          {cfgtest::kCrdDb, "CrdConfiguration"}};
    for (const auto& [szPath, szName] : aFiles) {
        sqlite3* pDB = nullptr;
        sqlite3_open(":memory:", &pDB);
        std::string strBase = strFixtureDir + "/" + szName;
        orvtest::execScript(
            pDB, orvtest::readScript(strBase + ".schema.sql") + orvtest::readScript(strBase + ".rows.sql"));
        Database database;
        database.strPath = szPath;
        sqlite3_stmt* pStmt = nullptr;
        // Ordering by rowid keeps the tables in a stable sequence, which decides which part of an
        // input describes which table.
        sqlite3_prepare_v2(pDB, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid", -1,
                           &pStmt, nullptr);
        std::vector<std::string> vNames;
        while (sqlite3_step(pStmt) == SQLITE_ROW) {
            vNames.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(pStmt, 0)));
        }
        sqlite3_finalize(pStmt);
        for (const std::string& strName : vNames) database.vTables.push_back(readTable(pDB, strName));
        sqlite3_close(pDB);
        vDatabases.push_back(std::move(database));
    }
    return vDatabases;
}

const std::vector<Database>& fixtures() {
    // Built on the first call and shared from then on, so the SQL scripts are not run again for
    // each input.
    static const std::vector<Database> vFixtures =
        loadFixtures(std::string(ORVIX_SOURCE_DIR) + "/tests/fixtures");
    return vFixtures;
}

FileState writeDatabase(const Database& fixture, ByteReader& in) {
    namespace fs = std::filesystem;
    FileState state;
    // The low three bits choose the kind of file: 4 a folder, 5 garbage, 7 none, 6 a database cut
    // short and 0 to 3 a whole one. Bit 8 adds the header to garbage, and the two bits from 16 up
    // choose the encoding. It is read before the folder check, so even an unreachable file uses up
    // its byte.
    std::uint8_t nKind = in.byte();
    fs::remove_all(fixture.strPath);
    if (!fs::exists(fs::path(fixture.strPath).parent_path())) {
        state.kind = FileKind::Unreachable;
        return state;
    }
    switch (nKind % 8) {
        case 4:
            fs::create_directory(fixture.strPath);
            state.kind = FileKind::Unreachable;
            return state;
        // The header is the literal's 15 characters plus its terminating zero, hence the length of
        // 16. Kind 5 writes garbage without it, kind 13 with it.
        case 5: {
            // Garbage, with or without the header of a database file.
            std::string strBytes = (nKind & 8) ? std::string("SQLite format 3", 16) : std::string();
            strBytes += in.bytes(in.byte() * 16u);
            writeFile(fixture.strPath, strBytes);
            state.kind = FileKind::Damaged;
            return state;
        }
        case 7:
            state.kind = FileKind::Absent;
            return state;
        default:
            break;
    }

    sqlite3* pDB = nullptr;
    if (sqlite3_open(fixture.strPath.c_str(), &pDB) != SQLITE_OK) {
        // sqlite3_open normally hands out a handle even when it fails, and that handle has to be
        // closed too.
        sqlite3_close(pDB);
        throw std::runtime_error("cannot write " + fixture.strPath);
    }
    // Texts stored as UTF-16 come back through a conversion, which meets the non-UTF-8 bytes.
    const char* const aEncodings[] = {"UTF-8", "UTF-16le", "UTF-16be", "UTF-8"};
    // The encoding is fixed once the database has content, so this must run before the first table
    // is created. The shift binds tighter than the mask: 0x10 gives index 1, UTF-16le.
    orvtest::execScript(pDB, std::string("PRAGMA encoding = '") + aEncodings[nKind >> 4 & 3] + "'");
    // A file per input: no sync, and the journal in memory (a statement that fails within the
    // transaction must still roll back).
    orvtest::execScript(pDB, "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; BEGIN");
    bool bSound = true;
    // The call stands left of && so that the remaining tables are still written and their bytes
    // read after one has reported damage; the other way round it would be skipped.
    for (const Table& table : fixture.vTables) bSound = writeTable(pDB, table, in) && bSound;
    bSound = sqlite3_exec(pDB, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && bSound;
    if (!bSound) {
        sqlite3_close(pDB);
        state.kind = FileKind::Damaged;
        return state;
    }
    // Read before the file is closed and possibly cut, while its content is still whole.
    FileState written = readBack(pDB, fixture);
    sqlite3_close(pDB);

    if (nKind % 8 == 6) {
        // Cut short: the pages of the tables, or the rows in them, end before their headers say.
        std::uintmax_t nSize = fs::file_size(fixture.strPath);
        // The factor is below 1, so the file always shrinks: 8192 bytes with byte 128 leave 4096,
        // and byte 0 leaves an empty file. What was read back no longer holds, so the returned
        // state lists no tables.
        fs::resize_file(fixture.strPath, nSize * in.byte() / 256);
        state.kind = FileKind::Damaged;
        return state;
    }
    return written;
}

}  // namespace orvfuzz
