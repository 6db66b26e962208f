// legion-rush: the game executable. Parses the options, boots the game and runs the main loop in a
// window or headless, then saves, writes the optional state summary and exits.
#include "content/GameContent.h"
#include "core/CommandLine.h"
#include "core/GameStateDump.h"
#include "platform/App.h"
#include "platform/Backend.h"
#include "platform/Log.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// Zero means no signal yet. Very little is allowed inside a signal handler, so it only stores the
// number, in a type that is written in one piece, and PumpEvents acts on it later.
volatile std::sig_atomic_t gStopSignal = 0;
void OnStopSignal(int sig) { gStopSignal = sig; }

/// Turns SIGINT and SIGTERM into a normal quit (which saves), checked once per frame.
class SignalAwareBackend : public engine::Backend {
public:
    // Keeps only a reference, so the wrapped backend must outlive this one; main ensures that by
    // declaring it first.
    explicit SignalAwareBackend(engine::Backend& inner) : inner_(inner) {}
    void PumpEvents(engine::App& app) override {
        inner_.PumpEvents(app);
        // Checked after the inner backend has pumped its own events. The flag is never cleared, so
        // a later pump would ask to quit again.
        if (gStopSignal) app.Quit();
    }
    float BeginFrame(engine::App& app) override { return inner_.BeginFrame(app); }
    void EndFrame(engine::App& app) override { inner_.EndFrame(app); }
    bool SaveScreenshot(engine::App& app, const std::filesystem::path& f, std::string& e) override {
        return inner_.SaveScreenshot(app, f, e);
    }

private:
    engine::Backend& inner_;
};

// A variable that is set but empty counts as not set: with the other two absent, an empty DISPLAY
// gives false and ":0" gives true.
bool HasDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true; // e.g. offscreen: the caller chose a driver on purpose
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// Leaves out untouched when the file cannot be opened. An empty file is a success with empty text.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<CommandLine> cl = ParseCommandLine(args, error);
    if (!cl) {
        std::fprintf(stderr, "legion-rush: %s\nTry 'legion-rush --help' for the options.\n", error.c_str());
        // Status 2 means bad arguments or a bad input script; 1 is kept for a run that cannot
        // start or an output that could not be written.
        return 2;
    }
    if (cl->help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (cl->version) {
        std::printf("legion-rush %s\n", LR_VERSION);
        return 0;
    }

    // Read and parsed before the App exists, so a bad script ends the program before anything is
    // booted.
    std::vector<engine::ScriptedPointerEvent> script;
    if (!cl->inputFile.empty()) {
        std::string text;
        if (!ReadFile(cl->inputFile, text)) {
            std::fprintf(stderr, "legion-rush: cannot read the input script '%s'\n", cl->inputFile.c_str());
            return 2;
        }
        if (!engine::ParsePointerScript(text, script, error)) {
            std::fprintf(stderr, "legion-rush: %s: %s\n", cl->inputFile.c_str(), error.c_str());
            return 2;
        }
    }

    if (!cl->headless && !HasDisplay()) {
        std::fprintf(stderr,
                     "legion-rush: no display found (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                     "To run without a window, add --headless (for example: legion-rush --headless --frames 600),\n"
                     "or start it under a virtual display: xvfb-run -s '-screen 0 1280x1024x24' legion-rush\n");
        return 1;
    }
    if (!cl->headless) {
        std::fprintf(stderr, "legion-rush: the window is not available in this build yet; run with --headless\n");
        return 1;
    }

    engine::AppConfig config;
    config.headless = cl->headless;
    config.seed = cl->seed;
    config.dataDir = cl->dataDir;
    config.screenWidth = cl->windowWidth;
    config.screenHeight = cl->windowHeight;
    engine::App app(config);

    // Installed before the boot, so a signal that arrives while the game is being set up is
    // remembered and turned into a quit at the first event pump.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    engine::HeadlessBackend headless;
    headless.SetScript(std::move(script));
    SignalAwareBackend backend(headless);

    BootGame(app);
    engine::RunMainLoop(app, backend, cl->frames);
    // Comes before the two outputs below, so they show the game after its quit handling.
    app.SendAppQuit();

    // The outputs are independent: a failed screenshot sets the status to 1, and the summary is
    // still attempted.
    int status = 0;
    if (!cl->screenshot.empty() && !backend.SaveScreenshot(app, cl->screenshot, error)) {
        std::fprintf(stderr, "legion-rush: no screenshot written to '%s': %s\n", cl->screenshot.c_str(), error.c_str());
        status = 1;
    }
    if (!cl->stateOut.empty()) {
        std::ofstream out(cl->stateOut);
        if (!out) {
            std::fprintf(stderr, "legion-rush: cannot write the state summary to '%s'\n", cl->stateOut.c_str());
            status = 1;
        } else {
            out << DumpGameState(app).dump(2) << '\n';
        }
    }
    return status;
}
