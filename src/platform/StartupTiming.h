#pragma once
// Fine start-up timing for the people who tune it, off unless LR_TIMING is set (see app/session/RunStats.h):
// each phase of the way to the first frame (SDL, the window, the GL context, each shader program,
// fonts, meshes, the first frame's draw and swap) prints one line on standard error,
//   timing:   window created 4.1 ms (done 61.2 ms after the process started)
// Lines stop once the app calls EndStartupTiming (the first frame that takes input has been shown),
// so later work done on first use (a program built when the finale first needs it) stays quiet.
#include <cstdint>

namespace engine {

/// Whether phases are being reported now: LR_TIMING set and the start-up not yet over.
bool StartupTimingOn();
/// The process start, realtime-clock milliseconds since the epoch; phases are reported against it.
/// Without a call they are reported against the first use of this facility.
void SetStartupTimingOrigin(double realtimeMs);
/// Stops reporting; the app calls it once the first interactive frame is shown.
void EndStartupTiming();
/// Milliseconds on the realtime clock since the epoch.
double StartupNowMs();
/// Reports one phase that took `ms` milliseconds and ended now.
void NoteStartupPhase(const char* what, double ms);

/// Times the scope it lives in as one phase; costs one getenv-free check when timing is off.
class StartupPhase {
public:
    /// A null `what` times nothing (for phases that only sometimes have work).
    explicit StartupPhase(const char* what)
        : what_(what), start_(what && StartupTimingOn() ? StartupNowMs() : -1.0) {}
    ~StartupPhase() { End(); }
    /// Reports the phase now rather than at the end of the scope; later calls do nothing.
    void End() {
        if (start_ >= 0.0) NoteStartupPhase(what_, StartupNowMs() - start_);
        start_ = -1.0;
    }
    StartupPhase(const StartupPhase&) = delete;
    StartupPhase& operator=(const StartupPhase&) = delete;

private:
    const char* what_;
    double start_;
};

} // namespace engine
