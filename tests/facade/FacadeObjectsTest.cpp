#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MotionFunction/ResultCodes.h"
#include "tests/facade/FacadeFixture.h"

namespace facadetest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

template <class T>
std::vector<std::string> PointNames(const std::vector<T*>& vPoints) {
    std::vector<std::string> vNames;
    for (T* pPoint : vPoints) vNames.push_back(pPoint->GetIOData().Name);
    return vNames;
}

class FacadeObjectsTest : public FacadeTest {
protected:
    void SetUp() override {
        FacadeTest::SetUp();
        InstallGtsCard(0);
        InstallGtsCard(1);
    }
};

// DIOrDO picks input or output, IOLength above 1 the multi-bit class; AIOrAO input or output.
TEST_F(FacadeObjectsTest, EachIORecordGetsTheClassItsFlagsAndLengthName) {
    Config config;
    config.vServo = {{1, "GX", kGTS, 0, 0}, {2, "GZ", kGTS, 1, 0}};
    config.vDio = {{1, "In", kGTS, 0, 3, true, 1},        {2, "InGroup", kGTS, 0, 8, true, 4},
                   {3, "Out", kGTS, 0, 5, false, 1},      {4, "OutGroup", kGTS, 0, 8, false, 3},
                   {5, "NoLength", kGTS, 0, 6, false, 0}, {6, "In2", kGTS, 1, 0, true, 1}};
    config.vAio = {{11, "Pressure", kGTS, 0, 1, true}, {12, "Setpoint", kGTS, 0, 2, false}};
    WriteDatabases(config);

    OrvMotion motion;
    ASSERT_TRUE(motion.Init());

    EXPECT_THAT(PointNames(motion.getDi()), ElementsAre("In", "In2"));
    EXPECT_THAT(PointNames(motion.getDiS()), ElementsAre("InGroup"));
    EXPECT_THAT(PointNames(motion.getDo()), ElementsAre("Out", "NoLength"));
    EXPECT_THAT(PointNames(motion.getDoS()), ElementsAre("OutGroup"));
    EXPECT_THAT(PointNames(motion.getAi()), ElementsAre("Pressure"));
    EXPECT_THAT(PointNames(motion.getAo()), ElementsAre("Setpoint"));

    // Each object carries its own record and reaches its own bits of the card.
    CDigitOutput* pOut = motion.getSingleDo("Out");
    ASSERT_NE(pOut, nullptr);
    EXPECT_EQ(pOut->SetDOBit(true), 0);
    EXPECT_EQ(gtssim::outputs(0) & (1u << 5), 1u << 5);
    CDigitOutputS* pGroup = motion.getSingleDoS("OutGroup");
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(pGroup->SetDOBits(5), 0);
    EXPECT_EQ((gtssim::outputs(0) >> 8) & 7u, 5u);
    gtssim::setInputBit(1, 0, true);
    bool bLevel = false;
    ASSERT_NE(motion.getSingleDi("In2"), nullptr);
    EXPECT_EQ(motion.getSingleDi("In2")->GetDIBit(bLevel), 0);
    EXPECT_TRUE(bLevel);
    EXPECT_EQ(motion.getSingleDiS("InGroup")->GetIOData().IOLength, 4);
    EXPECT_NE(motion.getSingleAI("Pressure"), nullptr);
    EXPECT_NE(motion.getSingleAo("Setpoint"), nullptr);
    // A name is found only in the list of its own kind.
    EXPECT_EQ(motion.getSingleDi("Out"), nullptr);
    EXPECT_EQ(motion.getSingleDoS("Out"), nullptr);
}

// The slots take the named axes of the coordinate system's own card (the last of a name wins);
// an empty name binds nothing, even when an axis has an empty name.
TEST_F(FacadeObjectsTest, ACoordinateSystemBindsOnlyNamedAxesOfItsOwnCard) {
    Config config;
    config.vServo = {{1, "GX", kGTS, 0, 0},
                     {2, "GY", kGTS, 1, 1},
                     {3, "GY", kGTS, 0, 1},
                     {4, "", kGTS, 0, 2},
                     {5, "GX", kGTS, 0, 4}};
    config.vCoord = {{1, "XY", kGTS, 0, {"GX", "GY", "", ""}}};
    WriteDatabases(config);

    OrvMotion motion;
    ASSERT_TRUE(motion.Init());

    const std::vector<OrvAxis*> vAxes = motion.getAxesObject();
    ICoord* pCoord = motion.getSingleCoord("XY");
    ASSERT_NE(pCoord, nullptr);
    EXPECT_THAT(motion.getCoordObject(), ElementsAre(pCoord));
    EXPECT_EQ(pCoord->GetAxis(0), vAxes[4]);  // the second "GX" of card 0
    EXPECT_EQ(pCoord->GetAxis(1), vAxes[2]);  // the "GY" of card 0, not that of card 1
    EXPECT_EQ(pCoord->GetAxis(2), nullptr);
    EXPECT_EQ(pCoord->GetAxis(3), nullptr);
    EXPECT_EQ(pCoord->GetAxisNum(), 2);
    EXPECT_EQ(pCoord->GetCoordData().CoordName, "XY");
    EXPECT_EQ(pCoord->LnXYZ(1.0, 2.0, 3.0, 0.5), ErrCoordAxisCount);
}

TEST_F(FacadeObjectsTest, ACoordinateSystemThatFailsToInitialiseStaysAndFailsTheStartUp) {
    Config config;
    config.vServo = {{1, "GX", kGTS, 0, 0}, {2, "GY", kGTS, 1, 1}};
    // GY is on card 1: only one axis is bound, too few for a GTS coordinate system.
    config.vCoord = {{1, "XY", kGTS, 0, {"GX", "GY"}}};
    WriteDatabases(config);

    OrvMotion motion;
    EXPECT_FALSE(motion.Init());
    ICoord* pCoord = motion.getSingleCoord("XY");
    ASSERT_NE(pCoord, nullptr);
    EXPECT_EQ(pCoord->GetAxis(1), nullptr);
    // A GTS coordinate system writes no line of its own.
    EXPECT_THAT(LogLinesWith("Coord"), IsEmpty());
}

}  // namespace
}  // namespace facadetest
