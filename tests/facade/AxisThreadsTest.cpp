#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "MotionFunction/ResultCodes.h"
#include "platform/acs/AcsSimControl.h"
#include "platform/aps/ApsSimControl.h"
#include "tests/facade/FacadeFixture.h"

// Every axis operation is safe to call from two threads at once, as the windows do: one thread
// polls the status while another homes and moves the axis. Run under ThreadSanitizer in CI.
namespace facadetest {
namespace {

namespace acssim = orv::acssim;
namespace apssim = orv::apssim;

struct ThreadCase {
    const char* szVendor;
    Config config;
    const char* szAxis;
    // Sets up the vendor's simulator so that the axis can home.
    std::function<void()> prepare;
    // False while the vendor's homing is not in this build: GoHome gives 1 and the moves 9.
    bool bHomes = true;
};

ThreadCase GtsCase() {
    Config config;
    config.vServo = {{1, "GX", kGTS, 0, 0, "", 0, 1}};
    return {"GTS", config, "GX", [] {
                InstallGtsCard(0);
                // The outside home search answers the falling edge of its request (output 9) with
                // its done signal (input 6), and clears it with the next request.
                gtssim::whenOutputSet(0, 9, false, 6, true, 20);
                gtssim::whenOutputSet(0, 9, true, 6, false, 0);
            }};
}

void PrintTo(const ThreadCase& c, std::ostream* os) {
    *os << c.szVendor;
}

ThreadCase AcsCase() {
    Config config;
    config.vServo = {{1, "AX", kACS, 0, 0, "10.0.0.10", 701}};
    return {"ACS", config, "AX", [] {
                acssim::reset();
                acssim::installController(0, "10.0.0.10", 701);
                acssim::HomingProgram program;
                program.axis = 0;
                program.velocity = -5000.0;
                program.durationMs = 50;
                acssim::loadHomingProgram(0, 0, program);  // the record's HomingBuffer 0
            }};
}

ThreadCase ApsCase() {
    Config config;
    config.vServo = {{1, "PX", kAPS, 0, 1, "", 0, 2}};  // the card's homing, ended by the card in 100 ms
    return {"APS", config, "PX", [] {
                apssim::reset();
                apssim::installBoard(0, 0, 8);
                apssim::setFilePresent(
                    "C:\\Program Files (x86)\\ADLINK\\MCPRO2\\PCIe-8334 EtherCAT CardNo 0 ECATIOMapping.csv",
                    true);
            }};
}

class AxisThreadsTest : public FacadeTest, public ::testing::WithParamInterface<ThreadCase> {};

TEST_P(AxisThreadsTest, StatusPollsRunBesideHomingMovesAndStops) {
    const ThreadCase& c = GetParam();
    WriteDatabases(c.config);
    c.prepare();
    OrvMotion motion;
    ASSERT_TRUE(motion.Init());
    OrvAxis* pAxis = motion.getSingleAxis(c.szAxis);
    ASSERT_NE(pAxis, nullptr);

    ASSERT_EQ(pAxis->ServoOn(), 0);
    std::atomic<bool> bDone{false};
    std::atomic<int> nPolls{0};
    std::thread poller([&] {
        while (!bDone.load()) {
            AxisStatus status;
            double dValue = 0.0;
            pAxis->GetAxisStatus(status);
            pAxis->GetEncPos(dValue);
            pAxis->GetTorque(dValue);
            pAxis->IsArrival();
            nPolls.fetch_add(1);
        }
    });

    // On the virtual clock the commands finish in microseconds: each waits until the poller has
    // run a few rounds, so the two threads really overlap.
    auto awaitPolls = [&] {
        const int nSeen = nPolls.load();
        while (nPolls.load() < nSeen + 3) std::this_thread::yield();
    };
    std::vector<int> vHome, vStop;
    for (int nRound = 0; nRound < 3; ++nRound) {
        awaitPolls();
        vHome.push_back(pAxis->GoHome(5000.0));
        awaitPolls();
        EXPECT_EQ(pAxis->MoveRel(2000.0, 0.0), c.bHomes ? 0 : ErrNotHomed);
        awaitPolls();
        const int nAbs = pAxis->MoveAbsR(-1000.0, 0.5, 0.0);
        if (c.bHomes) {
            EXPECT_TRUE(nAbs == 0 || nAbs == ErrMoving) << nAbs;
        } else {
            EXPECT_EQ(nAbs, ErrNotHomed);
        }
        awaitPolls();
        vStop.push_back(pAxis->Stop(0));
    }
    bDone.store(true);
    poller.join();

    EXPECT_EQ(vHome, std::vector<int>(3, c.bHomes ? 0 : ErrGeneric));
    EXPECT_EQ(vStop, std::vector<int>(3, 0));
}

INSTANTIATE_TEST_SUITE_P(Vendors, AxisThreadsTest, ::testing::Values(GtsCase(), AcsCase(), ApsCase()),
                         [](const ::testing::TestParamInfo<ThreadCase>& info) {
                             return info.param.szVendor;
                         });

}  // namespace
}  // namespace facadetest
