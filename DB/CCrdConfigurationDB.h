#pragma once

#include "DB/ConfigData.h"

#include <string>
#include <vector>

#include "DB/CConfigurationDB.h"

class CSQLiteDB;

// Process-wide access object of the coordinate-system database (table Coord). It only reads:
// the write operations are placeholders that report false.
class CCrdConfigurationDB : public CConfigurationDB {
public:
    static CCrdConfigurationDB& GetInstance();

    CCrdConfigurationDB();
    ~CCrdConfigurationDB();

    // Appends one record per row; false when the database layer failed, with the rows before the
    // failing one kept.
    bool GetAllCoord(std::vector<CoordData>& out);

    // Placeholders: nothing is written, the result is false.
    bool UpdateAllCoord(std::vector<CoordData>& records);
    bool GetCoord(int coordNo, CoordData& record);
    bool InsertCoord(CoordData& record);
    bool UpdateCoord(CoordData& record);
};
