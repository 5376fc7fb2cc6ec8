// The configuration load on fuzzed files: the three caches load what the description wrote
// (ConfigDescription.h) and must answer true or false, never crash, leak or hang. Where the file
// decides the answer, it must be the right one: a table the load reads that is missing fails it;
// tables that hold every column of the fixture, or no rows, load, with one record per row, and
// each row's key, name and a double reach its record. The module list and the write-back of head
// and module types run on the same files.
//
// The caches are process-wide: each input reloads them through Load itself, which closes the
// file, opens it again and replaces what the last input left (an open that fails keeps it).
#include "DB/CAxisConfiguration.h"
#include "DB/CAxisConfigurationDB.h"
#include "DB/CCrdConfiguration.h"
#include "DB/CIOConfiguration.h"
#include "tests/fuzz/ConfigDescription.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/support/TempWorkDir.h"

#include <QtGlobal>

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using orvfuzz::FileKind;
using orvfuzz::FileState;

// The answer the files force on a load that reads `tables` in turn; none when it is up to them
// (a column missing from a table with rows: the readers name only some of the fixture's).
std::optional<bool> forcedResult(const FileState& file, std::initializer_list<const char*> tables) {
    if (file.kind == FileKind::Unreachable || file.kind == FileKind::Absent) return false;
    if (file.kind == FileKind::Damaged) return std::nullopt;
    bool bAllReadable = true;
    for (const char* szTable : tables) {
        const orvfuzz::TableState& table = file.tables.at(szTable);
        if (!table.bExists) return false;
        if (!table.bComplete && table.nRows > 0) bAllReadable = false;
    }
    if (bAllReadable) return true;
    return std::nullopt;
}

void checkResult(bool bLoaded, const FileState& file, std::initializer_list<const char*> tables) {
    std::optional<bool> forced = forcedResult(file, tables);
    FUZZ_CHECK(!forced || *forced == bLoaded);
}

// A load that succeeded on a file written whole: its rows are known (a damaged file may still
// load, with what survived of it).
bool knownRows(bool bLoaded, const FileState& file) {
    return bLoaded && file.kind == FileKind::Tables;
}

// One record per row; where the table is complete, each row's key, name and double in its record
// (`fields` gives them of a record), whatever the order and the company of its columns.
template <class TRecord, class TFields>
void checkRecords(const std::vector<TRecord>& vRecords, const FileState& file, const char* szTable,
                  TFields fields) {
    const orvfuzz::TableState& table = file.tables.at(szTable);
    FUZZ_CHECK(static_cast<int>(vRecords.size()) == table.nRows);
    if (table.vProbes.empty()) return;
    for (std::size_t i = 0; i < vRecords.size(); ++i) {
        orvfuzz::RowProbe got = fields(vRecords[i]);
        const orvfuzz::RowProbe& want = table.vProbes[i];
        FUZZ_CHECK(got.nKey == want.nKey && got.strName == want.strName && got.dValue == want.dValue);
    }
}

template <int nAxisType>
orvfuzz::RowProbe axisFields(const AxisData& record) {
    FUZZ_CHECK(record.AxisType == nAxisType);
    return {record.ID, record.Name, record.PosScaleFactor};
}

orvfuzz::RowProbe ioFields(const IOData& record) {
    return {record.ID, record.Name, 0.0};
}

void loadAxes(const FileState& file) {
    CAxisConfiguration& cache = CAxisConfiguration::GetInstance();
    bool bLoaded = cache.Load();
    checkResult(bLoaded, file, {"CardList", "ServoAxes", "ForcerAxes", "StepperAxes"});
    if (knownRows(bLoaded, file)) {
        checkRecords(cache.GetServoAxes(), file, "ServoAxes", axisFields<0>);
        checkRecords(cache.GetForcerAxes(), file, "ForcerAxes", axisFields<1>);
        checkRecords(cache.GetStepperAxes(), file, "StepperAxes", axisFields<2>);
    }
    // What start-up derives from the records, whatever their card numbers.
    for (int nType = -1; nType <= 4; ++nType) FUZZ_CHECK(cache.GetCardNum(nType) >= 0);
    cache.GetACSFeatures();

    // The parameter window reads the module names on the connection the load left open.
    std::map<int, std::string> mpModules;
    bool bModules = CAxisConfigurationDB::GetInstance().GetModuleTypes(mpModules);
    checkResult(bModules, file, {"ModuleTypes"});

    // Head and module types written back into the tables just read.
    bool bSaved = cache.Save();
    if (knownRows(bLoaded, file) && forcedResult(file, {"ServoAxes", "ForcerAxes", "StepperAxes"}) == true) {
        bool bComplete = file.tables.at("ServoAxes").bComplete && file.tables.at("ForcerAxes").bComplete &&
                         file.tables.at("StepperAxes").bComplete;
        FUZZ_CHECK(!bComplete || bSaved);
    }
    cache.Close();
}

void loadIO(const FileState& file) {
    CIOConfiguration& cache = CIOConfiguration::GetInstance();
    bool bLoaded = cache.Load();
    checkResult(bLoaded, file, {"DigitIO", "AnaIO"});
    if (knownRows(bLoaded, file)) {
        checkRecords(cache.GetDIO(), file, "DigitIO", ioFields);
        checkRecords(cache.GetAIO(), file, "AnaIO", ioFields);
    }
    cache.Close();
}

void loadCoords(const FileState& file) {
    CCrdConfiguration& cache = CCrdConfiguration::GetInstance();
    bool bLoaded = cache.Load();
    checkResult(bLoaded, file, {"Coord"});
    if (knownRows(bLoaded, file)) {
        checkRecords(cache.GetCoord(), file, "Coord", [](const CoordData& record) {
            return orvfuzz::RowProbe{record.CoordNo, record.CoordName, record.MaxCoordVel};
        });
    }
    cache.Close();
}

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The store traces every card and port it reads; the traces still run, unseen.
    qInstallMessageHandler(dropMessage);
    orvfuzz::fixtures();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    orvfuzz::ByteReader in(pData, nSize);
    // A fresh working folder per input; the first byte's lowest bit leaves "D:/Config/db" out.
    orvtest::TempWorkDir workDir(!(in.byte() & 1));
    std::vector<FileState> vFiles;
    for (const orvfuzz::Database& database : orvfuzz::fixtures())
        vFiles.push_back(orvfuzz::writeDatabase(database, in));
    loadAxes(vFiles[0]);
    loadIO(vFiles[1]);
    loadCoords(vFiles[2]);
    return 0;
}
