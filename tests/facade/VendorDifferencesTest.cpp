#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/acs/AcsSimControl.h"
#include "platform/aps/ApsSimControl.h"
#include "platform/gts/GtsSimControl.h"
#include "tests/facade/FacadeFixture.h"
#include "tests/support/SqlFixture.h"

// The table of docs/vendors.md, row by row, on the three simulated vendors through the facade:
// each test runs one row's behaviour on one vendor's axis and compares what it saw with the
// row's cell for that vendor. A row that changes in the code fails here until the table and the
// doc say the same again.
namespace facadetest {
namespace {

namespace acssim = orv::acssim;
namespace apssim = orv::apssim;

enum class Vendor { GTS, APS, ACS };  // the columns of the table, in its order

std::string VendorName(Vendor eVendor) {
    switch (eVendor) {
        case Vendor::GTS:
            return "GTS";
        case Vendor::APS:
            return "APS";
        case Vendor::ACS:
            return "ACS";
    }
    return "?";
}

// One row of the table: its name in docs/vendors.md and what each vendor shows.
struct Row {
    const char* szName;
    std::string strGts;
    std::string strAps;
    std::string strAcs;

    const std::string& Of(Vendor eVendor) const {
        return eVendor == Vendor::GTS ? strGts : eVendor == Vendor::APS ? strAps : strAcs;
    }
};

constexpr const char* kMappingFile =
    "C:\\Program Files (x86)\\ADLINK\\MCPRO2\\PCIe-8334 EtherCAT CardNo 0 ECATIOMapping.csv";
constexpr const char* kAxisName = "Axis";
constexpr double kTolerance = 5.0;      // the fixture's PositionTolerance
constexpr double kPosLimit = 100000.0;  // and its PosCmdLimit
constexpr int kGtsAxisNo = 1;           // GTS axes are 1-based on the card
constexpr int kAcsHomingBuffer = 0;

void PrintTo(Vendor eVendor, std::ostream* pOut) {
    *pOut << VendorName(eVendor);
}

std::string YesNo(bool bOn) {
    return bOn ? "yes" : "no";
}

// One axis of the vendor on its simulated hardware: GTS card 0 with the outside home search,
// APS board 0, ACS controller 0 with a homing program in the axis's HomingBuffer.
class VendorFixture : public FacadeTest {
protected:
    void InstallHardware(Vendor eVendor) {
        m_eVendor = eVendor;
        apssim::reset();
        acssim::reset();
        switch (eVendor) {
            case Vendor::GTS: {
                InstallGtsCard(0);
                gtssim::HomingDevice device;
                device.axis = kGtsAxisNo;
                device.searchMs = 300;
                gtssim::setHomingDevice(0, device);
                break;
            }
            case Vendor::APS:
                ASSERT_TRUE(apssim::installBoard(0, 0, 8));
                apssim::setFilePresent(kMappingFile, true);
                break;
            case Vendor::ACS: {
                acssim::installController(0, "10.0.0.10", 701);
                acssim::HomingProgram program;
                program.axis = 0;
                program.durationMs = 300;
                acssim::loadHomingProgram(0, kAcsHomingBuffer, program);
                break;
            }
        }
    }

    // Writes the databases with the vendor's one axis record (a servo record, or a forcer record)
    // and runs the facade's start-up; strSql then edits the record before the start-up reads it.
    bool Start(const std::string& strSql = "", bool bForcer = false, int nHomingProcId = 1) {
        AxisRow row{1, kAxisName, kGTS, 0, 0, "", 0, nHomingProcId};
        if (m_eVendor == Vendor::APS) row.nCardType = kAPS;
        if (m_eVendor == Vendor::ACS) row = {1, kAxisName, kACS, 0, 0, "10.0.0.10", 701, nHomingProcId};
        Config config;
        (bForcer ? config.vForcer : config.vServo).push_back(row);
        WriteDatabases(config);
        if (!bForcer) {
            orvtest::createDatabase("D:/Config/db/AxisConfiguration.db",
                                    "UPDATE ServoAxes SET HomingBuffer = 0, InitialPosition = 0.0,"
                                    " HomingVel1 = 1000.0, HomingVel2 = 500.0, HomingAccel = 100000.0,"
                                    " HomingDecel = 100000.0;\n" +
                                        strSql);
        }
        const bool bOk = motion.Init();
        m_pAxis = motion.getSingleAxis(kAxisName);
        return bOk;
    }

    OrvAxis& Axis() { return *m_pAxis; }

    // Drive on and, where the axis does not start homed, homed by the vendor's homing.
    void PrepareToMove() {
        ASSERT_EQ(Axis().ServoOn(), 0);
        if (!Axis().IsHomed()) {
            ASSERT_EQ(Axis().GoHome(5000.0), 0);
        }
        ASSERT_TRUE(Axis().IsHomed());
    }

    static void Pass(int64_t nMs) { orv::clock().sleepMs(nMs); }

    // The controller's command position, in its counts.
    double CommandCounts() const {
        switch (m_eVendor) {
            case Vendor::GTS:
                return gtssim::axisState(0, kGtsAxisNo).prfPos;
            case Vendor::APS:
                return apssim::axisState(0).commandPos;
            case Vendor::ACS:
                return acssim::axisState(0, 0).referencePos;
        }
        return 0.0;
    }

    // The velocity the controller holds for the following moves, in counts per second.
    double VelocityRegister() const {
        switch (m_eVendor) {
            case Vendor::GTS:
                return gtssim::axisState(0, kGtsAxisNo).vel * 1000.0;  // the card keeps pulses/ms
            case Vendor::APS:
                return apssim::param(0, 36).value_or(-1.0);
            case Vendor::ACS:
                return acssim::axisState(0, 0).velocity;
        }
        return 0.0;
    }

    // Calls the library made into any of the three simulators.
    static size_t VendorCalls() {
        return gtssim::journal().count() + apssim::journal().count() + acssim::journal().count();
    }

    void ExpectRow(const Row& row, const std::string& strSeen) {
        EXPECT_EQ(strSeen, row.Of(m_eVendor))
            << "row \"" << row.szName << "\" of docs/vendors.md, column " << VendorName(m_eVendor);
    }

    OrvMotion motion;
    Vendor m_eVendor = Vendor::GTS;
    OrvAxis* m_pAxis = nullptr;
};

class VendorDifferencesTest : public VendorFixture, public ::testing::WithParamInterface<Vendor> {
protected:
    void SetUp() override {
        VendorFixture::SetUp();
        InstallHardware(GetParam());
    }
};

TEST_P(VendorDifferencesTest, UnitsOfPositionsAndVelocities) {
    const Row row{"Units", "PosScaleFactor 1, 100 units/s = 100 counts/s",
                  "PosScaleFactor 10, 100 units/s = 1000 counts/s",
                  "PosScaleFactor 10, 100 units/s = 1000 counts/s"};
    ASSERT_TRUE(Start("UPDATE ServoAxes SET PosScaleFactor = 10.0;"));
    ASSERT_EQ(Axis().SetTargetVel(100.0), 0);
    std::ostringstream seen;
    seen << "PosScaleFactor " << Axis().GetAxisData()->PosScaleFactor
         << ", 100 units/s = " << VelocityRegister() << " counts/s";
    ExpectRow(row, seen.str());
}

TEST_P(VendorDifferencesTest, InitialPositionShiftsSomePositionsOnly) {
    const Row row{"InitialPosition", "SetPos(25): 20 counts, GetEncPos 20; MoveAbs(40): 40 counts",
                  "SetPos(25): 200 counts, GetEncPos 25; MoveAbs(40): 350 counts",
                  "SetPos(25): 200 counts, GetEncPos 25; MoveAbs(40): 350 counts"};
    ASSERT_TRUE(Start("UPDATE ServoAxes SET PosScaleFactor = 10.0, InitialPosition = 5.0;"));
    PrepareToMove();
    Pass(500);  // the GTS start-up sends the axis to its origin
    ASSERT_EQ(Axis().SetPos(25.0), 0);
    double dEnc = 0.0;
    ASSERT_EQ(Axis().GetEncPos(dEnc), 0);
    std::ostringstream seen;
    seen << "SetPos(25): " << CommandCounts() << " counts, GetEncPos " << dEnc;
    ASSERT_EQ(Axis().MoveAbs(40.0, 5000.0), 0);
    Pass(500);
    seen << "; MoveAbs(40): " << CommandCounts() << " counts";
    ExpectRow(row, seen.str());
}

TEST_P(VendorDifferencesTest, HomedAfterStartUp) {
    const Row row{"Homed after start-up", "yes, MoveAbs 0", "no, MoveAbs 9", "no, MoveAbs 9"};
    ASSERT_TRUE(Start());
    std::ostringstream seen;
    seen << YesNo(Axis().IsHomed()) << ", MoveAbs " << Axis().MoveAbs(10.0, 0.0);
    ExpectRow(row, seen.str());
}

TEST_P(VendorDifferencesTest, WhatEndsHomed) {
    const Row row{"Homed lost by", "Stop: not homed, MoveAbs 9", "Stop: homed, MoveAbs 0",
                  "Stop: homed, MoveAbs 0"};
    ASSERT_TRUE(Start());
    PrepareToMove();
    ASSERT_EQ(Axis().Stop(0), 0);
    std::ostringstream seen;
    seen << "Stop: " << (Axis().IsHomed() ? "homed" : "not homed") << ", MoveAbs "
         << Axis().MoveAbs(10.0, 0.0);
    ExpectRow(row, seen.str());
}

// A move that has ended on the hardware, then the two reads that refresh flags.
TEST_P(VendorDifferencesTest, StatusFlagsReadFromTheHardware) {
    const Row row{"GetAxisStatus",
                  "Ready yes; ended: Moving yes; after IsArrival: Moving yes, Arrived no; after IsMoving: "
                  "Moving no",
                  "Ready no; ended: Moving no; after IsArrival: Moving no, Arrived yes; after IsMoving: "
                  "Moving no",
                  "Ready no; ended: Moving yes; after IsArrival: Moving no, Arrived yes; after IsMoving: "
                  "Moving no"};
    ASSERT_TRUE(Start());
    PrepareToMove();
    ASSERT_EQ(Axis().MoveRel(100.0, 0.0), 0);
    Pass(1000);
    AxisStatus status;
    ASSERT_EQ(Axis().GetAxisStatus(status), 0);
    std::ostringstream seen;
    seen << "Ready " << YesNo(status.Ready) << "; ended: Moving " << YesNo(status.Moving);
    EXPECT_TRUE(Axis().IsArrival());
    ASSERT_EQ(Axis().GetAxisStatus(status), 0);
    seen << "; after IsArrival: Moving " << YesNo(status.Moving) << ", Arrived " << YesNo(status.Arrived);
    EXPECT_FALSE(Axis().IsMoving());
    ASSERT_EQ(Axis().GetAxisStatus(status), 0);
    seen << "; after IsMoving: Moving " << YesNo(status.Moving);
    ExpectRow(row, seen.str());
}

TEST_P(VendorDifferencesTest, WhenAWaitingMoveReturns) {
    const Row row{"Waiting moves return",
                  "MoveAbs 0, still moving yes; MoveRel 0, in the band yes; far check position 0",
                  "MoveAbs 0, still moving no; MoveRel 0, in the band yes; far check position 15",
                  "MoveAbs 0, still moving no; MoveRel 0, in the band yes; far check position 15"};
    ASSERT_TRUE(Start());
    PrepareToMove();
    std::ostringstream seen;
    seen << "MoveAbs " << Axis().MoveAbs(1000.0, 5000.0);
    seen << ", still moving " << YesNo(Axis().IsMoving());
    Pass(500);
    double dTarget = 0.0, dEnc = 0.0;
    seen << "; MoveRel " << Axis().MoveRel(-500.0, 5000.0);
    ASSERT_EQ(Axis().GetTargetPos(dTarget), 0);
    ASSERT_EQ(Axis().GetEncPos(dEnc), 0);
    seen << ", in the band " << YesNo(std::fabs(dEnc - dTarget) <= kTolerance);
    Pass(500);
    // The check position lies far from the target: only a wait that reads it times out.
    seen << "; far check position " << Axis().MoveAbs(0.0, 2000.0, 5000.0);
    ExpectRow(row, seen.str());
}

TEST_P(VendorDifferencesTest, AtTheTimeOutOfAWaitingMove) {
    const Row row{"Move time-out", "15, still moving yes, EmgStopped no",
                  "15, still moving no, EmgStopped yes", "15, still moving no, EmgStopped yes"};
    ASSERT_TRUE(Start());
    PrepareToMove();
    std::ostringstream seen;
    seen << Axis().MoveAbs(90000.0, 10.0);
    Pass(20);
    AxisStatus status;
    ASSERT_EQ(Axis().GetAxisStatus(status), 0);
    seen << ", still moving " << YesNo(Axis().IsMoving()) << ", EmgStopped " << YesNo(status.EmgStopped);
    ExpectRow(row, seen.str());
}

TEST_P(VendorDifferencesTest, RelativeMovesStartFromTheFeedback) {
    const Row row{"Relative moves", "TargetPos 150", "TargetPos 150", "TargetPos 150"};
    ASSERT_TRUE(Start());
    PrepareToMove();
    Pass(500);
    ASSERT_EQ(Axis().SetEncPos(100.0), 0);  // the feedback reads 100, the command stays where it was
    ASSERT_EQ(Axis().MoveRel(50.0, 0.0), 0);
    double dTarget = 0.0;
    ASSERT_EQ(Axis().GetTargetPos(dTarget), 0);
    std::ostringstream seen;
    seen << "TargetPos " << dTarget;
    ExpectRow(row, seen.str());
}

TEST_P(VendorDifferencesTest, LimitEnablesAfterStartUp) {
    const Row row{"Limit enables after start-up",
                  "soft no/no, hard no/no; beyond PosCmdLimit 13; after SetSoftLimitEnable 13",
                  "soft no/no, hard no/no; beyond PosCmdLimit 0; after SetSoftLimitEnable 13",
                  "soft yes/yes, hard yes/yes; beyond PosCmdLimit 13; after SetSoftLimitEnable 13"};
    ASSERT_TRUE(Start());
    bool bSoftNeg = false, bSoftPos = false, bHardNeg = false, bHardPos = false;
    ASSERT_EQ(Axis().GetSoftLimitEnable(bSoftNeg, bSoftPos), 0);
    ASSERT_EQ(Axis().GetHardLimitEnable(bHardNeg, bHardPos), 0);
    std::ostringstream seen;
    seen << "soft " << YesNo(bSoftNeg) << "/" << YesNo(bSoftPos) << ", hard " << YesNo(bHardNeg) << "/"
         << YesNo(bHardPos);
    PrepareToMove();
    seen << "; beyond PosCmdLimit " << Axis().MoveAbs(kPosLimit + 10.0, 0.0);
    ASSERT_EQ(Axis().Stop(1), 0);
    Pass(100);
    if (!Axis().IsHomed()) {  // a GTS stop takes the home away
        ASSERT_EQ(Axis().GoHome(5000.0), 0);
    }
    ASSERT_EQ(Axis().SetSoftLimitEnable(true, true), 0);
    seen << "; after SetSoftLimitEnable " << Axis().MoveAbs(kPosLimit + 10.0, 0.0);
    ExpectRow(row, seen.str());
}

TEST_P(VendorDifferencesTest, SoftLimitCheckAfterTheDriveWasSwitchedOffAndOn) {
    const Row row{"SoftLimitCheck after ServoOff, ServoOn", "off, MoveRel 8", "on, MoveRel 0",
                  "off, MoveRel 8"};
    ASSERT_TRUE(Start());
    PrepareToMove();
    ASSERT_EQ(Axis().ServoOff(), 0);
    ASSERT_EQ(Axis().ServoOn(), 0);
    std::ostringstream seen;
    seen << (Axis().IsSoftLimitCheckOn() ? "on" : "off") << ", MoveRel " << Axis().MoveRel(10.0, 0.0);
    ExpectRow(row, seen.str());
}

TEST_P(VendorDifferencesTest, WhatForcerAxesRefuse) {
    const Row row{"Forcer axes", "start-up ok; GetEncPos 14, MoveAbs 14, MoveRel 14, GoHome 14",
                  "start-up ok; GetEncPos 0, MoveAbs 9, MoveRel 9, GoHome 14",
                  "start-up fails; GetEncPos 14, MoveAbs 9, MoveRel 8, GoHome 14"};
    const bool bStarted = Start("", true);
    ASSERT_NE(m_pAxis, nullptr);
    double dPos = 0.0;
    std::ostringstream seen;
    seen << "start-up " << (bStarted ? "ok" : "fails") << "; GetEncPos " << Axis().GetEncPos(dPos);
    seen << ", MoveAbs " << Axis().MoveAbs(10.0, 0.0) << ", MoveRel " << Axis().MoveRel(10.0, 0.0);
    seen << ", GoHome " << Axis().GoHome(1000.0);
    ExpectRow(row, seen.str());
}

// An operation does nothing when it returns 0 and makes no call into the vendor's library.
TEST_P(VendorDifferencesTest, OperationsWithoutEffect) {
    const Row row{"No effect", "RunBuffer SetSDO TorqueMove SetGearIn OpenSerial HomeProc2 HomeProc6",
                  "RunBuffer OpenSerial HomeProc1", "SetSDO TorqueMove SetGearIn HomeProc1 HomeProc2"};
    ASSERT_TRUE(Start());
    int32_t nData = 0;
    const std::vector<std::pair<std::string, std::function<int()>>> vOperations{
        {"RunBuffer", [&] { return Axis().RunBuffer(1); }},
        {"SetSDO", [&] { return Axis().SetSDO(0x6085, 0, &nData, 32, 100); }},
        {"TorqueMove", [&] { return Axis().TorqueMove(10, 0, 0); }},
        {"SetGearIn", [&] { return Axis().SetGearIn(); }},
        {"OpenSerial", [&] { return Axis().OpenSerial("", 9600); }},
        {"HomeProc1", [&] { return Axis().HomeProc1(); }},
        {"HomeProc2", [&] { return Axis().HomeProc2(); }},
        {"HomeProc6", [&] { return Axis().HomeProc6(); }},
    };
    std::string strSeen;
    for (const auto& operation : vOperations) {
        const size_t nBefore = VendorCalls();
        const int nRet = operation.second();
        if (nRet == 0 && VendorCalls() == nBefore) strSeen += (strSeen.empty() ? "" : " ") + operation.first;
        Pass(2000);  // a homing procedure that started runs out
    }
    ExpectRow(row, strSeen);
}

std::string ParamName(const ::testing::TestParamInfo<Vendor>& info) {
    return VendorName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Vendors, VendorDifferencesTest,
                         ::testing::Values(Vendor::GTS, Vendor::APS, Vendor::ACS), ParamName);

// GoHome by HomingProcId, after ServoOn, on the vendor's homing set-up.
class VendorHomingTest : public VendorFixture, public ::testing::WithParamInterface<std::tuple<Vendor, int>> {
protected:
    void SetUp() override {
        VendorFixture::SetUp();
        InstallHardware(std::get<0>(GetParam()));
    }
};

TEST_P(VendorHomingTest, GoHomeByHomingProcId) {
    const std::vector<std::pair<int, Row>> vRows{
        {1, {"Homing (HomingProcId)", "0, homed", "0, homed", "0, homed"}},
        {2, {"Homing (HomingProcId)", "20, not homed", "0, homed", "0, homed"}},
        {3, {"Homing (HomingProcId)", "20, not homed", "20, not homed", "0, homed"}},
        {5, {"Homing (HomingProcId)", "20, not homed", "0, homed", "0, homed"}},
    };
    const int nProcId = std::get<1>(GetParam());
    ASSERT_TRUE(Start("", false, nProcId));
    ASSERT_EQ(Axis().ServoOn(), 0);
    std::ostringstream seen;
    seen << Axis().GoHome(5000.0) << ", " << (Axis().IsHomed() ? "homed" : "not homed");
    for (const auto& entry : vRows) {
        if (entry.first == nProcId) ExpectRow(entry.second, seen.str());
    }
}

std::string HomingParamName(const ::testing::TestParamInfo<std::tuple<Vendor, int>>& info) {
    return VendorName(std::get<0>(info.param)) + "_HomingProcId" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Vendors, VendorHomingTest,
                         ::testing::Combine(::testing::Values(Vendor::GTS, Vendor::APS, Vendor::ACS),
                                            ::testing::Values(1, 2, 3, 5)),
                         HomingParamName);

}  // namespace
}  // namespace facadetest
