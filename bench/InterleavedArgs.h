#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// Google Benchmark's command line with interleaved repetitions put first, so that a slow spell
// of the machine falls on both sides of a ratio alike. Keeps the arguments alive for the
// program's life (a QApplication made from them holds on to them).
class InterleavedArgs {
public:
    InterleavedArgs(int argc, char** argv) : m_args(argv, argv + argc) {
        m_args.insert(m_args.begin() + 1, m_strInterleave.data());
        m_nArgs = static_cast<int>(m_args.size());
        benchmark::Initialize(&m_nArgs, m_args.data());
        m_bOk = !benchmark::ReportUnrecognizedArguments(m_nArgs, m_args.data());
    }
    InterleavedArgs(const InterleavedArgs&) = delete;
    InterleavedArgs& operator=(const InterleavedArgs&) = delete;

    // False when an argument was not understood (already reported).
    bool ok() const { return m_bOk; }
    int& argc() { return m_nArgs; }
    char** argv() { return m_args.data(); }

private:
    std::string m_strInterleave = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> m_args;
    int m_nArgs = 0;
    bool m_bOk = false;
};
