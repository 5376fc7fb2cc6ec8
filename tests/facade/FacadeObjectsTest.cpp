#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "MotionFunction/ResultCodes.h"
#include "platform/acs/AcsSimControl.h"
#include "platform/aps/ApsSimControl.h"
#include "tests/facade/FacadeFixture.h"

namespace facadetest {
namespace {

namespace acssim = orv::acssim;
namespace apssim = orv::apssim;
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

// The hardware of one vendor with an axis on cards 0 and 1 (so the facade opens both), and how a
// test sees that vendor's digital port 0 of a card (APS: field-bus module 0, port 0).
struct IoVendor {
    const char* szName;
    int nCardType;
    std::vector<AxisRow> vAxes;
    void (*install)();
    uint32_t (*outputs)(int nCard);
    void (*setInputs)(int nCard, uint32_t nWord);
    int (*analogOutput)(int nCard, int nChannel);
};

void PrintTo(const IoVendor& vendor, std::ostream* pOut) {
    *pOut << vendor.szName;
}

void InstallGts() {
    InstallGtsCard(0);
    InstallGtsCard(1);
}

void InstallAps() {
    apssim::reset();
    apssim::installBoard(0, 0, 8);
    apssim::installBoard(1, 8, 8);
    apssim::setFilePresent(
        "C:\\Program Files (x86)\\ADLINK\\MCPRO2\\PCIe-8334 EtherCAT CardNo 0 ECATIOMapping.csv", true);
}

void InstallAcs() {
    acssim::reset();
    acssim::installController(0, "10.0.0.10", 701);
    acssim::installController(1, "10.0.0.11", 702);
}

const IoVendor kIoVendors[] = {
    {"GTS",
     kGTS,
     {{1, "X0", kGTS, 0, 0}, {2, "X1", kGTS, 1, 0}},
     &InstallGts,
     &gtssim::outputs,
     [](int nCard, uint32_t nWord) {
         for (int nBit = 0; nBit < 32; ++nBit) gtssim::setInputBit(nCard, nBit, ((nWord >> nBit) & 1u) != 0);
     },
     [](int nCard, int nChannel) -> int { return gtssim::dac(nCard, nChannel); }},
    {"APS",
     kAPS,
     {{1, "X0", kAPS, 0, 0}, {2, "X1", kAPS, 1, 8}},
     &InstallAps,
     [](int nCard) { return apssim::digitalOutput(nCard, 0, 0); },
     [](int nCard, uint32_t nWord) { apssim::setDigitalInput(nCard, 0, 0, nWord); },
     [](int nCard, int nChannel) { return static_cast<int>(apssim::analogOutput(nCard, 0, nChannel)); }},
    {"ACS",
     kACS,
     {{1, "X0", kACS, 0, 0, "10.0.0.10", 701}, {2, "X1", kACS, 1, 0, "10.0.0.11", 702}},
     &InstallAcs,
     [](int nCard) { return acssim::outputPort(nCard, 0).value_or(0); },
     [](int nCard, uint32_t nWord) { acssim::setInputPort(nCard, 0, nWord); },
     [](int nCard, int nChannel) {
         return static_cast<int>(acssim::analogOutput(nCard, nChannel).value_or(0));
     }},
};

class FacadeIOClassTest : public FacadeTest, public ::testing::WithParamInterface<IoVendor> {};

// DIOrDO picks input or output, IOLength above 1 the multi-bit class; AIOrAO input or output;
// CardType the vendor, whose hardware the object then reaches.
TEST_P(FacadeIOClassTest, EachIORecordGetsTheClassItsFlagsAndLengthName) {
    const IoVendor& vendor = GetParam();
    const int nType = vendor.nCardType;
    Config config;
    config.vServo = vendor.vAxes;
    config.vDio = {{1, "In", nType, 0, 3, true, 1},        {2, "InGroup", nType, 0, 8, true, 4},
                   {3, "Out", nType, 0, 5, false, 1},      {4, "OutGroup", nType, 0, 8, false, 3},
                   {5, "NoLength", nType, 0, 6, false, 0}, {6, "In2", nType, 1, 0, true, 1}};
    config.vAio = {{11, "Pressure", nType, 0, 1, true}, {12, "Setpoint", nType, 0, 2, false}};
    WriteDatabases(config);
    vendor.install();

    OrvMotion motion;
    ASSERT_TRUE(motion.Init());

    EXPECT_THAT(PointNames(motion.getDi()), ElementsAre("In", "In2"));
    EXPECT_THAT(PointNames(motion.getDiS()), ElementsAre("InGroup"));
    EXPECT_THAT(PointNames(motion.getDo()), ElementsAre("Out", "NoLength"));
    EXPECT_THAT(PointNames(motion.getDoS()), ElementsAre("OutGroup"));
    EXPECT_THAT(PointNames(motion.getAi()), ElementsAre("Pressure"));
    EXPECT_THAT(PointNames(motion.getAo()), ElementsAre("Setpoint"));

    // Each object carries its own record and reaches its own bits of its vendor's card.
    CDigitOutput* pOut = motion.getSingleDo("Out");
    ASSERT_NE(pOut, nullptr);
    EXPECT_EQ(pOut->SetDOBit(true), 0);
    EXPECT_EQ(vendor.outputs(0), 1u << 5);
    CDigitOutputS* pGroup = motion.getSingleDoS("OutGroup");
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(pGroup->SetDOBits(5), 0);
    EXPECT_EQ(vendor.outputs(0), (1u << 5) | (5u << 8));
    EXPECT_EQ(vendor.outputs(1), 0u);
    vendor.setInputs(0, 0xA00u);
    unsigned short nValue = 0;
    ASSERT_NE(motion.getSingleDiS("InGroup"), nullptr);
    EXPECT_EQ(motion.getSingleDiS("InGroup")->GetDIBits(nValue), 0);
    EXPECT_EQ(nValue, 0xAu);
    // The point of card 1 reads card 1 (for ACS through controller 1's connection).
    vendor.setInputs(1, 1u);
    bool bLevel = false;
    ASSERT_NE(motion.getSingleDi("In2"), nullptr);
    EXPECT_EQ(motion.getSingleDi("In2")->GetDIBit(bLevel), 0);
    EXPECT_TRUE(bLevel);
    EXPECT_EQ(motion.getSingleDiS("InGroup")->GetIOData().IOLength, 4);
    EXPECT_NE(motion.getSingleAI("Pressure"), nullptr);
    ASSERT_NE(motion.getSingleAo("Setpoint"), nullptr);
    EXPECT_EQ(motion.getSingleAo("Setpoint")->SetAOValue(1234), 0);
    EXPECT_EQ(vendor.analogOutput(0, 2), 1234);
    // A name is found only in the list of its own kind.
    EXPECT_EQ(motion.getSingleDi("Out"), nullptr);
    EXPECT_EQ(motion.getSingleDoS("Out"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Vendors, FacadeIOClassTest, ::testing::ValuesIn(kIoVendors),
                         [](const ::testing::TestParamInfo<IoVendor>& info) {
                             return std::string(info.param.szName);
                         });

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
