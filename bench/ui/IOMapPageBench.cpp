// One refresh of the digital IO window with 1,000 GTS inputs and 1,000 GTS outputs on the simulated
// card, against the 2,000 point reads alone, side by side in one run: with every level standing
// (the refresh then paints nothing) and with every level flipping before each refresh (every lamp
// and box changes). The refresh is measured alone, and with the events it leaves to the event
// loop (the repaint of what changed), which the GUI thread pays for each tick as well. Prints
// refresh / reads for each.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "MotionFunction/GTS/GTSIO.h"
#include "UI/Diagnosis/IOMapPage.h"
#include "bench/RatioReporter.h"
#include "bench/ui/WindowBenchEnv.h"
#include "platform/gts/GtsSimControl.h"

namespace {

namespace gtssim = orv::gtssim;

constexpr int16_t kCard = 0;
constexpr int kPoints = 1000;  // of each kind

std::vector<CDigitInput*> g_vecInputs;
std::vector<CDigitOutput*> g_vecOutputs;
IOMapPage* g_pPage = nullptr;

// state.range(0): 0 every level stands; 1 every level flips before each refresh.
enum Case { kStanding = 0, kFlipping = 1 };

void FlipIfAsked(const benchmark::State& state) {
    if (state.range(0) != kFlipping) return;
    gtssim::setInputs(kCard, ~gtssim::inputs(kCard));
    gtssim::setOutputs(kCard, ~gtssim::outputs(kCard));
}

void BM_PointReads(benchmark::State& state) {
    for (auto _ : state) {
        FlipIfAsked(state);
        for (CDigitInput* pInput : g_vecInputs) {
            bool bLevel = false;
            benchmark::DoNotOptimize(pInput->GetDIBit(bLevel));
            benchmark::DoNotOptimize(bLevel);
        }
        for (CDigitOutput* pOutput : g_vecOutputs) {
            bool bLevel = false;
            benchmark::DoNotOptimize(pOutput->GetDOBit(bLevel));
            benchmark::DoNotOptimize(bLevel);
        }
    }
}

void BM_WindowRefresh(benchmark::State& state) {
    RunRefresh(
        state, [&] { FlipIfAsked(state); }, [] { g_pPage->updateIOStatus(); });
}

BENCHMARK(BM_PointReads)->Apply(RefreshCases);
BENCHMARK(BM_WindowRefresh)->Apply(RefreshCases);

}  // namespace

int main(int argc, char** argv) {
    WindowBenchEnv env(argc, argv, kCard);
    if (!env.ok()) return 1;
    gtssim::setInputs(kCard, 0x5A5A5A5A);
    gtssim::setOutputs(kCard, 0x0F0F0F0F);

    std::vector<std::unique_ptr<CGTSDigitInput>> inputs;
    std::vector<std::unique_ptr<CGTSDigitOutput>> outputs;
    for (int i = 0; i < kPoints; ++i) {
        DIOData record;
        record.Name = "点" + std::to_string(i);
        record.CardIndex = kCard;
        record.IOIndexInCard = i % 32;
        record.ReverseBit = true;
        inputs.push_back(std::make_unique<CGTSDigitInput>());
        inputs.back()->SetIOData(record);
        outputs.push_back(std::make_unique<CGTSDigitOutput>());
        outputs.back()->SetIOData(record);
        g_vecInputs.push_back(inputs.back().get());
        g_vecOutputs.push_back(outputs.back().get());
    }
    {
        IOMapPage page(g_vecInputs, g_vecOutputs, {});
        page.loadRecords();
        page.show();
        QCoreApplication::processEvents();
        // Its own ticks would add refreshes to those measured.
        page.findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly)->stop();
        g_pPage = &page;
        RatioReporter reporter("IO window refresh / 2000 point reads", "BM_WindowRefresh", "BM_PointReads");
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatios();
        std::printf(
            "(case 0: levels standing, aim at most 2; case 1: every level flipping, aim at most 3;\n"
            " paint 0: the refresh alone; paint 1: with the repaint it causes)\n");
        g_pPage = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
