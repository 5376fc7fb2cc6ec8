#pragma once

#include <string>

namespace orvtest {

// Creates (or extends) the SQLite file at `path` by running `sql`, a script of one or more
// statements. Fails the current test with SQLite's message when the script does not run.
void createDatabase(const std::string& path, const std::string& sql);

// Runs `sql` on the file and returns the first column of the first row as text ("" for none or
// NULL): a way for tests to look at a file without the code under test.
std::string queryText(const std::string& path, const std::string& sql);

// Reads a whole text file (a fixture script); fails the current test when it cannot be read.
std::string readFile(const std::string& path);

// The script that builds one database of the sample machine, "AxisConfiguration",
// "IOConfiguration" or "CrdConfiguration": the tables of the schema the package installs
// (DB/schema/), then the sample's rows (examples/config/).
std::string sampleSql(const std::string& strName);

}  // namespace orvtest
