#include <gtest/gtest.h>

#include <QApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/ui/UiTestSupport.h"

// Qt's offscreen platform keeps its screen objects until the process ends; LeakSanitizer would
// fail every suite run over them. Only that plugin's allocations are let through.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libqoffscreen.so\n";
}

int main(int argc, char** argv) {
    // CTest sets offscreen; so does a run by hand, and the test discovery, which has no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime folder; without one every test process warns about it.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const std::string strDir = "/tmp/orvix-ui-runtime-" + std::to_string(getuid());
        mkdir(strDir.c_str(), 0700);
        qputenv("XDG_RUNTIME_DIR", strDir.c_str());
    }
    orvtest::installTestMessageHandler();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
