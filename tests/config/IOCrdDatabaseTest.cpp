/*
 * Builds IO and coordinate-system SQLite files from fixture scripts, reads them back through the
 * two database classes and compares the records field by field. Where rows are read, the order is
 * fixed: write the file, open the database object on it, then call a GetAll method with an empty
 * vector. The fixture numbers are chosen so that a column read into the wrong field shows up as a
 * wrong value. Other tests cover NULL cells, altered or missing tables, unopened databases, write
 * calls that report false, and texts stored in a number column.
 */
#include "DB/CCrdConfigurationDB.h"
#include "DB/CIOConfigurationDB.h"

#include "tests/config/ConfigTestSupport.h"

#include <gtest/gtest.h>

namespace {

using cfgtest::kCrdDb;
using cfgtest::kIODb;

// gtest builds a new fixture object for each test, so both database objects start unopened every
// time. The test of readers on an unopened database depends on that.
class IOCrdDatabase : public orvtest::TempWorkDirTest {
protected:
    CIOConfigurationDB m_io;
    CCrdConfigurationDB m_crd;
};

TEST_F(IOCrdDatabase, DigitalReaderPutsEveryColumnIntoItsField) {
    cfgtest::makeIODb();
    ASSERT_TRUE(m_io.Open(kIODb));
    std::vector<DIOData> vPoints;
    ASSERT_TRUE(m_io.GetAllDIO(vPoints));
    // Three filled rows and a last row of NULLs. The check is an ASSERT because the code below
    // indexes the vector up to 3.
    ASSERT_EQ(vPoints.size(), 4u);

    // Holds just the columns that cannot be computed from the ID; the loop derives the others.
    struct Expected {
        int nId;
        const char* szName;
        int nCardType;
        bool bReverse, bExternal, bInput;
    };
    // Each row sets exactly one of the three flags, so a flag read from a neighbouring column
    // fails in at least one row. The names cover text outside ASCII and an apostrophe.
    const Expected kRows[] = {{11, "急停按钮", 3, true, false, false},
                              {21, "Door's lock", 2, false, true, false},
                              {31, "Vacuum", 0, false, false, true}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const DIOData& p = vPoints[i];
        EXPECT_EQ(p.ID, kRows[i].nId);
        EXPECT_EQ(p.Name, kRows[i].szName);
        EXPECT_EQ(p.CardType, kRows[i].nCardType);
        // The fixture stores ID plus a different offset in each of these columns. Row 11 must give
        // CardIndex 12, IOIndexInCard 13, SlaveIndex 14, Port 15 and IOLength 16, so two swapped
        // columns cannot pass.
        EXPECT_EQ(p.CardIndex, kRows[i].nId + 1);
        EXPECT_EQ(p.IOIndexInCard, kRows[i].nId + 2);
        EXPECT_EQ(p.SlaveIndex, kRows[i].nId + 3);
        EXPECT_EQ(p.Port, kRows[i].nId + 4);
        EXPECT_EQ(p.ReverseBit, kRows[i].bReverse);
        EXPECT_EQ(p.External, kRows[i].bExternal);
        EXPECT_EQ(p.DIOrDO, kRows[i].bInput);  // 7 counts as true
        EXPECT_EQ(p.IOLength, kRows[i].nId + 5);
    }
    // NULL gives the reader's null values, not the record's defaults (IOLength 1).
    EXPECT_EQ(vPoints[3].IOLength, 0);
    EXPECT_EQ(vPoints[3].Name, "");
    EXPECT_EQ(vPoints[3].ID, 0);
    EXPECT_FALSE(vPoints[3].DIOrDO);
}

TEST_F(IOCrdDatabase, AnalogReaderPutsEveryColumnIntoItsFieldAndTracesThePorts) {
    cfgtest::makeIODb();
    ASSERT_TRUE(m_io.Open(kIODb));
    // Must exist before GetAllAIO runs, since the lines checked at the end are those written
    // during that read.
    cfgtest::TraceCapture traces;
    std::vector<AIOData> vPoints;
    ASSERT_TRUE(m_io.GetAllAIO(vPoints));
    ASSERT_EQ(vPoints.size(), 3u);

    const char* kNames[] = {"气压", "Flow", "Heater's set"};
    const int kCardTypes[] = {3, 2, 0};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const AIOData& p = vPoints[i];
        // The IDs are 41, 51 and 61; the card, index and slave columns follow from them as in the
        // digital test.
        int nId = 41 + 10 * i;
        EXPECT_EQ(p.ID, nId);
        EXPECT_EQ(p.Name, kNames[i]);
        EXPECT_EQ(p.CardType, kCardTypes[i]);
        EXPECT_EQ(p.CardIndex, nId + 1);
        EXPECT_EQ(p.IOIndexInCard, nId + 2);
        EXPECT_EQ(p.SlaveIndex, nId + 3);
        // Port leaves the ID pattern: 4, 5 and 6 for the three rows, the same numbers that the
        // traces below must show.
        EXPECT_EQ(p.Port, 4 + i);
        EXPECT_EQ(p.ReverseBit, i == 0);
        EXPECT_EQ(p.External, i == 1);
        EXPECT_EQ(p.AIOrAO, i == 2);
    }
    // One trace per row, in row order. The texts are compared character by character, and the
    // escaped quotes belong to them.
    ASSERT_EQ(traces.lines().size(), 3u);
    EXPECT_EQ(traces.lines()[0], "\"tehe Port is :4\"");
    EXPECT_EQ(traces.lines()[1], "\"tehe Port is :5\"");
    EXPECT_EQ(traces.lines()[2], "\"tehe Port is :6\"");
}

TEST_F(IOCrdDatabase, CoordinateReaderPutsEveryColumnIntoItsField) {
    cfgtest::makeCrdDb();
    ASSERT_TRUE(m_crd.Open(kCrdDb));
    std::vector<CoordData> vCoords;
    ASSERT_TRUE(m_crd.GetAllCoord(vCoords));
    ASSERT_EQ(vCoords.size(), 3u);

    const CoordData& c = vCoords[0];
    EXPECT_EQ(c.CoordNo, 1);
    EXPECT_EQ(c.CoordName, "龙门XY");
    EXPECT_EQ(c.CardType, 3);
    EXPECT_EQ(c.CardIndex, 2);
    EXPECT_EQ(c.AxisName[0], "X轴");
    EXPECT_EQ(c.AxisName[1], "Y轴");
    EXPECT_EQ(c.AxisName[2], "Z轴");
    EXPECT_EQ(c.AxisName[3], "R轴");
    // The real values in this row have exact binary forms (0.125 is 1/8, 60.5 is 121/2), so they
    // can be compared without a tolerance. A new value such as 0.1 would need more care.
    EXPECT_EQ(c.MaxCoordVel, 500.5);
    EXPECT_EQ(c.MaxCoordAcc, 5000.5);
    EXPECT_TRUE(c.AxisLimitMode);
    EXPECT_EQ(c.JerkCoef, 0.25);
    EXPECT_EQ(c.JerkTime, 7.5);
    EXPECT_EQ(c.RadiusRatio, 60.5);
    EXPECT_EQ(c.LookAheadTime, 0.125);

    EXPECT_EQ(vCoords[1].CoordName, "Glue's XYZ");
    EXPECT_FALSE(vCoords[1].AxisLimitMode);
    // A coordinate system of three axes leaves the fourth name empty.
    EXPECT_EQ(vCoords[1].AxisName[3], "");

    // NULL gives 0 and false, not the record's defaults (true, 5.0, 50.0, 0.01).
    const CoordData& n = vCoords[2];
    EXPECT_FALSE(n.AxisLimitMode);
    EXPECT_EQ(n.JerkTime, 0.0);
    EXPECT_EQ(n.RadiusRatio, 0.0);
    EXPECT_EQ(n.LookAheadTime, 0.0);
    EXPECT_EQ(n.CoordName, "");
    EXPECT_EQ(n.AxisName[0], "");
}

TEST_F(IOCrdDatabase, ReadersFailOnADroppedOrCaseVariantColumnOrAMissingTable) {
    for (const char* szKind : {"dropped-column", "case-variant", "missing-tables"}) {
        SCOPED_TRACE(szKind);
        // Each kind gets files of its own, so no iteration sees tables left by the one before.
        std::string strIOPath = std::string("D:/Config/db/io-") + szKind + ".db";
        std::string strCrdPath = std::string("D:/Config/db/crd-") + szKind + ".db";
        cfgtest::makeIODb(cfgtest::fixture(std::string("variants/io-") + szKind + ".sql"), strIOPath);
        cfgtest::makeCrdDb(cfgtest::fixture(std::string("variants/crd-") + szKind + ".sql"), strCrdPath);
        ASSERT_TRUE(m_io.Open(strIOPath));
        ASSERT_TRUE(m_crd.Open(strCrdPath));
        std::vector<DIOData> vDigital;
        std::vector<AIOData> vAnalog;
        std::vector<CoordData> vCoords;
        // EXPECT rather than ASSERT, so that one reader's wrong result does not hide those of the
        // other two.
        EXPECT_FALSE(m_io.GetAllDIO(vDigital));
        EXPECT_FALSE(m_io.GetAllAIO(vAnalog));
        EXPECT_FALSE(m_crd.GetAllCoord(vCoords));
        // A failed read must also leave the caller's vector empty, not partly filled.
        EXPECT_TRUE(vDigital.empty());
        EXPECT_TRUE(vAnalog.empty());
        EXPECT_TRUE(vCoords.empty());
        // The same two objects open the next kind's files, so they are closed at the end of each
        // round.
        m_io.Close();
        m_crd.Close();
    }
}

TEST_F(IOCrdDatabase, EmptyTablesGiveTrueEvenWithCaseVariantColumns) {
    // The case-variant script makes the readers fail when the tables hold rows, as the previous
    // test shows. Here it is joined to the bare schema, and the reads succeed: a column name
    // matters only once there is a row to read.
    orvtest::createDatabase(kIODb, cfgtest::fixture("IOConfiguration.schema.sql") +
                                       cfgtest::fixture("variants/io-case-variant.sql"));
    orvtest::createDatabase(kCrdDb, cfgtest::fixture("CrdConfiguration.schema.sql") +
                                        cfgtest::fixture("variants/crd-case-variant.sql"));
    ASSERT_TRUE(m_io.Open(kIODb));
    ASSERT_TRUE(m_crd.Open(kCrdDb));
    std::vector<DIOData> vDigital;
    std::vector<AIOData> vAnalog;
    std::vector<CoordData> vCoords;
    EXPECT_TRUE(m_io.GetAllDIO(vDigital));
    EXPECT_TRUE(m_io.GetAllAIO(vAnalog));
    EXPECT_TRUE(m_crd.GetAllCoord(vCoords));
    EXPECT_TRUE(vDigital.empty() && vAnalog.empty() && vCoords.empty());
}

TEST_F(IOCrdDatabase, OpenFailsWithoutFolderAndReadersFailUnopened) {
    // SQLite can create a missing file but not a missing folder, so Open has to report false. The
    // objects then stay unopened for the reads below, which must return false as well.
    EXPECT_FALSE(m_io.Open("no/such/folder/IOConfiguration.db"));
    EXPECT_FALSE(m_crd.Open("no/such/folder/CrdConfiguration.db"));
    std::vector<DIOData> vDigital;
    std::vector<CoordData> vCoords;
    EXPECT_FALSE(m_io.GetAllDIO(vDigital));
    EXPECT_FALSE(m_crd.GetAllCoord(vCoords));
}

TEST_F(IOCrdDatabase, WriteOperationsArePlaceholdersThatReportFalse) {
    cfgtest::makeIODb();
    cfgtest::makeCrdDb();
    ASSERT_TRUE(m_io.Open(kIODb));
    ASSERT_TRUE(m_crd.Open(kCrdDb));
    // One default record each, so that the update calls have something to write and element 0
    // exists for the single-record calls.
    std::vector<DIOData> vDigital(1);
    std::vector<AIOData> vAnalog(1);
    std::vector<CoordData> vCoords(1);
    EXPECT_FALSE(m_io.UpdateAllDIO(vDigital));
    EXPECT_FALSE(m_io.UpdateAllAIO(vAnalog));
    // IDs 11 and 41 and coordinate 1 are all present in the fixture, so false here does not mean
    // that the row was not found.
    EXPECT_FALSE(m_io.GetDIO(11, vDigital[0]));
    EXPECT_FALSE(m_io.InsertDIO(vDigital[0]));
    EXPECT_FALSE(m_io.UpdateDIO(vDigital[0]));
    EXPECT_FALSE(m_io.GetAIO(41, vAnalog[0]));
    EXPECT_FALSE(m_io.InsertAIO(vAnalog[0]));
    EXPECT_FALSE(m_io.UpdateAIO(vAnalog[0]));
    EXPECT_FALSE(m_crd.UpdateAllCoord(vCoords));
    EXPECT_FALSE(m_crd.GetCoord(1, vCoords[0]));
    EXPECT_FALSE(m_crd.InsertCoord(vCoords[0]));
    EXPECT_FALSE(m_crd.UpdateCoord(vCoords[0]));
    // The row counts are still those of the fixture, so the insert calls added nothing.
    EXPECT_EQ(orvtest::queryText(kIODb, "SELECT count(*) FROM DigitIO"), "4");
    EXPECT_EQ(orvtest::queryText(kCrdDb, "SELECT count(*) FROM Coord"), "3");
}

}  // namespace

// A whole-number column that holds a text: the record gets SQLite's conversion of it, and a text
// that SQLite does not read as a whole number in full is warned of with what the record got. The column is
// declared without a type, so that SQLite keeps every text as it was written.
TEST_F(IOCrdDatabase, ATextInANumberColumnIsWarnedOfUnlessItIsANumber) {
    struct Case {
        const char* szStored;  // SQL literal
        int nRead;
        const char* szWarning;  // null: none
    };
    const Case kCases[] = {
        {"'8'", 8, nullptr},  // a number as text
        {"' 12 '", 12, nullptr},
        {"'-7'", -7, nullptr},
        {"'12abc'", 12, "holds \"12abc\", not a whole number; read as 12"},  // SQLite reads the prefix
        {"'1e1'", 1, "holds \"1e1\", not a whole number; read as 1"},  // a number, but not to an integer read
        {"'abc'", 0, "holds \"abc\", not a whole number; read as 0"},
        {"''", 0, "holds \"\", not a whole number; read as 0"},
        {"'0x10'", 0, "holds \"0x10\", not a whole number; read as 0"},  // no hex in a stored text
        {"x'38'", 8, "holds \"x'38'\", not a whole number; read as 8"},  // a blob is no number
        {"'大'", 0, "holds \"大\", not a whole number; read as 0"},
    };
    std::string strSql =
        "CREATE TABLE DigitIO (ID INTEGER, Name TEXT, CardType INTEGER, CardIndex INTEGER, IOIndexInCard "
        "INTEGER,"
        " SlaveIndex INTEGER, Port INTEGER, ReverseBit INTEGER, External INTEGER, DIOrDO INTEGER, IOLength);";
    int nId = 0;
    for (const Case& c : kCases) {
        ++nId;
        // szStored goes in without added quotes because it is already an SQL literal, either a
        // quoted text or a blob. The names P1, P2 and so on tie each row to its case in the
        // warnings.
        strSql += "INSERT INTO DigitIO VALUES (" + std::to_string(nId) + ", 'P" + std::to_string(nId) +
                  "', 0, 0, 0, 0, 0, 1, 0, 1, " + c.szStored + ");";
    }
    orvtest::createDatabase(kIODb, strSql);
    ASSERT_TRUE(m_io.Open(kIODb));
    cfgtest::TraceCapture traces;
    std::vector<DIOData> vPoints;
    ASSERT_TRUE(m_io.GetAllDIO(vPoints));

    // Rows are matched to cases by position, so the sizes must agree before the loop indexes
    // kCases.
    ASSERT_EQ(vPoints.size(), std::size(kCases));
    std::vector<std::string> vExpected;
    for (size_t i = 0; i < vPoints.size(); ++i) {
        SCOPED_TRACE(kCases[i].szStored);
        EXPECT_EQ(vPoints[i].IOLength, kCases[i].nRead);
        if (kCases[i].szWarning != nullptr) {
            // For the fourth case this gives: IOConfiguration.db: DigitIO "P4": column "IOLength"
            // holds "12abc", not a whole number; read as 12.
            vExpected.push_back("IOConfiguration.db: DigitIO \"" + vPoints[i].Name +
                                "\": column \"IOLength\" " + kCases[i].szWarning);
        }
    }
    // Comparing the whole list also proves that the first three cases, whose texts are plain whole
    // numbers, give no line at all.
    EXPECT_EQ(traces.lines(), vExpected);
}
