#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The console output, and the median time of each benchmark and argument kept for the ratio
// strMeasured / strBaseline of a side-by-side benchmark, printed as "<label> (<args>): <ratio>".
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter(std::string strLabel, std::string strMeasured, std::string strBaseline)
        : ConsoleReporter(OO_Tabular),  // plain text: the output usually goes to a log
          m_strLabel(std::move(strLabel)),
          m_strMeasured(std::move(strMeasured)),
          m_strBaseline(std::move(strBaseline)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            m_times[run.run_name.args][run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    void PrintRatios() const {
        for (const auto& [strArgs, times] : m_times) {
            const auto baseline = times.find(m_strBaseline);
            const auto measured = times.find(m_strMeasured);
            if (baseline == times.end() || measured == times.end() || baseline->second <= 0.0) continue;
            std::printf("%s (%s): %.3f\n", m_strLabel.c_str(), strArgs.c_str(),
                        measured->second / baseline->second);
        }
    }

private:
    std::string m_strLabel;
    std::string m_strMeasured;
    std::string m_strBaseline;
    std::map<std::string, std::map<std::string, double>> m_times;
};
