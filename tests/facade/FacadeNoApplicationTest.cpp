#include <gtest/gtest.h>

#include <QCoreApplication>

#include "tests/facade/FacadeFixture.h"

// A host without a QApplication (this suite has none) asks for the windows: each request is
// refused with a log line and no widget is made.
namespace facadetest {
namespace {

TEST_F(FacadeTest, ShowWithoutAnApplicationCreatesNoWindow) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    WriteDatabases(Config{});
    OrvMotion motion;
    motion.Init();
    EXPECT_FALSE(motion.ShowParaPage());
    EXPECT_FALSE(motion.ShowAdjustPage());
    EXPECT_FALSE(motion.ShowIOMap());
    EXPECT_FALSE(motion.ShowCoordPage());
    EXPECT_FALSE(motion.ShowExtIOMapPage());
    EXPECT_FALSE(motion.ShowAxisTestPage("X"));
    EXPECT_EQ(motion.getAxesParaPage(), nullptr);
    EXPECT_EQ(motion.getMapPage(), nullptr);
    EXPECT_EQ(motion.getIOPage(), nullptr);
    EXPECT_EQ(LogLinesWith("No QApplication, No Window Shown").size(), 6u);
}

}  // namespace
}  // namespace facadetest
