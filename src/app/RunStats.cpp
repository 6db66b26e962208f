#include "app/RunStats.h"

#include "app/SceneCensus.h"
#include "core/EventManager.h"
#include "core/LevelLoader.h"
#include "platform/Log.h"
#include "platform/StartupTiming.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

struct Timing {
    bool enabled = false;
    double startMs = 0.0; // on the realtime clock, milliseconds since the epoch
    bool firstFrameSaid = false;
    bool gameFrameSaid = false;
    uint64_t gameSceneFrame = 0; // the frame count when the game scene was first seen active; 0 not yet
};
Timing gTiming;

double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct LevelStats {
    std::FILE* file = nullptr;
    engine::App* app = nullptr;
    uint64_t loads = 0;
    ~LevelStats() {
        if (file) std::fclose(file);
    }
};
LevelStats gLevels;

void WriteLevelLine() {
    if (!gLevels.file || !engine::App::Exists()) return;
    engine::App& app = *gLevels.app;
    std::string level = "-";
    if (LevelLoader* loader = app.world().FindObjectOfType<LevelLoader>(true); loader && loader->IsAlive())
        level = engine::Printable(loader->loadedTemplate());
    const SceneCensus census = TakeSceneCensus(app.world());
    std::fprintf(gLevels.file,
                 "load %llu level %s frame %llu liveObjects %zu residentKB %llu levelObjects %zu endRows %d "
                 "pooledObjects %zu pooledBusy %zu keptObjects %zu\n",
                 static_cast<unsigned long long>(gLevels.loads), level.c_str(),
                 static_cast<unsigned long long>(app.time().frameCount), census.liveObjects,
                 static_cast<unsigned long long>(ResidentKilobytes()), census.levelObjects, census.endRows,
                 census.pooledObjects, census.pooledBusy, census.keptObjects());
    std::fflush(gLevels.file); // a run that is killed keeps its lines
}

void OnLevelLoaded(void*) {
    ++gLevels.loads;
    // The previous level is destroyed at the end of this frame: count once it is gone.
    if (gLevels.app) gLevels.app->Post(WriteLevelLine);
}

} // namespace

void NoteProcessStart() {
    const char* env = std::getenv("LR_TIMING");
    if (!env || !*env) return;
    gTiming.enabled = true;
    char* end = nullptr;
    const double given = std::strtod(env, &end);
    if (end && *end == '\0' && given > 1e15) {
        gTiming.startMs = given / 1e6;
    } else {
        // Until main the process only loads and links: CPU-bound work, so CPU time stands for it.
        gTiming.startMs = NowMs() - CpuMs();
    }
    engine::SetStartupTimingOrigin(gTiming.startMs);
    // Loading, linking and static initialisers: the part of a start that main cannot shorten.
    engine::NoteStartupPhase("program loaded", NowMs() - gTiming.startMs);
}

void NoteFrameShown(engine::App& app) {
    if (!gTiming.enabled || gTiming.gameFrameSaid) return;
    const double ms = NowMs() - gTiming.startMs;
    if (!gTiming.firstFrameSaid) {
        gTiming.firstFrameSaid = true;
        std::fprintf(stderr, "timing: first frame run %.1f ms after the process started (%.1f ms CPU)\n", ms,
                     CpuMs());
    }
    // The frame that ends by loading the game scene still drew the boot scene: the first frame that
    // shows the game (and takes its input) is the next one.
    const uint64_t frame = app.time().frameCount;
    if (app.world().activeSceneIndex() == 1 && gTiming.gameSceneFrame == 0) gTiming.gameSceneFrame = frame;
    if (gTiming.gameSceneFrame != 0 && frame > gTiming.gameSceneFrame) {
        gTiming.gameFrameSaid = true;
        std::fprintf(stderr,
                     "timing: first game frame shown %.1f ms after the process started (%.1f ms CPU)\n", ms,
                     CpuMs());
        engine::EndStartupTiming();
    }
}

void StartLevelStats(engine::App& app) {
    const char* path = std::getenv("LR_LEVEL_STATS");
    if (!path || !*path || gLevels.file) return;
    gLevels.file = std::fopen(path, "a");
    if (!gLevels.file) {
        std::fprintf(stderr,
                     "legion-rush: cannot append level figures to %s (LR_LEVEL_STATS); going on without\n",
                     engine::Quote(path).c_str());
        return;
    }
    gLevels.app = &app;
    EventManager::LevelLoaded.Attach(&gLevels, &OnLevelLoaded);
}

uint64_t ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    unsigned long long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return resident * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)) / 1024;
}
