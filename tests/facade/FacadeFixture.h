#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/clock/Clock.h"
#include "platform/clog/LogStream.h"
#include "platform/gts/GtsSimControl.h"
#include "source/OrvMotion.h"
#include "tests/support/TempWorkDir.h"

// The facade on the simulators, in a temporary working directory whose "D:/Config/db/" holds
// databases written by the test: the tables of tests/fixtures/ and the rows the test gives.
namespace facadetest {

namespace gtssim = orv::gtssim;

constexpr int kGTS = 0;
constexpr int kLeiSai = 1;
constexpr int kAPS = 2;
constexpr int kACS = 3;

// One axis row: the fields the facade and the back-ends read at start-up. Limits +-100000 with
// tolerance 5, 50000 units/s at most, accelerations and stop decelerations 1e6 units/s².
struct AxisRow {
    int nID;
    std::string strName;
    int nCardType;
    int nCardIndex;
    int nAxisIndex;
    std::string strCommAddress = "";
    int nPort = 0;
    int nHomingProcId = 0;
};

struct DioRow {
    int nID;
    std::string strName;
    int nCardType;
    int nCardIndex;
    int nBit;
    bool bInput;
    int nLength = 1;
};

struct AioRow {
    int nID;
    std::string strName;
    int nCardType;
    int nCardIndex;
    int nChannel;
    bool bInput;
};

struct CoordRow {
    int nCoordNo;
    std::string strName;
    int nCardType;
    int nCardIndex;
    std::vector<std::string> vAxisNames;  // up to four; the rest stay ''
};

struct Config {
    std::vector<AxisRow> vServo;
    std::vector<AxisRow> vStepper;
    std::vector<AxisRow> vForcer;
    std::vector<DioRow> vDio;
    std::vector<AioRow> vAio;
    std::vector<CoordRow> vCoord;
};

// SQL text of a quoted string literal.
std::string Quote(const std::string& strText);
// Writes the three databases of `config` under D:/Config/db/, in place of any there.
void WriteDatabases(const Config& config);
// Installs GTS card n in the simulator and writes its configuration file "GTSCard<n>.cfg".
void InstallGtsCard(int nCard);

// Every object the facade released, in order, with the name of its list.
class ReleaseLog {
public:
    ReleaseLog();
    ~ReleaseLog();
    std::vector<std::pair<std::string, const void*>> entries() const;
    // The list names in release order, each run of one list given once: {"Axis", "Card"}.
    std::vector<std::string> lists() const;

private:
    static void Hook(const char* szList, const void* pObject);
};

// Every detaching of a facade's windows: the thread that ran it and how many objects the facade
// had released by then, and by the time the hook returned.
class WindowDetachLog {
public:
    struct Entry {
        std::thread::id thread;
        size_t nReleasedBefore;
        size_t nReleasedAfter;
    };
    WindowDetachLog();
    ~WindowDetachLog();
    std::vector<Entry> entries() const;
    // The hook holds the detaching thread this long (real time) before it lets the detaching go on.
    void blockEachFor(std::chrono::milliseconds block);

private:
    static void Hook();
};

class FacadeTest : public orvtest::TempWorkDirTest {
protected:
    void SetUp() override { gtssim::reset(); }

    // The text of every log line, as the capture saw it: "ErrorId(<code>) <text>".
    std::vector<std::string> LogTexts() const { return log.texts(); }
    // Log lines that contain strPart.
    std::vector<std::string> LogLinesWith(const std::string& strPart) const;

    orv::ScopedVirtualClock clock;  // first: outlives the facades, whose shutdown stops the axes
    orv::clog::ScopedCapture log;
    ReleaseLog releases;
};

}  // namespace facadetest
