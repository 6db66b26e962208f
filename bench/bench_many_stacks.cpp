// A level crowded with free stacks: the cost of one frame of play must grow with the number of
// stacks, not with its square. Places N idle free stacks (some moving side to side or back and
// forth) along a long track, starts the run and times frames while the formation runs.
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "support/TrackRun.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

std::filesystem::path WriteLevel(int stacks) {
    char pattern[] = "/tmp/legion-bench-stacks-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    std::filesystem::create_directories(dir / "assets" / "levels");
    std::ofstream out(dir / "assets" / "levels" / "level0.json");
    // Ten abreast, a metre apart both ways (a stack is 0.8 wide), so that 8,000 of them end within the
    // run length a level may have; the outer columns stand beside the lane and are never collected.
    const int columns = 10;
    const float rowGap = 1.0f;
    const float length = 40.0f + rowGap * static_cast<float>(stacks / columns);
    out << R"({"objects": [{"template": "Floor", "position": [0, 0, -8], "fields": {"TrackFloor": {"length": )"
        << length << "}}}";
    for (int i = 0; i < stacks; ++i) {
        const float x = -4.5f + static_cast<float>(i % columns);
        const float z = 12.0f + rowGap * static_cast<float>(i / columns);
        out << R"(, {"template": "FreeStack", "position": [)" << x << ", 0.7, " << z
            << R"(], "fields": {"StackMover": {"moveType": )"
            << (i % 7 == 0    ? 1
                : i % 11 == 0 ? 2
                              : 0)
            << "}}}";
    }
    out << R"(, {"template": "MergeTable", "position": [0, 0, )" << length + 4 << R"(]})"
        << R"(, {"template": "EndPlatform", "position": [0, 0, )" << length + 16 << R"(]}]})";
    return dir;
}

void BM_FrameWithFreeStacks(benchmark::State& state) {
    const int stacks = static_cast<int>(state.range(0));
    const std::filesystem::path dir = WriteLevel(stacks);
    {
        const std::unique_ptr<engine::App> owned = bench::TrackApp(dir);
        engine::App& app = *owned;
        // Thousands of stacks are past what a level file may place; this crowd is the point here.
        engine::Resources::LoadLimits crowd;
        crowd.entries = 100000;
        crowd.sceneObjects = 1000000;
        crowd.physicsParts = 100000;
        app.Service<engine::Resources>().SetLoadLimits(crowd);
        bench::StartTrackRun(app, 30); // the run is under way, the first stacks are being collected
        for (auto _ : state)
            app.Frame(1.0f / 60.0f);
        state.counters["stacks"] = stacks;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_FrameWithFreeStacks)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120);

} // namespace
