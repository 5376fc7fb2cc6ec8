#pragma once

// What the axis benchmarks share: a console reporter that keeps the median of each benchmark and
// argument and prints the ratio of an axis read to the direct library read, and the start-up that
// interleaves the repetitions.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "MotionFunction/OrvAxis.h"
#include "platform/sim/CallJournal.h"

namespace orvbench {

// The journal of the simulator as the benchmark's argument asks: on (as the tests run) or off.
inline void SetUpJournal(orv::sim::CallJournal& journal, const benchmark::State& state) {
    journal.clear();
    journal.setEnabled(state.range(0) != 0);
}

// The direct side: read(&dPos) calls the simulated library itself.
template <class Read>
void LoopDirectRead(benchmark::State& state, Read&& read) {
    double dPos = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(read(&dPos));
        benchmark::DoNotOptimize(dPos);
    }
}

// The axis side: GetEncPos through OrvAxis*, as the host calls it.
inline void LoopAxisGetEncPos(benchmark::State& state, OrvAxis* pAxis) {
    benchmark::DoNotOptimize(pAxis);
    double dPos = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pAxis->GetEncPos(dPos));
        benchmark::DoNotOptimize(dPos);
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints "<label> ratio axis/direct (<args>): <ratio>" for the two named benchmarks.
    RatioReporter(std::string strLabel, std::string strDirect, std::string strAxis)
        : ConsoleReporter(OO_Tabular),  // plain text: the output usually goes to a log
          m_strLabel(std::move(strLabel)),
          m_strDirect(std::move(strDirect)),
          m_strAxis(std::move(strAxis)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            m_times[run.run_name.args][run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    void PrintRatios() const {
        for (const auto& [strArgs, times] : m_times) {
            const auto direct = times.find(m_strDirect);
            const auto axis = times.find(m_strAxis);
            if (direct == times.end() || axis == times.end() || direct->second <= 0.0) continue;
            std::printf("%s ratio axis/direct (%s): %.3f\n", m_strLabel.c_str(), strArgs.c_str(),
                        axis->second / direct->second);
        }
    }

private:
    std::string m_strLabel;
    std::string m_strDirect;
    std::string m_strAxis;
    std::map<std::string, std::map<std::string, double>> m_times;
};

// The pair "BM_DirectGetEncPos" and "BM_AxisGetEncPos", each with the journal on and off.
inline void RegisterEncPosPair(void (*direct)(benchmark::State&), void (*axis)(benchmark::State&)) {
    for (auto [pName, fn] :
         {std::make_pair("BM_DirectGetEncPos", direct), std::make_pair("BM_AxisGetEncPos", axis)})
        benchmark::RegisterBenchmark(pName, fn)
            ->ArgName("journal")
            ->Arg(1)
            ->Arg(0)
            ->Repetitions(9)
            ->ReportAggregatesOnly(true);
}

// benchmark::Initialize with interleaved repetitions, so that a slow spell of the machine hits
// both sides alike. False when an argument is not understood.
inline bool InitializeInterleaved(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    static std::string strInterleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, strInterleave.data());
    int nArgs = static_cast<int>(args.size());
    benchmark::Initialize(&nArgs, args.data());
    return !benchmark::ReportUnrecognizedArguments(nArgs, args.data());
}

}  // namespace orvbench
