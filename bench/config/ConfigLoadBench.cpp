// Loading a machine-sized configuration (1,000 servo, 1,000 stepper and 200 forcer rows, 5,000
// IO rows) through the caches, side by side with a plain sqlite3 loop and a QtSql reader that
// fill the same records from the same columns. Prints the ratios to the plain loop at the end.

#include "DB/CAxisConfiguration.h"
#include "DB/CIOConfiguration.h"
#include "tests/support/SqlScript.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds two SQLite files of test rows, reads them with three independent loaders, checks that
// they agree and then times each one. Column lists drive both comparison readers and the equality
// check, so these share one definition of what a record holds. The order in main matters: it moves
// into a temporary directory, creates the files, compares the results and only then registers the
// benchmarks. On the POSIX systems this builds for, both paths are relative, so "D:" is an
// ordinary directory below the working directory, and every open depends on that move.
constexpr const char* kAxisDb = "D:/Config/db/AxisConfiguration.db";
constexpr const char* kIODb = "D:/Config/db/IOConfiguration.db";
constexpr int kServoRows = 1000;
constexpr int kStepperRows = 1000;
constexpr int kForcerRows = 200;
constexpr int kDigitalRows = 4000;
constexpr int kAnalogRows = 1000;

// ---- Test data --------------------------------------------------------------------------------

constexpr auto& readText = orvtest::readScript;
constexpr auto& exec = orvtest::execScript;

// `nRows` rows in `szTable`, every column filled with a value of its declared type that differs
// by row and by column.
void fillTable(sqlite3* pDB, const char* szTable, const char* szPrefix, int nRows) {
    // The recursive query counts from 1 to nRows, so nRows = 3 gives the IDs 1, 2 and 3 with the
    // names prefix1, prefix2 and prefix3. ID has to be in place first, because the UPDATE below
    // computes the other columns from it.
    exec(pDB, std::string("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
                  std::to_string(nRows) + ") INSERT INTO " + szTable + " (ID, Name) SELECT i, '" + szPrefix +
                  "' || i FROM n;");
    sqlite3_stmt* pInfo = nullptr;
    sqlite3_prepare_v2(pDB, (std::string("PRAGMA table_info(") + szTable + ")").c_str(), -1, &pInfo, nullptr);
    std::string strSet;
    int nColumn = 0;
    while (sqlite3_step(pInfo) == SQLITE_ROW) {
        // Both texts are copied at once, since SQLite may release the buffers at the next step.
        std::string strName = reinterpret_cast<const char*>(sqlite3_column_text(pInfo, 1));
        std::string strType = reinterpret_cast<const char*>(sqlite3_column_text(pInfo, 2));
        // Counted before the skip below, so the number is the column's position in the table, with
        // ID and Name included.
        ++nColumn;
        if (strName == "ID" || strName == "Name") continue;
        std::string strValue;
        if (strType == "INTEGER") {
            // ID 3 in column 5 gives (21 + 5) % 1000 = 26. Because 7 and 1000 share no factor, a
            // column repeats a value only 1,000 rows later.
            strValue = "(ID * 7 + " + std::to_string(nColumn) + ") % 1000";
        } else if (strType == "REAL") {
            // ID 3 in column 5 gives 0.003 + 5.25 = 5.253; the fractional part shows up a reader
            // that goes through an integer.
            strValue = "ID * 0.001 + " + std::to_string(nColumn) + ".25";
        } else {
            // Any other declared type gets a text whose third part follows the row and wraps at
            // 250 (IDs 3 and 253 both give 3), and whose last part is the column's position.
            strValue = "'10.0.' || (ID % 250) || '." + std::to_string(nColumn) + "'";
        }
        if (!strSet.empty()) strSet += ", ";
        strSet += strName + " = " + strValue;
    }
    // An unfinalized statement would keep sqlite3_close from closing the connection later.
    sqlite3_finalize(pInfo);
    // There is no WHERE, so a single statement fills all rows. The table needs at least one column
    // besides ID and Name, or the SET list would be empty and the SQL invalid.
    exec(pDB, std::string("UPDATE ") + szTable + " SET " + strSet + ";");
}

// Creates both database files from the schema scripts in strFixtures and fills them. It writes
// below the current directory, so main must have entered the temporary directory before the call,
// and the files must be complete before a reader opens them.
void createConfiguration(const std::string& strFixtures) {
    fs::create_directories("D:/Config/db");
    sqlite3* pDB = nullptr;
    sqlite3_open(kAxisDb, &pDB);
    exec(pDB, readText(strFixtures + "/AxisConfiguration.schema.sql"));
    // One transaction turns the inserts and updates of all the tables into a single commit instead
    // of one commit per statement.
    exec(pDB, "BEGIN;");
    fillTable(pDB, "ServoAxes", "Servo_", kServoRows);
    fillTable(pDB, "StepperAxes", "Stepper_", kStepperRows);
    fillTable(pDB, "ForcerAxes", "Forcer_", kForcerRows);
    // The column order here is board, index, type: the second row is board 1, index 1, type 0. The
    // card readers look columns up by name and so do not depend on it.
    exec(pDB,
         "INSERT INTO CardList (BoardID, CardIndex, CardType) VALUES (0, 0, 0), (1, 1, 0), (0, 0, 2), (0, 0, "
         "3);");
    exec(pDB, "COMMIT;");
    sqlite3_close(pDB);

    // The same pointer serves the second file, which is why the first connection is closed before
    // this.
    sqlite3_open(kIODb, &pDB);
    exec(pDB, readText(strFixtures + "/IOConfiguration.schema.sql"));
    exec(pDB, "BEGIN;");
    fillTable(pDB, "DigitIO", "DI_", kDigitalRows);
    fillTable(pDB, "AnaIO", "AI_", kAnalogRows);
    exec(pDB, "COMMIT;");
    sqlite3_close(pDB);
}

// ---- The columns of each record, for the two comparison readers ---------------------------------

template <class R>
struct Columns {
    // Each entry pairs a column name with the member it fills, and the lists are split by how the
    // value is converted. The readers keep a parallel list of column indices, so entry i here
    // belongs to index i there.
    std::vector<std::pair<const char*, int R::*>> vInts;
    std::vector<std::pair<const char*, double R::*>> vDoubles;
    std::vector<std::pair<const char*, std::string R::*>> vTexts;
    std::vector<std::pair<const char*, bool R::*>> vBools;
    std::vector<std::pair<const char*, int R::*>> vLow32;  // 64-bit column, low 32 bits kept
};

// Adds the columns that servo, stepper and forcer records have in common. The members are named
// through R; a pointer to an inherited member converts to one of the derived record, so one
// template serves all three types.
template <class R>
void addAxisColumns(Columns<R>& c) {
    c.vInts.insert(c.vInts.end(), {{"ID", &R::ID},
                                   {"CardType", &R::CardType},
                                   {"CardIndex", &R::CardIndex},
                                   {"AxisIndexInCard", &R::AxisIndexInCard},
                                   {"AxisNumInCard", &R::AxisNumInCard},
                                   {"Port", &R::Port},
                                   {"SerialPort", &R::SerialPort},
                                   {"RemotePort", &R::RemotePort},
                                   {"HeadType", &R::HeadType},
                                   {"ModuleType", &R::ModuleType},
                                   {"MotorID", &R::MotorID},
                                   {"TransducerType", &R::TransducerType},
                                   {"NegativeLimitSwitch", &R::NegativeLimitSwitch},
                                   {"NegLimSwIndex", &R::NegLimSwIndex},
                                   {"NegLimSwLevel", &R::NegLimSwLevel},
                                   {"PositiveLimitSwitch", &R::PositiveLimitSwitch},
                                   {"PosLimSwIndex", &R::PosLimSwIndex},
                                   {"PosLimSwLevel", &R::PosLimSwLevel},
                                   {"AbortAtHWLimit", &R::AbortAtHWLimit},
                                   {"HighVoltageMode", &R::HighVoltageMode},
                                   {"UPHEnhance", &R::UPHEnhance}});
    c.vTexts.insert(c.vTexts.end(), {{"Name", &R::Name},
                                     {"CommAddress", &R::CommAddress},
                                     {"IPLocal", &R::IPLocal},
                                     {"IPDriver", &R::IPDriver}});
    c.vDoubles.push_back({"PosScaleFactor", &R::PosScaleFactor});
    // Read as 64 bits and cut to the low 32, so a stored 4294967297 becomes 1.
    c.vLow32.push_back({"BaudRate", &R::BaudRate});
}

// Adds the switch, homing and motion columns of servo and stepper records; forcerColumns does
// without them.
template <class R>
void addControlColumns(Columns<R>& c) {
    c.vInts.insert(c.vInts.end(), {{"HomeSwitch", &R::HomeSwitch},
                                   {"HomeSwitchIndex", &R::HomeSwitchIndex},
                                   {"HomeSwitchLevel", &R::HomeSwitchLevel},
                                   {"IndexPulse", &R::IndexPulse},
                                   {"IndexPulseIndex", &R::IndexPulseIndex},
                                   {"HomingBuffer", &R::HomingBuffer},
                                   {"HomingProcId", &R::HomingProcId},
                                   {"HomingDir1", &R::HomingDir1},
                                   {"HomingDir2", &R::HomingDir2},
                                   {"FindLimitsProc", &R::FindLimitsProc}});
    c.vDoubles.insert(c.vDoubles.end(), {{"PositionTolerance", &R::PositionTolerance},
                                         {"HomingVel1", &R::HomingVel1},
                                         {"HomingVel2", &R::HomingVel2},
                                         {"HomingAccel", &R::HomingAccel},
                                         {"HomingDecel", &R::HomingDecel},
                                         {"HomePosition", &R::HomePosition},
                                         {"InitialPosition", &R::InitialPosition},
                                         {"NegCmdLimit", &R::NegCmdLimit},
                                         {"PosCmdLimit", &R::PosCmdLimit},
                                         {"MinimumVelocity", &R::MinimumVelocity},
                                         {"StopDeceleration", &R::StopDeceleration},
                                         {"StopDecelerationSD", &R::StopDecelerationSD},
                                         {"MaximumJerk", &R::MaximumJerk},
                                         {"MaximumAcceleration", &R::MaximumAcceleration},
                                         {"MaximumVelocity", &R::MaximumVelocity},
                                         {"EndVelocity", &R::EndVelocity}});
}

// A column left out of these lists is neither read by the two comparison readers nor looked at by
// sameRecords, so a new record field has to be added here to be timed and checked.
Columns<ServoAxisData> servoColumns() {
    Columns<ServoAxisData> c;
    addAxisColumns(c);
    addControlColumns(c);
    c.vInts.insert(c.vInts.end(),
                   {{"ErrThreshCount", &ServoAxisData::ErrThreshCount}, {"ECPR", &ServoAxisData::ECPR}});
    c.vDoubles.insert(c.vDoubles.end(),
                      {{"SafetyModeGain", &ServoAxisData::SafetyModeGain},
                       {"ErrorThreshold", &ServoAxisData::ErrorThreshold},
                       {"Ka", &ServoAxisData::Ka},
                       {"Kv", &ServoAxisData::Kv},
                       {"Kp", &ServoAxisData::Kp},
                       {"Ki", &ServoAxisData::Ki},
                       {"Kd", &ServoAxisData::Kd},
                       {"IntegratorLimit", &ServoAxisData::IntegratorLimit},
                       {"ForceOffset", &ServoAxisData::ForceOffset},
                       {"ForceScaleFactor", &ServoAxisData::ForceScaleFactor},
                       {"PidOutputErrorThreshold", &ServoAxisData::PidOutputErrorThreshold},
                       {"Kip", &ServoAxisData::Kip},
                       {"Kii", &ServoAxisData::Kii},
                       {"JerkFeedForward", &ServoAxisData::JerkFeedForward},
                       {"IntegratorSwitchVelocity", &ServoAxisData::IntegratorSwitchVelocity},
                       {"BaseMass", &ServoAxisData::BaseMass},
                       {"ForceConstant", &ServoAxisData::ForceConstant},
                       {"OutputLimitGain", &ServoAxisData::OutputLimitGain}});
    return c;
}

Columns<StepAxisData> stepperColumns() {
    Columns<StepAxisData> c;
    addAxisColumns(c);
    addControlColumns(c);
    c.vDoubles.insert(c.vDoubles.end(), {{"HoldCurrent", &StepAxisData::HoldCurrent},
                                         {"RunCurrent", &StepAxisData::RunCurrent},
                                         {"SettlingTime", &StepAxisData::SettlingTime}});
    return c;
}

// Only the general axis columns and four output columns: the homing and motion lists are not added
// for a forcer.
Columns<ForcerAxisData> forcerColumns() {
    Columns<ForcerAxisData> c;
    addAxisColumns(c);
    c.vDoubles.insert(c.vDoubles.end(),
                      {{"OutputScaleFactor", &ForcerAxisData::OutputScaleFactor},
                       {"OutputOffset", &ForcerAxisData::OutputOffset},
                       {"OutputLimit", &ForcerAxisData::OutputLimit},
                       {"WireClampForceCoefficient", &ForcerAxisData::WireClampForceCoefficient}});
    return c;
}

// Adds the columns that digital and analog records share; the direction flag has a different name
// in each record, so the callers add it.
template <class R>
void addIOColumns(Columns<R>& c) {
    c.vInts.insert(c.vInts.end(), {{"ID", &R::ID},
                                   {"CardType", &R::CardType},
                                   {"CardIndex", &R::CardIndex},
                                   {"IOIndexInCard", &R::IOIndexInCard},
                                   {"SlaveIndex", &R::SlaveIndex},
                                   {"Port", &R::Port}});
    c.vTexts.push_back({"Name", &R::Name});
    c.vBools.insert(c.vBools.end(), {{"ReverseBit", &R::ReverseBit}, {"External", &R::External}});
}

Columns<DIOData> digitalColumns() {
    Columns<DIOData> c;
    addIOColumns(c);
    c.vBools.push_back({"DIOrDO", &DIOData::DIOrDO});
    c.vInts.push_back({"IOLength", &DIOData::IOLength});
    return c;
}

Columns<AIOData> analogColumns() {
    Columns<AIOData> c;
    addIOColumns(c);
    c.vBools.push_back({"AIOrAO", &AIOData::AIOrAO});
    return c;
}

// The whole configuration as the caches hold it.
struct Configuration {
    // Filled by the plain and QtSql readers only. cacheContents leaves it empty, and
    // sameConfiguration does not compare it.
    std::vector<CardData> vCards;
    std::vector<ServoAxisData> vServo;
    std::vector<ForcerAxisData> vForcer;
    std::vector<StepAxisData> vStepper;
    std::vector<DIOData> vDigital;
    std::vector<AIOData> vAnalog;

    // Empties the vectors and keeps their capacity, as a reload of the caches does.
    void clear() {
        vCards.clear();
        vServo.clear();
        vForcer.clear();
        vStepper.clear();
        vDigital.clear();
        vAnalog.clear();
    }
};

// One set of column lists per record type, built by the default member initializers when the
// object is created.
struct AllColumns {
    Columns<ServoAxisData> servo = servoColumns();
    Columns<ForcerAxisData> forcer = forcerColumns();
    Columns<StepAxisData> stepper = stepperColumns();
    Columns<DIOData> digital = digitalColumns();
    Columns<AIOData> analog = analogColumns();
};

// The lists are built on the first call and shared from then on. That call comes from the trial
// load in main, so building them is not part of a measured time.
const AllColumns& columns() {
    static const AllColumns all;
    return all;
}

// AxisType is in none of the column lists; it follows from the table a row came from: 0 for servo,
// 1 for forcer, 2 for stepper. For IO records the test is false at compile time, so the assignment
// is dropped and the type needs no such member.
template <class R>
void setAxisType(R& record, int nType) {
    if constexpr (std::is_base_of_v<AxisData, R>) record.AxisType = nType;
}

// ---- Plain sqlite3 C loop: indices resolved once per query ---------------------------------------

int columnIndex(sqlite3_stmt* pStmt, const char* szName) {
    // Finds the column by an exact, case-sensitive match of its name and returns the first hit. A
    // name the result does not have throws, so a wrong column list stops the program in the trial
    // load before anything is timed.
    int nCount = sqlite3_column_count(pStmt);
    for (int i = 0; i < nCount; ++i) {
        if (std::strcmp(sqlite3_column_name(pStmt, i), szName) == 0) return i;
    }
    throw std::runtime_error(std::string("no column ") + szName);
}

// Appends one record per result row to out without clearing it, so the caller has to empty the
// vector first. Names are resolved to indices once before the loop; inside it only the indices are
// used, which keeps string comparisons out of the cost per row.
template <class R>
void plainRead(sqlite3* pDB, const char* szSql, const Columns<R>& c, std::vector<R>& out, int nAxisType = 0) {
    sqlite3_stmt* pStmt = nullptr;
    if (sqlite3_prepare_v2(pDB, szSql, -1, &pStmt, nullptr) != SQLITE_OK) throw std::runtime_error(szSql);
    std::vector<int> vInt, vDouble, vText, vBool, vLow32;
    for (const auto& col : c.vInts) vInt.push_back(columnIndex(pStmt, col.first));
    for (const auto& col : c.vDoubles) vDouble.push_back(columnIndex(pStmt, col.first));
    for (const auto& col : c.vTexts) vText.push_back(columnIndex(pStmt, col.first));
    for (const auto& col : c.vBools) vBool.push_back(columnIndex(pStmt, col.first));
    for (const auto& col : c.vLow32) vLow32.push_back(columnIndex(pStmt, col.first));
    while (sqlite3_step(pStmt) == SQLITE_ROW) {
        R record;
        for (std::size_t i = 0; i < vInt.size(); ++i)
            record.*c.vInts[i].second = sqlite3_column_int(pStmt, vInt[i]);
        for (std::size_t i = 0; i < vDouble.size(); ++i) {
            record.*c.vDoubles[i].second = sqlite3_column_double(pStmt, vDouble[i]);
        }
        for (std::size_t i = 0; i < vText.size(); ++i) {
            // SQLite returns a null pointer for a NULL column, and a std::string must not be
            // assigned from one, so NULL becomes an empty text. The QtSql reader arrives at the
            // same value.
            const unsigned char* szText = sqlite3_column_text(pStmt, vText[i]);
            record.*c.vTexts[i].second = szText ? reinterpret_cast<const char*>(szText) : "";
        }
        for (std::size_t i = 0; i < vBool.size(); ++i) {
            record.*c.vBools[i].second = sqlite3_column_int(pStmt, vBool[i]) != 0;
        }
        // Going through uint32_t keeps exactly the low 32 bits before they are taken as a signed
        // number: 4294967295 ends up as -1.
        for (std::size_t i = 0; i < vLow32.size(); ++i) {
            record.*c.vLow32[i].second =
                static_cast<int>(static_cast<std::uint32_t>(sqlite3_column_int64(pStmt, vLow32[i])));
        }
        // Has to come before the move below, which leaves record without defined contents.
        setAxisType(record, nAxisType);
        out.push_back(std::move(record));
    }
    sqlite3_finalize(pStmt);
}

// Card rows: NULL gives -1 and rows without a board are skipped.
void plainReadCards(sqlite3* pDB, std::vector<CardData>& out) {
    sqlite3_stmt* pStmt = nullptr;
    if (sqlite3_prepare_v2(pDB, "SELECT * FROM CardList WHERE 1 = 1", -1, &pStmt, nullptr) != SQLITE_OK) {
        throw std::runtime_error("CardList");
    }
    const int nBoard = columnIndex(pStmt, "BoardID");
    const int nIndex = columnIndex(pStmt, "CardIndex");
    const int nType = columnIndex(pStmt, "CardType");
    // sqlite3_column_int returns 0 for NULL, which could not be told from board 0, so the type is
    // asked first and NULL is mapped to -1.
    auto intOr = [pStmt](int nCol) {
        return sqlite3_column_type(pStmt, nCol) == SQLITE_NULL ? -1 : sqlite3_column_int(pStmt, nCol);
    };
    while (sqlite3_step(pStmt) == SQLITE_ROW) {
        // The values go in as board, type, index, which is not the order of the INSERT: its row
        // (1, 1, 0) arrives as 1, 0, 1.
        CardData card{intOr(nBoard), intOr(nType), intOr(nIndex)};
        if (card.BoardID != -1) out.push_back(card);
    }
    sqlite3_finalize(pStmt);
}

// Opens, reads and closes both files on every call, so a measured time includes opening the
// databases and preparing the statements. The vectors are cleared first because plainRead and
// plainReadCards append.
void plainLoad(Configuration& cfg) {
    const AllColumns& c = columns();
    cfg.clear();
    sqlite3* pDB = nullptr;
    sqlite3_open(kAxisDb, &pDB);
    plainReadCards(pDB, cfg.vCards);
    // The last argument is the AxisType for all rows of the table. The IO reads below omit it,
    // since their records take none.
    plainRead(pDB, "SELECT * FROM ServoAxes WHERE 1 = 1", c.servo, cfg.vServo, 0);
    plainRead(pDB, "SELECT * FROM ForcerAxes WHERE 1 = 1", c.forcer, cfg.vForcer, 1);
    plainRead(pDB, "SELECT * FROM StepperAxes WHERE 1 = 1", c.stepper, cfg.vStepper, 2);
    sqlite3_close(pDB);
    sqlite3_open(kIODb, &pDB);
    plainRead(pDB, "SELECT * FROM DigitIO WHERE 1 = 1", c.digital, cfg.vDigital);
    plainRead(pDB, "SELECT * FROM AnaIO WHERE 1 = 1", c.analog, cfg.vAnalog);
    sqlite3_close(pDB);
}

// ---- QtSql (QSQLITE) reader -------------------------------------------------------------------

template <class R>
void qtRead(QSqlDatabase& db, const char* szSql, const Columns<R>& c, std::vector<R>& out,
            int nAxisType = 0) {
    // Forward-only has to be set before exec; it spares Qt from keeping rows already passed for a
    // jump back.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QString::fromLatin1(szSql))) throw std::runtime_error(szSql);
    // The header supplies the column names, so the lookup happens once per query as in plainRead.
    // indexOf gives -1 for an unknown name instead of throwing, but main runs the plain reader
    // first, and that one throws for the same name.
    QSqlRecord header = query.record();
    std::vector<int> vInt, vDouble, vText, vBool, vLow32;
    for (const auto& col : c.vInts) vInt.push_back(header.indexOf(QLatin1String(col.first)));
    for (const auto& col : c.vDoubles) vDouble.push_back(header.indexOf(QLatin1String(col.first)));
    for (const auto& col : c.vTexts) vText.push_back(header.indexOf(QLatin1String(col.first)));
    for (const auto& col : c.vBools) vBool.push_back(header.indexOf(QLatin1String(col.first)));
    for (const auto& col : c.vLow32) vLow32.push_back(header.indexOf(QLatin1String(col.first)));
    while (query.next()) {
        R record;
        for (std::size_t i = 0; i < vInt.size(); ++i)
            record.*c.vInts[i].second = query.value(vInt[i]).toInt();
        for (std::size_t i = 0; i < vDouble.size(); ++i) {
            record.*c.vDoubles[i].second = query.value(vDouble[i]).toDouble();
        }
        for (std::size_t i = 0; i < vText.size(); ++i) {
            // Each text passes through a UTF-16 QString and back to UTF-8, a conversion the plain
            // loop does not have. A NULL ends as an empty string.
            record.*c.vTexts[i].second = query.value(vText[i]).toString().toStdString();
        }
        for (std::size_t i = 0; i < vBool.size(); ++i)
            record.*c.vBools[i].second = query.value(vBool[i]).toInt() != 0;
        for (std::size_t i = 0; i < vLow32.size(); ++i) {
            record.*c.vLow32[i].second =
                static_cast<int>(static_cast<std::uint32_t>(query.value(vLow32[i]).toLongLong()));
        }
        setAxisType(record, nAxisType);
        out.push_back(std::move(record));
    }
}

void qtReadCards(QSqlDatabase& db, std::vector<CardData>& out) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT * FROM CardList WHERE 1 = 1")))
        throw std::runtime_error("CardList");
    QSqlRecord header = query.record();
    const int nBoard = header.indexOf(QStringLiteral("BoardID"));
    const int nIndex = header.indexOf(QStringLiteral("CardIndex"));
    const int nType = header.indexOf(QStringLiteral("CardType"));
    // toInt would turn NULL into 0, so NULL is tested separately and becomes -1, as in
    // plainReadCards.
    auto intOr = [&query](int nCol) { return query.isNull(nCol) ? -1 : query.value(nCol).toInt(); };
    while (query.next()) {
        CardData card{intOr(nBoard), intOr(nType), intOr(nIndex)};
        if (card.BoardID != -1) out.push_back(card);
    }
}

// Does the same work as plainLoad, in the same table order, through a named Qt connection that is
// added and removed again on every call.
void qtLoad(Configuration& cfg) {
    const AllColumns& c = columns();
    cfg.clear();
    {
        // db lives in its own block so that no handle to the connection is left when
        // removeDatabase runs; Qt warns and breaks queries if one still exists. The queries are
        // local to the read functions and are gone by then.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(QString::fromLatin1(kAxisDb));
        if (!db.open()) throw std::runtime_error("QtSql cannot open the axis database");
        qtReadCards(db, cfg.vCards);
        qtRead(db, "SELECT * FROM ServoAxes WHERE 1 = 1", c.servo, cfg.vServo, 0);
        qtRead(db, "SELECT * FROM ForcerAxes WHERE 1 = 1", c.forcer, cfg.vForcer, 1);
        qtRead(db, "SELECT * FROM StepperAxes WHERE 1 = 1", c.stepper, cfg.vStepper, 2);
        db.close();
        // A new database name takes effect only when the connection is opened, hence the close
        // before and the open after.
        db.setDatabaseName(QString::fromLatin1(kIODb));
        if (!db.open()) throw std::runtime_error("QtSql cannot open the IO database");
        qtRead(db, "SELECT * FROM DigitIO WHERE 1 = 1", c.digital, cfg.vDigital);
        qtRead(db, "SELECT * FROM AnaIO WHERE 1 = 1", c.analog, cfg.vAnalog);
        db.close();
    }
    // Frees the name "bench", so the next iteration can add a connection under it without
    // replacing a live one.
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}

// ---- Through the caches ----------------------------------------------------------------------

bool cacheLoad() {
    // Stops at the first failure: if the axis configuration does not load, the IO configuration is
    // not attempted.
    return CAxisConfiguration::GetInstance().Load() && CIOConfiguration::GetInstance().Load();
}

// Takes the axis and IO records out of the caches into a Configuration of its own for the
// comparison in main. It is called once, outside the timed loops, so this copying is not charged
// to the caches.
Configuration cacheContents() {
    Configuration cfg;
    CAxisConfiguration& axes = CAxisConfiguration::GetInstance();
    cfg.vServo = axes.GetServoAxes();
    cfg.vForcer = axes.GetForcerAxes();
    cfg.vStepper = axes.GetStepperAxes();
    cfg.vDigital = CIOConfiguration::GetInstance().GetDIO();
    cfg.vAnalog = CIOConfiguration::GetInstance().GetAIO();
    return cfg;
}

// ---- Same result ------------------------------------------------------------------------------

template <class R>
bool sameRecords(const std::vector<R>& a, const std::vector<R>& b, const Columns<R>& c, bool bAxis) {
    // Equal sizes make b[n] valid for every n below. Records are compared by position, so the
    // readers also have to return rows in the same order.
    if (a.size() != b.size()) return false;
    for (std::size_t n = 0; n < a.size(); ++n) {
        for (const auto& col : c.vInts) {
            if (a[n].*col.second != b[n].*col.second) return false;
        }
        for (const auto& col : c.vDoubles) {
            // Exact equality is intended: the readers pass on the stored doubles without
            // arithmetic, so there is no rounding to allow for.
            if (a[n].*col.second != b[n].*col.second) return false;
        }
        for (const auto& col : c.vTexts) {
            if (a[n].*col.second != b[n].*col.second) return false;
        }
        for (const auto& col : c.vBools) {
            if (a[n].*col.second != b[n].*col.second) return false;
        }
        for (const auto& col : c.vLow32) {
            if (a[n].*col.second != b[n].*col.second) return false;
        }
        // The compile-time test keeps AxisType out of the code for IO records, which would not
        // compile with it; bAxis then decides at run time whether it counts.
        if constexpr (std::is_base_of_v<AxisData, R>) {
            if (bAxis && a[n].AxisType != b[n].AxisType) return false;
        }
    }
    return true;
}

// True when all five record lists match in size, order and every listed column; the first list
// that differs ends the check.
bool sameConfiguration(const Configuration& a, const Configuration& b) {
    const AllColumns& c = columns();
    return sameRecords(a.vServo, b.vServo, c.servo, true) &&
           sameRecords(a.vForcer, b.vForcer, c.forcer, true) &&
           sameRecords(a.vStepper, b.vStepper, c.stepper, true) &&
           sameRecords(a.vDigital, b.vDigital, c.digital, false) &&
           sameRecords(a.vAnalog, b.vAnalog, c.analog, false);
}

// ---- Benchmarks -------------------------------------------------------------------------------

void BM_OrvixCaches(benchmark::State& state) {
    for (auto _ : state) {
        if (!cacheLoad()) state.SkipWithError("cache load failed");
        // The loaded data stays inside the cache singletons, so there is no local pointer to hand
        // to DoNotOptimize; this makes the compiler treat all memory writes as observed.
        benchmark::ClobberMemory();
    }
}

void BM_PlainSqlite3(benchmark::State& state) {
    // Kept outside the loop so that later iterations reuse the capacity of the vectors. Made anew
    // each time, the plain loop would also pay for growing them and the ratio would shift.
    Configuration cfg;
    for (auto _ : state) {
        plainLoad(cfg);
        benchmark::DoNotOptimize(cfg.vServo.data());
    }
}

void BM_QtSql(benchmark::State& state) {
    // Outside the loop for the same reason as in BM_PlainSqlite3, so both comparison readers work
    // on equal terms.
    Configuration cfg;
    for (auto _ : state) {
        qtLoad(cfg);
        benchmark::DoNotOptimize(cfg.vServo.data());
    }
}

// Keeps the median real time of each benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints through the base class first, then picks the medians out of the aggregates. The key
    // is the function name alone, which is enough because these benchmarks take no arguments.
    void ReportRuns(const std::vector<Run>& vRuns) override {
        ConsoleReporter::ReportRuns(vRuns);
        for (const Run& run : vRuns) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_mpMedian[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }
    // Returns 0 for a benchmark that did not run, for instance because a filter on the command
    // line left it out; main relies on this before it divides.
    double median(const std::string& strName) const {
        auto it = m_mpMedian.find(strName);
        return it == m_mpMedian.end() ? 0.0 : it->second;
    }

private:
    // Benchmark name to median real time in the benchmark's unit. All three use milliseconds, so
    // the ratios have no unit.
    std::map<std::string, double> m_mpMedian;
};

}  // namespace

// Returns 1 when the temporary directory cannot be made or when anything in the try block throws,
// which includes readers that disagree; a poor ratio does not change the exit code.
int main(int argc, char** argv) {
    // Repetitions of the three readers run interleaved, so that a busy spell of the machine does
    // not fall on one of them alone.
    std::vector<char*> vArgs(argv, argv + argc);
    // vArgs holds only a pointer into this string, so it has to live as long as the arguments are
    // used.
    std::string strInterleave = "--benchmark_enable_random_interleaving=true";
    vArgs.insert(vArgs.begin() + 1, strInterleave.data());
    int nArgs = static_cast<int>(vArgs.size());
    // Takes out the arguments it recognizes and lowers nArgs, so the Qt application below sees
    // only what is left. Qt keeps references to both, so neither may go away before app does.
    benchmark::Initialize(&nArgs, vArgs.data());
    QCoreApplication app(nArgs, vArgs.data());  // QtSql loads its SQLite driver as a plugin
    // The readers trace each analog row; a host silences the configuration traces the same way.
    QLoggingCategory::setFilterRules(QStringLiteral("orvix.config.debug=false"));

    const fs::path previous = fs::current_path();
    // mkdtemp overwrites the six X characters in place, so from then on strTemp holds the name of
    // the directory actually created.
    std::string strTemp = (fs::temp_directory_path() / "orvix-bench-XXXXXX").string();
    if (mkdtemp(strTemp.data()) == nullptr) return 1;
    // From here the database paths lead into the temporary directory. It has to happen before
    // createConfiguration, which would otherwise write its files below the caller's directory.
    fs::current_path(strTemp);
    int nExit = 0;
    try {
        // The working directory has already changed, so a relative source directory would be
        // looked up inside the temporary one.
        createConfiguration(std::string(ORVIX_SOURCE_DIR) + "/tests/fixtures");

        // All three readers must agree before their times mean anything.
        Configuration plain;
        Configuration qt;
        plainLoad(plain);
        qtLoad(qt);
        if (!cacheLoad()) throw std::runtime_error("the caches did not load");
        Configuration cached = cacheContents();
        // The sizes are checked against the constants because three empty results would agree with
        // each other. With both other readers compared to the plain one, all three are known to
        // match.
        if (cached.vServo.size() != static_cast<std::size_t>(kServoRows) ||
            cached.vDigital.size() != static_cast<std::size_t>(kDigitalRows) ||
            !sameConfiguration(cached, plain) || !sameConfiguration(qt, plain)) {
            throw std::runtime_error("the readers disagree");
        }

        // Registered here rather than by a static macro, so that nothing can be timed unless the
        // check above has passed.
        for (auto* pBench : {benchmark::RegisterBenchmark("BM_OrvixCaches", BM_OrvixCaches),
                             benchmark::RegisterBenchmark("BM_PlainSqlite3", BM_PlainSqlite3),
                             benchmark::RegisterBenchmark("BM_QtSql", BM_QtSql)}) {
            // With 15 repetitions the median is the eighth time in sorted order, so a few slow
            // runs do not move it.
            pBench->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);
        }
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);

        double dPlain = reporter.median("BM_PlainSqlite3");
        // Guards the divisions below: without a plain time there is nothing to compare with, and
        // no ratios are printed.
        if (dPlain > 0.0) {
            std::printf("\nLoading %d servo, %d stepper, %d forcer and %d IO rows (median real time):\n",
                        kServoRows, kStepperRows, kForcerRows, kDigitalRows + kAnalogRows);
            // A cache median of 5.5 ms against 5.0 ms for the plain loop prints 1.10. The limit in
            // the text is only printed, not enforced.
            std::printf("  Orvix caches / plain sqlite3 loop: %.2f (aim: at most 1.10)\n",
                        reporter.median("BM_OrvixCaches") / dPlain);
            std::printf("  QtSql reader / plain sqlite3 loop: %.2f\n", reporter.median("BM_QtSql") / dPlain);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "config_bench: %s\n", e.what());
        nExit = 1;
    }
    // Reached after success and after a caught exception alike. The process leaves the temporary
    // directory before deleting it.
    fs::current_path(previous);
    std::error_code ec;
    // The overload with an error code does not throw, so a directory that cannot be removed leaves
    // the result of the run as it is.
    fs::remove_all(strTemp, ec);
    benchmark::Shutdown();
    return nExit;
}
