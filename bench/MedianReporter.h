#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// The console output of a run, and the median real time of each benchmark and argument, from
// which a program prints its ratios once the run is over.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    MedianReporter() : ConsoleReporter(OO_Tabular) {}  // plain text: the output usually goes to a log

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            m_times[run.run_name.function_name][run.run_name.args] = run.GetAdjustedRealTime();
        }
    }

    // 0 when that benchmark did not run with those arguments.
    double median(const std::string& strFunction, const std::string& strArgs) const {
        const auto function = m_times.find(strFunction);
        if (function == m_times.end()) return 0.0;
        const auto args = function->second.find(strArgs);
        return args == function->second.end() ? 0.0 : args->second;
    }

private:
    std::map<std::string, std::map<std::string, double>> m_times;
};
