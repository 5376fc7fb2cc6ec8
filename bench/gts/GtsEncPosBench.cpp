// GetEncPos of a GTS axis called through OrvAxis* against GT_GetEncPos called directly on the
// simulated card library, side by side in one run, with the simulator's call journal on (as the
// tests run it) and off. Prints the ratio axis / direct of each pair: what the axis adds to a
// feedback read (guards, retry wrapper, conversion, virtual call).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "DB/AxisData.h"
#include "MotionFunction/GTS/GTSAxis.h"
#include "platform/gts/GtsSimControl.h"

namespace {

namespace gtssim = orv::gtssim;

constexpr int16_t kCard = 0;
constexpr int16_t kAxisNo = 1;

OrvAxis* g_pAxis = nullptr;

void SetUpJournal(const benchmark::State& state) {
    gtssim::journal().clear();
    gtssim::journal().setEnabled(state.range(0) != 0);
}

void BM_DirectGetEncPos(benchmark::State& state) {
    SetUpJournal(state);
    double dPos = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GT_GetEncPos(kCard, kAxisNo, &dPos, 1, nullptr));
        benchmark::DoNotOptimize(dPos);
    }
}

void BM_AxisGetEncPos(benchmark::State& state) {
    SetUpJournal(state);
    OrvAxis* pAxis = g_pAxis;
    benchmark::DoNotOptimize(pAxis);
    double dPos = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pAxis->GetEncPos(dPos));
        benchmark::DoNotOptimize(dPos);
    }
}

BENCHMARK(BM_DirectGetEncPos)->ArgName("journal")->Arg(1)->Arg(0)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_AxisGetEncPos)->ArgName("journal")->Arg(1)->Arg(0)->Repetitions(9)->ReportAggregatesOnly(true);

// The console output, and the median time of each benchmark and argument kept for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}  // plain text: the output usually goes to a log

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            m_times[run.run_name.args][run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    void PrintRatios() const {
        for (const auto& [strArgs, times] : m_times) {
            const auto direct = times.find("BM_DirectGetEncPos");
            const auto axis = times.find("BM_AxisGetEncPos");
            if (direct == times.end() || axis == times.end() || direct->second <= 0.0) continue;
            std::printf("GetEncPos ratio axis/direct (%s): %.3f\n", strArgs.c_str(),
                        axis->second / direct->second);
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> m_times;
};

}  // namespace

int main(int argc, char** argv) {
    // Interleaved repetitions, so that a slow spell of the machine hits both sides alike.
    std::vector<char*> args(argv, argv + argc);
    std::string strInterleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, strInterleave.data());
    int nArgs = static_cast<int>(args.size());
    benchmark::Initialize(&nArgs, args.data());
    if (benchmark::ReportUnrecognizedArguments(nArgs, args.data())) return 1;

    gtssim::reset();
    gtssim::installCard(kCard);
    if (GT_Open(kCard, 0, 1) != GTS_OK) return 1;
    ServoAxisData record;
    record.Name = "BenchX";
    record.CardIndex = kCard;
    record.AxisIndexInCard = kAxisNo - 1;
    record.PosScaleFactor = 1.0;
    record.PositionTolerance = 1.0;
    record.NegCmdLimit = -1e6;
    record.PosCmdLimit = 1e6;
    record.MaximumVelocity = 1e5;
    record.MaximumAcceleration = 1e6;
    GTSAxis axis;
    if (axis.Init(&record, nullptr) != 0) return 1;
    g_pAxis = &axis;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    g_pAxis = nullptr;
    return 0;
}
