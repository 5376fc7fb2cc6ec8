#pragma once

#include "DB/ConfigData.h"

#include <string>
#include <vector>

class CIOConfigurationDB;

// Process-wide cache of the IO configuration database "D:/Config/db/IOConfiguration.db".
class CIOConfiguration {
public:
    static CIOConfiguration& GetInstance();

    CIOConfiguration();
    ~CIOConfiguration();
    CIOConfiguration(const CIOConfiguration&) = delete;
    CIOConfiguration& operator=(const CIOConfiguration&) = delete;

    // Closes and reopens the file and reads it again; see CAxisConfiguration::Load.
    bool Load();
    bool Save();
    void Close();

    std::vector<DIOData> GetDIO() const { return m_vDIO; }
    std::vector<AIOData> GetAIO() const { return m_vAIO; }

private:
    bool m_bLoaded;  // the destructor closes the database
    CIOConfigurationDB* m_pDB;
    std::string m_strPath;
    std::vector<DIOData> m_vDIO;
    std::vector<AIOData> m_vAIO;
};
