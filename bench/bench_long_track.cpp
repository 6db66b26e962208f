// A frame of the running phase on the first shipped level and on the same level with its track
// played four times over (its stretch from the start to the merge table repeated end to end): the
// cost of a frame must follow what is near the formation, not how long the track is. Measured as the
// headless game runs (drawn:0) and with the work done for a drawn frame short of the GL calls (drawn:1).
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/fx/Particles.h"
#include "platform/ui/UiSystem.h"
#include "support/Smoke.h"
#include "support/TrackRun.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

/// The shipped level0 with its track repeated `times` times; the merge table, the fight floor, the end
/// platform and all beyond it move on by the added length.
std::filesystem::path WriteLevel(int times) {
    std::ifstream in(std::filesystem::path(LR_SOURCE_ASSETS_DIR) / "levels" / "level0.json");
    nlohmann::json level = nlohmann::json::parse(in);
    nlohmann::json& objects = level["objects"];
    float tableZ = 0.0f;
    for (const auto& o : objects) {
        if (o.value("template", "") == "MergeTable") tableZ = o["position"][2].get<float>();
    }
    const float added = tableZ * static_cast<float>(times - 1);
    nlohmann::json out = nlohmann::json::array();
    for (const auto& o : objects) {
        const std::string kind = o.value("template", "");
        const float z = o.contains("position") ? o["position"][2].get<float>() : 0.0f;
        if (kind == "Floor" && z < 0.0f) { // the run's floor grows with the track
            nlohmann::json floor = o;
            floor["fields"]["TrackFloor"]["length"] =
                o["fields"]["TrackFloor"]["length"].get<float>() + added;
            out.push_back(floor);
        } else if (kind == "Floor" || kind == "MergeTable" || kind == "EndPlatform" || z >= tableZ) {
            nlohmann::json moved = o;
            moved["position"][2] = z + added;
            out.push_back(moved);
        } else {
            for (int k = 0; k < times; ++k) {
                nlohmann::json copy = o;
                copy["position"][2] = z + tableZ * static_cast<float>(k);
                out.push_back(copy);
            }
        }
    }
    level["objects"] = out;
    char pattern[] = "/tmp/legion-bench-track-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    std::filesystem::create_directories(dir / "assets" / "levels");
    std::ofstream(dir / "assets" / "levels" / "level0.json") << level.dump();
    return dir;
}

/// Frames of the run before timing: the formation is under way and the pools the level needs are
/// full (they fill a stack a frame after the load, and a longer track needs more).
constexpr int kWarmFrames = 90;

void BM_RunningFrame(benchmark::State& state) {
    const int times = static_cast<int>(state.range(0));
    const std::filesystem::path dir = WriteLevel(times);
    {
        const std::unique_ptr<engine::App> owned = bench::TrackApp(dir);
        engine::App& app = *owned;
        if (state.range(1) == 0) { // as the game runs headless: nothing posed or simulated for the eye
            app.Service<engine::Particles>().SetDrawn(false);
            app.SetDrawn(false);
            app.Service<engine::UiSystem>().SetDeclutterOnDemand(true);
        }
        bench::StartTrackRun(app, kWarmFrames);
        // The first seconds of the run, over and over: the same stretch of track near the formation on
        // both levels, with the rest of the track ahead.
        for (auto _ : state)
            app.Frame(1.0f / 60.0f);
        state.counters["objects"] = static_cast<double>(app.world().objectCount());
        state.counters["sleeping"] = static_cast<double>(app.world().sleeperCount());
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_RunningFrame)
    ->ArgNames({"tracks", "drawn"})
    ->ArgsProduct({{1, 4}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(60)
    ->Repetitions(bench::FullOrSmoke(7, 1))
    ->ReportAggregatesOnly(true);

} // namespace
