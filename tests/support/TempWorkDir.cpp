/*
 * Makes a uniquely named folder the working directory of the whole process until destruction, so
 * tests that run as threads of one process would share it.
 */
#include "tests/support/TempWorkDir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace orvtest {

TempWorkDir::TempWorkDir(bool createDbFolder) {
    m_previous = fs::current_path();
    std::string templ = (fs::temp_directory_path() / "orvix-test-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    m_dir = templ;
    fs::current_path(m_dir);
    if (createDbFolder) {
        fs::create_directories(dbFolder());
    }
}

TempWorkDir::~TempWorkDir() {
    std::error_code ec;
    // Leaves the folder before deleting it; the error_code overloads keep the destructor from
    // throwing.
    fs::current_path(m_previous, ec);
    fs::remove_all(m_dir, ec);
}

std::string TempWorkDir::file(const std::string& relative) const { return (m_dir / relative).string(); }

}  // namespace orvtest
