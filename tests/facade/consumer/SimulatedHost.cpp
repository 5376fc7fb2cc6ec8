// A host on simulated hardware, built against the installed package alone (Orvix::Orvix and
// Orvix::Simulators). First it builds the three databases from the installed schema files alone
// and starts the library on them: every table reads, nothing is configured. Then it lays out the
// sample configuration (the schema, then the rows of the folder given) as the working directory's
// D:/Config/db/, installs the sample's simulated cards and controllers, starts the library, and
// homes and moves one axis of each vendor, on the virtual clock. Exit code 0 when every step did
// what it should.
//   orvix-simulated-host <schema folder (share/orvix/schema)> <folder of the sample's rows>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/acs/AcsSimControl.h"
#include "platform/aps/ApsSimControl.h"
#include "platform/clock/Clock.h"
#include "platform/clog/LogStream.h"
#include "platform/gts/GtsSimControl.h"
#include "source/OrvMotion.h"

namespace {

bool g_bOk = true;

void Check(bool bOk, const std::string& strWhat) {
    std::printf("orvix-simulated-host: %s %s\n", bOk ? "ok  " : "FAIL", strWhat.c_str());
    g_bOk = g_bOk && bOk;
}

// Runs the SQL files in order on a new database file.
bool BuildDatabase(const std::vector<std::filesystem::path>& sqlFiles, const std::string& strDb) {
    std::filesystem::remove(strDb);
    sqlite3* pDb = nullptr;
    bool bOk = sqlite3_open(strDb.c_str(), &pDb) == SQLITE_OK;
    for (const std::filesystem::path& sqlFile : sqlFiles) {
        std::ifstream in(sqlFile);
        std::ostringstream sql;
        sql << in.rdbuf();
        bOk =
            bOk && in.good() && sqlite3_exec(pDb, sql.str().c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close(pDb);
    return bOk;
}

bool Logged(const orv::clog::ScopedCapture& log, const std::string& strText) {
    for (const std::string& strLine : log.texts()) {
        if (strLine.find(strText) != std::string::npos) return true;
    }
    return false;
}

// The simulated hardware that the sample configuration names.
void InstallSampleHardware() {
    // GTS cards 0 and 1, each with its configuration file in the working directory.
    for (int nCard : {0, 1}) {
        orv::gtssim::installCard(nCard);
        std::ofstream("GTSCard" + std::to_string(nCard) + ".cfg") << "axis 1-8\n";
    }
    // GTS_Z homes by the outside home search of card 1: done (input 6) 200 ms after the request
    // (output 9) falls, cleared when it rises.
    orv::gtssim::whenOutputSet(1, 9, false, 6, true, 200);
    orv::gtssim::whenOutputSet(1, 9, true, 6, false, 0);
    // APS cards 0 and 1 of eight axes each, and the EtherCAT IO mapping file the cards load.
    for (int nCard : {0, 1}) orv::apssim::installBoard(nCard, nCard * 8, 8);
    orv::apssim::setFilePresent(
        "C:\\Program Files (x86)\\ADLINK\\MCPRO2\\PCIe-8334 EtherCAT CardNo 0 ECATIOMapping.csv", true);
    // ACS controllers 0 and 1 at the sample's addresses; ACS_X homes by the program in buffer 1.
    orv::acssim::installController(0, "127.0.0.1", 7010);
    orv::acssim::installController(1, "127.0.0.1", 7011);
    orv::acssim::HomingProgram program;
    program.axis = 0;
    program.velocity = -5000.0;
    program.durationMs = 300;
    orv::acssim::loadHomingProgram(0, 1, program);
}

void HomeAndMove(OrvMotion& motion, const std::string& strAxis, double dTarget) {
    OrvAxis* pAxis = motion.getSingleAxis(strAxis);
    Check(pAxis != nullptr, strAxis + " found by name");
    if (pAxis == nullptr) return;
    Check(pAxis->ServoOn() == 0, strAxis + " servo on");
    Check(pAxis->GoHome(10000.0) == 0 && pAxis->IsHomed(), strAxis + " homed");
    const int nRet = pAxis->MoveAbsR(dTarget, 0.5, 10000.0);
    const int64_t nEnd = orv::clock().nowMs() + 10000;
    while (nRet == 0 && (pAxis->IsMoving() || !pAxis->IsArrival()) && orv::clock().nowMs() < nEnd)
        orv::clock().sleepMs(10);
    double dPos = 0.0;
    pAxis->GetEncPos(dPos);
    char szMove[96];
    (void)std::snprintf(szMove, sizeof szMove, " moved to %g, stands at %g", dTarget, dPos);
    Check(nRet == 0 && !pAxis->IsMoving() && std::fabs(dPos - dTarget) <= 1.0, strAxis + szMove);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        (void)std::fprintf(stderr,
                           "usage: orvix-simulated-host <schema folder> <folder of the sample's rows>\n");
        return 2;
    }
    const std::filesystem::path schemaDir = argv[1];
    const std::filesystem::path rowsDir = argv[2];
    const char* const aszDatabases[] = {"AxisConfiguration", "IOConfiguration", "CrdConfiguration"};
    orv::ScopedVirtualClock clock;
    std::filesystem::create_directories("D:/Config/db");

    // The installed schema alone: a machine with nothing configured yet.
    for (const char* szName : aszDatabases) {
        Check(BuildDatabase({schemaDir / (std::string(szName) + ".sql")},
                            std::string("D:/Config/db/") + szName + ".db"),
              std::string(szName) + ".db built from the installed schema");
    }
    {
        orv::clog::ScopedCapture emptyLog;
        OrvMotion motion;
        Check(motion.Init() && motion.getAxesObject().empty(), "Init on the empty schema");
        Check(Logged(emptyLog, "Successfully Read the DataBase") && !Logged(emptyLog, "Fail"),
              "every table of the schema read");
    }

    orv::clog::ScopedCapture log;
    for (const char* szName : aszDatabases) {
        Check(BuildDatabase(
                  {schemaDir / (std::string(szName) + ".sql"), rowsDir / (std::string(szName) + ".sql")},
                  std::string("D:/Config/db/") + szName + ".db"),
              std::string(szName) + ".db laid out");
    }
    InstallSampleHardware();
    {
        OrvMotion motion;
        Check(motion.Init(), "Init");
        Check(motion.getCardObject().size() == 6, "two cards of each vendor open");
        HomeAndMove(motion, "GTS_Z", 50000.0);
        HomeAndMove(motion, "APS_X", 50.0);
        HomeAndMove(motion, "ACS_X", 100.0);
    }
    Check(!orv::gtssim::isOpen(0) && !orv::gtssim::isOpen(1) && orv::acssim::openConnections(0) == 0 &&
              orv::acssim::openConnections(1) == 0,
          "every card and controller closed at shutdown");
    for (const std::string& strText : log.texts()) {
        if (strText.find("Fail") != std::string::npos) Check(false, "log: " + strText);
    }

    std::printf("orvix-simulated-host: %s\n", g_bOk ? "as expected" : "NOT as expected");
    return g_bOk ? 0 : 1;
}
