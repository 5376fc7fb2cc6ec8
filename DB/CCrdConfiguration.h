#pragma once

#include "DB/ConfigData.h"

#include <string>
#include <vector>

class CCrdConfigurationDB;

// Process-wide cache of the coordinate-system database "D:/Config/db/CrdConfiguration.db".
class CCrdConfiguration {
public:
    static CCrdConfiguration& GetInstance();

    CCrdConfiguration();
    ~CCrdConfiguration();
    CCrdConfiguration(const CCrdConfiguration&) = delete;
    CCrdConfiguration& operator=(const CCrdConfiguration&) = delete;

    // Closes and reopens the file and reads it again; see CAxisConfiguration::Load.
    bool Load();
    bool Save();
    void Close();

    std::vector<CoordData> GetCoord() const { return m_vCoord; }

private:
    bool m_bLoaded;  // the destructor closes the database
    CCrdConfigurationDB* m_pDB;
    std::string m_strPath;
    std::vector<CoordData> m_vCoord;
};
