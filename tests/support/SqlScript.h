#pragma once

// Fixture SQL for programs outside GoogleTest (benchmarks, fuzz targets): a failure throws, since
// there is no test to fail. Header-only, so such a program links nothing of the test support.

#include <sqlite3.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace orvtest {

// A whole text file (a fixture script).
inline std::string readScript(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + strPath);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Runs SQL that must work: the fixture, or a program's own statements.
inline void execScript(sqlite3* pDB, const std::string& strSql) {
    char* szError = nullptr;
    if (sqlite3_exec(pDB, strSql.c_str(), nullptr, nullptr, &szError) != SQLITE_OK) {
        std::string strMessage = szError != nullptr ? szError : "?";
        sqlite3_free(szError);
        throw std::runtime_error("SQL failed: " + strMessage);
    }
}

}  // namespace orvtest
