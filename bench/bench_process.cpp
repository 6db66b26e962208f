// Whole levels as a player's machine or a bot farm meets them: the release game run as a process of
// its own, `--headless --autoplay --levels N --seed 1`, with a fresh data folder on disk for every
// run (the save is created, written after each level and synced as a player's first start does), from
// the spawn to the exit. Prints the ratio of game time to wall-clock time, the median of 21 runs: game
// time is the `gameTime` of the state the process writes at exit (--state-out), which counts every
// frame it ran, the start panels and the level-complete panels included. Wall time, not CPU time, as
// the waits for the disk are part of what the process costs. Targets: one level at least 3,000 times
// faster than real time, twelve levels at least 4,000 times. The CPU time of the process (its threads
// included) is printed beside the wall time: what is between them was waiting, for the disk or for
// a core.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/Json.h"
#include "support/Smoke.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

struct ProcessRun {
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0; ///< user and system, every thread: beside the wall time, what was waiting
    double gameSeconds = 0.0;
};

/// Runs the game once with `args`; false with `error` set when it could not start, failed, or wrote
/// no state.
bool RunGame(const std::vector<std::string>& args, const std::filesystem::path& stateFile, ProcessRun& run,
             std::string& error) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Its own messages would only slow it down on a terminal; the exit status says whether it played.
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        error = "cannot start " + args[0] + ": " + std::strerror(spawned);
        return false;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        error = "lost the game's process";
        return false;
    }
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "the game failed (status " + std::to_string(status) + "); run it by hand to see why";
        return false;
    }
    std::ifstream in(stateFile);
    std::stringstream text;
    text << in.rdbuf();
    const engine::Json state = engine::Json::parse(text.str(), nullptr, false);
    if (!state.is_object() || !state.contains("gameTime") || !state["gameTime"].is_number()) {
        error = "the game wrote no game time to " + stateFile.string();
        return false;
    }
    run.gameSeconds = state["gameTime"].get<double>();
    return true;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void BM_WholeProcess(benchmark::State& state) {
    // The game finds its levels by walking up from where it sits, which fails from a build folder
    // outside the sources; the spawned game inherits the levels this build was configured with.
    setenv("LR_ASSETS_DIR", LR_SOURCE_ASSETS_DIR, 0);
    const int levels = static_cast<int>(state.range(0));
    const int runs = bench::FullOrSmoke(21, 1);
    std::vector<double> ratios, walls, cpus;
    double gameSeconds = 0.0;
    for (auto _ : state) {
        ratios.clear();
        walls.clear();
        cpus.clear();
        for (int i = 0; i < runs; ++i) {
            TempDir scratch; // on disk: the save's syncs are part of the cost
            const std::filesystem::path data = scratch.path() / "data",
                                        stateFile = scratch.path() / "state.json";
            const std::vector<std::string> args = {
                LR_GAME_BINARY,    "--headless", "--autoplay", "--levels",    std::to_string(levels),
                "--seed",          "1",          "--data-dir", data.string(), "--state-out",
                stateFile.string()};
            ProcessRun run;
            std::string error;
            if (!RunGame(args, stateFile, run, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            ratios.push_back(run.gameSeconds / run.wallSeconds);
            walls.push_back(run.wallSeconds);
            cpus.push_back(run.cpuSeconds);
            gameSeconds = run.gameSeconds;
        }
    }
    state.counters["runs"] = runs;
    state.counters["game_s"] = gameSeconds;
    state.counters["median_wall_ms"] = 1e3 * Median(walls);
    state.counters["median_cpu_ms"] = 1e3 * Median(cpus);
    state.counters["median_x_real_time"] = Median(ratios);
    state.counters["worst_x_real_time"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["best_x_real_time"] = *std::max_element(ratios.begin(), ratios.end());
}

void Levels(benchmark::internal::Benchmark* b) {
    b->ArgName("levels")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    b->Arg(1);
    if (!bench::SmokeRun()) b->Arg(5)->Arg(12);
}
BENCHMARK(BM_WholeProcess)->Apply(Levels);

} // namespace
