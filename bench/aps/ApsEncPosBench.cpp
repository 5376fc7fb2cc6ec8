// GetEncPos of an APS axis called through OrvAxis* against APS_get_position_f called directly on the
// simulated card library, side by side in one run, with the simulator's call journal on (as the
// tests run it) and off. Prints the ratio axis / direct of each pair: what the axis adds to a
// feedback read (guards, retry wrapper, conversion, virtual call).

#include <benchmark/benchmark.h>

#include "DB/AxisData.h"
#include "MotionFunction/APS/APSAxis.h"
#include "MotionFunction/APS/APSCard.h"
#include "bench/AxisReadBench.h"
#include "bench/InterleavedArgs.h"
#include "bench/RatioReporter.h"
#include "platform/aps/ApsSimControl.h"

#include <QLoggingCategory>

namespace {

namespace apssim = orv::apssim;

constexpr int32_t kAxisNo = 1;

OrvAxis* g_pAxis = nullptr;

void BM_DirectGetEncPos(benchmark::State& state) {
    RunDirectRead(state, apssim::journal(), [](double* pPos) { return APS_get_position_f(kAxisNo, pPos); });
}

void BM_AxisGetEncPos(benchmark::State& state) {
    RunAxisGetEncPos(state, apssim::journal(), g_pAxis);
}

BENCHMARK(BM_DirectGetEncPos)->ArgName("journal")->Arg(1)->Arg(0)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_AxisGetEncPos)->ArgName("journal")->Arg(1)->Arg(0)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    InterleavedArgs args(argc, argv);
    if (!args.ok()) return 1;
    QLoggingCategory::setFilterRules("orvix.aps.debug=false");

    apssim::reset();
    apssim::installBoard(0, 0, 8);
    apssim::setFilePresent(APSCard::kMappingFilePath, true);
    APSCard card(0);
    if (!card.Open()) return 1;
    ServoAxisData record;
    record.Name = "BenchA";
    record.CardType = 2;
    record.AxisIndexInCard = kAxisNo;
    record.PosScaleFactor = 100.0;
    record.InitialPosition = 5.0;
    record.PositionTolerance = 0.1;
    record.MaximumVelocity = 100.0;
    record.MaximumAcceleration = 1000.0;
    record.StopDeceleration = 1000.0;
    {
        APSAxis axis;
        if (axis.Init(&record, nullptr) != 0) return 1;
        g_pAxis = &axis;

        RatioReporter reporter("GetEncPos ratio axis/direct", "BM_AxisGetEncPos", "BM_DirectGetEncPos");
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatios();
        g_pAxis = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
