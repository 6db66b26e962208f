// What the autoplay bot costs: the CPU time and heap allocations (malloc included) of its look at the
// game in every frame of whole levels it plays in one process, beside the frame's own time, and the
// time of one steering plan over a busy stretch of track, and how many searches a level takes. Targets: 0
// allocations in the bot's frames from the second level on (the first level's frames fill the engine's
// once-only tables: a cast table per component type, the overlay's widgets), and a bot share of a headless
// frame small enough that a level plays 1000x faster than real time.
#include "app/bot/Autoplay.h"
#include "app/session/LevelTracker.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>

#include "support/AllocationCounter.h"
#include "support/HeadlessGame.h"

namespace {

using bench::kFrame;
/// CPU time of this thread: the machine is shared, and wall time counts the others' work too.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

constexpr int64_t kMaxFrames = 60 * 60 * 10;

void BotPlaysLevels(benchmark::State& state, PlayerKind kind) {
    const int levels = static_cast<int>(state.range(0));
    double botSeconds = 0.0, frameSeconds = 0.0;
    int64_t frames = 0, warmFrames = 0, warmAllocs = 0, warmFramesAllocating = 0, worst = 0, ended = 0,
            rebuilds = 0, plans = 0;
    for (auto _ : state) {
        bench::HeadlessGame game(1);
        Autoplay bot(1, kind);
        LevelTracker tracker;
        const Level* first = MainGameManager::Find() ? MainGameManager::Get().level.Get() : nullptr;
        for (int64_t f = 0; f < kMaxFrames; ++f) {
            tracker.Observe(*game.app);
            if (tracker.endedLevels() >= levels) break;
            // LR_ALLOC_TRACE=N: backtraces of the bot's allocations in warm frames
            // (support/AllocationCounter.h).
            bench::TraceAllocations(MainGameManager::Find() && MainGameManager::Get().level.Get() != first);
            // This thread's only: the save's writer thread, busy with the save of a purchase the bot
            // has just tapped, allocates meanwhile, and that is neither the bot's nor the frame's.
            const uint64_t before = bench::ThreadAllocationCount();
            const double start = ThreadSeconds();
            bot.Tick(*game.app);
            const double ticked = ThreadSeconds();
            bench::TraceAllocations(false);
            const int64_t allocs = static_cast<int64_t>(bench::ThreadAllocationCount() - before);
            game.app->Frame(kFrame);
            const double framed = ThreadSeconds();
            botSeconds += ticked - start;
            frameSeconds += framed - ticked;
            ++frames;
            if (!MainGameManager::Find() || MainGameManager::Get().level.Get() == first) continue;
            ++warmFrames;
            warmAllocs += allocs;
            warmFramesAllocating += allocs > 0;
            worst = std::max(worst, allocs);
        }
        ended = tracker.endedLevels();
        rebuilds = bot.track().rebuilds();
        plans = bot.plans();
    }
    const double n = static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["bot_us_per_frame"] = 1e6 * botSeconds / n;
    state.counters["game_us_per_frame"] = 1e6 * frameSeconds / n;
    state.counters["bot_share_pct"] = 100.0 * botSeconds / std::max(botSeconds + frameSeconds, 1e-9);
    state.counters["bot_warm_frames"] = static_cast<double>(warmFrames);
    state.counters["bot_warm_allocs"] = static_cast<double>(warmAllocs);
    state.counters["bot_warm_frames_allocating"] = static_cast<double>(warmFramesAllocating);
    state.counters["bot_worst_frame_allocs"] = static_cast<double>(worst);
    state.counters["levels_ended"] = static_cast<double>(ended);
    state.counters["track_walks"] = static_cast<double>(rebuilds);
    state.counters["plans_per_level"] =
        static_cast<double>(plans) / static_cast<double>(std::max<int64_t>(ended, 1));
    state.counters["frames"] = n;
}
void BM_BotPlaysLevels(benchmark::State& state) {
    BotPlaysLevels(state, PlayerKind::SKILLED);
}
BENCHMARK(BM_BotPlaysLevels)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);
// The casual player looks less often and slips, but must cost no more and allocate no more.
BENCHMARK_CAPTURE(BotPlaysLevels, casual, PlayerKind::CASUAL)
    ->Arg(3)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

/// A busy stretch ahead of a long formation: gates, obstacles, free stacks, a narrow floor.
TrackSnapshot BusyTrack() {
    TrackSnapshot snap;
    snap.stacks = 12;
    snap.tier = 2;
    snap.speed = 3.0f;
    snap.floors = {{0.0f, -20.0f, 6.0f, 2.2f}, {-0.9f, 6.0f, 14.0f, 1.3f}, {0.0f, 14.0f, 200.0f, 2.2f}};
    for (int i = 0; i < 12; ++i) {
        const float z = 2.0f + 2.0f * static_cast<float>(i);
        const float side = i % 2 ? 1.0f : -1.0f;
        TrackThing gate{i % 3 ? TrackThingKind::RAISE_GATE : TrackThingKind::LOWER_GATE};
        gate.x = 1.1f * side;
        gate.z = z;
        gate.halfWidth = 1.0f;
        TrackThing other{i % 2 ? TrackThingKind::OBSTACLE : TrackThingKind::FREE_STACK};
        other.x = -0.8f * side;
        other.z = z + 1.0f;
        snap.things.push_back(gate);
        snap.things.push_back(other);
    }
    return snap;
}

void BM_PlanSteering(benchmark::State& state) {
    const TrackSnapshot snap = BusyTrack();
    auto planner = std::make_unique<SteeringPlanner>();
    SteeringPlan plan;
    planner->Plan(snap, plan);
    const uint64_t before = bench::AllocationCount();
    int64_t plans = 0;
    for (auto _ : state) {
        planner->Plan(snap, plan);
        benchmark::DoNotOptimize(plan.targetX);
        ++plans;
    }
    state.counters["allocs_per_plan"] = static_cast<double>(bench::AllocationCount() - before) /
                                        static_cast<double>(std::max<int64_t>(plans, 1));
}
BENCHMARK(BM_PlanSteering)->Unit(benchmark::kMicrosecond);

} // namespace
