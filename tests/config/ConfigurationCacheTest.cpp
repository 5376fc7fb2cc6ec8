/*
 * Loads the axis, IO and coordinate caches from databases in a temporary folder and checks what
 * they hand out. The first part feeds small row lists to the axis cache to pin down card counts
 * and controller addresses. The second follows the caches through good, failed and repeated loads,
 * where it matters whether the open or a later table failed. The last loads the sample
 * configuration and checks that names, cards and limits agree across the three databases. The
 * caches are process-wide instances that keep their records, so each test builds its files before
 * calling Load.
 */
#include "DB/CAxisConfiguration.h"
#include "DB/CCrdConfiguration.h"
#include "DB/CIOConfiguration.h"

#include "tests/config/ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <set>

namespace {

using cfgtest::kAxisDb;
using cfgtest::kCrdDb;
using cfgtest::kIODb;

// ---- Card counts and controller addresses ----------------------------------------------------

struct AxisRow {
    // The table name goes into the INSERT as it is, so it must be one of the tables in the axis
    // schema.
    const char* szTable;
    int nCardType;
    int nCardIndex;
    // The card count cases leave out address and port; the rows then get an empty text and 0.
    const char* szAddress = "";
    int nPort = 0;
};

// Turns the rows into one INSERT each, in the order given. A first row {"ServoAxes", 0, 2} gets ID
// 1, the name 'axis1', an empty address and port 0. Texts are not escaped, so an address must not
// contain a quote.
std::string insertRows(const std::vector<AxisRow>& vRows) {
    std::string strSql;
    // The ID counts across all tables, which keeps IDs and names unique even when servo and
    // stepper rows are mixed.
    int nId = 1;
    for (const AxisRow& row : vRows) {
        strSql += std::string("INSERT INTO ") + row.szTable +
                  " (ID, Name, CardType, CardIndex, CommAddress, Port) VALUES (" + std::to_string(nId) +
                  ", 'axis" + std::to_string(nId) + "', " + std::to_string(row.nCardType) + ", " +
                  std::to_string(row.nCardIndex) + ", '" + row.szAddress + "', " + std::to_string(row.nPort) +
                  ");";
        ++nId;
    }
    return strSql;
}

struct CardNumCase {
    // This becomes part of the test's name, so it must be unique among the cases and made of
    // letters and digits.
    const char* szName;
    std::vector<AxisRow> vRows;
    // Types without a row may be listed too, with a count of 0.
    std::vector<std::pair<int, int>> vExpected;  // card type, count
};

// GoogleTest finds this function by its name and argument type, and prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const CardNumCase& c, std::ostream* pOut) {
    *pOut << c.szName;
}

class CardNum : public orvtest::TempWorkDirTest, public ::testing::WithParamInterface<CardNumCase> {};

// The count follows from the highest index and not from the number of rows: a single servo on card
// 5 gives 6.
TEST_P(CardNum, IsTheHighestCardIndexOfTheTypePlusOne) {
    // Just the schema and the rows of the case are in the file, so no fixture row can raise a
    // count.
    cfgtest::makeEmptyAxisDb(insertRows(GetParam().vRows));
    CAxisConfiguration& cache = CAxisConfiguration::GetInstance();
    ASSERT_TRUE(cache.Load());
    for (const auto& [nType, nCount] : GetParam().vExpected) {
        EXPECT_EQ(cache.GetCardNum(nType), nCount) << "card type " << nType;
    }
}

// Servo cards 0 and 2 with stepper card 1 give 2 + 1 = 3, whichever table or order the highest
// index comes from. Type 7 has a row with index 3 but lies outside the counted types, so it gives
// 0. Index -5 would make -4, yet the count stays at 0. INT_MAX plus one would overflow, so there
// the count stays at INT_MAX.
INSTANTIATE_TEST_SUITE_P(
    Cases, CardNum,
    ::testing::Values(
        CardNumCase{"ServoAndStepperOfOneType",
                    {{"ServoAxes", 0, 0}, {"ServoAxes", 0, 2}, {"StepperAxes", 0, 1}},
                    {{0, 3}}},
        CardNumCase{"HighestFirst", {{"ServoAxes", 3, 1}, {"ServoAxes", 3, 0}}, {{3, 2}}},
        CardNumCase{"TypesCountApart",
                    {{"ServoAxes", 0, 5}, {"StepperAxes", 2, 0}, {"StepperAxes", 2, 1}},
                    {{2, 2}, {0, 6}, {3, 0}}},
        CardNumCase{
            "EachStepperByItsOwnType",
            {{"StepperAxes", 0, 4}, {"StepperAxes", 0, 1}, {"StepperAxes", 0, 2}, {"ServoAxes", 2, 0}},
            {{0, 5}, {2, 1}}},
        CardNumCase{"ForcersCount", {{"ServoAxes", 3, 0}, {"ForcerAxes", 3, 4}}, {{3, 5}}},
        CardNumCase{"NoneOfTheTypeOrTypeOutOfRange",
                    {{"ServoAxes", 0, 1}, {"ServoAxes", 7, 3}},
                    {{2, 0}, {7, 0}, {-1, 0}, {4, 0}, {1, 0}}},
        CardNumCase{"IndexBelowMinusOneNeverLowers", {{"ServoAxes", 2, -5}}, {{2, 0}}},
        CardNumCase{
            "IndexIntMaxDoesNotOverflow", {{"ServoAxes", 0, INT_MAX}, {"ServoAxes", 0, 3}}, {{0, INT_MAX}}}),
    [](const ::testing::TestParamInfo<CardNumCase>& info) { return std::string(info.param.szName); });

class AxisCache : public orvtest::TempWorkDirTest {};

TEST_F(AxisCache, TheFirstRecordOfAControllerDecidesItsAddress) {
    cfgtest::makeEmptyAxisDb(insertRows({
        {"StepperAxes", 3, 0, "10.0.0.9", 9},  // steppers come after servos
        {"ServoAxes", 3, 0, "10.0.0.1", 701},
        {"ServoAxes", 3, 0, "10.0.0.2", 702},
        {"ServoAxes", 2, 1, "10.0.0.3", 703},  // not an ACS controller
        {"ForcerAxes", 3, 1, "10.0.0.4", 704},
        {"StepperAxes", 3, 2, "10.0.0.5", 705},
    }));
    CAxisConfiguration& cache = CAxisConfiguration::GetInstance();
    ASSERT_TRUE(cache.Load());
    std::map<int, ACSFeature> mpFeatures = cache.GetACSFeatures();
    // The size is checked before the lookups because operator[] on a map would add a missing
    // controller.
    ASSERT_EQ(mpFeatures.size(), 3u);
    EXPECT_EQ(mpFeatures[0].CommAddress, "10.0.0.1");
    EXPECT_EQ(mpFeatures[0].Port, 701);
    EXPECT_EQ(mpFeatures[1].CommAddress, "10.0.0.4");
    EXPECT_EQ(mpFeatures[2].CommAddress, "10.0.0.5");
    EXPECT_EQ(mpFeatures[2].Port, 705);
}

// ---- Load states ---------------------------------------------------------------------------

// A first load: the caches are fresh because every test runs in a process of its own.
TEST(ConfigurationCaches, LoadWithoutTheFolderFailsAndLeavesEverythingEmpty) {
    // The argument false leaves out the database folder that the other tests rely on.
    orvtest::TempWorkDir workDir(false);
    CAxisConfiguration& axes = CAxisConfiguration::GetInstance();
    CIOConfiguration& io = CIOConfiguration::GetInstance();
    CCrdConfiguration& crd = CCrdConfiguration::GetInstance();
    EXPECT_FALSE(axes.Load());
    EXPECT_FALSE(io.Load());
    EXPECT_FALSE(crd.Load());
    EXPECT_TRUE(axes.GetServoAxes().empty());
    EXPECT_TRUE(axes.GetStepperAxes().empty());
    EXPECT_TRUE(axes.GetForcerAxes().empty());
    EXPECT_TRUE(axes.GetACSFeatures().empty());
    for (int nType = 0; nType <= 3; ++nType) EXPECT_EQ(axes.GetCardNum(nType), 0);
    EXPECT_TRUE(io.GetDIO().empty());
    EXPECT_TRUE(io.GetAIO().empty());
    EXPECT_TRUE(crd.GetCoord().empty());
    // A failed load must not create the folder on its way.
    EXPECT_FALSE(std::filesystem::exists("D:"));
}

class CacheLoad : public orvtest::TempWorkDirTest {
protected:
    // Builds all three files from the full fixtures. It does not load them, so a test can still
    // change a file first.
    void makeAll() {
        cfgtest::makeAxisDb();
        cfgtest::makeIODb();
        cfgtest::makeCrdDb();
    }
    // These refer to the process-wide instances, so what a Load brings in outlives the fixture
    // object.
    CAxisConfiguration& m_axes = CAxisConfiguration::GetInstance();
    CIOConfiguration& m_io = CIOConfiguration::GetInstance();
    CCrdConfiguration& m_crd = CCrdConfiguration::GetInstance();
};

TEST_F(CacheLoad, AGoodLoadHandsOutEveryTable) {
    makeAll();
    ASSERT_TRUE(m_axes.Load());
    ASSERT_TRUE(m_io.Load());
    ASSERT_TRUE(m_crd.Load());
    EXPECT_EQ(m_axes.GetServoAxes().size(), 3u);
    EXPECT_EQ(m_axes.GetStepperAxes().size(), 2u);
    EXPECT_EQ(m_axes.GetForcerAxes().size(), 2u);
    EXPECT_EQ(m_axes.GetServoAxes()[0].Name, "X轴");
    EXPECT_EQ(m_io.GetDIO().size(), 4u);
    EXPECT_EQ(m_io.GetAIO().size(), 3u);
    EXPECT_EQ(m_crd.GetCoord().size(), 3u);
    // Coordinate systems name their axes, and this text is the Name of servo 101.
    EXPECT_EQ(m_crd.GetCoord()[0].AxisName[0], "X轴");
}

TEST_F(CacheLoad, AFailedOpenAfterAGoodLoadKeepsTheRecords) {
    makeAll();
    ASSERT_TRUE(m_axes.Load());
    ASSERT_TRUE(m_io.Load());
    ASSERT_TRUE(m_crd.Load());
    // Moving the whole folder makes the open itself fail. Removing just the files would let the
    // open create empty ones, which is the case of the next test.
    std::filesystem::rename("D:/Config/db", "D:/Config/moved");

    EXPECT_FALSE(m_axes.Load());
    EXPECT_FALSE(m_io.Load());
    EXPECT_FALSE(m_crd.Load());
    // The old records are dropped only after a successful open, so the failed one leaves them as
    // they were.
    EXPECT_EQ(m_axes.GetServoAxes().size(), 3u);
    EXPECT_EQ(m_axes.GetCardNum(3), 2);  // servo 101 on controller 1
    EXPECT_EQ(m_io.GetDIO().size(), 4u);
    EXPECT_EQ(m_crd.GetCoord().size(), 3u);
}

TEST_F(CacheLoad, AMissingFileIsCreatedEmptyAndTheLoadFails) {
    makeAll();
    ASSERT_TRUE(m_axes.Load());
    ASSERT_TRUE(m_io.Load());
    ASSERT_TRUE(m_crd.Load());
    // The connections are closed first, so that none still refers to a file that is about to be
    // removed.
    m_axes.Close();
    m_io.Close();
    m_crd.Close();
    for (const char* szPath : {kAxisDb, kIODb, kCrdDb}) std::filesystem::remove(szPath);

    EXPECT_FALSE(m_axes.Load());
    EXPECT_FALSE(m_io.Load());
    EXPECT_FALSE(m_crd.Load());
    for (const char* szPath : {kAxisDb, kIODb, kCrdDb})
        EXPECT_TRUE(std::filesystem::exists(szPath)) << szPath;
    // The open succeeded, so the vectors were cleared before the first table failed.
    EXPECT_TRUE(m_axes.GetServoAxes().empty());
    EXPECT_TRUE(m_io.GetDIO().empty());
    EXPECT_TRUE(m_crd.GetCoord().empty());
}

// Tables are read one after another and the first failure ends the load, so a false result can
// come with part of the data.
TEST_F(CacheLoad, AFailingTableGivesFalseWithTheTablesReadBeforeIt) {
    cfgtest::makeAxisDb("DROP TABLE ForcerAxes;");
    cfgtest::makeIODb("DROP TABLE AnaIO;");
    cfgtest::makeCrdDb("DROP TABLE Coord;");
    EXPECT_FALSE(m_axes.Load());
    EXPECT_FALSE(m_io.Load());
    EXPECT_FALSE(m_crd.Load());
    EXPECT_EQ(m_axes.GetServoAxes().size(), 3u);
    EXPECT_TRUE(m_axes.GetForcerAxes().empty());
    // The steppers are read after the forcers, so this table stays empty although it exists and
    // has rows.
    EXPECT_TRUE(m_axes.GetStepperAxes().empty());  // never reached
    // The servos already read are counted in spite of the failure: servo 101 is on card 1, which
    // gives 1 + 1 = 2.
    EXPECT_EQ(m_axes.GetCardNum(3), 2);
    EXPECT_EQ(m_io.GetDIO().size(), 4u);
    EXPECT_TRUE(m_io.GetAIO().empty());
    EXPECT_TRUE(m_crd.GetCoord().empty());
}

TEST_F(CacheLoad, AReloadDropsDeletedRowsAndEarlierCopiesStay) {
    makeAll();
    ASSERT_TRUE(m_axes.Load());
    ASSERT_TRUE(m_io.Load());
    ASSERT_TRUE(m_crd.Load());
    // These copies are taken before the files change and are compared again at the end, after the
    // caches have been refilled.
    std::vector<ServoAxisData> vServoBefore = m_axes.GetServoAxes();
    std::vector<DIOData> vDigitalBefore = m_io.GetDIO();
    std::vector<CoordData> vCoordsBefore = m_crd.GetCoord();

    // The path already holds a database, so the SQL changes that file instead of building a new
    // one.
    orvtest::createDatabase(kAxisDb, "DELETE FROM ServoAxes WHERE ID = 101; DELETE FROM StepperAxes;");
    orvtest::createDatabase(kIODb, "DELETE FROM DigitIO WHERE ID IN (11, 21);");
    orvtest::createDatabase(kCrdDb, "DELETE FROM Coord WHERE CoordNo = 1;");
    ASSERT_TRUE(m_axes.Load());
    ASSERT_TRUE(m_io.Load());
    ASSERT_TRUE(m_crd.Load());

    ASSERT_EQ(m_axes.GetServoAxes().size(), 2u);
    // Servo 101 was the first record; with its row gone, 102 moves up to index 0.
    EXPECT_EQ(m_axes.GetServoAxes()[0].ID, 102);
    EXPECT_TRUE(m_axes.GetStepperAxes().empty());
    EXPECT_EQ(m_axes.GetCardNum(2), 0);  // the stepper on APS card 1 is gone
    EXPECT_EQ(m_io.GetDIO().size(), 2u);
    EXPECT_EQ(m_crd.GetCoord().size(), 2u);

    ASSERT_EQ(vServoBefore.size(), 3u);
    EXPECT_EQ(vServoBefore[0].ID, 101);
    EXPECT_EQ(vDigitalBefore.size(), 4u);
    EXPECT_EQ(vCoordsBefore.size(), 3u);
}

TEST_F(CacheLoad, SaveWritesHeadAndModuleTypesOfTheAxesOnly) {
    makeAll();
    ASSERT_TRUE(m_axes.Load());
    ASSERT_TRUE(m_io.Load());
    ASSERT_TRUE(m_crd.Load());
    // The file changes behind the cache; Save puts the cached head and module types back.
    orvtest::createDatabase(kAxisDb, "UPDATE ServoAxes SET HeadType = 1, ModuleType = 1 WHERE ID = 101;");
    EXPECT_TRUE(m_axes.Save());
    // The query joins both columns into one text, so a single comparison covers the 6 and the 7
    // that were loaded before the update.
    EXPECT_EQ(
        orvtest::queryText(kAxisDb, "SELECT HeadType || ',' || ModuleType FROM ServoAxes WHERE ID = 101"),
        "6,7");
    // The other two caches report false even after a good load, because saving is offered for the
    // axes alone.
    EXPECT_FALSE(m_io.Save());
    EXPECT_FALSE(m_crd.Save());
}

// ---- The sample configuration of examples/ ----------------------------------------------------

TEST(SampleConfiguration, LoadsThroughTheCachesAndHangsTogether) {
    // The database paths are relative to the working directory, so this must exist before the
    // files are built.
    orvtest::TempWorkDir workDir;
    orvtest::createDatabase(kAxisDb, cfgtest::sample("AxisConfiguration"));
    orvtest::createDatabase(kIODb, cfgtest::sample("IOConfiguration"));
    orvtest::createDatabase(kCrdDb, cfgtest::sample("CrdConfiguration"));
    CAxisConfiguration& axes = CAxisConfiguration::GetInstance();
    CIOConfiguration& io = CIOConfiguration::GetInstance();
    CCrdConfiguration& crd = CCrdConfiguration::GetInstance();
    ASSERT_TRUE(axes.Load());
    ASSERT_TRUE(io.Load());
    ASSERT_TRUE(crd.Load());

    std::vector<ServoAxisData> vServo = axes.GetServoAxes();
    std::vector<StepAxisData> vStepper = axes.GetStepperAxes();
    std::vector<ForcerAxisData> vForcer = axes.GetForcerAxes();
    std::map<int, ACSFeature> mpACS = axes.GetACSFeatures();

    // Every vendor on cards 0 and 1, each with servo and stepper axes; forcer axes on the vendors
    // whose axes take them (an ACS axis refuses a forcer record).
    for (int nType : {0, 2, 3}) {
        SCOPED_TRACE(nType);
        EXPECT_EQ(axes.GetCardNum(nType), 2);
        // Taking the common base record lets one predicate serve the servo, stepper and forcer
        // lists.
        auto ofType = [nType](const AxisData& a) { return a.CardType == nType; };
        EXPECT_TRUE(std::any_of(vServo.begin(), vServo.end(), ofType));
        EXPECT_TRUE(std::any_of(vStepper.begin(), vStepper.end(), ofType));
        // This checks both directions: types 0 and 2 must have a forcer, and type 3 must have
        // none.
        EXPECT_EQ(std::any_of(vForcer.begin(), vForcer.end(), ofType), nType != 3);
    }
    ASSERT_EQ(mpACS.size(), 2u);
    EXPECT_EQ(mpACS[0].CommAddress, "127.0.0.1");
    EXPECT_EQ(mpACS[1].CommAddress, "127.0.0.1");
    // Both controllers share the loopback address, so the port is all that tells them apart.
    EXPECT_NE(mpACS[0].Port, mpACS[1].Port);

    std::set<std::string> setAxisNames;
    std::set<int> setIds;
    // The two sets are shared by all three axis tables, so a name or ID used by a servo may not
    // return on a stepper or forcer. The insert reports false for a value that is already there.
    auto checkAxis = [&](const AxisData& a) {
        SCOPED_TRACE(a.Name);
        EXPECT_TRUE(setAxisNames.insert(a.Name).second) << "duplicate axis name";
        EXPECT_TRUE(setIds.insert(a.ID).second) << "duplicate axis ID";
        EXPECT_GT(a.PosScaleFactor, 0.0);
        if (a.CardType == 0) {
            EXPECT_EQ(a.PosScaleFactor, 1.0);  // GTS works in pulses
        }
        // The cache keeps the address of the first record per controller. Every other axis on that
        // controller must state the same one, or its own entry would have no effect.
        if (a.CardType == 3) {
            EXPECT_EQ(a.CommAddress, mpACS[a.CardIndex].CommAddress);
            EXPECT_EQ(a.Port, mpACS[a.CardIndex].Port);
        }
    };
    // Adds the motion limits for servo and stepper axes. The home position may lie on a command
    // limit, but the two limits must not coincide.
    auto checkControl = [&](const ControlAxisData& a) {
        checkAxis(a);
        EXPECT_LT(a.NegCmdLimit, a.PosCmdLimit) << a.Name;
        EXPECT_GT(a.PositionTolerance, 0.0) << a.Name;
        EXPECT_GT(a.MaximumVelocity, 0.0) << a.Name;
        EXPECT_GT(a.MaximumAcceleration, 0.0) << a.Name;
        EXPECT_GT(a.MaximumJerk, 0.0) << a.Name;
        EXPECT_GT(a.StopDeceleration, 0.0) << a.Name;
        EXPECT_GE(a.HomePosition, a.NegCmdLimit) << a.Name;
        EXPECT_LE(a.HomePosition, a.PosCmdLimit) << a.Name;
    };
    for (const ServoAxisData& a : vServo) checkControl(a);
    for (const StepAxisData& a : vStepper) checkControl(a);
    for (const ForcerAxisData& a : vForcer) {
        checkAxis(a);
        EXPECT_GT(a.OutputLimit, 0.0);
    }

    // IO: unique names; single-bit and multi-bit inputs and outputs, analog in and out, per vendor.
    std::vector<DIOData> vDigital = io.GetDIO();
    std::vector<AIOData> vAnalog = io.GetAIO();
    std::set<std::string> setIONames;
    // Digital and analog points share one set of names, so a name may occur once across both
    // lists.
    for (const DIOData& p : vDigital) EXPECT_TRUE(setIONames.insert(p.Name).second) << p.Name;
    for (const AIOData& p : vAnalog) EXPECT_TRUE(setIONames.insert(p.Name).second) << p.Name;
    for (int nType : {0, 2, 3}) {
        SCOPED_TRACE(nType);
        // Tells whether the vendor has a digital point of the wanted kind. DIOrDO is true for an
        // input, and an IOLength above 1 means several bits; the four calls below cover all
        // combinations.
        auto has = [&](bool bInput, bool bMulti) {
            return std::any_of(vDigital.begin(), vDigital.end(), [&](const DIOData& p) {
                return p.CardType == nType && p.DIOrDO == bInput && (p.IOLength > 1) == bMulti;
            });
        };
        EXPECT_TRUE(has(true, false));
        EXPECT_TRUE(has(false, false));
        EXPECT_TRUE(has(true, true));
        EXPECT_TRUE(has(false, true));
        for (bool bInput : {true, false}) {
            EXPECT_TRUE(std::any_of(vAnalog.begin(), vAnalog.end(), [&](const AIOData& p) {
                return p.CardType == nType && p.AIOrAO == bInput;
            }));
        }
    }

    // Two coordinate systems whose axes exist on the coordinate system's own card.
    std::vector<CoordData> vCoords = crd.GetCoord();
    ASSERT_EQ(vCoords.size(), 2u);
    for (const CoordData& c : vCoords) {
        SCOPED_TRACE(c.CoordName);
        int nBound = 0;
        for (const std::string& strAxis : c.AxisName) {
            // Unused axis places hold an empty name. They are skipped rather than ending the loop,
            // so a gap between two axes is accepted.
            if (strAxis.empty()) continue;
            ++nBound;
            // The link to an axis is its name, and it is looked up among the servos alone; a
            // stepper's name would fail here.
            auto it = std::find_if(vServo.begin(), vServo.end(),
                                   [&](const ServoAxisData& a) { return a.Name == strAxis; });
            // This has to stop the test, because the next lines read through the iterator.
            ASSERT_NE(it, vServo.end()) << strAxis;
            EXPECT_EQ(it->CardType, c.CardType);
            EXPECT_EQ(it->CardIndex, c.CardIndex);
        }
        EXPECT_GE(nBound, 2);
        EXPECT_GT(c.MaxCoordVel, 0.0);
        EXPECT_GT(c.MaxCoordAcc, 0.0);
    }
}

}  // namespace
