// One refresh of the digital IO window with 1,000 inputs and 1,000 outputs on the simulated GTS
// card, against the 2,000 point reads alone, side by side in one run: with every level standing
// (the refresh then paints nothing) and with every level flipping before each refresh (every lamp
// and box changes). Prints refresh / reads for each.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "MotionFunction/IOPointBases.h"
#include "UI/Diagnosis/IOMapPage.h"
#include "bench/MedianReporter.h"
#include "bench/ui/WindowBenchEnv.h"
#include "platform/gts/GtsSimControl.h"

namespace {

namespace gtssim = orv::gtssim;

constexpr int16_t kCard = 0;
constexpr int kPoints = 1000;  // of each kind

// Points on the card's general-purpose IO words, read as the card gives them: as little as a
// point can add to the library call, so that the ratio shows what the window adds.
class SimInput : public CDigitInputBase {
public:
    int GetDIBit(bool& level) override {
        int32_t nWord = 0;
        if (int16_t nRet = GT_GetDi(static_cast<int16_t>(m_IOData.CardIndex), GTS_DI_GENERAL, &nWord))
            return nRet;
        level = BitFromPort(static_cast<uint32_t>(nWord));
        return 0;
    }
};

class SimOutput : public CDigitOutputBase {
public:
    int SetDOBit(bool level) override {
        return GT_SetDoBit(static_cast<int16_t>(m_IOData.CardIndex), GTS_DO_GENERAL,
                           static_cast<int16_t>(m_IOData.IOIndexInCard), HardwareFromLevel(level) ? 1 : 0);
    }
    int GetDOBit(bool& level) override {
        int32_t nWord = 0;
        if (int16_t nRet = GT_GetDo(static_cast<int16_t>(m_IOData.CardIndex), GTS_DO_GENERAL, &nWord))
            return nRet;
        level = BitFromPort(static_cast<uint32_t>(nWord));
        return 0;
    }
};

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
    for (auto _ : state) {
        FlipIfAsked(state);
        g_pPage->updateIOStatus();
    }
}

BENCHMARK(BM_PointReads)
    ->ArgName("case")
    ->Arg(kStanding)
    ->Arg(kFlipping)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_WindowRefresh)
    ->ArgName("case")
    ->Arg(kStanding)
    ->Arg(kFlipping)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void PrintRatios(const MedianReporter& reporter) {
    const struct {
        const char* pszArgs;
        const char* pszWhat;
    } cases[] = {{"case:0", "levels standing"}, {"case:1", "every level flipping"}};
    for (const auto& c : cases) {
        const double dReads = reporter.median("BM_PointReads", c.pszArgs);
        const double dRefresh = reporter.median("BM_WindowRefresh", c.pszArgs);
        if (dReads <= 0.0 || dRefresh <= 0.0) continue;
        std::printf("IO window refresh / %d point reads, %s: %.2f\n", 2 * kPoints, c.pszWhat,
                    dRefresh / dReads);
    }
    std::printf("(aim: at most 2 with the levels standing: lamps and boxes change only with a level)\n");
}

}  // namespace

int main(int argc, char** argv) {
    WindowBenchEnv env(argc, argv, kCard);
    if (!env.ok()) return 1;
    gtssim::setInputs(kCard, 0x5A5A5A5A);
    gtssim::setOutputs(kCard, 0x0F0F0F0F);

    std::vector<std::unique_ptr<SimInput>> inputs;
    std::vector<std::unique_ptr<SimOutput>> outputs;
    for (int i = 0; i < kPoints; ++i) {
        DIOData record;
        record.Name = "点" + std::to_string(i);
        record.CardIndex = kCard;
        record.IOIndexInCard = i % 32;
        record.ReverseBit = true;
        inputs.push_back(std::make_unique<SimInput>());
        inputs.back()->SetIOData(record);
        outputs.push_back(std::make_unique<SimOutput>());
        outputs.back()->SetIOData(record);
        g_vecInputs.push_back(inputs.back().get());
        g_vecOutputs.push_back(outputs.back().get());
    }
    {
        IOMapPage page(g_vecInputs, g_vecOutputs, {});
        page.loadRecords();
        page.show();
        QCoreApplication::processEvents();
        g_pPage = &page;
        MedianReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        PrintRatios(reporter);
        g_pPage = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
