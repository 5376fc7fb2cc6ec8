#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace orvtest {

// Runs a test in a fresh temporary working directory that holds "D:/Config/db/", the folder of
// the compiled-in configuration paths (on Linux a relative path: the colon is a legal name
// character). The previous working directory is restored and the folder removed afterwards.
class TempWorkDir {
public:
    explicit TempWorkDir(bool createDbFolder = true);
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    const std::filesystem::path& path() const { return m_dir; }
    // Absolute path of a file below the temporary folder.
    std::string file(const std::string& relative) const;
    // The configuration folder "D:/Config/db" (relative to the working directory).
    static std::string dbFolder() { return "D:/Config/db"; }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_dir;
};

// A GoogleTest fixture around TempWorkDir.
class TempWorkDirTest : public ::testing::Test {
protected:
    TempWorkDir m_workDir;
};

}  // namespace orvtest
