#pragma once

#include "DB/ConfigData.h"

#include <string>
#include <vector>

#include "DB/CConfigurationDB.h"

class CSQLiteDB;

// Process-wide access object of the IO configuration database (tables DigitIO and AnaIO). It
// only reads: the write operations are placeholders that report false.
class CIOConfigurationDB : public CConfigurationDB {
public:
    static CIOConfigurationDB& GetInstance();

    CIOConfigurationDB();
    ~CIOConfigurationDB();

    // Append one record per row; false when the database layer failed, with the rows before the
    // failing one kept.
    bool GetAllDIO(std::vector<DIOData>& out);
    bool GetAllAIO(std::vector<AIOData>& out);

    // Placeholders: nothing is written, the result is false.
    bool UpdateAllDIO(std::vector<DIOData>& records);
    bool UpdateAllAIO(std::vector<AIOData>& records);
    bool GetDIO(int id, DIOData& record);
    bool InsertDIO(DIOData& record);
    bool UpdateDIO(DIOData& record);
    bool GetAIO(int id, AIOData& record);
    bool InsertAIO(AIOData& record);
    bool UpdateAIO(AIOData& record);
};
