#pragma once

#include "DB/ConfigData.h"

#include <string>
#include <vector>

class CSQLiteDB;

// Process-wide access object of the coordinate-system database (table Coord). It only reads:
// the write operations are placeholders that report false.
class CCrdConfigurationDB {
public:
    static CCrdConfigurationDB& GetInstance();

    CCrdConfigurationDB();
    ~CCrdConfigurationDB();
    CCrdConfigurationDB(const CCrdConfigurationDB&) = delete;
    CCrdConfigurationDB& operator=(const CCrdConfigurationDB&) = delete;

    bool Open(std::string strPath);
    void Close();

    // Appends one record per row; false when the database layer failed, with the rows before the
    // failing one kept.
    bool GetAllCoord(std::vector<CoordData>& out);

    // Placeholders: nothing is written, the result is false.
    bool UpdateAllCoord(std::vector<CoordData>& records);
    bool GetCoord(int coordNo, CoordData& record);
    bool InsertCoord(CoordData& record);
    bool UpdateCoord(CoordData& record);

private:
    CSQLiteDB* m_pDB;
    std::string m_strPath;  // path of the last successful Open
    bool m_bOpen;
};
