#pragma once

#include <benchmark/benchmark.h>

#include "MotionFunction/OrvAxis.h"
#include "platform/sim/CallJournal.h"

// The two sides of an axis read benchmark on a simulated vendor library, with the simulator's call
// journal on (argument 1, as the tests run it) or off (0).

inline void SetUpJournal(orv::sim::CallJournal& journal, const benchmark::State& state) {
    journal.clear();
    journal.setEnabled(state.range(0) != 0);
}

// The direct side: read(&dPos) calls the simulated library itself.
template <class Read>
void RunDirectRead(benchmark::State& state, orv::sim::CallJournal& journal, Read&& read) {
    SetUpJournal(journal, state);
    double dPos = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(read(&dPos));
        benchmark::DoNotOptimize(dPos);
    }
}

// The axis side: GetEncPos through OrvAxis*, as the host calls it.
inline void RunAxisGetEncPos(benchmark::State& state, orv::sim::CallJournal& journal, OrvAxis* pAxis) {
    SetUpJournal(journal, state);
    benchmark::DoNotOptimize(pAxis);
    double dPos = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pAxis->GetEncPos(dPos));
        benchmark::DoNotOptimize(dPos);
    }
}
