// Process-wide defaults for the test binary, whichever runner starts it (ctest, an IDE, by hand).
#include <cstdlib>

extern "C" {
// Mesa's drivers keep a few allocations until exit and unload without freeing them; leak reports
// would then fail every test that opens a GL context. Memory errors are still caught.
const char* __asan_default_options() {
    return "detect_leaks=0";
}
}

namespace {
// Tests never open a visible window or a sound device; a developer can still override these.
const int kDefaults = (setenv("SDL_VIDEODRIVER", "offscreen", 0), setenv("SDL_AUDIODRIVER", "dummy", 0), 0);
} // namespace
