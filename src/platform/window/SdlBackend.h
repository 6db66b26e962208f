#pragma once
// The window backend: an SDL2 window with an OpenGL 3.3 core (or, failing that, OpenGL ES 3.0)
// context, real frame pacing, and the events a player makes.
//
//   Pointer   left mouse button and the first finger are the one primary pointer; the mouse events
//             that SDL synthesises from touch are dropped, so a tap is one press. Positions are
//             drawable pixels, origin at the bottom left (the UI and the renderer use the same pixels).
//   Screen    Input's screen size follows the drawable size (larger than the window on HiDPI screens).
//   Pause     focus lost, minimised or sent to the background -> App::SendAppPause(true) and the
//             pointer is released; back -> SendAppPause(false). Minimised also sets App::SetMinimised,
//             so nothing is rendered or presented then.
//             While minimised the main loop runs no frames at all, so nothing moves while hidden.
//   Keys      arrows and A/D -> LEFT/RIGHT, W/S and Up/Down -> UP/DOWN, Tab -> DOWN (Shift+Tab UP),
//             Space/Enter -> SUBMIT, Escape/P -> PAUSE; key repeats are dropped.
//   Gamepad   left stick -> the horizontal axis (with a dead zone), d-pad -> LEFT/RIGHT/UP/DOWN,
//             A -> SUBMIT, Start, B and Back -> PAUSE (B and Back close a panel as Escape does);
//             pads plugged in while running are picked up.
//   Quit      closing the window (or SDL_QUIT) -> App::Quit().
//   F11       toggles borderless full screen.
//   Window    placed by PlaceWindow on the usable areas of the displays, with a minimum size and the
//             icon of WindowOptions; windowedGeometry() is where it stands when not full screen.
//   Pacing    vsync when the display gives it; otherwise (offscreen driver, minimised, vsync refused or
//             not blocking) sleeps to Clock::targetFrameRate.
//
// Works in a desktop session, under xvfb-run and with SDL_VIDEODRIVER=offscreen (EGL, no X server).
#include "platform/Backend.h"
#include "platform/window/WindowOptions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace engine {

class SdlBackend : public Backend {
public:
    /// Opens the window and its GL context and makes the context current. nullptr with a message for
    /// the user in `error` when there is no display or no usable OpenGL.
    static std::unique_ptr<SdlBackend> Create(const WindowOptions& options, std::string& error);
    /// Releases the Renderer's GPU objects (if an App with one exists), then the context and window.
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void PumpEvents(App& app) override;
    float BeginFrame(App& app) override;
    void EndFrame(App& app) override;
    /// Writes the Renderer's last frame; fails with a message when nothing has been rendered.
    bool SaveScreenshot(App& app, const std::filesystem::path& file, std::string& error) override;

    /// Has the App's Renderer build its GPU side on a thread of its own while the game starts
    /// (Renderer::PrepareGpuInBackground), with a helper context on a hidden window of the same
    /// pixel format beside it; frames present nothing until it is back.
    void PrepareGpuInBackground(App& app);
    /// Sleeps until an event arrives or a short time passes (the main loop while minimised).
    void WaitWhileHidden(App& app) override;
    /// The system sent the app to the background (true) or back: pauses as SDL's own event would, at
    /// once, for hosts (a browser page being hidden) that stop running frames first.
    void SetInBackground(App& app, bool background);

    void SetFullscreen(bool fullscreen);
    /// The window's icon: size x size RGBA8 pixels, rows from the top; a wrong size is ignored.
    void SetIcon(int size, const std::vector<uint8_t>& rgba);
    /// The client rectangle of the window when last seen neither full screen, maximised nor minimised.
    const WindowRect& windowedGeometry() const { return windowed_; }
    bool isFullscreen() const;
    /// SDL's video driver: "x11", "wayland", "offscreen", ...
    const std::string& videoDriver() const { return driver_; }
    /// "OpenGL 3.3 core" or "OpenGL ES 3.0": the profile the context was made with.
    const std::string& glProfile() const { return profile_; }
    /// Whether presenting waits for the display (measured; false under the offscreen driver).
    bool vsyncActive() const { return vsync_; }
    int drawableWidth() const;
    int drawableHeight() const;
    uint32_t windowId() const;

private:
    SdlBackend() = default;
    /// Hands the event to the handler of its kind: window, key, pad, mouse or finger.
    void HandleEvent(App& app, const SDL_Event& e);
    void HandleWindowEvent(App& app, const SDL_Event& e);
    void HandleMouse(App& app, const SDL_Event& e);
    void HandleFinger(App& app, const SDL_Event& e);
    void UpdatePause(App& app);
    void UpdateScreenSize(App& app);
    void PushPointer(App& app, int kind, float x, float y);
    void HandleKey(App& app, const SDL_Event& e);
    void HandlePad(App& app, const SDL_Event& e);
    void Place(const WindowFrame& frame);
    /// The smallest size that keeps the framed window usable on its display.
    void LimitSize(const WindowFrame& frame);
    /// Places the window again once the window manager has told its frame (or plainly has none).
    void AwaitFrame();
    void RememberGeometry();
    /// Closes the helper's hidden window once the renderer's start-up threads are done with it.
    void DropHelperWindow(App& app);

    SDL_Window* window_ = nullptr;
    SDL_Window* helperWindow_ = nullptr; // for Renderer::PrepareGpuInBackground's helper context
    void* context_ = nullptr;
    std::string driver_, profile_;
    WindowOptions options_;
    bool vsync_ = false;
    bool vsyncRequested_ = false;
    // Why the app is paused; it is paused while any holds.
    bool focusLost_ = false, minimised_ = false, background_ = false;
    bool pauseSent_ = false;
    bool screenSaverOff_ = false;
    int64_t finger_ = -1; // SDL finger id of the primary touch, -1 when none is down
    bool mouseDown_ = false;
    uint64_t lastBegin_ = 0;
    WindowRect windowed_;
    bool awaitingFrame_ = false;
    uint64_t frameWaitStart_ = 0; // SDL ticks when the window was shown
    bool padSubsystem_ = false, padsTried_ = false;
    uint64_t shownFrames_ = 0;                  // frames presented so far
    std::vector<void*> pads_;                   // open SDL_GameController handles
    int32_t stickPad_ = -1;                     // joystick instance whose stick moved last
    std::unordered_map<int32_t, int> heldKeys_; // SDL keycode -> the InputButton its press went to
    // Vsync check: frames that came back much faster than the display's refresh mean it does not block.
    int fastFrames_ = 0, measuredFrames_ = 0;
    float refreshSeconds_ = 1.0f / 60.0f;
};

} // namespace engine
