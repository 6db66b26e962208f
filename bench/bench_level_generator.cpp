// Making a level past the authored ones, as the loader does while the level loads: candidates are
// made and tried until one passes its trial, so a number whose first candidates fail costs more.
// Reported per level number (zero-based, as the save counts: 12 is the level shown as 13), with the
// candidates tried and the heap allocations (malloc included) of one making. Target: under 50 ms.
// For scale, the whole load of a made level in a booted game (making, building the scene, the end
// platform and the player's reset) beside the load of the last level file.
#include "content/LevelGenerator.h"
#include "core/EventManager.h"
#include "core/MyGameDataManager.h"

#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"
#include "support/HeadlessGame.h"

namespace {

void BM_MakeLevel(benchmark::State& state) {
    const int number = static_cast<int>(state.range(0));
    int candidates = 0;
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        std::optional<MadeLevel> made = MakeLevel(number);
        benchmark::DoNotOptimize(made);
        candidates = made ? made->candidate + 1 : kLevelGenTuning.candidates;
    }
    const uint64_t allocations = bench::AllocationCount() - before;
    state.counters["candidates"] = candidates;
    state.counters["allocs_per_level"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_MakeLevel)->Arg(12)->Arg(39)->Arg(99)->Arg(499)->Unit(benchmark::kMillisecond);

/// The worst of a spread of numbers: the one whose making tries the most candidates.
void BM_MakeLevelWorstOfHundred(benchmark::State& state) {
    int worst = 12, most = -1;
    for (int n = 12; n < 112; ++n) {
        std::optional<MadeLevel> made = MakeLevel(n);
        const int tried = made ? made->candidate : kLevelGenTuning.candidates;
        if (tried > most) {
            most = tried;
            worst = n;
        }
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(MakeLevel(worst));
    state.counters["level"] = worst;
    state.counters["candidates"] = most + 1;
}
BENCHMARK(BM_MakeLevelWorstOfHundred)->Unit(benchmark::kMillisecond);

/// Loads of level `state.range(0)` (a file below 12, made from 12 on), one a frame as retries are.
void BM_LoadLevelInGame(benchmark::State& state) {
    bench::HeadlessGame game(1);
    MyGameDataManager::Get().levelData->realLevel = static_cast<int>(state.range(0));
    MyGameDataManager::Get().levelData->level = static_cast<int>(state.range(0) % 12);
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench::AllocationCount();
        EventManager::RestartLevel.Raise();
        allocations += bench::AllocationCount() - before;
        state.PauseTiming();
        game.app->Frame(bench::kFrame); // the old level goes at the end of the frame
        state.ResumeTiming();
    }
    state.counters["allocs_per_load"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_LoadLevelInGame)->Arg(11)->Arg(12)->Arg(99)->Arg(499)->Unit(benchmark::kMillisecond);

} // namespace
