// Tween facility figures: the cost of one frame's tween update with 10,000 tweens running, the heap
// allocations per frame in steady state (tweens, sequences and delayed calls made, run and finished
// every frame), and a side-by-side run against Debian's tweeny on the same 10,000 float tweens.
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/tween/Routines.h"
#include "platform/tween/Tweens.h"

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include "support/AllocationCounter.h"

using namespace engine;

namespace {

constexpr int kTweenCount = 10000;
constexpr float kFrame = 1.0f / 60.0f;

// Besides returning a default config, this turns info logging off; as an argument of App's
// constructor it runs before the App exists, so start-up is quiet too.
AppConfig Quiet() {
    SetInfoEnabled(false);
    return AppConfig{};
}

// 10,000 endless float tweens with the default ease, each writing its own slot of an array.
void StartFloatTweens(std::vector<float>& values) {
    // Sizes the array before any pointer into it is taken. A later resize could move the storage
    // and leave each setter writing through a dangling pointer.
    values.assign(kTweenCount, 0.0f);
    for (int i = 0; i < kTweenCount; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        // Durations run from 1.0 s at i = 0 to 1.9999 s at i = 9999, so the loop ends spread over
        // many frames instead of all falling on one.
        Tweens::Float(
            nullptr, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f,
            1.0f + 0.0001f * static_cast<float>(i))
            .SetLoops(-1);
    }
}

void BM_Update10kFloatTweens(benchmark::State& state) {
    App app(Quiet());
    std::vector<float> values;
    StartFloatTweens(values);
    Tweens& tweens = app.Service<Tweens>();
    for (auto _ : state) {
        // Calls the tween service directly rather than app.Frame, so the rest of a frame's work
        // stays out of the figure.
        tweens.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["tweens"] = kTweenCount;
}
BENCHMARK(BM_Update10kFloatTweens)->Unit(benchmark::kMicrosecond);

void BM_Update10kTransformTweens(benchmark::State& state) {
    App app(Quiet());
    const int kinds = 4;
    for (int i = 0; i < kTweenCount; ++i) {
        GameObject* o = app.world().CreateObject("o");
        Transform& t = o->transform();
        const float f = static_cast<float>(i);
        // i % 4 deals the tweens out evenly, 2,500 of each kind, and each object carries exactly
        // one.
        switch (i % kinds) {
        case 0:
            Tweens::Move(t, {f, 1, 2}, 1.0f).SetLoops(-1, LoopType::YOYO);
            break;
        case 1:
            Tweens::Jump(t, {f, 0, 3}, 1.0f, 2, 1.0f).SetLoops(-1);
            break;
        case 2:
            Tweens::Rotate(t, glm::angleAxis(1.0f, glm::vec3(0, 1, 0)), 1.0f).SetLoops(-1, LoopType::YOYO);
            break;
        default:
            Tweens::Scale(t, 1.2f, 0.2f).SetEase(Ease::IN_BACK).SetLoops(-1, LoopType::YOYO);
            break;
        }
    }
    Tweens& tweens = app.Service<Tweens>();
    for (auto _ : state)
        tweens.Update(kFrame, kFrame);
    state.counters["tweens"] = kTweenCount;
}
BENCHMARK(BM_Update10kTransformTweens)->Unit(benchmark::kMicrosecond);

// Ours against tweeny on the same work: 10,000 float tweens, out-quad, endless, one step per frame.
void BM_VersusTweeny(benchmark::State& state) {
    // Both sides run inside the same iteration, between three clock readings, so they meet the
    // same machine conditions. Setup stays outside the timed stretches.
    App app(Quiet());
    std::vector<float> ours;
    StartFloatTweens(ours);
    Tweens& tweens = app.Service<Tweens>();

    std::vector<float> theirs(kTweenCount, 0.0f);
    std::vector<tweeny::tween<float>> tweenies;
    tweenies.reserve(kTweenCount);
    for (int i = 0; i < kTweenCount; ++i) {
        // Integer division gives 1000 ms at i = 0 and 1999 ms at i = 9999, matching the 1.0 to
        // 1.9999 s of StartFloatTweens to within a millisecond.
        tweenies.push_back(
            tweeny::from(0.0f).to(1.0f).during(1000 + i / 10).via(tweeny::easing::quadraticOut));
    }
    // The integer type matters: tweeny's step takes an integer as milliseconds but a float as a
    // share of the whole duration. 16 ms is slightly under kFrame's 16.67 ms, so a 1000 ms tween
    // needs 63 steps here against about 60 frames on our side.
    const int32_t frameMs = 16;

    using Clock = std::chrono::steady_clock;
    double oursNs = 0.0;
    double theirsNs = 0.0;
    for (auto _ : state) {
        const auto a = Clock::now();
        tweens.Update(kFrame, kFrame);
        const auto b = Clock::now();
        for (size_t i = 0; i < tweenies.size(); ++i) {
            tweeny::tween<float>& t = tweenies[i];
            // A finished tween is rewound before it is stepped, which makes it endless like ours;
            // the cost of the check and the rewind counts in tweeny's time.
            if (t.progress() >= 1.0f) t.seek(0);
            theirs[i] = t.step(frameMs);
        }
        const auto c = Clock::now();
        // Placed after the last clock reading, so keeping the results alive adds nothing to either
        // side.
        benchmark::DoNotOptimize(ours.data());
        benchmark::DoNotOptimize(theirs.data());
        oursNs += std::chrono::duration<double, std::nano>(b - a).count();
        theirsNs += std::chrono::duration<double, std::nano>(c - b).count();
        // The reported manual time, in seconds, covers both sides together; the split is found
        // only in the counters below.
        state.SetIterationTime(std::chrono::duration<double>(c - a).count());
    }
    const double frames = static_cast<double>(state.iterations());
    // Nanoseconds per frame, then microseconds: 5,000,000 ns over 100 frames gives 50.
    state.counters["ours_us_per_frame"] = oursNs / frames / 1000.0;
    state.counters["tweeny_us_per_frame"] = theirsNs / frames / 1000.0;
    // Above 1 means ours took longer than tweeny; 0 stands for no measured time.
    state.counters["ours_over_tweeny"] = theirsNs > 0.0 ? oursNs / theirsNs : 0.0;
}
BENCHMARK(BM_VersusTweeny)->UseManualTime()->Unit(benchmark::kMicrosecond);

// What a level does all the time: punches, jumps with completion steps, a delayed call on the real
// clock, a two-step sequence and a routine, every frame, each finishing a few frames later.
class Churner : public Component {
public:
    int completions = 0;

protected:
    // The longest effects last 0.1 s, about six frames, and a new set starts each frame, so
    // several generations overlap on the same transform.
    void Update() override {
        Transform& t = transform();
        Tweens::Scale(t, 1.1f, 0.05f).SetEase(Ease::IN_BACK).SetLoops(2, LoopType::YOYO).OnComplete([this] {
            ++completions;
        });
        Tweens::Jump(t, t.position() + glm::vec3(0.7f, 0, 0), 1.0f, 1, 0.1f).OnComplete([this] {
            ++completions;
        });
        Tweens::DelayedCall(
            0.05f, [this] { ++completions; }, true);
        Sequence s = Tweens::NewSequence();
        s.Append(Tweens::LocalMoveY(t, 1.3f, 0.05f))
            .AppendCallback([this] { ++completions; })
            .Append(Tweens::LocalMoveY(t, -0.7f, 0.05f))
            .SetEase(Ease::LINEAR);
        StartRoutine(*this, 0.05f, [this] { ++completions; });
    }
};

void BM_SteadyStateAllocationsPerFrame(benchmark::State& state) {
    App app(Quiet());
    constexpr int kChurners = 50;
    for (int i = 0; i < kChurners; ++i)
        app.world().CreateObject("churner")->AddComponent<Churner>();
    // 120 frames are 2 s, twenty times the longest effect, so starts and finishes balance before
    // counting begins.
    for (int i = 0; i < 120; ++i)
        app.Frame(kFrame); // warm the pools
    long frames = 0;
    // The counter covers the whole process, so only the difference from this reading belongs to
    // the measured frames, and it includes whatever else App::Frame allocates.
    const long before = static_cast<long>(bench::AllocationCount());
    for (auto _ : state) {
        app.Frame(kFrame);
        ++frames;
    }
    const long allocations = static_cast<long>(bench::AllocationCount()) - before;
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["running"] = Tweens::RunningCount();
}
BENCHMARK(BM_SteadyStateAllocationsPerFrame)->Unit(benchmark::kMicrosecond);

} // namespace
