// orvix-demo: a host of the Orvix library on the simulated cards and controllers.
//
// It lays out the sample configuration of examples/config/ as the working directory's
// "D:/Config/db/", installs the simulated hardware, starts the library, lists what it built,
// homes and moves one axis of each vendor, switches an output and reads it back, runs a
// coordinated line, prints the status of every axis and shuts the library down. Each step is
// printed as it runs; the exit code is 0 only when every step did what it should.
//
//   orvix-demo [--windows | --windows-png <folder>] [folder of the sample SQL files]
//
// --windows opens every window of the library before the shutdown and waits until the last one
// is closed; --windows-png saves each open window as <form name>.png in the folder instead.

#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "examples/demo/SampleHardware.h"
#include "platform/acs/AcsSimControl.h"
#include "platform/clock/Clock.h"
#include "platform/clog/LogStream.h"
#include "platform/gts/GtsSimControl.h"
#include "source/OrvMotion.h"

#if defined(__GNUC__)
#define ORVIX_DEMO_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define ORVIX_DEMO_PRINTF(fmt, args)
#endif

namespace {

constexpr int kGTS = 0;
constexpr int kAPS = 2;
constexpr int kACS = 3;

int g_nFailures = 0;

// One line: the prefix, then the formatted text; flushed, so a person sees each step as it runs.
void PrintLine(const char* szPrefix, const char* szFormat, va_list args) {
    // Nothing to do for a console that refuses a line.
    (void)std::fputs(szPrefix, stdout);
    std::vprintf(szFormat, args);
    std::printf("\n");
    (void)std::fflush(stdout);
}

void Say(const char* szFormat, ...) ORVIX_DEMO_PRINTF(1, 2);

// NOLINTNEXTLINE(cert-dcl50-cpp) // printf-style, its format checked by the attribute above
void Say(const char* szFormat, ...) {
    va_list args;
    va_start(args, szFormat);
    PrintLine("", szFormat, args);
    va_end(args);
}

// Prints one checked result; a failed check makes the exit code 1.
bool Check(bool bOk, const char* szFormat, ...) ORVIX_DEMO_PRINTF(2, 3);

// NOLINTNEXTLINE(cert-dcl50-cpp) // printf-style, its format checked by the attribute above
bool Check(bool bOk, const char* szFormat, ...) {
    va_list args;
    va_start(args, szFormat);
    PrintLine(bOk ? "  ok   " : "  FAIL ", szFormat, args);
    va_end(args);
    if (!bOk) ++g_nFailures;
    return bOk;
}

void Heading(const char* szText) {
    Say("\n== %s", szText);
}

const char* VendorName(int nCardType) {
    switch (nCardType) {
        case kGTS:
            return "GTS";
        case kAPS:
            return "APS";
        case kACS:
            return "ACS";
        default:
            return "other";
    }
}

bool RunSql(const std::string& strPath, const std::string& strSql) {
    sqlite3* pDb = nullptr;
    bool bOk = sqlite3_open(strPath.c_str(), &pDb) == SQLITE_OK;
    char* szError = nullptr;
    if (bOk && sqlite3_exec(pDb, strSql.c_str(), nullptr, nullptr, &szError) != SQLITE_OK) {
        Say("  sqlite: %s", szError != nullptr ? szError : "unknown error");
        bOk = false;
    }
    sqlite3_free(szError);
    sqlite3_close(pDb);
    return bOk;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return in ? text.str() : std::string();
}

// The three databases: the tables of the schema the package installs, then the sample's rows.
bool LayOutConfiguration(const std::filesystem::path& configDir) {
    Heading("Configuration");
    std::filesystem::create_directories("D:/Config/db");
    bool bOk = true;
    for (const char* szName : {"AxisConfiguration", "IOConfiguration", "CrdConfiguration"}) {
        const std::string strDb = std::string("D:/Config/db/") + szName + ".db";
        std::filesystem::remove(strDb);
        const std::string strSchema =
            ReadText(std::filesystem::path(ORVIX_DEMO_SCHEMA_DIR) / (std::string(szName) + ".sql"));
        const std::string strRows = ReadText(configDir / (std::string(szName) + ".sql"));
        bOk &= Check(!strSchema.empty() && !strRows.empty() && RunSql(strDb, strSchema + strRows),
                     "%s built from the schema and the sample's %s.sql", strDb.c_str(), szName);
    }
    return bOk;
}

void InstallHardware() {
    Heading("Simulated hardware");
    for (const std::string& strStep : orvsample::InstallSimulatedHardware()) Say("  %s", strStep.c_str());
}

std::string Vendor(OrvAxis* pAxis) {
    const AxisData* pRecord = pAxis->GetAxisData();
    return pRecord != nullptr ? VendorName(pRecord->CardType) : "?";
}

// The vendor of each card of the card list. A card does not name its vendor; the list holds the
// cards that opened, in the order of the start-up's "Open <vendor> Card<n> Successfully" lines.
std::vector<std::pair<std::string, int>> OpenedCards(const orv::clog::CaptureSink& log) {
    const std::string strPrefix = "ErrorId(0) Open ";
    const std::string strSuffix = " Successfully";
    const std::string strCard = " Card";
    std::vector<std::pair<std::string, int>> vCards;
    for (const std::string& strText : log.texts()) {
        if (strText.size() <= strPrefix.size() + strSuffix.size() || strText.rfind(strPrefix, 0) != 0 ||
            strText.compare(strText.size() - strSuffix.size(), strSuffix.size(), strSuffix) != 0)
            continue;
        const std::string strMiddle =
            strText.substr(strPrefix.size(), strText.size() - strPrefix.size() - strSuffix.size());
        const size_t nPos = strMiddle.find(strCard);
        if (nPos == std::string::npos) continue;
        const long nCard = std::strtol(strMiddle.c_str() + nPos + strCard.size(), nullptr, 10);
        vCards.emplace_back(strMiddle.substr(0, nPos), static_cast<int>(nCard));
    }
    return vCards;
}

void ListObjects(OrvMotion& motion, const orv::clog::CaptureSink& log) {
    Heading("What the library built");
    const std::vector<std::pair<std::string, int>> vOpened = OpenedCards(log);
    const std::vector<ICard*> vCards = motion.getCardObject();
    for (size_t i = 0; i < vCards.size(); ++i) {
        const int nCard = vCards[i]->GetCardNo();
        const bool bKnown = i < vOpened.size() && vOpened[i].second == nCard;
        Say("  card    %-12d %s", nCard, bKnown ? vOpened[i].first.c_str() : "?");
    }
    for (OrvAxis* pAxis : motion.getAxesObject())
        Say("  axis    %-12s %s", pAxis->GetName().c_str(), Vendor(pAxis).c_str());
    auto points = [](const char* szKind, const auto& vPoints) {
        for (auto* pPoint : vPoints) Say("  %-7s %s", szKind, pPoint->GetIOData().Name.c_str());
    };
    points("DI", motion.getDi());
    points("DO", motion.getDo());
    points("DI x n", motion.getDiS());
    points("DO x n", motion.getDoS());
    points("AI", motion.getAi());
    points("AO", motion.getAo());
    for (ICoord* pCoord : motion.getCoordObject())
        Say("  coord   %s, %d axes", pCoord->GetCoordData().CoordName.c_str(), pCoord->GetAxisNum());
}

// Polls until the axis stands and has arrived, for at most dTimeoutMs.
bool WaitArrived(OrvAxis* pAxis, double dTimeoutMs) {
    const int64_t nEnd = orv::clock().nowMs() + static_cast<int64_t>(dTimeoutMs);
    while (orv::clock().nowMs() < nEnd) {
        if (!pAxis->IsMoving() && pAxis->IsArrival()) return true;
        orv::clock().sleepMs(10);
    }
    return false;
}

void HomeAndMove(OrvMotion& motion, const char* szAxis, double dTarget) {
    Say("  -- %s", szAxis);
    OrvAxis* pAxis = motion.getSingleAxis(szAxis);
    if (!Check(pAxis != nullptr, "%s found by name", szAxis)) return;
    int nRet = pAxis->ServoOn();
    Check(nRet == 0, "ServoOn gave %d", nRet);
    nRet = pAxis->GoHome(10000.0);
    Check(nRet == 0 && pAxis->IsHomed(), "GoHome gave %d, homed: %s", nRet, pAxis->IsHomed() ? "yes" : "no");
    nRet = pAxis->MoveAbsR(dTarget, 0.5, 10000.0);
    const bool bArrived = nRet == 0 && WaitArrived(pAxis, 10000.0);
    double dPos = 0.0;
    pAxis->GetEncPos(dPos);
    Check(bArrived, "MoveAbsR to %g at half speed gave %d, now at %g", dTarget, nRet, dPos);
}

void SwitchOutput(OrvMotion& motion, const char* szName) {
    CDigitOutput* pOut = motion.getSingleDo(szName);
    if (!Check(pOut != nullptr, "output %s found by name", szName)) return;
    for (bool bLevel : {true, false}) {
        bool bRead = !bLevel;
        const int nSet = pOut->SetDOBit(bLevel);
        const int nGet = pOut->GetDOBit(bRead);
        Check(nSet == 0 && nGet == 0 && bRead == bLevel, "%s switched %s, read back %s", szName,
              bLevel ? "on" : "off", bRead ? "on" : "off");
    }
}

void CoordinatedLine(OrvMotion& motion, const char* szCoord, double dX, double dY) {
    ICoord* pCoord = motion.getSingleCoord(szCoord);
    if (!Check(pCoord != nullptr, "coordinate system %s found by name", szCoord)) return;
    OrvAxis* pX = pCoord->GetAxis(0);
    OrvAxis* pY = pCoord->GetAxis(1);
    if (!Check(pX != nullptr && pY != nullptr, "its axes: %s and %s", pX ? pX->GetName().c_str() : "-",
               pY ? pY->GetName().c_str() : "-"))
        return;
    int nRet = pCoord->SetToCrdMode();
    if (nRet == 0) nRet = pCoord->CrdClear();
    if (nRet == 0) nRet = pCoord->LnXYG0(dX, dY, 0.3);
    if (nRet == 0) nRet = pCoord->CrdStart();
    Check(nRet == 0, "line to (%g, %g) queued and started: %d", dX, dY, nRet);
    const int64_t nEnd = orv::clock().nowMs() + 10000;
    while (pCoord->IsCrdMoving() && orv::clock().nowMs() < nEnd) orv::clock().sleepMs(10);
    Check(!pCoord->IsCrdMoving(), "line finished");
    nRet = pCoord->SetToPTPMode();
    double dPosX = 0.0, dPosY = 0.0;
    pX->GetEncPos(dPosX);
    pY->GetEncPos(dPosY);
    Check(nRet == 0 && std::fabs(dPosX - dX) <= 1.0 && std::fabs(dPosY - dY) <= 1.0,
          "back in point-to-point mode (%d); %s at %g, %s at %g", nRet, pX->GetName().c_str(), dPosX,
          pY->GetName().c_str(), dPosY);
}

void PrintStatus(OrvMotion& motion) {
    Heading("Status of every axis");
    Say("  %-12s %-4s %-6s %-6s %-6s %-6s %-6s %s", "axis", "", "ready", "servo", "homed", "moving", "alarm",
        "position");
    for (OrvAxis* pAxis : motion.getAxesObject()) {
        AxisStatus status;
        double dPos = 0.0;
        const int nStatus = pAxis->GetAxisStatus(status);
        const int nPos = pAxis->GetEncPos(dPos);
        auto yes = [](bool b) { return b ? "yes" : "no"; };
        // A forcer axis has no position feedback: its read is refused, which is no fault.
        char szPos[64];
        if (nPos == 0) {
            (void)std::snprintf(szPos, sizeof szPos, "%g", dPos);  // both forms fit the buffer
        } else {
            (void)std::snprintf(szPos, sizeof szPos, "- (code %d)", nPos);
        }
        Say("  %-12s %-4s %-6s %-6s %-6s %-6s %-6s %s", pAxis->GetName().c_str(), Vendor(pAxis).c_str(),
            yes(status.Ready), yes(status.ServoOn), yes(status.Homed), yes(status.Moving), yes(status.Alarm),
            szPos);
        if (nStatus != 0) Check(false, "%s: status read gave %d", pAxis->GetName().c_str(), nStatus);
    }
}

// Every window of the library, the test window of one axis of each vendor among them.
void OpenWindows(OrvMotion& motion) {
    Heading("The windows");
    Check(motion.ShowAdjustPage(), "axis table");
    Check(motion.ShowParaPage(), "parameters");
    Check(motion.ShowIOMap(), "digital IO");
    Check(motion.ShowExtIOMapPage(), "analog and multi-bit IO");
    Check(motion.ShowCoordPage(), "coordinate system test");
    for (const char* szAxis : {"GTS_Z", "APS_X", "ACS_X"}) {
        if (motion.getSingleAxis(szAxis) != nullptr)
            Check(motion.ShowAxisTestPage(szAxis), "test window of %s", szAxis);
    }
}

// Lets the windows refresh a few times, then saves each as <object name>.png.
bool SaveWindows(const QString& strFolder) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 1500) QApplication::processEvents(QEventLoop::AllEvents, 50);
    QDir().mkpath(strFolder);
    bool bOk = true;
    for (QWidget* pWindow : QApplication::topLevelWidgets()) {
        if (!pWindow->isVisible() || pWindow->objectName().isEmpty()) continue;
        QString strName = pWindow->objectName();
        // One PNG per test window: the form's name with the axis's.
        if (strName == QLatin1String("AxisTestPageClass")) {
            if (auto* pBox = pWindow->findChild<QWidget*>(QStringLiteral("groupBoxAxis")))
                strName += QLatin1Char('_') + pBox->property("title").toString();
        }
        const QString strPath = QDir(strFolder).filePath(strName + QStringLiteral(".png"));
        bOk = Check(pWindow->grab().save(strPath), "saved %s", qPrintable(strPath)) && bOk;
    }
    return bOk;
}

}  // namespace

int main(int argc, char** argv) {
    bool bWindows = false;
    QString strPngFolder;
    std::filesystem::path configDir = ORVIX_DEMO_CONFIG_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string strArg = argv[i];
        if (strArg == "--windows") {
            bWindows = true;
        } else if (strArg == "--windows-png" && i + 1 < argc) {
            bWindows = true;
            strPngFolder = QString::fromLocal8Bit(argv[++i]);
        } else {
            configDir = strArg;
        }
    }
    // The windows are widgets of this, the host's, application.
    std::unique_ptr<QApplication> pApp;
    if (bWindows) pApp = std::make_unique<QApplication>(argc, argv);
    // The library echoes each of its log lines to standard output; the log library's own copy is
    // kept here, not printed again.
    orv::clog::CaptureSink log;
    orv::clog::setSink(&log);

    Say("Orvix demo: the sample machine on the simulators, in %s", std::filesystem::current_path().c_str());
    if (!LayOutConfiguration(configDir)) {
        Say("\nThe configuration could not be laid out from %s.", configDir.c_str());
        return 1;
    }
    InstallHardware();

    {
        OrvMotion motion;
        Heading("Start-up (the library's own log lines)");
        const bool bInit = motion.Init();
        Check(bInit, "Init returned %s", bInit ? "true" : "false");
        ListObjects(motion, log);

        Heading("Homing and a move, one axis of each vendor");
        HomeAndMove(motion, "GTS_Z", 50000.0);
        HomeAndMove(motion, "APS_X", 50.0);
        HomeAndMove(motion, "ACS_X", 100.0);

        Heading("An output switched and read back");
        SwitchOutput(motion, "绿灯");

        Heading("A coordinated line");
        CoordinatedLine(motion, "点胶XY", 200000.0, 100000.0);

        PrintStatus(motion);
        if (bWindows) {
            OpenWindows(motion);
            if (!strPngFolder.isEmpty()) {
                SaveWindows(strPngFolder);
            } else {
                Say("  close the windows to shut down");
                pApp->exec();
            }
        }
        Heading("Shutdown");
    }
    const bool bClosed = !orv::gtssim::isOpen(0) && !orv::gtssim::isOpen(1) &&
                         orv::acssim::openConnections(0) == 0 && orv::acssim::openConnections(1) == 0;
    Check(bClosed, "every card and controller closed");
    orv::clog::setSink(nullptr);

    if (g_nFailures == 0) {
        Say("\nDemo finished: every step did what it should.");
        return 0;
    }
    Say("\nDemo finished with %d failed step(s).", g_nFailures);
    return 1;
}
