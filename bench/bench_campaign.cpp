// A campaign played by the autoplay bot in one process, 50 levels and more: the heap allocations
// (malloc included) of the game's own thread in every warm frame, by the phase the level is in: the
// start panel before the run, the run, the merge table, and the fight and end panel (purchases and
// the saves after the level and after each purchase included). A warm frame is any frame of a level
// after its first few, once the pools that fill over the frames after a load are full; the load and
// those frames are counted apart. What the save's writer thread allocates is not the frame's.
// Target: 0 in every phase.
//
// LR_ALLOC_TRACE=N prints the backtraces of warm frames' allocations (support/AllocationCounter.h);
// with LR_ALLOC_TRACE_PHASE=start, run, merge or fight_end only frames that begin in that phase are
// traced, so the loads (which begin in a panel and allocate thousands) do not use up the N.
#include "app/bot/Autoplay.h"
#include "app/session/LevelTracker.h"
#include "core/EventManager.h"
#include "core/GameStatus.h"
#include "core/MainGameManager.h"
#include "soldiers/PoolManager.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/AllocationCounter.h"
#include "support/HeadlessGame.h"
#include "support/Smoke.h"

namespace {

using bench::kFrame;

/// Frames of a level, from its load on, that count as loading rather than playing.
constexpr int kLoadFrames = 5;
constexpr int64_t kMaxFramesPerLevel = 60 * 60 * 5;

enum CampaignPhase { START, RUN, MERGE, FIGHT_AND_END, PHASES };
constexpr std::array<const char*, PHASES> kPhaseNames = {"start", "run", "merge", "fight_end"};

CampaignPhase PhaseNow() {
    if (GameStatus::LevelEnd()) return FIGHT_AND_END;
    if (GameStatus::MergeArea()) return MERGE;
    if (GameStatus::LevelStart()) return RUN;
    return START;
}

/// The phase named by LR_ALLOC_TRACE_PHASE, or PHASES (every phase) when it is not set.
CampaignPhase TracedPhase() {
    const char* name = std::getenv("LR_ALLOC_TRACE_PHASE");
    for (size_t i = 0; name && i < PHASES; ++i)
        if (std::strcmp(name, kPhaseNames[i]) == 0) return static_cast<CampaignPhase>(i);
    return PHASES;
}

bool PoolsFilling() {
    return (MainGameManager::Find() && MainGameManager::Get().MissingPooledStacks() > 0) ||
           (PoolManager::Find() && PoolManager::Get().Warming());
}

struct PhaseTally {
    int64_t frames = 0, allocs = 0, framesAllocating = 0, worst = 0;
};

struct LoadWatch {
    LoadWatch() { EventManager::LevelLoaded.Attach(this, &Loaded); }
    ~LoadWatch() { EventManager::LevelLoaded.Detach(this, &Loaded); }
    LoadWatch(const LoadWatch&) = delete;
    LoadWatch& operator=(const LoadWatch&) = delete;
    static void Loaded(void* self) { static_cast<LoadWatch*>(self)->loaded = true; }
    bool loaded = false;
};

void BM_BotPlaysCampaign(benchmark::State& state) {
    const int levels = static_cast<int>(state.range(0));
    std::array<PhaseTally, PHASES> phases{};
    int64_t loads = 0, loadAllocs = 0, loadFrames = 0, fillingFrames = 0, ended = 0;
    const CampaignPhase tracedPhase = TracedPhase();
    for (auto _ : state) {
        bench::HeadlessGame game(1);
        Autoplay bot(1);
        LevelTracker tracker;
        LoadWatch watch;
        int sinceLoad = kLoadFrames; // the first level is loaded and settled by HeadlessGame
        for (int64_t f = 0; f < kMaxFramesPerLevel * levels; ++f) {
            tracker.Observe(*game.app);
            if (tracker.endedLevels() >= levels) break;
            bot.Tick(*game.app);
            const CampaignPhase was = PhaseNow();
            const bool filling = PoolsFilling();
            const bool traced = sinceLoad >= kLoadFrames && !filling;
            bench::TraceAllocations(traced && (tracedPhase == PHASES || tracedPhase == was));
            const uint64_t before = bench::ThreadAllocationCount();
            game.app->Frame(kFrame);
            const int64_t allocs = static_cast<int64_t>(bench::ThreadAllocationCount() - before);
            bench::TraceAllocations(false);
            if (watch.loaded) {
                watch.loaded = false;
                sinceLoad = 0;
                ++loads;
                if (std::getenv("LR_ALLOC_TRACE"))
                    std::fprintf(stderr, "=== level load %lld\n", (long long)loads);
            }
            fillingFrames += filling;
            const bool settling = sinceLoad++ < kLoadFrames;
            if (!traced || settling) {
                if (traced && allocs > 0 && std::getenv("LR_ALLOC_TRACE"))
                    std::fprintf(stderr, "=== frame end: load\n"); // its traces are not a warm frame's
                ++loadFrames;
                loadAllocs += allocs;
                continue;
            }
            if (allocs > 0 && std::getenv("LR_ALLOC_TRACE")) std::fprintf(stderr, "=== frame end: warm\n");
            PhaseTally& p = phases[static_cast<size_t>(std::max(was, PhaseNow()))];
            ++p.frames;
            p.allocs += allocs;
            p.framesAllocating += allocs > 0;
            p.worst = std::max(p.worst, allocs);
        }
        ended = tracker.endedLevels();
    }
    for (size_t i = 0; i < PHASES; ++i) {
        const std::string name = kPhaseNames[i];
        state.counters[name + "_frames"] = static_cast<double>(phases[i].frames);
        state.counters[name + "_allocs"] = static_cast<double>(phases[i].allocs);
        state.counters[name + "_frames_allocating"] = static_cast<double>(phases[i].framesAllocating);
        state.counters[name + "_worst_frame"] = static_cast<double>(phases[i].worst);
    }
    state.counters["load_frames"] = static_cast<double>(loadFrames);
    state.counters["filling_frames"] = static_cast<double>(fillingFrames);
    state.counters["levels_ended"] = static_cast<double>(ended);
    state.counters["allocs_per_load"] =
        static_cast<double>(loadAllocs) / static_cast<double>(std::max<int64_t>(loads, 1));
}
BENCHMARK(BM_BotPlaysCampaign)->Arg(bench::FullOrSmoke(50, 2))->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
