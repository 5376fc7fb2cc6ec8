#include <gtest/gtest.h>

#include <QApplication>

#include "tests/ui/UiTestSupport.h"

int main(int argc, char** argv) {
    // CTest sets offscreen; so does a run by hand, and the test discovery, which has no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    orvtest::installTestMessageHandler();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
