// Process-wide defaults for the test binary, whichever runner starts it (ctest, an IDE, by hand).
#include <cstdlib>

extern "C" {
// Mesa's drivers keep a few allocations until exit and unload without freeing them; leak reports
// would then fail every test that opens a GL context. Memory errors are still caught.
const char* __asan_default_options() {
    return "detect_leaks=0";
}
}

#ifndef LR_SOURCE_ASSETS_DIR
#error "CMakeLists.txt passes LR_SOURCE_ASSETS_DIR, the assets folder of the sources this build is from"
#endif

namespace {
// Tests never open a visible window or a sound device, and play the sources' own levels from any build
// folder (the game's own search finds them only from one inside the sources); a developer can still
// override each.
const int kDefaults = (setenv("SDL_VIDEODRIVER", "offscreen", 0), setenv("SDL_AUDIODRIVER", "dummy", 0),
                       setenv("LR_ASSETS_DIR", LR_SOURCE_ASSETS_DIR, 0), 0);
} // namespace
