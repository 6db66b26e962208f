// legion-rush: the game executable. A run goes through five stages, each a function below: it
// validates the options and the files they name, opens the App (the save, the report, the levels),
// builds the chain of backends the loop runs on (the window, the play session, the recorder, the
// state trail), runs the game, and shuts down (the save, the window's place, the run's files).
//
// Index: the game's backend; recorded settings and save; output and save-transfer helpers; the run,
// stage by stage; main.
#include "app/CommandLine.h"
#include "app/DemoScene.h"
#include "app/SaveTransfer.h"
#include "app/StartLevel.h"
#include "app/WebMain.h"
#include "app/WindowMemory.h"
#include "app/dump/FrameTimes.h"
#include "app/dump/GameStateDump.h"
#include "app/dump/StateTrail.h"
#include "app/session/PlaySession.h"
#include "app/session/Recording.h"
#include "app/session/ReportWriter.h"
#include "app/session/RunStats.h"
#include "content/GameContent.h"
#include "content/IconArt.h"
#include "platform/App.h"
#include "platform/Backend.h"
#include "platform/FileIo.h"
#include "platform/HeadlessBackend.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/Resources.h"
#include "platform/StartupTiming.h"
#include "platform/fx/Particles.h"
#include "platform/render/Renderer.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/UiSystem.h"
#include "platform/web/BrowserStorage.h"
#include "platform/window/DriverPreload.h"
#include "platform/window/SdlBackend.h"
#include "ui/FpsCounter.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build would otherwise fail every windowed run on the few allocations Mesa's
// drivers keep until exit.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif

namespace {

volatile std::sig_atomic_t gStopSignal = 0;
void OnStopSignal(int sig) {
    gStopSignal = sig;
}

/// What the loop runs on: an optional window (or an offscreen GL context for screenshots), the pointer
/// script, a fixed frame time when headless, and SIGINT / SIGTERM / SIGHUP turned into a normal quit
/// (which saves).
class GameBackend : public engine::Backend {
public:
    GameBackend(std::unique_ptr<engine::SdlBackend> window, bool fixedFrames)
        : window_(std::move(window)), fixed_(fixedFrames) {}
    void SetScript(std::vector<engine::ScriptedPointerEvent> script) { script_.SetScript(std::move(script)); }
    void PumpEvents(engine::App& app) override {
        if (window_) window_->PumpEvents(app);
        script_.PumpEvents(app);
        if (gStopSignal) app.Quit();
    }
    float BeginFrame(engine::App& app) override {
        const float real = window_ ? window_->BeginFrame(app) : 0.0f;
        return fixed_ || !window_ ? script_.BeginFrame(app) : real;
    }
    void EndFrame(engine::App& app) override {
        if (window_) window_->EndFrame(app);
        NoteFrameShown(app);
    }
    bool SaveScreenshot(engine::App& app, const std::filesystem::path& f, std::string& e) override {
        if (!window_) return script_.SaveScreenshot(app, f, e);
        return window_->SaveScreenshot(app, f, e);
    }
    engine::SdlBackend* window() { return window_.get(); }

private:
    std::unique_ptr<engine::SdlBackend> window_;
    engine::HeadlessBackend script_;
    bool fixed_;
};

constexpr float kFixedFrame = 1.0f / 60.0f;

/// The scratch data folder of a replay that brings its own save; removed when the run ends.
struct ReplayScratch {
    std::filesystem::path folder;
    ~ReplayScratch() {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
};

/// A recording's seed, window size and save stand unless the command line sets them; a seed or
/// window that differs from the recorded one is allowed but warned about.
bool ApplyRecordedSetting(CommandLine& cl, const RecordingHeader& rec, ReplayScratch& scratch) {
    if (!rec.isRecording) return true;
    if (rec.seed) {
        if (!cl.seedGiven)
            cl.seed = *rec.seed;
        else if (cl.seed != *rec.seed)
            std::fprintf(stderr,
                         "legion-rush: warning: the recording was made with --seed %llu, not %llu; the "
                         "replay may play differently\n",
                         static_cast<unsigned long long>(*rec.seed),
                         static_cast<unsigned long long>(cl.seed));
    }
    if (rec.width && rec.height) {
        if (!cl.windowGiven) {
            cl.windowWidth = std::clamp(*rec.width, 160, 16384);
            cl.windowHeight = std::clamp(*rec.height, 160, 16384);
        } else if (cl.windowWidth != *rec.width || cl.windowHeight != *rec.height) {
            std::fprintf(stderr,
                         "legion-rush: warning: the recording was made in a %dx%d window; touches may land "
                         "elsewhere in this one\n",
                         *rec.width, *rec.height);
        }
    }
    if (rec.save && cl.dataDir.empty()) {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "legion-rush-replay-XXXXXX").string();
        if (ec || !mkdtemp(pattern.data())) {
            std::fprintf(stderr, "legion-rush: cannot make a scratch folder for the recorded save\n");
            return false;
        }
        scratch.folder = pattern;
        cl.dataDir = pattern;
    }
    return true;
}

/// Puts the recorded save into the scratch folder, or warns when --data-dir holds another save.
bool RestoreRecordedSave(engine::App& app, const CommandLine& cl, const RecordingHeader& rec) {
    if (!rec.save) return true;
    engine::PrefsStore& store = app.Service<engine::PrefsStore>();
    const std::map<std::string, std::string> current = store.GetAll();
    if (current == *rec.save) return true;
    if (!current.empty()) {
        std::fprintf(stderr,
                     "legion-rush: warning: the save in '%s' is not the one the recording started from; the "
                     "replay uses it as it is and may play differently (leave out --data-dir to replay from "
                     "the recorded save)\n",
                     cl.dataDir.c_str());
        return true;
    }
    for (const auto& [key, value] : *rec.save) {
        if (!store.SetString(key, value)) {
            std::fprintf(stderr, "legion-rush: cannot write the recorded save into '%s'\n",
                         cl.dataDir.c_str());
            return false;
        }
    }
    return true;
}

bool HasDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true; // e.g. offscreen: the caller chose a driver on purpose
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

/// Far beyond any script a person or a recording writes (an hour of touches is a few MB), and small
/// enough that a file that never ends (/dev/zero) is refused instead of filling the memory.
constexpr size_t kMaxInputScriptBytes = size_t{64} << 20;

/// Writes `text` to standard output and flushes it; false with a message on stderr when it cannot
/// (a closed pipe, /dev/full), so --help and --version never pass for done when nothing came out.
bool PrintToStdout(const std::string& text, const char* what) {
    errno = 0;
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "legion-rush: cannot write the %s: %s\n", what,
                     errno ? std::strerror(errno) : "the output failed");
        return false;
    }
    return true;
}

/// Every file the run will write, checked before it starts, so that an hour of play is not lost to a
/// name that was wrong from the beginning. Nothing is created or changed by the check.
bool CheckOutputs(const CommandLine& cl) {
    const std::pair<const std::string*, const char*> outputs[] = {
        {&cl.stateOut, "--state-out"}, {&cl.screenshot, "--screenshot"},  {&cl.recordFile, "--record"},
        {&cl.reportFile, "--report"},  {&cl.frameTimes, "--frame-times"},
    };
    for (const auto& [file, option] : outputs) {
        std::string why;
        if (!file->empty() && !engine::CheckWritable(*file, why)) {
            std::fprintf(stderr, "legion-rush: %s %s cannot be written: %s\n", option,
                         engine::Quote(*file).c_str(), why.c_str());
            return false;
        }
    }
    return true;
}

/// --export-save and --import-save: 0 when done, 1 when refused (the save then stays as it was).
int TransferSave(engine::App& app, const CommandLine& cl) {
    std::error_code ec;
    if (!cl.exportSave.empty()) {
        // A file of the same name may be another save: never write over it.
        if (std::filesystem::exists(cl.exportSave, ec)) {
            std::fprintf(stderr, "legion-rush: %s already exists; give --export-save a new file name\n",
                         engine::Quote(cl.exportSave).c_str());
            return 1;
        }
        const std::string text = ExportSaveText(app);
        // Written beside the final name and moved there whole, so a failed write leaves no half file.
        const std::string part = cl.exportSave + ".part";
        std::string why;
        if (!engine::WriteWholeFile(part, text, why)) {
            std::filesystem::remove(part, ec);
            std::fprintf(stderr, "legion-rush: cannot write %s: %s\n", engine::Quote(cl.exportSave).c_str(),
                         why.c_str());
            return 1;
        }
        std::filesystem::rename(part, cl.exportSave, ec);
        if (ec) {
            std::filesystem::remove(part, ec);
            std::fprintf(stderr, "legion-rush: cannot write %s: %s\n", engine::Quote(cl.exportSave).c_str(),
                         ec.message().c_str());
            return 1;
        }
        std::printf("legion-rush: the save is in %s\n", engine::Quote(cl.exportSave).c_str());
        return 0;
    }
    std::string why;
    const std::optional<std::string> read = engine::ReadWholeFile(cl.importSave, kMaxSaveFileBytes, why);
    if (!read) {
        std::fprintf(stderr, "legion-rush: cannot read %s: %s; the save is left as it was\n",
                     engine::Quote(cl.importSave).c_str(), why.c_str());
        return 1;
    }
    const std::string& text = *read;
    std::string message;
    const bool ok = ImportSaveText(app, text, message);
    std::fprintf(ok ? stdout : stderr, "legion-rush: %s: %s\n", engine::Quote(cl.importSave).c_str(),
                 engine::Printable(message, true).c_str());
    return ok ? 0 : 1;
}

// --- the run, stage by stage ----------------------------------------------------------------------

constexpr int kIconSize = 64; ///< pixels a side of the window's icon

/// What a run holds from one stage to the next. The members are declared in the order the stages
/// make them, so they go in the reverse order at the end: the backends before the App they drive,
/// the App before the scratch folder its save may live in.
struct Run {
    CommandLine cl;
    bool saveTransfer = false; ///< --export-save or --import-save: the save is all the run touches
    std::vector<engine::ScriptedPointerEvent> script;
    RecordingHeader recorded;
    ReplayScratch scratch;
    bool offscreenPictures = false; ///< headless, yet drawn offscreen for --screenshot
    bool needsDisplay = false;
    std::optional<engine::DriverPreload> driverPreload;
    std::future<std::vector<uint8_t>> windowIcon;
    std::unique_ptr<engine::App> app; // on the heap: in a browser main returns while the game runs on
    ReportWriter report;
    std::unique_ptr<GameBackend> backend;
    std::unique_ptr<PlaySession> session;
    std::optional<RecordingBackend> recorder;
    std::optional<StateTrail> trail;
    std::optional<FrameTimes> frameTimes;
    engine::Backend* loop = nullptr; ///< the outermost backend of the chain: what the loop runs on
    bool shownWindow = false;        ///< a window on the screen (not one hidden for pictures)
    bool hasWindow = false;          ///< any window, shown or hidden
};

/// The exit status when the run ends at a stage; empty when it goes on to the next.
using Stop = std::optional<int>;

std::vector<std::string> ProgramArguments(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
    (void)argc;
    (void)argv;
    return PageArguments();
#else
    return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

/// Options that cannot go together.
Stop RefuseConflicts(Run& run) {
    CommandLine& cl = run.cl;
    run.saveTransfer = !cl.exportSave.empty() || !cl.importSave.empty();
    if (run.saveTransfer) {
        if (!cl.exportSave.empty() && !cl.importSave.empty()) {
            std::fprintf(stderr, "legion-rush: --export-save and --import-save go one at a time\n");
            return 2;
        }
        cl.headless = true; // the save is all it touches: no window, no sound
    }
    if (cl.autoplay && !cl.inputFile.empty()) {
        std::fprintf(stderr, "legion-rush: --autoplay plays by itself; leave out --input (or --autoplay)\n");
        return 2;
    }
    return std::nullopt;
}

/// --input: the pointer script, and the setting a recording brings with it.
Stop ReadInputScript(Run& run) {
    const CommandLine& cl = run.cl;
    if (cl.inputFile.empty()) return std::nullopt;
    std::string why;
    const std::optional<std::string> text = engine::ReadWholeFile(cl.inputFile, kMaxInputScriptBytes, why);
    if (!text) {
        std::fprintf(stderr, "legion-rush: cannot read the input script %s: %s\n",
                     engine::Quote(cl.inputFile).c_str(), why.c_str());
        return 2;
    }
    std::string error;
    if (!engine::ParsePointerScript(*text, run.script, error) ||
        !ParseRecordingHeader(*text, run.recorded, error)) {
        std::fprintf(stderr, "legion-rush: %s: %s\n", engine::Quote(cl.inputFile).c_str(),
                     engine::Printable(error).c_str());
        return 2;
    }
    return std::nullopt;
}

/// Stage 1: the options and every file they name are checked before anything is made, so a refused
/// run leaves the disk as it found it.
Stop Validate(Run& run, const std::vector<std::string>& args) {
    std::string error;
    std::optional<CommandLine> cl = ParseCommandLine(args, error);
    if (!cl) {
        std::fprintf(stderr, "legion-rush: %s\nTry 'legion-rush --help' for the options.\n",
                     engine::Printable(error).c_str());
        return 2;
    }
    run.cl = std::move(*cl);
    if (run.cl.help) return PrintToStdout(UsageText(), "help text") ? 0 : 1;
    if (run.cl.version)
        return PrintToStdout(std::string("legion-rush ") + LR_VERSION + "\n", "version") ? 0 : 1;
    if (Stop stop = RefuseConflicts(run)) return stop;
    if (!CheckOutputs(run.cl)) return 2;
    // A data folder that cannot hold the save would let the whole run be played for nothing.
    if (!run.cl.dataDir.empty() && !engine::MakeWritableFolder(run.cl.dataDir, error)) {
        std::fprintf(stderr, "legion-rush: --data-dir: %s\n", error.c_str());
        return 2;
    }
    if (Stop stop = ReadInputScript(run)) return stop;
    if (!ApplyRecordedSetting(run.cl, run.recorded, run.scratch)) return 2;
    return std::nullopt;
}

/// Whether the run can show what it needs to: a display for a window; a headless run that takes a
/// picture renders offscreen, with no X server.
Stop CheckDisplay(Run& run) {
    run.offscreenPictures = run.cl.headless && !run.cl.screenshot.empty();
    if (run.offscreenPictures) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
#ifdef __EMSCRIPTEN__
    run.needsDisplay = false; // the page's canvas is the display
#else
    run.needsDisplay = !run.cl.headless;
#endif
    if (run.needsDisplay && !HasDisplay()) {
        std::fprintf(
            stderr,
            "legion-rush: no display found (DISPLAY and WAYLAND_DISPLAY are not set).\n"
            "To run without a window, add --headless (for example: legion-rush --headless --frames 600),\n"
            "or start it under a virtual display: xvfb-run -s '-screen 0 1280x1024x24' legion-rush\n");
        return 1;
    }
    return std::nullopt;
}

engine::AppConfig MakeAppConfig(const Run& run) {
    engine::AppConfig config;
    config.headless = run.cl.headless && !run.offscreenPictures;
    config.seed = run.cl.seed;
    config.dataDir = run.cl.dataDir;
#ifdef __EMSCRIPTEN__
    if (config.dataDir.empty()) config.dataDir = engine::BrowserSaveFolder();
#endif
    config.screenWidth = run.cl.windowWidth;
    config.screenHeight = run.cl.windowHeight;
    return config;
}

/// Without its levels the game has nothing to play: says where it looked.
Stop CheckLevelsPresent(const engine::App& app) {
    std::error_code ec;
    const std::filesystem::path levels = app.assetsDir() / "levels";
    if (!app.assetsDir().empty() && std::filesystem::exists(levels / "level0.json", ec)) return std::nullopt;
    const char* env = std::getenv("LR_ASSETS_DIR");
    if (env && *env) {
        std::fprintf(stderr, "legion-rush: LR_ASSETS_DIR is '%s', but it holds no levels/level0.json\n", env);
    } else {
        std::fprintf(stderr,
                     "legion-rush: the game's levels are missing: no levels/level0.json in %s.\n"
                     "An installed game keeps them in %s; "
                     "reinstall it, or set\nLR_ASSETS_DIR to a folder that holds levels/.\n",
                     app.assetsDir().empty() ? "the installed data folder, nor in an "
                                               "assets folder above the program"
                                             : app.assetsDir().c_str(),
                     engine::App::InstalledAssetsDir());
    }
    return 1;
}

/// Stage 2: the App with its save, the report file, and the levels to play.
Stop Open(Run& run) {
    if (Stop stop = CheckDisplay(run)) return stop;
    // A window is coming: its GL driver loads beside the game's own start (the save, the boot).
    if (run.needsDisplay) {
        run.driverPreload.emplace();
        run.windowIcon = std::async(std::launch::async, DrawGameIcon, kIconSize);
    }
    const engine::AppConfig config = MakeAppConfig(run);
    // Before the store opens: a stop asked for from then on is a normal quit at the first frame, with
    // the save. (SDL leaves handlers that are already set in place.)
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGHUP, OnStopSignal); // the terminal closed: save and quit as on SIGTERM
    engine::StartupPhase appPhase("app created");
    run.app = std::make_unique<engine::App>(config);
    appPhase.End();
    engine::App& app = *run.app;
    // A load in progress hears a stop too, between entries, rather than only at the next frame.
    app.Service<engine::Resources>().SetStopFlag(&gStopSignal);
    // No frame of this run is drawn, so particles need not move: a tenth of a headless frame.
    if (config.headless) app.Service<engine::Particles>().SetDrawn(false);
    if (config.headless) app.SetDrawn(false);
    // The first frame lays text out, and finding and measuring the fonts is a third of a headless
    // start: done beside the save's opening, the boot and the first load. A hidden window for a
    // picture starts the whole atlas as it opens.
    if (config.headless && !run.offscreenPictures) {
        app.Service<engine::UiSystem>().PrepareFontsInBackground(false);
        // Nothing is shown, so labels need give way only ahead of a state summary: a trail line, the
        // levels' end, the last of --frames (or, past all of those, at the summary itself).
        app.Service<engine::UiSystem>().SetDeclutterOnDemand(true);
    }
    const CommandLine& cl = run.cl;
    if (!cl.dataDir.empty() && !app.Service<engine::PrefsStore>().isWritable()) {
        std::fprintf(stderr, "legion-rush: --data-dir: the save in %s cannot be written (see above)\n",
                     engine::Quote(cl.dataDir).c_str());
        return 2;
    }
    std::string error;
    if (cl.startLevel > 0 && !PlaceStartLevel(app, cl.startLevel, error)) {
        std::fprintf(stderr, "legion-rush: %s\n", error.c_str());
        return 2;
    }
    // Opened (and so emptied) only once every earlier check has passed, so that a refused run keeps
    // the last report; still before the game starts, so one that cannot be written stops the run.
    if (!cl.reportFile.empty() && !run.report.Open(cl.reportFile, error)) {
        std::fprintf(stderr, "legion-rush: %s\n", error.c_str());
        return 2;
    }
    if (!RestoreRecordedSave(app, cl, run.recorded)) return 2;
    StartLevelStats(app);
    if (!cl.demo) return CheckLevelsPresent(app);
    return std::nullopt;
}

/// The game's window, or a hidden one that draws the pictures of a headless run.
Stop OpenWindow(Run& run, std::unique_ptr<engine::SdlBackend>& window) {
    const CommandLine& cl = run.cl;
    engine::App& app = *run.app;
    // The glyphs are rasterised while SDL and the GL driver load; the first frame with text needs them.
    app.Service<engine::UiSystem>().PrepareFontsInBackground();
    engine::WindowOptions options;
    options.width = cl.windowWidth;
    options.height = cl.windowHeight;
    options.sizeGiven = cl.windowGiven;
    options.fullscreen = cl.fullscreen;
    options.hidden = run.offscreenPictures;
    options.vsync = !run.offscreenPictures;
    options.capFrameRate = !run.offscreenPictures;
    if (run.shownWindow) options.remembered = ReadWindowGeometry(app.Service<engine::PrefsStore>());
#ifdef __EMSCRIPTEN__
    options.preferGles = true; // WebGL 2 is OpenGL ES 3.0
    // The browser calls each frame on the display's refresh; waiting in a frame would block the page.
    options.vsync = false;
    options.capFrameRate = false;
#endif
    std::string error;
    window = engine::SdlBackend::Create(options, error);
    if (!window) {
        std::fprintf(stderr,
                     "legion-rush: cannot open the game window: %s\n"
                     "To run without a window, add --headless.\n",
                     error.c_str());
        return 1;
    }
    app.input().SetScreenSize(window->drawableWidth(), window->drawableHeight());
    // Without a face every label draws nothing, and the game cannot be played: the font finder
    // has already said what it looked for and where.
    if (!engine::FontAtlas::Shared().valid()) {
        std::fprintf(stderr, "legion-rush: no font to show the game's text with (see above); reinstall "
                             "the game or install fonts-dejavu-core\n");
        return 1;
    }
    return std::nullopt;
}

/// What only a run with a window sets up: the kept frame, the interface, the frame-rate counter,
/// the GPU's warm-up and the icon.
void PrepareWindow(Run& run) {
    engine::App& app = *run.app;
    // Keeping each frame for a picture costs a full-screen copy; only pay it when one is asked for.
    app.Service<engine::Renderer>().SetKeepFrame(!run.cl.screenshot.empty());
    app.Service<engine::UiSystem>();
    FpsCounter::Create(app.world(), run.cl.fps);
#ifndef __EMSCRIPTEN__
    // Software GL compiles for hundreds of milliseconds before it can draw a frame; it does so
    // while the game scene is built. A picture asked for at once would wait for it anyway.
    if (run.shownWindow && run.cl.screenshot.empty()) run.backend->window()->PrepareGpuInBackground(app);
#endif
    // Painted beside the window's opening (a picture taken offscreen has no icon to show).
    if (run.windowIcon.valid()) run.backend->window()->SetIcon(kIconSize, run.windowIcon.get());
}

/// Stage 3: the chain of backends the loop runs on, innermost first: the window (or none) with the
/// pointer script, the play session (the bot, --levels, --report), the recorder, the state trail.
Stop BuildBackendChain(Run& run) {
    const CommandLine& cl = run.cl;
    engine::App& app = *run.app;
    std::unique_ptr<engine::SdlBackend> window;
    run.shownWindow = !cl.headless;
    if (!cl.headless || run.offscreenPictures) {
        if (Stop stop = OpenWindow(run, window)) return stop;
    }
    run.hasWindow = window != nullptr;
    // Scripted and recorded runs advance a fixed 1/60 s per frame, so that a replay matches its
    // recording frame for frame on any machine.
    const bool fixedFrames = cl.headless || !cl.inputFile.empty() || !cl.recordFile.empty();
    run.backend = std::make_unique<GameBackend>(std::move(window), fixedFrames);
    run.backend->SetScript(std::move(run.script));
    run.loop = run.backend.get();
    if (cl.autoplay || cl.levels > 0 || run.report.isOpen()) {
        std::unique_ptr<Autoplay> bot;
        if (cl.autoplay) {
            bot = std::make_unique<Autoplay>(cl.seed, cl.autoplayKind);
            for (const std::string& name : cl.autoplaySkip)
                bot->SkipUpgrade(name); // the names were checked with the options
        }
        run.session = std::make_unique<PlaySession>(*run.backend, std::move(bot), cl.levels,
                                                    run.report.isOpen() ? &run.report : nullptr);
        run.loop = run.session.get();
    }
    std::string error;
    run.recorder.emplace(*run.loop);
    if (!cl.recordFile.empty()) {
        const std::string header =
            FormatRecordingHeader(app.config().seed, app.input().screenWidth(), app.input().screenHeight(),
                                  kFixedFrame, app.Service<engine::PrefsStore>().GetAll());
        if (!run.recorder->Open(cl.recordFile, header, error)) {
            std::fprintf(stderr, "legion-rush: %s\n", error.c_str());
            return 2;
        }
        run.loop = &*run.recorder;
    }
    run.trail.emplace(*run.loop, cl.stateEvery);
    if (cl.stateEvery > 0) {
        if (!run.trail->Open(cl.stateOut, error)) {
            std::fprintf(stderr, "legion-rush: cannot write the state summary to %s: %s\n",
                         engine::Quote(cl.stateOut).c_str(), error.c_str());
            return 2;
        }
        run.loop = &*run.trail;
    }
    // Outermost, so that a frame's figure holds all the work of every backend inside it.
    run.frameTimes.emplace(*run.loop);
    if (!cl.frameTimes.empty()) {
        if (!run.frameTimes->Open(cl.frameTimes, error)) {
            std::fprintf(stderr, "legion-rush: cannot write the frame times to %s: %s\n",
                         engine::Quote(cl.frameTimes).c_str(), error.c_str());
            return 2;
        }
        run.loop = &*run.frameTimes;
    }
    if (run.hasWindow) PrepareWindow(run);
    return std::nullopt;
}

/// Stage 4: boots the game (or the demo) and runs the frame loop until the game quits or --frames
/// runs out. In a browser the page runs the loop: the run's parts are handed to it instead.
void RunGame(Run& run) {
    engine::StartupPhase bootPhase("game booted");
    if (run.cl.demo)
        BuildDemoScene(*run.app);
    else
        BootGame(*run.app);
    bootPhase.End();
#ifdef __EMSCRIPTEN__
    engine::SdlBackend* page = run.backend->window();
    // The page's address cannot ask for a recording or a report, so the session is all that wraps it.
    RunInBrowser(std::move(run.app), std::move(run.backend), std::move(run.session), page);
#else
    if (run.cl.frames >= 0) {
        run.app->Service<engine::UiSystem>().ExpectReadAt(run.app->time().frameCount +
                                                          static_cast<uint64_t>(run.cl.frames));
    }
    engine::RunMainLoop(*run.app, *run.loop, run.cl.frames);
#endif
}

/// The run's files: the picture, the state summary, the report and the recording. Returns the exit
/// status, 1 when any of them is missing or incomplete.
int WriteOutputs(Run& run) {
    const CommandLine& cl = run.cl;
    engine::App& app = *run.app;
    int status = 0;
    std::string error;
    if (!cl.screenshot.empty() && !run.backend->SaveScreenshot(app, cl.screenshot, error)) {
        std::fprintf(stderr, "legion-rush: no screenshot written to %s: %s\n",
                     engine::Quote(cl.screenshot).c_str(), engine::Printable(error).c_str());
        status = 1;
    }
    if (cl.stateEvery > 0
            ? !run.trail->Close(app, error)
            : !cl.stateOut.empty() &&
                  !engine::WriteWholeFile(cl.stateOut, DumpGameState(app).dump(2) + '\n', error)) {
        std::fprintf(stderr, "legion-rush: cannot write the state summary to %s: %s\n",
                     engine::Quote(cl.stateOut).c_str(), error.c_str());
        status = 1;
    }
    if (!run.report.Close(error)) {
        std::fprintf(stderr, "legion-rush: %s\n", error.c_str());
        status = 1;
    }
    if (!run.recorder->Close(error)) {
        std::fprintf(stderr, "legion-rush: %s\n", error.c_str());
        status = 1;
    }
    if (!run.frameTimes->Close(error)) {
        std::fprintf(stderr, "legion-rush: cannot write the frame times to %s: %s\n",
                     engine::Quote(run.cl.frameTimes).c_str(), error.c_str());
        status = 1;
    }
    return status;
}

/// Stage 5: the quit (which saves), the window's place, the run's files, and the exit status: 1 when
/// a level could not be played or a file could not be written.
int ShutDown(Run& run) {
    engine::App& app = *run.app;
    if (run.session) run.session->Finish();
    app.SendAppQuit();
    if (run.shownWindow && run.backend->window())
        SaveWindowGeometry(app.Service<engine::PrefsStore>(), run.backend->window()->windowedGeometry());
    int status = 0;
    if (run.session && run.session->tracker().refusedLevels() > 0) {
        std::fprintf(stderr,
                     "legion-rush: %d level(s) of this run could not be played and counted as failed\n",
                     run.session->tracker().refusedLevels());
        status = 1;
    }
    if (NoLevelPlayable(app)) status = 1;
    if (WriteOutputs(run) != 0) status = 1;
    if (!run.hasWindow) {
        // The save is written and the summary out. Taking the scene apart object by object would
        // only hand back memory that the system takes back at exit anyway; the store's file and the
        // other facilities are still closed as usual. (A window's renderer must go before its GL
        // context, so a windowed run ends the ordinary way.)
        app.CloseFacilitiesForExit();
        (void)run.app.release();
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    NoteProcessStart();
    Run run;
    if (Stop stop = Validate(run, ProgramArguments(argc, argv))) return *stop;
    if (Stop stop = Open(run)) return *stop;
    if (run.saveTransfer) return TransferSave(*run.app, run.cl);
    if (Stop stop = BuildBackendChain(run)) return *stop;
    RunGame(run);
#ifdef __EMSCRIPTEN__
    return 0; // the page runs the game on; main's locals are not needed by it
#endif
    return ShutDown(run);
}
