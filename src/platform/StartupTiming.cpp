/*
 * Prints start-up phases on standard error, measured against one process-wide origin. Reporting,
 * switching off and setting the origin all pass through Checked(), which reads the environment on
 * first use only, so a later switch-off holds.
 */
#include "platform/StartupTiming.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace engine {

namespace {

struct State {
    bool checked = false;
    bool on = false;
    double originMs = 0.0;
};
State gState;

State& Checked() {
    if (!gState.checked) {
        gState.checked = true;
        const char* env = std::getenv("LR_TIMING");
        // Set but empty counts as off.
        gState.on = env && *env;
        // A fallback origin; SetStartupTimingOrigin overwrites it straight after this check has
        // run.
        if (gState.originMs == 0.0) gState.originMs = StartupNowMs();
    }
    return gState;
}

} // namespace

double StartupNowMs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

bool StartupTimingOn() {
    return Checked().on;
}

void SetStartupTimingOrigin(double realtimeMs) {
    Checked().originMs = realtimeMs;
}

void EndStartupTiming() {
    Checked().on = false;
}

void NoteStartupPhase(const char* what, double ms) {
    State& s = Checked();
    if (!s.on) return;
    std::fprintf(stderr, "timing:   %s %.1f ms (done %.1f ms after the process started)\n", what, ms,
                 StartupNowMs() - s.originMs);
}

} // namespace engine
