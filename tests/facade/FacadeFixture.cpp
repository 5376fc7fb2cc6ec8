#include "tests/facade/FacadeFixture.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "source/FacadeHooks.h"
#include "tests/support/SqlFixture.h"

namespace facadetest {

namespace {

// Takes an absolute path from the source tree, because the tests run in a temporary working
// directory.
std::string Fixture(const std::string& strName) {
    return orvtest::readFile(std::string(ORVIX_SOURCE_DIR) + "/tests/fixtures/" + strName);
}

// Serves both ServoAxes and StepperAxes, which take the same columns. The literals after the port
// follow the column order, from PosScaleFactor 1.0 and PositionTolerance 5.0 to
// StopDecelerationSD, so a new column needs its value at the same position.
std::string AxisInsert(const char* szTable, const AxisRow& row) {
    std::ostringstream sql;
    sql << "INSERT INTO " << szTable
        << " (ID, Name, CardType, CardIndex, AxisIndexInCard, CommAddress, Port, PosScaleFactor,"
           " PositionTolerance, NegCmdLimit, PosCmdLimit, MaximumVelocity, MaximumAcceleration,"
           " MaximumJerk, StopDeceleration, StopDecelerationSD, HomingProcId) VALUES ("
        << row.nID << ", " << Quote(row.strName) << ", " << row.nCardType << ", " << row.nCardIndex << ", "
        << row.nAxisIndex << ", " << Quote(row.strCommAddress) << ", " << row.nPort
        << ", 1.0, 5.0, -100000.0, 100000.0, 50000.0, 1000000.0, 10000000.0, 1000000.0, 10000000.0, "
        << row.nHomingProcId << ");\n";
    return sql.str();
}

// Forcer rows carry no limits, and the row's nHomingProcId is ignored.
std::string ForcerInsert(const AxisRow& row) {
    std::ostringstream sql;
    sql << "INSERT INTO ForcerAxes (ID, Name, CardType, CardIndex, AxisIndexInCard, CommAddress, Port,"
           " PosScaleFactor) VALUES ("
        << row.nID << ", " << Quote(row.strName) << ", " << row.nCardType << ", " << row.nCardIndex << ", "
        << row.nAxisIndex << ", " << Quote(row.strCommAddress) << ", " << row.nPort << ", 1.0);\n";
    return sql.str();
}

std::mutex g_releaseMutex;
std::vector<std::pair<std::string, const void*>> g_releases;
std::vector<WindowDetachLog::Entry> g_detaches;
std::atomic<std::chrono::milliseconds> g_detachBlock{std::chrono::milliseconds(0)};

}  // namespace

// Doubles each single quote, as SQL requires: O'K becomes 'O''K', and an empty text becomes ''.
std::string Quote(const std::string& strText) {
    std::string strOut = "'";
    for (char c : strText) {
        if (c == '\'') strOut += '\'';
        strOut += c;
    }
    return strOut + "'";
}

void WriteDatabases(const Config& config) {
    // Lets a test call this again after its set-up did: the new rows replace the old ones.
    // Removing a file that does not exist is not an error.
    for (const char* szFile : {"AxisConfiguration.db", "IOConfiguration.db", "CrdConfiguration.db"})
        std::filesystem::remove(std::string("D:/Config/db/") + szFile);
    std::string strAxis = Fixture("AxisConfiguration.schema.sql");
    for (const AxisRow& row : config.vServo) strAxis += AxisInsert("ServoAxes", row);
    for (const AxisRow& row : config.vStepper) strAxis += AxisInsert("StepperAxes", row);
    for (const AxisRow& row : config.vForcer) strAxis += ForcerInsert(row);
    orvtest::createDatabase("D:/Config/db/AxisConfiguration.db", strAxis);

    std::ostringstream io;
    io << Fixture("IOConfiguration.schema.sql");
    for (const DioRow& row : config.vDio) {
        io << "INSERT INTO DigitIO (ID, Name, CardType, CardIndex, IOIndexInCard, SlaveIndex, Port,"
              " ReverseBit, External, DIOrDO, IOLength) VALUES ("
           << row.nID << ", " << Quote(row.strName) << ", " << row.nCardType << ", " << row.nCardIndex << ", "
           << row.nBit << ", 0, 0, 1, 0, " << (row.bInput ? 1 : 0) << ", " << row.nLength << ");\n";
    }
    for (const AioRow& row : config.vAio) {
        // The channel fills both IOIndexInCard and Port, unlike the digital rows, whose Port is 0.
        io << "INSERT INTO AnaIO (ID, Name, CardType, CardIndex, IOIndexInCard, SlaveIndex, Port,"
              " ReverseBit, External, AIOrAO) VALUES ("
           << row.nID << ", " << Quote(row.strName) << ", " << row.nCardType << ", " << row.nCardIndex << ", "
           << row.nChannel << ", 0, " << row.nChannel << ", 1, 0, " << (row.bInput ? 1 : 0) << ");\n";
    }
    orvtest::createDatabase("D:/Config/db/IOConfiguration.db", io.str());

    std::ostringstream crd;
    crd << Fixture("CrdConfiguration.schema.sql");
    for (const CoordRow& row : config.vCoord) {
        // All four name columns are written: {"GX"} gives 'GX', '', '', ''. Names after the fourth
        // are dropped.
        std::string strNames[4];
        for (size_t k = 0; k < row.vAxisNames.size() && k < 4; ++k) strNames[k] = row.vAxisNames[k];
        crd << "INSERT INTO Coord (CoordNo, CoordName, CardType, CardIndex, Axis1Name, Axis2Name, Axis3Name,"
               " Axis4Name, MaxCoordVel, MaxCoordAcc, AxisLimitMode, JerkCoef, JerkTime, RadiusRatio,"
               " LookAheadTime) VALUES ("
            << row.nCoordNo << ", " << Quote(row.strName) << ", " << row.nCardType << ", " << row.nCardIndex;
        for (const std::string& strName : strNames) crd << ", " << Quote(strName);
        crd << ", 20000.0, 200000.0, 1, 0.0, 5.0, 50.0, 0.01);\n";
    }
    orvtest::createDatabase("D:/Config/db/CrdConfiguration.db", crd.str());
}

void InstallGtsCard(int nCard) {
    gtssim::installCard(nCard);
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    // It lands in the current working directory.
    std::ofstream("GTSCard" + std::to_string(nCard) + ".cfg") << "axis 1-8\n";
}

ReleaseLog::ReleaseLog() {
    std::lock_guard<std::mutex> lock(g_releaseMutex);
    g_releases.clear();
    orv::facade::SetReleaseHook(&ReleaseLog::Hook);
}

ReleaseLog::~ReleaseLog() {
    orv::facade::SetReleaseHook(nullptr);
}

void ReleaseLog::Hook(const char* szList, const void* pObject) {
    std::lock_guard<std::mutex> lock(g_releaseMutex);
    // The list name is copied; the object is kept only as an address to compare, as it is being
    // released.
    g_releases.emplace_back(szList, pObject);
}

std::vector<std::pair<std::string, const void*>> ReleaseLog::entries() const {
    std::lock_guard<std::mutex> lock(g_releaseMutex);
    return g_releases;
}

// Only neighbours are merged: Axis, Axis, Card gives Axis, Card, while Axis, Card, Axis stays
// three entries and so reveals a release out of order.
std::vector<std::string> ReleaseLog::lists() const {
    std::vector<std::string> vLists;
    for (const auto& entry : entries()) {
        if (vLists.empty() || vLists.back() != entry.first) vLists.push_back(entry.first);
    }
    return vLists;
}

WindowDetachLog::WindowDetachLog() {
    std::lock_guard<std::mutex> lock(g_releaseMutex);
    g_detaches.clear();
    g_detachBlock.store(std::chrono::milliseconds(0));
    orv::facade::SetWindowDetachHook(&WindowDetachLog::Hook);
}

WindowDetachLog::~WindowDetachLog() {
    orv::facade::SetWindowDetachHook(nullptr);
}

void WindowDetachLog::Hook() {
    size_t nEntry = 0;
    {
        std::lock_guard<std::mutex> lock(g_releaseMutex);
        nEntry = g_detaches.size();
        g_detaches.push_back({std::this_thread::get_id(), g_releases.size(), g_releases.size()});
    }
    std::this_thread::sleep_for(g_detachBlock.load());
    std::lock_guard<std::mutex> lock(g_releaseMutex);
    WindowDetachLog::Entry& entry = g_detaches[nEntry];
    entry.nReleasedAfter = g_releases.size();
    // Said here, not only in the test: the detaching goes on into the released objects next.
    EXPECT_EQ(entry.nReleasedAfter, entry.nReleasedBefore)
        << "objects released while the windows were detached";
}

void WindowDetachLog::blockEachFor(std::chrono::milliseconds block) {
    g_detachBlock.store(block);
}

std::vector<WindowDetachLog::Entry> WindowDetachLog::entries() const {
    std::lock_guard<std::mutex> lock(g_releaseMutex);
    return g_detaches;
}

// Plain case-sensitive substring search in log order: "Card" also finds "Find GTS Cards: 1".
std::vector<std::string> FacadeTest::LogLinesWith(const std::string& strPart) const {
    std::vector<std::string> vLines;
    for (const std::string& strText : log.texts()) {
        if (strText.find(strPart) != std::string::npos) vLines.push_back(strText);
    }
    return vLines;
}

}  // namespace facadetest
