#pragma once
// The engine context of one run: the world of scene objects, the clocks, the input, the random
// generator and the facilities (physics, tweens, rendering, audio, ...) that plug into the frame.
//
// Frame order (Frame):
//   1. posted calls from the previous frame, then Start of newly enabled components
//   2. fixed steps, 0..n: FixedUpdate of every component, then each FIXED_STEP hook (physics + contacts)
//   3. INPUT hooks and Input::BeginFrame, Update, ROUTINE hooks, TWEEN hooks, LateUpdate,
//      AFTER_LATE_UPDATE hooks
//   4. RENDER hooks (skipped while minimised), then end-of-frame destruction and scene loads
//
// One App exists at a time; App::Get() reaches it from gameplay code.
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/World.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

struct AppConfig {
    /// No window, no audio device: every facility uses its headless form.
    bool headless = true;
    /// Seed of the game's one random generator.
    uint64_t seed = 1;
    /// Where the preference store and analytics live; empty means the user's data folder.
    std::filesystem::path dataDir;
    /// Screen size in pixels (the window size, or the virtual screen when headless).
    int screenWidth = 540;
    int screenHeight = 960;
};

/// A facility that the App owns; created on first use through App::Service<T>().
class Service {
public:
    virtual ~Service() = default;
};

/// Where the last frame's time went on the CPU, seconds of real time.
struct FrameCost {
    /// Everything but the render hooks: components, physics, routines, tweens, particles, destruction.
    float updateSeconds = 0.0f;
    /// The render hooks: gathering the scene and issuing the draws.
    float renderSeconds = 0.0f;
};

/// The frame's phases that facilities hook into (see the frame order above). AFTER_LATE_UPDATE runs
/// after every LateUpdate, when the frame's transforms are final (particles).
enum class FramePhase { FIXED_STEP, INPUT, ROUTINES, TWEENS, RENDER, AFTER_LATE_UPDATE, COUNT };

class App {
public:
    explicit App(AppConfig config = {});
    ~App();
    /// For a process about to exit: closes every facility (newest first, so the store's file and the
    /// sound device are shut as the destructor would) but leaves the scene's objects unfreed, which
    /// the system takes back at exit far faster than tearing the scene down one object at a time.
    /// Nothing may use this App afterwards; the caller then leaks it instead of deleting it.
    void CloseFacilitiesForExit();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// The running App. Asserts when none exists.
    static App& Get();
    static bool Exists();

    const AppConfig& config() const { return config_; }
    World& world() { return world_; }
    Clock& time() { return clock_; }
    Input& input() { return input_; }
    Random& random() { return random_; }

    /// The facility of type T, made on first use with `T(App&)`. Facilities live until the App ends and
    /// are destroyed in reverse order of creation, after the world.
    template <class T> T& Service() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it != services_.end()) return static_cast<T&>(*it->second);
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        serviceOrder_.push_back(owned.get());
        services_.emplace(std::type_index(typeid(T)), std::move(owned));
        return ref;
    }
    template <class T> T* FindService() {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    /// Registers a step of a facility in a phase of the frame; hooks of a phase run in registration order.
    /// FIXED_STEP hooks get the step length, the others the scaled and the real frame time.
    using Hook = std::function<void(float scaledDt, float realDt)>;
    void AddHook(FramePhase phase, Hook hook);

    /// Runs a call at the start of the next frame (callbacks that must not run inside the caller's step).
    void Post(std::function<void()> call);

    /// Runs one frame covering `realDeltaSeconds` of real time.
    void Frame(float realDeltaSeconds);

    /// What the last frame cost (diagnostics: the frame-rate counter).
    const FrameCost& lastFrameCost() const { return frameCost_; }

    /// App sent to the background (true) or back (false): every live component hears it.
    void SendAppPause(bool paused);
    bool isPaused() const { return paused_; }
    /// While minimised nothing is rendered.
    void SetMinimised(bool minimised) { minimised_ = minimised; }
    bool isMinimised() const { return minimised_; }

    /// Whether frames of this run are drawn (true until told otherwise). A run that draws none (headless)
    /// says so once, and visual-only work (posing rigs, bobbing models) then skips itself; whatever
    /// skips must be right again in the first frame drawn after this turns back to true.
    void SetDrawn(bool drawn) { drawn_ = drawn; }
    bool drawn() const { return drawn_; }

    /// Asks the main loop to stop after this frame.
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    /// Tells every live component that the app quits; runs once.
    void SendAppQuit();

    /// Folder of the shipped assets (levels): $LR_ASSETS_DIR when set, else the installed data folder
    /// (found from the program's place, then at InstalledAssetsDir()), else an assets folder above the
    /// program (a build tree); empty when none.
    const std::filesystem::path& assetsDir() const { return assetsDir_; }
    /// Where this build installs its data folder (e.g. /usr/share/games/legion-rush), for messages.
    static const char* InstalledAssetsDir();
    void SetAssetsDir(std::filesystem::path dir) { assetsDir_ = std::move(dir); }

private:
    AppConfig config_;
    Clock clock_;
    FrameCost frameCost_;
    Input input_;
    Random random_;
    std::unordered_map<std::type_index, std::unique_ptr<engine::Service>> services_;
    std::vector<engine::Service*> serviceOrder_;
    std::vector<Hook> hooks_[static_cast<int>(FramePhase::COUNT)];
    std::vector<std::function<void()>> posted_, running_;
    World world_;
    std::filesystem::path assetsDir_;
    bool paused_ = false;
    bool minimised_ = false;
    bool drawn_ = true;
    bool quitRequested_ = false;
    bool quitSent_ = false;
};

/// Shorthands for gameplay code.
inline float DeltaTime() {
    return App::Get().time().deltaTime;
}
inline float FixedDeltaTime() {
    return App::Get().time().fixedDeltaTime;
}
inline World& GetWorld() {
    return App::Get().world();
}

} // namespace engine
