#include <gtest/gtest.h>

#include <QApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/ui/UiTestSupport.h"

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
