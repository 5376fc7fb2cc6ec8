#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/aps/ApsSimControl.h"
#include "tests/facade/FacadeFixture.h"

namespace facadetest {
namespace {

namespace apssim = orv::apssim;
using ::testing::ElementsAre;

// The EtherCAT IO mapping file that every APS card loads, compiled into the library.
constexpr const char* kMappingFile =
    "C:\\Program Files (x86)\\ADLINK\\MCPRO2\\PCIe-8334 EtherCAT CardNo 0 ECATIOMapping.csv";

// APS cards 0 and 1 (axes 0..7 and 8..15) with one axis each.
class FacadeApsTest : public FacadeTest {
protected:
    void SetUp() override {
        FacadeTest::SetUp();
        apssim::reset();
        Config config;
        config.vServo = {{1, "PX", kAPS, 0, 1}, {2, "PZ", kAPS, 1, 9}};
        WriteDatabases(config);
        ASSERT_TRUE(apssim::installBoard(0, 0, 8));
        apssim::setFilePresent(kMappingFile, true);
    }

    static std::vector<std::string> CardCalls() {
        std::vector<std::string> vCalls;
        for (const auto& entry : apssim::journal().entries()) {
            if (entry.function == "APS_initial" || entry.function == "APS_start_field_bus" ||
                entry.function == "APS_load_config_from_file" || entry.function == "APS_close")
                vCalls.push_back(entry.function + "(" + (entry.args.empty() ? "" : entry.args[0]) + ")");
        }
        return vCalls;
    }
};

TEST_F(FacadeApsTest, EachCardStartsItsFieldBusAndLoadsTheMappingFileInCardOrder) {
    ASSERT_TRUE(apssim::installBoard(1, 8, 8));

    OrvMotion motion;
    EXPECT_TRUE(motion.Init());

    EXPECT_THAT(CardCalls(),
                ElementsAre("APS_initial(&1)", "APS_start_field_bus(0)", "APS_load_config_from_file(0)",
                            "APS_initial(&2)", "APS_start_field_bus(1)", "APS_load_config_from_file(1)"));
    EXPECT_EQ(apssim::loadedConfig(1), kMappingFile);
    EXPECT_THAT(LogLinesWith("APS Card"),
                ElementsAre("ErrorId(0) Find APS Cards: 2", "ErrorId(0) Open APS Card0 Successfully",
                            "ErrorId(0) Open APS Card1 Successfully"));
    std::vector<int> vCards;
    for (ICard* pCard : motion.getCardObject()) vCards.push_back(pCard->GetCardNo());
    EXPECT_THAT(vCards, ElementsAre(0, 1));
}

// APS_close closes every card of the library: a card that failed to open must not be released
// during the start-up, or the cards that did open would be closed under their axes.
TEST_F(FacadeApsTest, AFailedCardIsKeptUntilShutdownAndReleasedAfterTheOpenedOnes) {
    std::vector<std::pair<std::string, const void*>> vExpected;
    {
        OrvMotion motion;
        EXPECT_FALSE(motion.Init());  // board 1 is not installed
        EXPECT_THAT(LogLinesWith("Fail to Open"), ElementsAre("ErrorId(0) Fail to Open APS Card1"));
        EXPECT_TRUE(apssim::isInitialised(0));
        EXPECT_EQ(apssim::journal().count("APS_close"), 0u);
        const std::vector<ICard*> vCards = motion.getCardObject();
        ASSERT_EQ(vCards.size(), 1u);
        for (OrvAxis* pAxis : motion.getAxesObject()) vExpected.emplace_back("Axis", pAxis);
        vExpected.emplace_back("Card", vCards[0]);
    }
    const auto vReleased = releases.entries();
    ASSERT_EQ(vReleased.size(), vExpected.size() + 1);
    EXPECT_TRUE(std::equal(vExpected.begin(), vExpected.end(), vReleased.begin()));
    EXPECT_EQ(vReleased.back().first, "Card");            // the failed card, last
    EXPECT_EQ(apssim::journal().count("APS_close"), 2u);  // once per card object
    EXPECT_FALSE(apssim::isInitialised(0));
}

}  // namespace
}  // namespace facadetest
