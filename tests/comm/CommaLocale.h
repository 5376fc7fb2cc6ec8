#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

namespace orvtest {

// Switches the process to a comma-decimal locale (German) that it builds itself with localedef
// into `folder`, so the test does not depend on the locales the machine happens to have
// generated. Returns false when localedef or setlocale fails. The C locale comes back with
// restoreCLocale (each test runs in its own process, so a forgotten restore stays local).
inline bool useCommaDecimalLocale(const std::string& folder) {
    const std::string command = "localedef -c -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    // localedef exits with 1 on warnings (-c) while the locale is still written; setlocale decides.
    (void)std::system(command.c_str());
    if (::setenv("LOCPATH", folder.c_str(), 1) != 0) return false;
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) return false;
    return std::localeconv()->decimal_point == std::string(",");
}

inline void restoreCLocale() {
    std::setlocale(LC_ALL, "C");
}

}  // namespace orvtest
