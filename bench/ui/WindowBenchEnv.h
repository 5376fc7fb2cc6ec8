#pragma once

#include <QApplication>
#include <QLoggingCategory>

#include <memory>

#include "bench/InterleavedArgs.h"
#include "platform/gts/GtsSimControl.h"

// What a window benchmark runs in: its arguments with interleaved repetitions, a QApplication
// (offscreen unless the caller chose a platform) without the windows' trace lines, and card nCard
// of the simulated GTS library open with the simulator's journal off, as a machine runs.
class WindowBenchEnv {
public:
    WindowBenchEnv(int argc, char** argv, int16_t nCard) : m_args(argc, argv) {
        if (!m_args.ok()) return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        m_pApp = std::make_unique<QApplication>(m_args.argc(), m_args.argv());
        QLoggingCategory::setFilterRules(QStringLiteral("orvix.ui.debug=false"));
        orv::gtssim::reset();
        orv::gtssim::installCard(nCard);
        if (GT_Open(nCard, 0, 1) != GTS_OK) return;
        orv::gtssim::journal().setEnabled(false);
        m_bOk = true;
    }
    WindowBenchEnv(const WindowBenchEnv&) = delete;
    WindowBenchEnv& operator=(const WindowBenchEnv&) = delete;

    // False when an argument was not understood or the card did not open.
    bool ok() const { return m_bOk; }

private:
    InterleavedArgs m_args;
    std::unique_ptr<QApplication> m_pApp;
    bool m_bOk = false;
};

// The IO windows' refresh benchmarks share their cases: state.range(0) 0, the values stand, or 1,
// they change before each refresh; state.range(1) 0, the refresh alone, or 1, the refresh and the
// events it posted (the repaint), served before the next iteration.
enum RefreshPaint { kRefreshOnly = 0, kWithEvents = 1 };

// Registers the four cases, each paired with the point reads of the same case.
inline void RefreshCases(benchmark::internal::Benchmark* pBench) {
    pBench->ArgNames({"case", "paint"});
    for (int nCase : {0, 1})
        for (int nPaint : {kRefreshOnly, kWithEvents}) pBench->Args({nCase, nPaint});
    pBench->Repetitions(9)->ReportAggregatesOnly(true);
}

// One refresh an iteration, after the change of its case (templates: no call through a wrapper in
// the measured loop).
template <class Change, class Refresh>
void RunRefresh(benchmark::State& state, Change fnChangeIfAsked, Refresh fnRefresh) {
    for (auto _ : state) {
        fnChangeIfAsked();
        fnRefresh();
        if (state.range(1) == kWithEvents) QCoreApplication::processEvents();
    }
}
