// The SDL window and its GL context: made, placed, paused, fed with the system's events, and shown.
//
// Index:
//   Create                   SDL's start, the window, the first GL profile that works, vsync asked for
//   placement                the remembered place fitted to a display, the window manager's frame
//   tear-down and queries    the drawable's size, the window's id, full screen
//   pause                    focus, minimising and the background, turned into the App's pause
//   events                   HandleEvent hands each kind to its own handler: the window, the mouse,
//                            a finger, a key, a gamepad
//   the frame                PumpEvents, BeginFrame (the frame time; whether vsync really waits),
//                            the icon
//   the GPU's warm-up        a helper context that compiles the pipelines beside the game's start
//   showing                  EndFrame and the screenshot
#include "platform/window/SdlBackend.h"

#include "platform/Log.h"
#include "platform/StartupTiming.h"
#include "platform/render/Renderer.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/window/SdlCalls.h" // last: SDL calls go through the loaded library

namespace engine {

namespace {

/// Frames of measurement before deciding whether vsync really blocks.
constexpr int VSYNC_PROBE_FRAMES = 30;

// One context to try: the first three values go to SDL as GL attributes, the name only into logs
// and error text.
struct GlProfile {
    int mask, major, minor;
    const char* name;
};
// Create picks entries by position, desktop GL at 0 and ES at 1, so swapping them would reverse
// preferGles.
constexpr GlProfile PROFILES[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "OpenGL 3.3 core"},
                                  {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "OpenGL ES 3.0"}};

/// Stick travel ignored around the centre, as a share of full travel.
constexpr float STICK_DEAD_ZONE = 0.25f;
/// Frame guessed before the window manager tells us its own (a title bar and thin edges).
constexpr WindowFrame GUESSED_FRAME{32, 4, 4, 4};
/// How long a window manager may take to frame the window, milliseconds; after it we take it has none.
constexpr uint64_t FRAME_WAIT_MS = 300;

// Takes performance counter readings, not milliseconds. The difference is unsigned, so the earlier
// reading must come first. Dividing in double keeps large counts exact enough: 16,666,667 ticks at
// 1,000,000,000 per second give about 0.0167.
float SecondsBetween(uint64_t from, uint64_t to) {
    return static_cast<float>(static_cast<double>(to - from) /
                              static_cast<double>(SDL_GetPerformanceFrequency()));
}

} // namespace

// Returns null with error filled in when SDL, its video or both GL profiles fail. On success the
// context is current on the calling thread.
std::unique_ptr<SdlBackend> SdlBackend::Create(const WindowOptions& options, std::string& error) {
    {
        StartupPhase phase("SDL loaded");
        // Nothing from SDL may be called before this succeeds, not even SDL_GetError, so the
        // message here is built from the loader's own text.
        if (!LoadSdl(error)) {
            error = "cannot open a window: " + error;
            return nullptr;
        }
    }
    StartupPhase initPhase("SDL video started");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0"); // a mouse is a mouse, not a finger too
    // SDL would otherwise be free to minimise a full-screen window when the player clicks on
    // another display.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Asks X11 window managers to keep compositing while the window is open. Like the other hints
    // it has to be set before the window is created.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // SDL counts starts of each subsystem, so this start is paired with a quit of the same two
    // flags.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window: SDL's video did not start (") + SDL_GetError() +
                "). Without a display, run headless, or set SDL_VIDEODRIVER=offscreen to render off screen";
        return nullptr;
    }
    initPhase.End();
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    b->options_ = options;
    // A size outside the range is pulled in rather than refused: a width of 20 becomes 64, one of
    // 20000 becomes 16384. Place reads these clamped values, not the caller's.
    b->options_.width = std::clamp(options.width, 64, 16384);
    b->options_.height = std::clamp(options.height, 64, 16384);
    // The driver's name may be null, which a std::string cannot be built from, hence the test
    // before the copy.
    b->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "unknown";

    // Offscreen and hidden windows (pictures, tests) take the size asked for, whatever the display.
    // So do pages: the browser sizes the canvas.
#ifdef __EMSCRIPTEN__
    const bool framed = false;
#else
    // True only where a visible window may get a title bar and edges from a window manager. It
    // decides both the placing below and whether AwaitFrame has anything to wait for.
    const bool framed = b->driver_ != "offscreen" && b->driver_ != "dummy" && !options.hidden;
#endif
    if (framed)
        b->Place(GUESSED_FRAME);
    else
        b->windowed_ = {static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED),
                        b->options_.width, b->options_.height};

    // With high DPI allowed, the window's size in points and its drawable size in pixels can
    // differ. Code that draws or reports positions must use the drawable size or scale to it.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // The desktop variant covers the screen at its present mode instead of switching the display
    // to another resolution.
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::string why;
    // Both profiles are tried either way; preferGles only decides which comes first, and the first
    // that yields a context wins.
    const GlProfile order[2] = {PROFILES[options.preferGles ? 1 : 0], PROFILES[options.preferGles ? 0 : 1]};
    for (const GlProfile& p : order) {
        // Attributes are global to SDL and outlive a failed attempt, so each round starts again
        // from the defaults.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, p.mask);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, p.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, p.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        // Depth for frames drawn straight into the window (Renderer::SetKeepFrame(false)).
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        // A window's pixel format is fixed at creation, so each profile gets a window of its own.
        // Window managers read the position given at creation as the frame's corner.
        const int frameX = framed ? b->windowed_.x - GUESSED_FRAME.left : b->windowed_.x;
        // Placement works with the client area's corner, so the frame is taken off here: a client
        // corner at (100, 132) asks for a window at (96, 100) with the guessed 4 left and 32 top.
        const int frameY = framed ? b->windowed_.y - GUESSED_FRAME.top : b->windowed_.y;
        StartupPhase windowPhase("window created");
        SDL_Window* w = SDL_CreateWindow(options.title.c_str(), frameX, frameY, b->windowed_.width,
                                         b->windowed_.height, flags);
        windowPhase.End();
        // Failures are gathered in why, so that the final error tells what went wrong with each
        // profile and not just the last.
        if (!w) {
            why += std::string(p.name) + ": no window (" + SDL_GetError() + "); ";
            continue;
        }
        StartupPhase contextPhase("GL context created");
        SDL_GLContext c = SDL_GL_CreateContext(w);
        contextPhase.End();
        // The window goes too, as it was made for this profile; window_ stays null until a window
        // and its context both exist.
        if (!c) {
            why += std::string(p.name) + ": " + SDL_GetError() + "; ";
            SDL_DestroyWindow(w);
            continue;
        }
        b->window_ = w;
        b->context_ = c;
        b->profile_ = p.name;
        break;
    }
    if (!b->window_) {
        error = "cannot create an OpenGL 3.3 or OpenGL ES 3.0 context on the '" + b->driver_ +
                "' video driver: " + why;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GL_MakeCurrent(b->window_, b->context_);

    // The window manager tells the frame's size shortly after the window is shown; without one it
    // never does. The game draws meanwhile: PumpEvents places the window again once it is known.
    if (framed) {
        // The wait is timed from here, after the context is made, so slow driver loading does not
        // use up the window manager's time.
        b->frameWaitStart_ = SDL_GetTicks64();
        b->awaitingFrame_ = true;
        b->LimitSize(GUESSED_FRAME);
    }
    b->SetIcon(options.iconSize, options.iconRgba);

    // Offscreen windows have no display to wait for, whatever the driver answers.
    const bool canSync = b->driver_ != "offscreen" && b->driver_ != "dummy";
    if (options.vsync && canSync) {
        // Interval -1 is adaptive sync, which swaps at once when a frame is late instead of
        // waiting for the next refresh. Drivers without it refuse, and plain vsync is tried next.
        b->vsyncRequested_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    // What the driver accepted is only a starting point: BeginFrame may clear vsync_ after timing
    // real frames.
    b->vsync_ = b->vsyncRequested_;
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(b->window_);
    // SDL gives a rate of 0 when it does not know it; refreshSeconds_ then keeps its initial
    // value. A 60 Hz display gives about 0.0167.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        b->refreshSeconds_ = 1.0f / static_cast<float>(mode.refresh_rate);
    }
    Info("window: " + std::to_string(b->drawableWidth()) + "x" + std::to_string(b->drawableHeight()) +
         " pixels, " + b->profile_ + " on the " + b->driver_ + " driver" +
         (b->vsync_ ? ", vsync" : ", frame cap"));
    return b;
}

// Works out windowed_ and nothing more; moving the real window is left to the caller. It starts
// from options_ each time, so a second call with the true frame replaces the guess instead of
// adding to it.
void SdlBackend::Place(const WindowFrame& frame) {
    std::vector<WindowRect> areas;
    // The count is negative on failure; the loop then does not run and PlaceWindow gets an empty
    // list.
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0)
            areas.push_back({r.x, r.y, r.w, r.h});
    }
    PlacementRequest request;
    request.width = options_.width;
    request.height = options_.height;
    request.sizeGiven = options_.sizeGiven;
    request.remembered = options_.remembered;
    request.minWidth = options_.minWidth;
    request.minHeight = options_.minHeight;
    windowed_ = PlaceWindow(areas, frame, request);
}

// Sets the smallest size the player can drag the window to, from the display it is on and the
// frame around it. If the display's usable area cannot be read, the earlier limit stays.
void SdlBackend::LimitSize(const WindowFrame& frame) {
    SDL_Rect usable{0, 0, windowed_.width, windowed_.height};
    // The display index is negative on failure, so max falls back to the first display.
    if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &usable) != 0) return;
    const WindowRect minimum =
        MinimumSize({usable.x, usable.y, usable.w, usable.h}, frame, options_.minWidth, options_.minHeight);
    SDL_SetWindowMinimumSize(window_, minimum.width, minimum.height);
}

// Runs at each PumpEvents until the frame is settled, then returns at once. It never blocks: while
// the frame is still unknown it leaves and tries again on the next pump.
void SdlBackend::AwaitFrame() {
    if (!awaitingFrame_) return;
    WindowFrame frame;
    if (SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) {
        awaitingFrame_ = false; // this driver cannot tell: the guess stands
        return;
    }
    // All four edges at 0 can mean "not framed yet" as well as "no frame", and only the elapsed
    // time tells them apart.
    const bool framedNow = frame.top || frame.left || frame.bottom || frame.right;
    // No frame after a while: no window manager, or one that draws none.
    if (!framedNow && SDL_GetTicks64() - frameWaitStart_ <= FRAME_WAIT_MS) return;
    // Cleared before the window is moved, so the placing happens once and does not fight a player
    // who drags the window later.
    awaitingFrame_ = false;
    Place(frame);
    // SDL reports (and moves by) the client area's corner: moving once the frame is known puts the
    // window exactly where it was, so a remembered window does not creep by its title bar.
    if (!isFullscreen()) {
        SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    LimitSize(frame);
}

// Skips states whose rectangle is not the player's own choice, so windowed_ still holds the
// ordinary size and place while the window is maximised or full screen.
void SdlBackend::RememberGeometry() {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED |
                 SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))
        return;
    WindowRect r;
    SDL_GetWindowPosition(window_, &r.x, &r.y);
    SDL_GetWindowSize(window_, &r.width, &r.height);
    if (r.width > 0 && r.height > 0) windowed_ = r;
}

void SdlBackend::WaitWhileHidden(App& app) {
    (void)app;
    // With a null event SDL leaves what arrived in the queue, so PumpEvents still sees it. The
    // wait ends early on an event and otherwise lasts a tenth of a second, which keeps a hidden
    // game from spinning.
    SDL_WaitEventTimeout(nullptr, 100);
    // Zero makes BeginFrame treat the next frame as the first and return a nominal step.
    lastBegin_ = 0; // the hidden time is not game time
}

SdlBackend::~SdlBackend() {
    for (void* pad : pads_)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    if (padSubsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (App::Exists()) {
        if (Renderer* r = App::Get().FindService<Renderer>()) r->ReleaseGpu();
    }
    if (helperWindow_) SDL_DestroyWindow(helperWindow_); // its context went with the renderer's thread
    if (screenSaverOff_) SDL_EnableScreenSaver();
    if (context_) {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int SdlBackend::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int SdlBackend::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

uint32_t SdlBackend::windowId() const {
    return SDL_GetWindowID(window_);
}

bool SdlBackend::isFullscreen() const {
    // The desktop flag includes the bit of plain full screen, so this is true for either kind.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlBackend::SetFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Warning(std::string("window: cannot switch full screen ") + (fullscreen ? "on" : "off") + ": " +
                SDL_GetError());
    }
}

// A zero size is ignored, so the input keeps the last real one, and an unchanged size is not sent
// again.
void SdlBackend::UpdateScreenSize(App& app) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w > 0 && h > 0 && (w != app.input().screenWidth() || h != app.input().screenHeight())) {
        app.input().SetScreenSize(w, h);
    }
}

void SdlBackend::SetInBackground(App& app, bool background) {
    background_ = background;
    UpdatePause(app);
}

// Any one of the three causes pauses, and all must clear before the game resumes: a window that
// regains focus while still in the background stays paused.
void SdlBackend::UpdatePause(App& app) {
    const bool paused = focusLost_ || minimised_ || background_;
    // Sent before the early return, because the window can be minimised after focus was already
    // lost, when the pause itself does not change.
    app.SetMinimised(minimised_);
    if (paused == pauseSent_) return;
    pauseSent_ = paused;
    if (paused) {
        // A release outside the window never reaches us; forget the pointer rather than keep it held.
        app.input().Release();
        finger_ = -1;
        mouseDown_ = false;
        // Releases that arrive later for these keys find no entry in HandleKey and are dropped.
        heldKeys_.clear();
        stickPad_ = -1;
    }
    app.SendAppPause(paused);
}

void SdlBackend::PushPointer(App& app, int kind, float x, float y) {
    app.input().Push(PointerEvent{static_cast<PointerEvent::Kind>(kind), {x, y}});
}

void SdlBackend::HandleEvent(App& app, const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        app.Quit();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
        SetInBackground(app, e.type == SDL_APP_WILLENTERBACKGROUND);
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(app, e);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        HandleKey(app, e);
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
        HandlePad(app, e);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        HandleMouse(app, e);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        HandleFinger(app, e);
        break;
    default:
        break;
    }
}

void SdlBackend::HandleWindowEvent(App& app, const SDL_Event& e) {
    if (e.window.windowID != SDL_GetWindowID(window_)) return; // the renderer's hidden helper
    switch (e.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        app.Quit();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        focusLost_ = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        focusLost_ = false;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        minimised_ = true;
        break;
    case SDL_WINDOWEVENT_HIDDEN:                 // unmapped: another desktop, or hidden by the window manager
        if (!options_.hidden) minimised_ = true; // a window made hidden for pictures still runs
        break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        RememberGeometry();
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        minimised_ = false;
        break;
    default:
        break;
    }
    UpdatePause(app);
    UpdateScreenSize(app);
}

void SdlBackend::HandleMouse(App& app, const SDL_Event& e) {
    int winW = 1, winH = 1, drawW = 1, drawH = 1;
    SDL_GetWindowSize(window_, &winW, &winH);
    SDL_GL_GetDrawableSize(window_, &drawW, &drawH);
    const float sx = static_cast<float>(drawW) / static_cast<float>(std::max(1, winW));
    const float sy = static_cast<float>(drawH) / static_cast<float>(std::max(1, winH));
    // Window points, y down -> drawable pixels, y up.
    auto push = [&](PointerEvent::Kind kind, int x, int y) {
        PushPointer(app, static_cast<int>(kind), static_cast<float>(x) * sx,
                    static_cast<float>(drawH) - static_cast<float>(y) * sy);
    };
    // A touch also arrives as a mouse event (SDL_TOUCH_MOUSEID): it is taken as the finger instead.
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_ >= 0) break;
        mouseDown_ = true;
        push(PointerEvent::Kind::DOWN, e.button.x, e.button.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        push(PointerEvent::Kind::UP, e.button.x, e.button.y);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || finger_ >= 0) break;
        push(PointerEvent::Kind::MOVE, e.motion.x, e.motion.y);
        break;
    default:
        break;
    }
}

void SdlBackend::HandleFinger(App& app, const SDL_Event& e) {
    int drawW = 1, drawH = 1;
    SDL_GL_GetDrawableSize(window_, &drawW, &drawH);
    // Touch positions come as shares of the window, y down.
    auto push = [&](PointerEvent::Kind kind) {
        PushPointer(app, static_cast<int>(kind), e.tfinger.x * static_cast<float>(drawW),
                    (1.0f - e.tfinger.y) * static_cast<float>(drawH));
    };
    switch (e.type) {
    case SDL_FINGERDOWN:
        if (finger_ >= 0 || mouseDown_) break; // later fingers do not steer
        finger_ = e.tfinger.fingerId;
        push(PointerEvent::Kind::DOWN);
        break;
    case SDL_FINGERMOTION:
        if (e.tfinger.fingerId != finger_) break;
        push(PointerEvent::Kind::MOVE);
        break;
    case SDL_FINGERUP:
        if (e.tfinger.fingerId != finger_) break;
        finger_ = -1;
        push(PointerEvent::Kind::UP);
        break;
    default:
        break;
    }
}

void SdlBackend::HandleKey(App& app, const SDL_Event& e) {
    const SDL_Keycode key = e.key.keysym.sym;
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        if (key == SDLK_F11) SetFullscreen(!isFullscreen());
        if (key >= SDLK_F1 && key <= SDLK_F12)
            app.input().PushKey(static_cast<Key>(static_cast<int>(Key::F1) + (key - SDLK_F1)));
    }
    if (e.type == SDL_KEYUP) {
        auto it = heldKeys_.find(key);
        if (it == heldKeys_.end()) return;
        app.input().Push(ButtonEvent{static_cast<InputButton>(it->second), false});
        heldKeys_.erase(it);
        return;
    }
    if (e.key.repeat || heldKeys_.count(key)) return;
    InputButton button;
    switch (key) {
    case SDLK_LEFT:
    case SDLK_a:
        button = InputButton::LEFT;
        break;
    case SDLK_RIGHT:
    case SDLK_d:
        button = InputButton::RIGHT;
        break;
    case SDLK_UP:
    case SDLK_w:
        button = InputButton::UP;
        break;
    case SDLK_DOWN:
    case SDLK_s:
        button = InputButton::DOWN;
        break;
    case SDLK_TAB:
        button = (e.key.keysym.mod & KMOD_SHIFT) ? InputButton::UP : InputButton::DOWN;
        break;
    case SDLK_SPACE:
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        button = InputButton::SUBMIT;
        break;
    case SDLK_ESCAPE:
    case SDLK_p:
        button = InputButton::PAUSE;
        break;
    default:
        return;
    }
    // The release is matched to the button the press went to (Shift may change in between).
    heldKeys_[key] = static_cast<int>(button);
    app.input().Push(ButtonEvent{button, true});
}

void SdlBackend::HandlePad(App& app, const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
            pads_.push_back(pad);
            Info(std::string("gamepad: ") +
                 (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
        }
        return;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (size_t i = 0; i < pads_.size(); ++i) {
            auto* pad = static_cast<SDL_GameController*>(pads_[i]);
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == e.cdevice.which) {
                SDL_GameControllerClose(pad);
                pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        if (stickPad_ == e.cdevice.which) {
            stickPad_ = -1;
            app.input().SetAnalogHorizontal(0.0f);
        }
        return;
    case SDL_CONTROLLERAXISMOTION: {
        if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) return;
        const float raw = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
        const float travel = std::max(0.0f, std::fabs(raw) - STICK_DEAD_ZONE) / (1.0f - STICK_DEAD_ZONE);
        // The pad moved last steers; a resting stick on a second pad does not hold the first one back.
        if (travel == 0.0f && stickPad_ != e.caxis.which && stickPad_ != -1) return;
        stickPad_ = e.caxis.which;
        app.input().SetAnalogHorizontal(std::copysign(travel, raw));
        return;
    }
    default:
        break;
    }
    InputButton button;
    switch (e.cbutton.button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        button = InputButton::LEFT;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        button = InputButton::RIGHT;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        button = InputButton::UP;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        button = InputButton::DOWN;
        break;
    case SDL_CONTROLLER_BUTTON_A:
        button = InputButton::SUBMIT;
        break;
    case SDL_CONTROLLER_BUTTON_START:
    case SDL_CONTROLLER_BUTTON_B: // the pad's "back", as Escape is the keyboard's
    case SDL_CONTROLLER_BUTTON_BACK:
        button = InputButton::PAUSE;
        break;
    default:
        return;
    }
    app.input().Push(ButtonEvent{button, e.type == SDL_CONTROLLERBUTTONDOWN});
}

void SdlBackend::PumpEvents(App& app) {
    if (!padsTried_ && shownFrames_ > 0) {
        // Game controllers are optional: without the subsystem the keyboard and the pointer still
        // play. Started once the first picture is shown rather than before it (it takes a frame's
        // time); pads already plugged in arrive as events then.
        padsTried_ = true;
        StartupPhase phase("game controllers started");
        padSubsystem_ = StartGameControllers() == 0;
    }
    AwaitFrame();
    UpdateScreenSize(app);
    SDL_Event e;
    while (SDL_PollEvent(&e))
        HandleEvent(app, e);
    if (app.time().neverSleep != screenSaverOff_) {
        screenSaverOff_ = app.time().neverSleep;
        if (screenSaverOff_) {
            SDL_DisableScreenSaver();
        } else {
            SDL_EnableScreenSaver();
        }
    }
}

// Returns the seconds since the previous call, after any wait for the frame cap. The wait is part
// of the step, so game time keeps up with real time.
float SdlBackend::BeginFrame(App& app) {
    uint64_t now = SDL_GetPerformanceCounter();
    if (lastBegin_ == 0) {
        lastBegin_ = now;
        // There is no earlier frame to measure from, so the step is one target period, or 1/60
        // when no target rate is set.
        return 1.0f / static_cast<float>(app.time().targetFrameRate > 0 ? app.time().targetFrameRate : 60);
    }
    const float elapsed = SecondsBetween(lastBegin_, now);
    // The count goes up only while vsync is on and the window is visible, so minimised frames,
    // which swap nothing, do not spoil the probe.
    if (vsync_ && !minimised_ && ++measuredFrames_ <= VSYNC_PROBE_FRAMES) {
        // A frame shorter than half a refresh cannot have waited for the display: at 60 Hz that is
        // under about 8.3 ms. At least 16 such frames of the 30 turn vsync_ off, so a few odd ones
        // do no harm.
        if (elapsed < refreshSeconds_ * 0.5f) ++fastFrames_;
        if (measuredFrames_ == VSYNC_PROBE_FRAMES && fastFrames_ > VSYNC_PROBE_FRAMES / 2) {
            vsync_ = false;
            Info("window: presenting does not wait for the display; capping frames instead");
        }
    }
    const int target = app.time().targetFrameRate;
    // With working vsync the swap already paces us; a minimised window presents nothing, so it would spin.
    if (options_.capFrameRate && target > 0 && (!vsync_ || minimised_)) {
        const double period = 1.0 / static_cast<double>(target);
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        // Counted from the start of the last frame, so the work already done shortens the wait: at
        // 60 frames per second, a frame that took 10 ms waits only about 6.7 ms.
        const uint64_t deadline = lastBegin_ + static_cast<uint64_t>(period * freq);
        while (now < deadline) {
            const double left = static_cast<double>(deadline - now) / freq;
            // Sleep most of the wait, then yield in small steps: SDL_Delay may oversleep by a millisecond.
            if (left > 0.002) {
                // Leaves a millisecond in hand, and the cast drops the fraction: 6.7 ms left
                // sleeps for 5 ms.
                SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
            } else {
                SDL_Delay(0);
            }
            now = SDL_GetPerformanceCounter();
        }
    }
    const float dt = SecondsBetween(lastBegin_, now);
    lastBegin_ = now;
    return std::max(0.0f, dt);
}

void SdlBackend::SetIcon(int size, const std::vector<uint8_t>& rgba) {
    // Needs exactly four bytes per pixel, 4096 for a size of 32. Anything else, an empty icon
    // included, leaves the window's default, as SDL would read past a shorter buffer.
    if (size <= 0 || rgba.size() != static_cast<size_t>(size) * static_cast<size_t>(size) * 4) return;
    // The surface borrows the caller's pixels instead of copying them, and they are only read;
    // freeing the surface below leaves the vector alone.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), size, size, 32,
                                                           size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void SdlBackend::PrepareGpuInBackground(App& app) {
    SDL_Window* window = window_;
    SDL_GLContext context = static_cast<SDL_GLContext>(context_);
    Renderer::HelperContext helper;
    {
        // The helper's context draws into a small hidden window of its own: EGL lets a surface be
        // current on one thread at a time. Made with the attributes the window's context was made
        // with (still set), it has the same pixel format, which is what the driver compiles for.
        StartupPhase phase("helper window created");
        if (!helperWindow_)
            helperWindow_ = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }
    if (helperWindow_) {
        SDL_Window* hidden = helperWindow_;
        // Used by the one helper thread only, so the context it holds needs no guard.
        auto opened = std::make_shared<SDL_GLContext>(nullptr);
        helper = [hidden, opened](bool open) {
            if (open) {
                SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
                *opened = SDL_GL_CreateContext(hidden); // and current on this thread
                return *opened != nullptr;
            }
            if (*opened) {
                SDL_GL_MakeCurrent(hidden, nullptr);
                SDL_GL_DeleteContext(*opened);
                *opened = nullptr;
            }
            return true;
        };
    }
    app.Service<Renderer>().PrepareGpuInBackground(
        [window, context](bool current) {
            return SDL_GL_MakeCurrent(window, current ? context : nullptr) == 0;
        },
        std::move(helper));
}

void SdlBackend::DropHelperWindow(App& app) {
    if (!helperWindow_) return;
    if (Renderer* r = app.FindService<Renderer>(); r && r->preparingGpu()) return;
    SDL_DestroyWindow(helperWindow_);
    helperWindow_ = nullptr;
}

void SdlBackend::EndFrame(App& app) {
    DropHelperWindow(app);
    if (app.isMinimised()) return;
    // Nothing was drawn, and the context is on the renderer's start-up thread.
    if (Renderer* r = app.FindService<Renderer>(); r && r->preparingGpu()) return;
    StartupPhase phase("frame swapped");
    SDL_GL_SwapWindow(window_);
    ++shownFrames_;
}

bool SdlBackend::SaveScreenshot(App& app, const std::filesystem::path& file, std::string& error) {
    Renderer* r = app.FindService<Renderer>();
    if (!r) {
        error = "nothing was rendered: the renderer was never started";
        return false;
    }
    // The start-up thread may still hold the context, so this has to finish before the context is
    // made current here.
    r->FinishPreparingGpu();
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    return r->SaveScreenshot(file, error);
}

} // namespace engine
