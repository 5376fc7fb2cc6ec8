#pragma once

#include <memory>
#include <string>

class CSQLiteDB;

// The connection that each configuration database's access object keeps: opened by the cache
// that loads the file and left open afterwards, so later reads and the servo save use it.
class CConfigurationDB {
public:
    CConfigurationDB(const CConfigurationDB&) = delete;
    CConfigurationDB& operator=(const CConfigurationDB&) = delete;

    // Opens the file (SQLite creates a missing one); false when SQLite refuses it.
    bool Open(const std::string& strPath);
    // Closes the connection and clears the open flag, so a second Close does nothing.
    void Close();

protected:
    CConfigurationDB();
    ~CConfigurationDB();

    // The name of the file last opened, as the warnings name it; "database" before any.
    const char* FileName() const;

    std::unique_ptr<CSQLiteDB> m_pDB;
    std::string m_strPath;  // path of the last successful Open
    bool m_bOpen;
};
