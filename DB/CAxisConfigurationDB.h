#pragma once

#include "DB/AxisData.h"
#include "DB/ConfigData.h"

#include <map>
#include <string>
#include <vector>

#include "DB/CConfigurationDB.h"

class CSQLiteDB;

// Process-wide access object of the axis configuration database (ServoAxes, StepperAxes,
// ForcerAxes, CardList, ModuleTypes). It never creates or alters a table: the file must hold
// them. Readers take every column by its exact name and report a failure of the database layer
// as false; every write binds its values as parameters of one prepared statement.
class CAxisConfigurationDB : public CConfigurationDB {
public:
    static CAxisConfigurationDB& GetInstance();

    CAxisConfigurationDB();
    ~CAxisConfigurationDB();

    // SQLite creates a missing file; a path that cannot be opened gives false.

    // Whole-table readers: append one record per row (never clearing `out`); false when the
    // database layer failed on the way, with the rows before the failing one kept.
    bool GetAllServoAxes(std::vector<ServoAxisData>& out);
    bool GetAllForcerAxes(std::vector<ForcerAxisData>& out);
    bool GetAllStepperAxes(std::vector<StepAxisData>& out);
    bool GetCardList(std::vector<CardData>& out);
    bool GetModuleTypes(std::map<int, std::string>& out);

    // Writes the record into the ServoAxes rows keyed by its own ID and HeadType. True when a
    // row changed; every failure (closed database, failed statement, non-finite value, no
    // matching row) gives false and leaves the file unchanged.
    bool UpdateServoAxis(const ServoAxisData* pRecord);
    // The same, into the rows keyed by (keyId, keyHeadType): saves a record whose ID was edited
    // after it was loaded into the row it was loaded from.
    bool UpdateServoAxis(const ServoAxisData* pRecord, int keyId, int keyHeadType);

    // Reads the first row with that ID (every row when id is negative) into `record`; true also
    // when no row matches, leaving `record` untouched.
    bool GetServoAxis(int id, ServoAxisData& record);
    bool GetForcerAxis(int id, ForcerAxisData& record);
    bool GetStepperAxis(int id, StepAxisData& record);

    // Append the rows of one module type.
    bool GetServoAxesByModuleType(int moduleType, std::vector<ServoAxisData>& out);
    bool GetForcerAxesByModuleType(int moduleType, std::vector<ForcerAxisData>& out);
    bool GetStepperAxesByModuleType(int moduleType, std::vector<StepAxisData>& out);

    // Inserts and full-row updates: true when a row was inserted or changed; false for a
    // non-finite value; a failure of the database layer passes to the caller as CSQLiteException.
    bool InsertServoAxis(const ServoAxisData* pRecord);
    bool InsertForcerAxis(const ForcerAxisData* pRecord);
    bool InsertStepperAxis(const StepAxisData* pRecord);
    bool UpdateForcerAxis(const ForcerAxisData* pRecord);
    bool UpdateStepperAxis(const StepAxisData* pRecord);

    // Set HeadType and ModuleType of the rows with each record's ID, record by record; true after
    // the last one (also for an empty vector), false at the first failing statement.
    bool UpdateServoHeadModuleTypes(std::vector<ServoAxisData>& records);
    bool UpdateForcerHeadModuleTypes(std::vector<ForcerAxisData>& records);
    bool UpdateStepperHeadModuleTypes(std::vector<StepAxisData>& records);

private:
    template <class TRecord>
    bool updateHeadModuleTypes(const char* szTable, const std::vector<TRecord>& records);
};
