#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "examples/demo/SampleHardware.h"
#include "platform/acs/AcsSimControl.h"
#include "platform/aps/ApsSimControl.h"
#include "tests/facade/FacadeFixture.h"
#include "tests/support/SqlFixture.h"

// The sample machine of examples/config/ as it ships: it starts on the simulated hardware that
// the demo installs, and none of its records drives another record's motor or the signal of a
// homing procedure.
namespace facadetest {
namespace {

using ::testing::IsEmpty;

// The request output of the GTS card's home search (HomingProcId 1), on the card of the homing axis.
constexpr int kGtsHomeRequestOutput = 9;
constexpr int kGtsHomeSearch = 1;

class SampleConfigurationTest : public FacadeTest {
protected:
    void SetUp() override {
        FacadeTest::SetUp();
        orv::apssim::reset();
        orv::acssim::reset();
        for (const std::string strName : {"AxisConfiguration", "IOConfiguration", "CrdConfiguration"}) {
            orvtest::createDatabase(orvtest::TempWorkDir::dbFolder() + "/" + strName + ".db",
                                    orvtest::sampleSql(strName));
        }
        orvsample::InstallSimulatedHardware();
    }
};

// The motor an axis record reaches: ACS by controller and axis number, APS by the axis number
// alone (it runs across the cards), GTS by card and axis.
std::tuple<int, int, int> MotorOf(const AxisData& record) {
    if (record.CardType == kAPS) return {kAPS, 0, record.AxisIndexInCard};
    return {record.CardType, record.CardIndex, record.AxisIndexInCard};
}

TEST_F(SampleConfigurationTest, StartsAsShippedOnTheSimulatedHardwareOfTheDemo) {
    OrvMotion motion;
    EXPECT_TRUE(motion.Init());

    EXPECT_THAT(LogLinesWith("Fail"), IsEmpty());
    EXPECT_EQ(motion.getCardObject().size(), 6u);  // two of each vendor
    // Nothing of the sample is left out: an axis for every record.
    const std::string strAxisDb = orvtest::TempWorkDir::dbFolder() + "/AxisConfiguration.db";
    const std::string strRecords =
        orvtest::queryText(strAxisDb,
                           "SELECT (SELECT COUNT(*) FROM ServoAxes) + (SELECT COUNT(*) FROM StepperAxes) +"
                           " (SELECT COUNT(*) FROM ForcerAxes)");
    EXPECT_EQ(std::to_string(motion.getAxesObject().size()), strRecords);
}

TEST_F(SampleConfigurationTest, NoTwoAxisRecordsOfAVendorReachOneMotor) {
    OrvMotion motion;
    ASSERT_TRUE(motion.Init());
    const std::vector<OrvAxis*> vAxes = motion.getAxesObject();
    ASSERT_FALSE(vAxes.empty());

    std::map<std::tuple<int, int, int>, std::string> mpMotors;
    for (OrvAxis* pAxis : vAxes) {
        const AxisData& record = *pAxis->GetAxisData();
        const auto inserted = mpMotors.emplace(MotorOf(record), record.Name);
        EXPECT_TRUE(inserted.second) << record.Name << " drives the motor of " << inserted.first->second;
        // A card owns its range of axis numbers; the card's IO and field bus follow CardIndex.
        if (record.CardType == kAPS) {
            EXPECT_EQ(record.AxisIndexInCard / orvsample::kApsAxesPerCard, record.CardIndex)
                << record.Name << ": axis " << record.AxisIndexInCard << " is not in its card's range";
        }
    }

    // And on the hardware: switching one axis's drive leaves every other motor as it was.
    for (OrvAxis* pAxis : vAxes) {
        SCOPED_TRACE(pAxis->GetName());
        std::vector<bool> vBefore;
        vBefore.reserve(vAxes.size());
        for (OrvAxis* pOther : vAxes) vBefore.push_back(pOther->IsServoOn());
        const bool bWasOn = pAxis->IsServoOn();
        ASSERT_EQ(bWasOn ? pAxis->ServoOff() : pAxis->ServoOn(), 0);
        EXPECT_NE(pAxis->IsServoOn(), bWasOn);
        for (size_t i = 0; i < vAxes.size(); ++i) {
            if (vAxes[i] != pAxis) {
                EXPECT_EQ(vAxes[i]->IsServoOn(), vBefore[i]) << vAxes[i]->GetName();
            }
        }
        ASSERT_EQ(bWasOn ? pAxis->ServoOn() : pAxis->ServoOff(), 0);
    }
}

TEST_F(SampleConfigurationTest, NoOutputPointCoversTheHomeSearchRequestOfItsCard) {
    OrvMotion motion;
    ASSERT_TRUE(motion.Init());

    std::vector<DIOData> vRecords;
    for (CDigitOutput* pOut : motion.getDo()) vRecords.push_back(pOut->GetIOData());
    for (CDigitOutputS* pOut : motion.getDoS()) vRecords.push_back(pOut->GetIOData());

    int nHomingAxes = 0;
    for (OrvAxis* pAxis : motion.getAxesObject()) {
        const AxisData& axis = *pAxis->GetAxisData();
        // Forcer records carry no homing procedure.
        if (axis.CardType != kGTS || axis.AxisType == 1) continue;
        if (static_cast<const ControlAxisData&>(axis).HomingProcId != kGtsHomeSearch) continue;
        ++nHomingAxes;
        for (const DIOData& point : vRecords) {
            if (point.CardType != kGTS || point.CardIndex != axis.CardIndex) continue;
            const int nFirst = point.IOIndexInCard;
            const int nLast = nFirst + std::max(point.IOLength, 1) - 1;
            EXPECT_FALSE(nFirst <= kGtsHomeRequestOutput && kGtsHomeRequestOutput <= nLast)
                << point.Name << " (bits " << nFirst << " to " << nLast << " of GTS card " << point.CardIndex
                << ") covers the home search request of " << axis.Name;
        }
    }
    EXPECT_GT(nHomingAxes, 0);  // the demo homes GTS_Z through the search
}

}  // namespace
}  // namespace facadetest
