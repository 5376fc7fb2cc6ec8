// One refresh of the extended IO window, in input mode on the simulated GTS card, against the two
// reads it makes (the selected analog channel and the selected 8-bit group), side by side in one
// run: with the values standing and with both values changing before each refresh, the refresh
// alone and with the events it leaves to the event loop (the repaint of what changed). Each
// selection list holds 100 names, as a machine's would. Prints refresh / reads for each.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "MotionFunction/GTS/GTSIO.h"
#include "UI/Diagnosis/ExtIOMapPage.h"
#include "bench/RatioReporter.h"
#include "bench/ui/WindowBenchEnv.h"
#include "platform/gts/GtsSimControl.h"

namespace {

namespace gtssim = orv::gtssim;

constexpr int16_t kCard = 0;
constexpr int kPoints = 100;  // of each kind
constexpr int kChannel = 0;   // of the first analog input, the one selected

CAnalogInput* g_pAnalog = nullptr;
CDigitInputS* g_pGroup = nullptr;
ExtIOMapPage* g_pPage = nullptr;

// state.range(0): 0 both values stand; 1 both change before each refresh.
enum Case { kStanding = 0, kChanging = 1 };

void ChangeIfAsked(const benchmark::State& state) {
    if (state.range(0) != kChanging) return;
    gtssim::setInputs(kCard, ~gtssim::inputs(kCard));
    gtssim::setDac(kCard, kChannel, static_cast<int16_t>(-gtssim::dac(kCard, kChannel)));
}

void BM_PointReads(benchmark::State& state) {
    for (auto _ : state) {
        ChangeIfAsked(state);
        short nAnalog = 0;
        benchmark::DoNotOptimize(g_pAnalog->GetAIValue(nAnalog));
        benchmark::DoNotOptimize(nAnalog);
        unsigned short nBits = 0;
        benchmark::DoNotOptimize(g_pGroup->GetDIBits(nBits));
        benchmark::DoNotOptimize(nBits);
    }
}

void BM_WindowRefresh(benchmark::State& state) {
    RunRefresh(
        state, [&] { ChangeIfAsked(state); }, [] { g_pPage->updateIOStatus(); });
}

BENCHMARK(BM_PointReads)->Apply(RefreshCases);
BENCHMARK(BM_WindowRefresh)->Apply(RefreshCases);

}  // namespace

int main(int argc, char** argv) {
    WindowBenchEnv env(argc, argv, kCard);
    if (!env.ok()) return 1;
    gtssim::setInputs(kCard, 0x5A5A5A5A);
    gtssim::setDac(kCard, kChannel, 1234);

    std::vector<std::unique_ptr<CGTSAnalogInput>> analogInputs;
    std::vector<std::unique_ptr<CGTSDigitInputS>> groupInputs;
    std::vector<CAnalogInput*> vecAnalog;
    std::vector<CDigitInputS*> vecGroups;
    for (int i = 0; i < kPoints; ++i) {
        AIOData channel;
        channel.Name = "模拟量" + std::to_string(i);
        channel.CardIndex = kCard;
        channel.IOIndexInCard = (kChannel + i) % 16;
        channel.AIOrAO = true;
        analogInputs.push_back(std::make_unique<CGTSAnalogInput>());
        analogInputs.back()->SetIOData(channel);
        vecAnalog.push_back(analogInputs.back().get());

        DIOData group;
        group.Name = "多位" + std::to_string(i);
        group.CardIndex = kCard;
        group.Port = (8 * i) % 32;  // the group's first bit
        group.IOLength = 8;
        group.ReverseBit = true;
        groupInputs.push_back(std::make_unique<CGTSDigitInputS>());
        groupInputs.back()->SetIOData(group);
        vecGroups.push_back(groupInputs.back().get());
    }
    g_pAnalog = vecAnalog.front();
    g_pGroup = vecGroups.front();
    {
        ExtIOMapPage page(vecGroups, {}, vecAnalog, {});
        page.loadRecords();
        page.show();
        QCoreApplication::processEvents();
        // Its own ticks would add refreshes to those measured.
        page.findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly)->stop();
        g_pPage = &page;
        RatioReporter reporter("Extended IO window refresh / 2 point reads", "BM_WindowRefresh",
                               "BM_PointReads");
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatios();
        std::printf(
            "(case 0: values standing; case 1: both values changing;\n"
            " paint 0: the refresh alone; paint 1: with the repaint it causes)\n");
        g_pPage = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
