// The axis test window's refresh on a simulated GTS axis, side by side in one run:
// - one refresh tick of a shown window (status, position and torque read, lamps and displays
//   set) against the three axis queries alone, with the axis standing (nothing changes) and with
//   its position changing on every tick, and the tick together with the paint of the changed
//   display; prints tick / queries for each;
// - the CPU time that 200 hidden windows take while their 50 ms timers tick, as a share of one
//   core (a hidden window makes no axis call).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <time.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DB/AxisData.h"
#include "MotionFunction/GTS/GTSAxis.h"
#include "UI/Diagnosis/AxisTestPage.h"
#include "bench/ui/WindowBenchEnv.h"
#include "platform/gts/GtsSimControl.h"

namespace {

namespace gtssim = orv::gtssim;

constexpr int16_t kCard = 0;
constexpr int kHiddenWindows = 200;
constexpr int kHiddenRunMs = 3000;

GTSAxis* g_pAxis = nullptr;
AxisTestPage* g_pPage = nullptr;

// state.range(0): 0 the axis stands; 1 its position changes before every tick; 2 as 1, and the
// tick is followed by the paint of the changed display.
enum Case { kStanding = 0, kMoving = 1, kMovingPainted = 2 };

void MoveIfAsked(const benchmark::State& state, int64_t nIteration) {
    if (state.range(0) != kStanding) g_pAxis->SetEncPos(static_cast<double>(nIteration % 1000));
}

void BM_AxisQueries(benchmark::State& state) {
    OrvAxis* pAxis = g_pAxis;
    int64_t n = 0;
    for (auto _ : state) {
        MoveIfAsked(state, ++n);
        AxisStatus status;
        double dPos = 0.0;
        double dTorque = 0.0;
        benchmark::DoNotOptimize(pAxis->GetAxisStatus(status));
        benchmark::DoNotOptimize(pAxis->GetEncPos(dPos));
        benchmark::DoNotOptimize(pAxis->GetTorque(dTorque));
        benchmark::DoNotOptimize(status);
    }
}

// The timer's work on a shown window.
void BM_RefreshTick(benchmark::State& state) {
    const bool bPaint = state.range(0) == kMovingPainted;
    int64_t n = 0;
    for (auto _ : state) {
        MoveIfAsked(state, ++n);
        g_pPage->updateAxisStatus();
        if (bPaint) QCoreApplication::processEvents();
    }
}

BENCHMARK(BM_AxisQueries)
    ->ArgName("case")
    ->Arg(kStanding)
    ->Arg(kMoving)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RefreshTick)
    ->ArgName("case")
    ->Arg(kStanding)
    ->Arg(kMoving)
    ->Arg(kMovingPainted)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// Console output, and the median real time of each benchmark and argument for the ratios.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    MedianReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            m_times[run.run_name.function_name][run.run_name.args] = run.GetAdjustedRealTime();
        }
    }

    void PrintRatios() const {
        const struct {
            const char* pszTick;
            const char* pszQueries;
            const char* pszWhat;
        } pairs[] = {
            {"case:0", "case:0", "axis standing"},
            {"case:1", "case:1", "position changing"},
            {"case:2", "case:1", "position changing, with the paint"},
        };
        for (const auto& pair : pairs) {
            const double dTick = median("BM_RefreshTick", pair.pszTick);
            const double dQueries = median("BM_AxisQueries", pair.pszQueries);
            if (dTick <= 0.0 || dQueries <= 0.0) continue;
            std::printf("refresh tick / three axis queries, %s: %.2f\n", pair.pszWhat, dTick / dQueries);
        }
        std::printf("(aim: at most 3 for the tick; the paint is Qt's raster work on a changed display)\n");
    }

private:
    double median(const std::string& strFunction, const std::string& strArgs) const {
        const auto function = m_times.find(strFunction);
        if (function == m_times.end()) return 0.0;
        const auto args = function->second.find(strArgs);
        return args == function->second.end() ? 0.0 : args->second;
    }

    std::map<std::string, std::map<std::string, double>> m_times;
};

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs the event loop for kHiddenRunMs with 200 hidden windows whose timers tick, and prints the
// process's CPU time over that span as a share of one core, next to the same loop without them.
void MeasureHiddenWindows(OrvAxis& axis) {
    auto cpuShareOfLoop = [] {
        QEventLoop loop;
        QTimer::singleShot(kHiddenRunMs, &loop, &QEventLoop::quit);
        QElapsedTimer wall;
        const double dCpuStart = processCpuSeconds();
        wall.start();
        loop.exec();
        return (processCpuSeconds() - dCpuStart) / (static_cast<double>(wall.elapsed()) / 1000.0);
    };
    const double dIdle = cpuShareOfLoop();
    std::vector<std::unique_ptr<AxisTestPage>> pages;
    for (int i = 0; i < kHiddenWindows; ++i) pages.push_back(std::make_unique<AxisTestPage>(&axis));
    // The windows' one-time start-up events (polish, layout) are not part of the ticking.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    gtssim::journal().clear();
    const double dHidden = cpuShareOfLoop();
    std::printf(
        "%d hidden windows: %.3f %% of one core (idle event loop: %.3f %%; aim: under 1 %%), "
        "%zu axis calls\n",
        kHiddenWindows, dHidden * 100.0, dIdle * 100.0, gtssim::journal().count());
}

}  // namespace

int main(int argc, char** argv) {
    WindowBenchEnv env(argc, argv, kCard);
    if (!env.ok()) return 1;
    // The window shows its position in pulses: a travel of a million keeps every value it shows
    // within the eight digits of the display.
    ServoAxisData record;
    record.Name = "WindowBenchAxis";
    record.CardIndex = kCard;
    record.PositionTolerance = 2.0;
    record.NegCmdLimit = -500000.0;
    record.PosCmdLimit = 500000.0;
    record.MaximumVelocity = 20000.0;
    record.MaximumAcceleration = 2e6;
    GTSAxis axis;
    if (axis.Init(&record, nullptr) != 0) return 1;
    g_pAxis = &axis;
    {
        AxisTestPage page(&axis);
        page.show();
        QCoreApplication::processEvents();
        g_pPage = &page;
        MedianReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatios();
        g_pPage = nullptr;
    }
    gtssim::journal().setEnabled(true);
    MeasureHiddenWindows(axis);
    benchmark::Shutdown();
    g_pAxis = nullptr;
    return 0;
}
