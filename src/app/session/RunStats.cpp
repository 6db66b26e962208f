#include "app/session/RunStats.h"

#include "app/dump/SceneCensus.h"
#include "core/EventManager.h"
#include "core/LevelLoader.h"
#include "platform/FileIo.h"
#include "platform/Log.h"
#include "platform/StartupTiming.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define LR_ASAN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LR_ASAN_ALLOCATOR 1
#endif
#endif
#if defined(LR_ASAN_ALLOCATOR)
// The sanitizer allocator's public figures (<sanitizer/allocator_interface.h>, which g++ does not
// ship; the runtime has them all the same).
extern "C" {
size_t __sanitizer_get_current_allocated_bytes();
size_t __sanitizer_get_heap_size();
size_t __sanitizer_get_free_bytes();
size_t __sanitizer_get_unmapped_bytes();
}
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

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

struct LevelStats {
    std::FILE* file = nullptr;
    engine::App* app = nullptr;
    uint64_t loads = 0;
    ~LevelStats() {
        if (file) std::fclose(file);
    }
};
LevelStats gLevels;

/// What the allocator holds, bytes: live is what the program has asked for and not freed, heap what
/// the allocator has taken from the system for it, free what of that it holds for reuse (ASan keeps
/// no such figure and answers 1), unmapped what it has handed back. Live growing is ours; heap growing
/// with live flat is the allocator's caches or (under ASan) its quarantine; resident growing with both
/// flat is bookkeeping outside the heap (the sanitizer's shadow, stack depot and tables).
struct HeapFigures {
    size_t live = 0, heap = 0, free = 0, unmapped = 0;
};

HeapFigures TakeHeapFigures() {
    HeapFigures f;
#if defined(LR_ASAN_ALLOCATOR)
    f.live = __sanitizer_get_current_allocated_bytes();
    f.heap = __sanitizer_get_heap_size();
    f.free = __sanitizer_get_free_bytes();
    f.unmapped = __sanitizer_get_unmapped_bytes();
#elif defined(__GLIBC__)
    const struct mallinfo2 m = mallinfo2();
    f.live = m.uordblks + m.hblkhd;
    f.heap = m.arena + m.hblkhd;
    f.free = m.fordblks;
#endif
    return f;
}

void WriteLevelLine() {
    if (!gLevels.file || !engine::App::Exists()) return;
    engine::App& app = *gLevels.app;
    std::string level = "-";
    if (LevelLoader* loader = app.world().FindObjectOfType<LevelLoader>(true); loader && loader->IsAlive())
        level = engine::Printable(loader->loadedTemplate());
    const SceneCensus census = TakeSceneCensus(app.world());
    const HeapFigures heap = TakeHeapFigures();
    std::fprintf(
        gLevels.file,
        "load %llu level %s frame %llu liveObjects %zu residentKB %llu levelObjects %zu endRows %d "
        "pooledObjects %zu pooledBusy %zu keptObjects %zu heapLiveBytes %zu heapBytes %zu heapFreeBytes %zu "
        "heapUnmappedBytes %zu\n",
        static_cast<unsigned long long>(gLevels.loads), level.c_str(),
        static_cast<unsigned long long>(app.time().frameCount), census.liveObjects,
        static_cast<unsigned long long>(ResidentKilobytes()), census.levelObjects, census.endRows,
        census.pooledObjects, census.pooledBusy, census.keptObjects(), heap.live, heap.heap, heap.free,
        heap.unmapped);
    std::fflush(gLevels.file); // a run that is killed keeps its lines
}

void OnLevelLoaded(void*) {
    ++gLevels.loads;
    // The previous level is destroyed at the end of this frame: count once it is gone.
    if (gLevels.app) gLevels.app->Post(WriteLevelLine);
}

} // namespace

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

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
        gTiming.startMs = NowMs() - ProcessCpuMs();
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
                     ProcessCpuMs());
    }
    // The frame that ends by loading the game scene still drew the boot scene: the first frame that
    // shows the game (and takes its input) is the next one.
    const uint64_t frame = app.time().frameCount;
    if (app.world().activeSceneIndex() == 1 && gTiming.gameSceneFrame == 0) gTiming.gameSceneFrame = frame;
    if (gTiming.gameSceneFrame != 0 && frame > gTiming.gameSceneFrame) {
        gTiming.gameFrameSaid = true;
        std::fprintf(stderr,
                     "timing: first game frame shown %.1f ms after the process started (%.1f ms CPU)\n", ms,
                     ProcessCpuMs());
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
    // A descriptor, not a stream: this is read at every level load (see platform/FileIo.h).
    const std::optional<std::string> statm = engine::ReadWholeFile("/proc/self/statm", 256);
    unsigned long long size = 0, resident = 0;
    if (!statm || std::sscanf(statm->c_str(), "%llu %llu", &size, &resident) != 2) return 0;
    return resident * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)) / 1024;
}
