#include "platform/App.h"

#include "platform/Assert.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

// The installed data folder, relative to the program's folder and absolute (CMakeLists.txt).
#ifndef LR_DATA_FROM_BIN
#define LR_DATA_FROM_BIN "../share/legion-rush"
#endif
#ifndef LR_DATA_DIR
#define LR_DATA_DIR "/usr/local/share/legion-rush"
#endif

namespace engine {

namespace {
App* gCurrent = nullptr;

std::filesystem::path FindAssets() {
    if (const char* env = std::getenv("LR_ASSETS_DIR"); env && *env) return env;
#ifdef __EMSCRIPTEN__
    return "/assets"; // where the page's data package puts them
#endif
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // Installed: found from the program's own place first (a package unpacked under another root, a
    // prefix moved); the prefix it was built for comes last, after a build tree's own assets.
    const std::filesystem::path installed = (exe.parent_path() / LR_DATA_FROM_BIN).lexically_normal();
    if (std::filesystem::is_directory(installed / "levels", ec)) return installed;
    // In a build tree: the sources' assets folder above the build folder.
    for (std::filesystem::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
        if (std::filesystem::is_directory(p / "assets" / "levels", ec)) return p / "assets";
    }
    if (std::filesystem::is_directory(std::filesystem::path(LR_DATA_DIR) / "levels", ec)) return LR_DATA_DIR;
    return {};
}
} // namespace

// The seed is read from config_, not from the moved-from parameter, which works because config_ is
// declared before random_ in the class.
App::App(AppConfig config) : config_(std::move(config)), random_(config_.seed), assetsDir_(FindAssets()) {
    LR_ASSERT(!gCurrent, "a second App was created while one exists; destroy the previous App first");
    gCurrent = this;
    input_.SetScreenSize(config_.screenWidth, config_.screenHeight);
}

App::~App() {
    world_.Clear();
    CloseFacilitiesForExit();
}

void App::CloseFacilitiesForExit() {
    // Facilities may refer to earlier ones, so tear down newest first.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) {
        // The slot is emptied but not erased, so the map being walked stays intact and FindService
        // returns null for a facility already closed.
        for (auto& [type, owned] : services_) {
            if (owned.get() == *it) {
                owned.reset();
                break;
            }
        }
    }
    services_.clear();
    serviceOrder_.clear();
    if (gCurrent == this) gCurrent = nullptr;
}

const char* App::InstalledAssetsDir() {
    return LR_DATA_DIR;
}

App& App::Get() {
    LR_REQUIRE(gCurrent, "no App exists; create an engine::App before using engine facilities");
    return *gCurrent;
}

bool App::Exists() {
    return gCurrent != nullptr;
}

void App::AddHook(FramePhase phase, Hook hook) {
    hooks_[static_cast<int>(phase)].push_back(std::move(hook));
}

void App::Post(std::function<void()> call) {
    posted_.push_back(std::move(call));
}

void App::Frame(float realDeltaSeconds) {
    using Steady = std::chrono::steady_clock;
    const Steady::time_point frameStart = Steady::now();
    Clock& c = clock_;
    c.unscaledDeltaTime = std::max(0.0f, realDeltaSeconds);
    // The cap applies after scaling: with a cap of 0.1, 0.08 real seconds at timeScale 2 give
    // 0.16, cut to 0.1, while unscaledTime still grows by 0.08.
    c.deltaTime = std::min(c.unscaledDeltaTime * c.timeScale, c.maximumDeltaTime);
    c.time += c.deltaTime;
    c.unscaledTime += c.unscaledDeltaTime;

    // Swapping first means a call that posts another adds to posted_, not to the list being
    // walked, so the new one waits for the next frame.
    running_.swap(posted_);
    for (auto& call : running_)
        call();
    running_.clear();

    world_.RunStarts();

    auto run = [this](FramePhase phase, float a, float b) {
        for (auto& h : hooks_[static_cast<int>(phase)])
            h(a, b);
    };
    // Physics catches up with game time in whole steps; the remainder carries over.
    const double step = c.fixedDeltaTime;
    // From zero with a 0.02 step, a time of 0.05 runs steps to 0.02 and 0.04 and leaves 0.01 for
    // later. The 1e-9 keeps rounding from delaying a step that is just due.
    while (c.fixedTime + step <= c.time + 1e-9) {
        c.fixedTime += step;
        world_.RunFixedUpdate();
        run(FramePhase::FIXED_STEP, c.fixedDeltaTime, c.fixedDeltaTime);
    }

    input_.BeginFrame();
    run(FramePhase::INPUT, c.deltaTime, c.unscaledDeltaTime);
    world_.RunUpdate();
    run(FramePhase::ROUTINES, c.deltaTime, c.unscaledDeltaTime);
    run(FramePhase::TWEENS, c.deltaTime, c.unscaledDeltaTime);
    world_.RunLateUpdate();
    run(FramePhase::AFTER_LATE_UPDATE, c.deltaTime, c.unscaledDeltaTime);
    const Steady::time_point renderStart = Steady::now();
    if (!minimised_) run(FramePhase::RENDER, c.deltaTime, c.unscaledDeltaTime);
    const Steady::time_point renderEnd = Steady::now();
    const int scenesBefore = world_.sceneLoadCount();
    world_.EndFrame(c.deltaTime);
    // A press in the frame that ends with a scene change reached only the old scene; the new one
    // hears it in its first frame instead.
    if (world_.sceneLoadCount() != scenesBefore) input_.CarryOverPress();
    ++c.frameCount;
    const auto seconds = [](Steady::duration d) { return std::chrono::duration<float>(d).count(); };
    frameCost_.renderSeconds = seconds(renderEnd - renderStart);
    frameCost_.updateSeconds = seconds(renderStart - frameStart) + seconds(Steady::now() - renderEnd);
}

void App::SendAppPause(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    world_.BroadcastAppPause(paused);
}

void App::SendAppQuit() {
    if (quitSent_) return;
    // Set before the broadcast, so a handler that calls this again returns at once.
    quitSent_ = true;
    world_.BroadcastAppQuit();
}

} // namespace engine
