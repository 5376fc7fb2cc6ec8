// GetEncPos of an ACS axis called through OrvAxis* against acsc_GetFPosition called directly on
// the simulated controller library, side by side in one run, with the simulator's call journal on
// (as the tests run it) and off. Prints the ratio axis / direct of each pair: what the axis adds
// to a feedback read (guards, retry loop, conversion, virtual call).

#include <benchmark/benchmark.h>

#include "DB/AxisData.h"
#include "MotionFunction/ACS/ACSAxis.h"
#include "MotionFunction/ACS/ACSCard.h"
#include "bench/AxisReadBench.h"
#include "bench/InterleavedArgs.h"
#include "bench/RatioReporter.h"
#include "platform/acs/AcsSimControl.h"
#include "platform/acs/acsc.h"

namespace {

namespace acssim = orv::acssim;

constexpr int32_t kAxisNo = 1;

OrvAxis* g_pAxis = nullptr;
AcscHandle g_pHandle = nullptr;

void BM_DirectGetEncPos(benchmark::State& state) {
    RunDirectRead(state, acssim::journal(),
                  [](double* pPos) { return acsc_GetFPosition(g_pHandle, kAxisNo, pPos, nullptr); });
}

void BM_AxisGetEncPos(benchmark::State& state) {
    RunAxisGetEncPos(state, acssim::journal(), g_pAxis);
}

BENCHMARK(BM_DirectGetEncPos)->ArgName("journal")->Arg(1)->Arg(0)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_AxisGetEncPos)->ArgName("journal")->Arg(1)->Arg(0)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    InterleavedArgs args(argc, argv);
    if (!args.ok()) return 1;

    acssim::reset();
    acssim::installController(0, "10.0.0.100", 701);
    ACSCard card(0, "10.0.0.100", 701);
    if (!card.Open()) return 1;
    g_pHandle = card.GetHandle();
    ServoAxisData record;
    record.Name = "BenchX";
    record.CardType = 3;
    record.AxisIndexInCard = kAxisNo;
    record.PosScaleFactor = 1000.0;
    record.PositionTolerance = 0.01;
    record.NegCmdLimit = -1000.0;
    record.PosCmdLimit = 1000.0;
    record.MaximumVelocity = 100.0;
    record.MaximumAcceleration = 1000.0;
    record.MaximumJerk = 10000.0;
    record.StopDeceleration = 1000.0;
    record.StopDecelerationSD = 10000.0;
    ACSAxis axis;
    if (axis.Init(&record, card.GetHandle()) != 0) return 1;
    g_pAxis = &axis;

    RatioReporter reporter("GetEncPos ratio axis/direct", "BM_AxisGetEncPos", "BM_DirectGetEncPos");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    g_pAxis = nullptr;
    return 0;
}
