#pragma once

#include <QLoggingCategory>

#include <string>

#include "DB/ConfigConstants.h"

// Traces of the configuration store. Debug traces follow the rows as they are read; a host
// silences them with the rule "orvix.config.debug=false". Warnings say what in a configuration
// file the start-up cannot use, in one form: "<file>: <table or record>: <what is wrong>"; they
// stay when the debug traces are silenced.
Q_DECLARE_LOGGING_CATEGORY(lcOrvixConfig)

namespace orvcfg {

// The file name of a path: what follows its last '/' (or '\\').
constexpr const char* FileNameOf(const char* szPath) {
    const char* szName = szPath;
    for (const char* p = szPath; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') szName = p + 1;
    }
    return szName;
}
// The same, pointing into strPath.
inline const char* FileNameOf(const std::string& strPath) {
    return FileNameOf(strPath.c_str());
}

// The configuration files as the warnings name them.
inline constexpr const char* kAxisFileName = FileNameOf(orv::config::kAxisDatabasePath);
inline constexpr const char* kIOFileName = FileNameOf(orv::config::kIODatabasePath);
inline constexpr const char* kCrdFileName = FileNameOf(orv::config::kCrdDatabasePath);

// A table being read, for the warnings that name it. bReported: a warning has said already why
// the table cannot be read.
struct TableTrace {
    const char* szFile;
    const char* szTable;
    bool bReported = false;
};

// The warnings of the readers. Texts from the file are arguments of the trace, never its format.
void WarnFileCreatedEmpty(const std::string& strPath);
void WarnFileNotOpened(const std::string& strPath, const char* szReason);
void WarnTableMissing(const TableTrace& table);
void WarnTableUnreadable(const TableTrace& table, const char* szReason);
// szLike: a column of the table whose name differs from szColumn in case only, or null.
void WarnColumnMissing(const TableTrace& table, const char* szColumn, const char* szLike);
// strRow names the record: its quoted Name, or its key for a table whose rows have no name;
// bWhole: the column is read as a whole number.
void WarnNotANumber(const TableTrace& table, const std::string& strRow, const char* szColumn, bool bWhole,
                    const std::string& strStored, const std::string& strReadAs);

}  // namespace orvcfg
