// Whole levels played in one process through the input path, as a player plays them: a scripted
// finger taps to play and steers the formation, the merge table and the fight run their course, and
// the finger presses NEXT (or RETRY) on the panel that ends each level. Reports the time and the heap
// allocations (malloc included) of a warm frame, that is every frame of a level after its first few,
// and, apart from those, the allocations of each level load (the frame that loads, a few after, and
// any further frames in which the stack and projectile pools are still being filled for the level:
// that is load work spread over frames, done while the start panel shows and the run begins).
// The frame that asks for the save at the level's end is reported on a line of its own ("save write")
// and is the only played frame left out of the warm ones. Target: 0 allocations per warm frame.
#include "app/dump/GameStateDump.h"
#include "core/EventManager.h"
#include "core/GameStatus.h"
#include "core/Level.h"
#include "core/MainGameManager.h"
#include "platform/GameObject.h"
#include "platform/PrefsStore.h"
#include "soldiers/PoolManager.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/AllocationCounter.h"
#include "support/Finger.h"
#include "support/HeadlessGame.h"
#include "support/SteeringFinger.h"

namespace {

using bench::kFrame;

/// Frames of a level, from its load on, that count as loading rather than playing.
constexpr int kLoadFrames = 5;
/// A level that has not ended after this long is abandoned (the finger lost its way).
constexpr int kMaxLevelFrames = 60 * 150;

struct Tally {
    int64_t warmFrames = 0, warmAllocs = 0, warmFramesWithAllocs = 0, worstWarmFrame = 0;
    // Warm frames split by what happens in them: running and fighting with no phase change, the
    // merge table's phase (the table makes the merged stacks), and the level's end (the save, the
    // reward panel).
    int64_t steadyFrames = 0, steadyAllocs = 0, steadyFramesWithAllocs = 0;
    int64_t mergeAllocs = 0, endAllocs = 0;
    int64_t loads = 0, loadAllocs = 0;
    // Frames that asked for the save (handed to the store's writer thread), with whatever else they did.
    int64_t saveFrames = 0, saveAllocs = 0;
    int64_t completed = 0, retried = 0;
    double warmSeconds = 0.0;
};

class LevelPlayer {
public:
    explicit LevelPlayer(engine::App& app) : app_(app), store_(app.Service<engine::PrefsStore>()) {
        EventManager::LevelLoaded.Attach(this, &Loaded);
    }
    ~LevelPlayer() { EventManager::LevelLoaded.Detach(this, &Loaded); }
    LevelPlayer(const LevelPlayer&) = delete;
    LevelPlayer& operator=(const LevelPlayer&) = delete;

    /// One frame, measured; `settling` frames count with the load.
    void Frame(bool settling) {
        const Phase was = Now();
        const uint64_t writes = store_.writeCount();
        const bool filling = PoolsFilling();
        const uint64_t before = bench::ThreadAllocationCount(); // the save's writer thread apart
        // LR_ALLOC_TRACE: backtraces of what a warm frame allocates (support/AllocationCounter.h).
        const bool traced = !settling && !loaded_ && sinceLoad_ >= kLoadFrames && !filling;
        bench::TraceAllocations(traced);
        const auto start = std::chrono::steady_clock::now();
        app_.Frame(kFrame);
        const auto end = std::chrono::steady_clock::now();
        bench::TraceAllocations(false);
        const int64_t allocs = static_cast<int64_t>(bench::ThreadAllocationCount() - before);
        if (loaded_) {
            loaded_ = false;
            ++tally.loads;
            sinceLoad_ = 0;
            if (std::getenv("LR_ALLOC_TRACE"))
                std::fprintf(stderr, "=== level load %lld\n", (long long)tally.loads);
        }
        if (settling || sinceLoad_++ < kLoadFrames || filling) {
            tally.loadAllocs += allocs;
            return;
        }
        const bool saved = store_.writeCount() != writes;
        if (traced && allocs > 0 && std::getenv("LR_ALLOC_TRACE"))
            std::fprintf(stderr, "=== frame end: %s\n", saved ? "save" : "warm");
        if (saved) {
            ++tally.saveFrames;
            tally.saveAllocs += allocs;
            return;
        }
        ++tally.warmFrames;
        tally.warmAllocs += allocs;
        tally.warmFramesWithAllocs += allocs > 0;
        tally.worstWarmFrame = std::max(tally.worstWarmFrame, allocs);
        tally.warmSeconds += std::chrono::duration<double>(end - start).count();
        const Phase is = Now();
        if (was.merge || is.merge) {
            tally.mergeAllocs += allocs;
        } else if (was.end || is.end || was.start != is.start) {
            tally.endAllocs += allocs;
        } else {
            ++tally.steadyFrames;
            tally.steadyAllocs += allocs;
            tally.steadyFramesWithAllocs += allocs > 0;
        }
    }

    /// Plays the current level to its end panel and presses the panel's button.
    void PlayLevel() {
        {
            SteeringFinger finger(app_, SteeringFinger::FirstLevelPath());
            for (int f = 0; f < kMaxLevelFrames && !Ended(); ++f) {
                Frame(false);
                finger.Steer([this] { Frame(false); });
            }
            finger.Lift();
        }
        const bool complete = Panel("levelComplete");
        for (int f = 0; f < 60 * 3; ++f) // the reward counts up before the player presses on
            Frame(false);
        Press(complete ? "NextButton" : "RetryButton");
        (complete ? tally.completed : tally.retried) += 1;
    }

    Tally tally;

private:
    struct Phase {
        bool start, merge, end;
    };
    static bool PoolsFilling() {
        return (MainGameManager::Find() && MainGameManager::Get().MissingPooledStacks() > 0) ||
               (PoolManager::Find() && PoolManager::Get().Warming());
    }
    static Phase Now() { return {GameStatus::LevelStart(), GameStatus::MergeArea(), GameStatus::LevelEnd()}; }
    bool Panel(const char* name) { return DumpGameState(app_)["interface"]["panels"].value(name, false); }
    bool Ended() {
        // The state summary is built only now and then: it allocates, though outside the frames measured.
        if (++sinceCheck_ < 30) return false;
        sinceCheck_ = 0;
        return Panel("levelComplete") || Panel("retry");
    }
    void Press(const char* button) {
        const engine::Json b = DumpGameState(app_)["interface"]["buttons"][button];
        if (!b.is_object()) return;
        Finger finger(app_);
        finger.Down(b["x"].get<float>(), b["y"].get<float>());
        Frame(true);
        finger.Up(b["x"].get<float>(), b["y"].get<float>());
        Frame(true);
    }

    static void Loaded(void* self) { static_cast<LevelPlayer*>(self)->loaded_ = true; }

    engine::App& app_;
    engine::PrefsStore& store_;
    bool loaded_ = false;
    int sinceLoad_ = 0;
    int sinceCheck_ = 0;
};

void BM_PlayLevels(benchmark::State& state) {
    const int levels = static_cast<int>(state.range(0));
    Tally total;
    for (auto _ : state) {
        bench::HeadlessGame game(3);
        LevelPlayer player(*game.app);
        for (int i = 0; i < levels; ++i)
            player.PlayLevel();
        total = player.tally;
    }
    std::printf("save write: %.0f allocations a level (%lld frames that wrote the save, left out of the warm "
                "frames)\n",
                static_cast<double>(total.saveAllocs) / levels, static_cast<long long>(total.saveFrames));
    const double warm = static_cast<double>(std::max<int64_t>(total.warmFrames, 1));
    state.counters["warm_allocs_per_frame"] = static_cast<double>(total.warmAllocs) / warm;
    state.counters["warm_frames_allocating"] = static_cast<double>(total.warmFramesWithAllocs);
    state.counters["worst_warm_frame_allocs"] = static_cast<double>(total.worstWarmFrame);
    state.counters["warm_frame_us"] = 1e6 * total.warmSeconds / warm;
    state.counters["warm_frames"] = static_cast<double>(total.warmFrames);
    const double steady = static_cast<double>(std::max<int64_t>(total.steadyFrames, 1));
    state.counters["steady_allocs_per_frame"] = static_cast<double>(total.steadyAllocs) / steady;
    state.counters["steady_frames_allocating"] = static_cast<double>(total.steadyFramesWithAllocs);
    state.counters["merge_allocs_per_level"] = static_cast<double>(total.mergeAllocs) / levels;
    state.counters["end_allocs_per_level"] = static_cast<double>(total.endAllocs) / levels;
    state.counters["allocs_per_load"] =
        static_cast<double>(total.loadAllocs) / static_cast<double>(std::max<int64_t>(total.loads, 1));
    state.counters["save_frame_allocs_per_level"] = static_cast<double>(total.saveAllocs) / levels;
    state.counters["loads"] = static_cast<double>(total.loads);
    state.counters["completed"] = static_cast<double>(total.completed);
    state.counters["retried"] = static_cast<double>(total.retried);
}
BENCHMARK(BM_PlayLevels)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
