#pragma once

#include "tests/support/MessageCapture.h"
#include "tests/support/SqlFixture.h"
#include "tests/support/TempWorkDir.h"

#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

// Fixture databases of the configuration store, built from the hand-written SQL in
// tests/fixtures/ inside the test's temporary working directory.
namespace cfgtest {

constexpr const char* kAxisDb = "D:/Config/db/AxisConfiguration.db";
constexpr const char* kIODb = "D:/Config/db/IOConfiguration.db";
constexpr const char* kCrdDb = "D:/Config/db/CrdConfiguration.db";

inline std::string fixture(const std::string& strName) {
    return orvtest::readFile(std::string(ORVIX_SOURCE_DIR) + "/tests/fixtures/" + strName);
}

inline std::string sample(const std::string& strName) {
    return orvtest::sampleSql(strName);
}

// The full fixture of each database, then `strExtraSql` (a variant or test rows).
inline void makeAxisDb(const std::string& strExtraSql = "", const std::string& strPath = kAxisDb) {
    orvtest::createDatabase(strPath, fixture("AxisConfiguration.schema.sql") +
                                         fixture("AxisConfiguration.rows.sql") + strExtraSql);
}
inline void makeIODb(const std::string& strExtraSql = "", const std::string& strPath = kIODb) {
    orvtest::createDatabase(
        strPath, fixture("IOConfiguration.schema.sql") + fixture("IOConfiguration.rows.sql") + strExtraSql);
}
inline void makeCrdDb(const std::string& strExtraSql = "", const std::string& strPath = kCrdDb) {
    orvtest::createDatabase(
        strPath, fixture("CrdConfiguration.schema.sql") + fixture("CrdConfiguration.rows.sql") + strExtraSql);
}

// Only the tables, then `strRowsSql`.
inline void makeEmptyAxisDb(const std::string& strRowsSql = "") {
    orvtest::createDatabase(kAxisDb, fixture("AxisConfiguration.schema.sql") + strRowsSql);
}

// Collects the Qt messages of the configuration store while it lives.
class TraceCapture : public orvtest::MessageCapture {
public:
    std::vector<std::string> lines() const { return texts("orvix.config"); }
};

}  // namespace cfgtest
