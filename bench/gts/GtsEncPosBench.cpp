// GetEncPos of a GTS axis called through OrvAxis* against GT_GetEncPos called directly on the
// simulated card library, side by side in one run, with the simulator's call journal on (as the
// tests run it) and off. Prints the ratio axis / direct of each pair: what the axis adds to a
// feedback read (guards, retry wrapper, conversion, virtual call).

#include <benchmark/benchmark.h>

#include "DB/AxisData.h"
#include "MotionFunction/GTS/GTSAxis.h"
#include "bench/AxisReadBench.h"
#include "bench/InterleavedArgs.h"
#include "bench/RatioReporter.h"
#include "platform/gts/GtsSimControl.h"

namespace {

namespace gtssim = orv::gtssim;

constexpr int16_t kCard = 0;
constexpr int16_t kAxisNo = 1;

OrvAxis* g_pAxis = nullptr;

void BM_DirectGetEncPos(benchmark::State& state) {
    RunDirectRead(state, gtssim::journal(),
                  [](double* pPos) { return GT_GetEncPos(kCard, kAxisNo, pPos, 1, nullptr); });
}

void BM_AxisGetEncPos(benchmark::State& state) {
    RunAxisGetEncPos(state, gtssim::journal(), g_pAxis);
}

BENCHMARK(BM_DirectGetEncPos)->ArgName("journal")->Arg(1)->Arg(0)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_AxisGetEncPos)->ArgName("journal")->Arg(1)->Arg(0)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    InterleavedArgs args(argc, argv);
    if (!args.ok()) return 1;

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

    RatioReporter reporter("GetEncPos ratio axis/direct", "BM_AxisGetEncPos", "BM_DirectGetEncPos");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    g_pAxis = nullptr;
    return 0;
}
