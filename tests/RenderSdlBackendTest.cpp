// The window backend under SDL's offscreen driver: how SDL's events reach the game (pointer, touch,
// pause, quit), and that the renderer survives the context going away and coming back.
#include "app/DemoScene.h"
#include "core/GameLoader.h"
#include "core/GameStatus.h"
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/window/SdlBackend.h"
#include "player/SwaypeController.h"
#include "support/OffscreenWindow.h"

// Tests drive the backend with the events SDL would deliver.
#include <SDL2/SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Feeds hand-made SDL events through the backend and App and checks the input state, pause
// notices, quit flag and pixels that result. In the fixture tests, helpers push events onto SDL's
// queue, and a Step has the backend pump that queue into the App and then runs a frame, so an
// expectation sees an event only after the Step that follows it. Pause notices reach the test
// through a recorder component that writes to the vector this global points to. The later tests
// build an App of their own to cover a lost context, an App without a window, and frame pacing.
std::vector<bool>* gPauses = nullptr;

// Turns the pause callback into a list that a test can compare, so order and repeats count as well
// as the final state. It writes through the global, and records nothing while that is null.
class PauseRecorder : public Component {
protected:
    void OnAppPause(bool paused) override {
        if (gPauses) gPauses->push_back(paused);
    }
};

std::unique_ptr<SdlBackend> MakeBackend(bool preferGles = false) {
    return OpenHiddenBackend(preferGles);
}

// Gives each test a fresh App and hidden window, with the process-wide game flags reset before and
// after so that one test's run or pause cannot leak into the next.
class SdlEvents : public ::testing::Test {
protected:
    void SetUp() override {
        SetInfoEnabled(false);
        // Steering tests run a SwaypeController without a game, and so set the flags by hand.
        GameLoader::ResetProcessState();
        gPauses = &pauses;
        AppConfig config;
        config.headless = false;
        app = std::make_unique<App>(config);
        backend = MakeBackend();
        // A fatal failure here makes gtest skip the test body, but TearDown still runs and copes
        // with a null backend.
        ASSERT_TRUE(backend);
        app->world().CreateObject("listener")->AddComponent<PauseRecorder>();
        // Drops whatever is already queued, such as leftovers of an earlier test, so that the
        // first Step does not act on it.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Step();
    }
    void TearDown() override {
        // Cleared first, so that a pause notice sent while the window and the App go down is not
        // recorded.
        gPauses = nullptr;
        // The window goes before the App, since the App is what the backend works on.
        // ClosingTheWindowOrQuittingEndsTheLoop keeps the same order.
        backend.reset();
        app.reset();
        GameLoader::ResetProcessState();
    }
    /// One frame: the backend pumps what was pushed, the App applies it.
    void Step() {
        // The pump has to come first: it hands the events to the App's input, which the frame then
        // works with. The other way round, the frame would run on the input of the Step before.
        backend->PumpEvents(*app);
        app->Frame(1.0f / 60.0f);
    }
    // Pushes a left-button or motion event in window coordinates, with y counted down from the top
    // as SDL does. Passing SDL_TOUCH_MOUSEID as the device marks the event as one SDL made from a
    // touch.
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, and motion and button events lay out their fields differently, so
        // the member filled in must match the type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // Finger positions are fractions of the window from 0 to 1, with y counted from the top. The
    // id tells one finger from another across down, motion and up.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        // A window event names its window, so the id is that of the backend's own window.
        e.window.windowID = backend->windowId();
        SDL_PushEvent(&e);
    }
    const Input& input() { return app->input(); }

    std::vector<bool> pauses;
    std::unique_ptr<App> app;
    // Declared after the App, so that even without TearDown it would be destroyed first.
    std::unique_ptr<SdlBackend> backend;
};

} // namespace

TEST_F(SdlEvents, ScreenIsTheDrawableAndMouseYIsFlippedToTheBottomLeft) {
    EXPECT_EQ(input().screenWidth(), backend->drawableWidth());
    EXPECT_EQ(input().screenHeight(), backend->drawableHeight());
    // The flipped values below rest on this height: a mouse y of 200 becomes 960 - 200 = 760, 0
    // becomes 960, and 960 becomes 0.
    ASSERT_EQ(input().screenHeight(), 960);
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    Step();
    EXPECT_TRUE(input().GetMouseButtonDown(0));
    EXPECT_TRUE(input().GetMouseButton(0));
    EXPECT_EQ(input().mousePosition(), glm::vec2(100.0f, 760.0f));
    Mouse(SDL_MOUSEMOTION, 300, 0);
    Step();
    // The button is still held, but the press itself is reported for one frame only.
    EXPECT_FALSE(input().GetMouseButtonDown(0));
    EXPECT_EQ(input().mousePosition(), glm::vec2(300.0f, 960.0f));
    Mouse(SDL_MOUSEBUTTONUP, 300, 960);
    Step();
    EXPECT_TRUE(input().GetMouseButtonUp(0));
    EXPECT_FALSE(input().GetMouseButton(0));
    EXPECT_EQ(input().mousePosition(), glm::vec2(300.0f, 0.0f));
}

TEST_F(SdlEvents, ATouchIsOnePressAndTheMouseEventsSdlMakesFromItAreDropped) {
    // What SDL sends for a tap: the finger, then a synthetic mouse press from the touch device.
    Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f);
    Mouse(SDL_MOUSEBUTTONDOWN, 135, 240, SDL_TOUCH_MOUSEID);
    Step();
    // In a window 540 wide and 960 high, a quarter is x = 135 and y = 240 from the top, which is
    // 960 - 240 = 720 from the bottom.
    EXPECT_TRUE(input().GetMouseButtonDown(0));
    EXPECT_EQ(input().mousePosition(), glm::vec2(135.0f, 720.0f))
        << "finger coordinates are 0..1 of the window";
    // A synthetic release alone must not end the touch.
    Mouse(SDL_MOUSEBUTTONUP, 135, 240, SDL_TOUCH_MOUSEID);
    // Far from the finger on purpose: if this motion were taken, the position would become (500,
    // 460) and not stay at (135, 720).
    Mouse(SDL_MOUSEMOTION, 500, 500, SDL_TOUCH_MOUSEID);
    Step();
    EXPECT_TRUE(input().GetMouseButton(0));
    EXPECT_FALSE(input().GetMouseButtonUp(0));
    EXPECT_EQ(input().mousePosition(), glm::vec2(135.0f, 720.0f));
    Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    Step();
    EXPECT_EQ(input().mousePosition(), glm::vec2(270.0f, 480.0f));
    Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    Step();
    EXPECT_TRUE(input().GetMouseButtonUp(0));
    EXPECT_FALSE(input().GetMouseButton(0));
}

// The second finger goes down, moves and lifts while the first still rests on the screen. None of
// it may show as a press, a release or a movement; only the first finger's own release ends the
// press.
TEST_F(SdlEvents, OnlyTheFirstFingerSteers) {
    Finger(SDL_FINGERDOWN, 1, 0.1f, 0.9f);
    Step();
    Finger(SDL_FINGERDOWN, 2, 0.9f, 0.1f);
    Finger(SDL_FINGERMOTION, 2, 0.8f, 0.1f);
    Finger(SDL_FINGERUP, 2, 0.8f, 0.1f);
    Step();
    EXPECT_TRUE(input().GetMouseButton(0));
    EXPECT_FALSE(input().GetMouseButtonUp(0));
    EXPECT_FALSE(input().GetMouseButtonDown(0));
    // The first finger's 0.1 of 540 pixels. Had the second finger taken over, x would be 0.8 * 540
    // = 432.
    EXPECT_NEAR(input().mousePosition().x, 54.0f, 1e-3f);
    Finger(SDL_FINGERUP, 1, 0.1f, 0.9f);
    Step();
    EXPECT_TRUE(input().GetMouseButtonUp(0));
}

// Lost focus, a minimised window and the background are separate reasons to pause. The game is
// told once when the first begins and once when the last has ended, so a restored window without
// focus stays paused. A case's events all go into one pump, and a pause and resume within it must
// still both be reported.
TEST_F(SdlEvents, FocusMinimiseAndBackgroundPauseOnceAndResumeWhenAllAreOver) {
    struct Case {
        const char* name;
        std::vector<Uint32> events; // SDL_WINDOWEVENT_* values, or SDL_APP_* event types
        std::vector<bool> pauses;
        bool minimised;
    };
    const Case cases[] = {
        {"focus lost and back",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
         {true, false},
         false},
        {"minimised (with the focus loss it brings)",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED},
         {true},
         true},
        {"restored but still without focus",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_RESTORED},
         {true},
         false},
        {"minimised and fully back",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED},
         {true, false},
         false},
        {"sent to the background and back",
         {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND},
         {true, false},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to a plain running state between cases.
        Window(SDL_WINDOWEVENT_RESTORED);
        Window(SDL_WINDOWEVENT_FOCUS_GAINED);
        SDL_Event fg{};
        fg.type = SDL_APP_DIDENTERFOREGROUND;
        SDL_PushEvent(&fg);
        Step();
        pauses.clear();
        // Holds the pointer down before the events, so that the check for its release at the end
        // of the case means something.
        Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
        Step();
        ASSERT_TRUE(input().GetMouseButton(0));
        for (Uint32 ev : c.events) {
            // Window events and application events share the one list, but the former are a
            // sub-code inside SDL_WINDOWEVENT while the latter are event types themselves, so they
            // are pushed differently.
            if (ev == SDL_APP_WILLENTERBACKGROUND || ev == SDL_APP_DIDENTERFOREGROUND) {
                SDL_Event e{};
                e.type = ev;
                SDL_PushEvent(&e);
            } else {
                Window(static_cast<Uint8>(ev));
            }
        }
        Step();
        EXPECT_EQ(pauses, c.pauses);
        EXPECT_EQ(app->isMinimised(), c.minimised);
        EXPECT_FALSE(input().GetMouseButton(0)) << "a pause lets go of the pointer";
    }
}

// Each row is pressed and let go over two Steps, so the down, held and up states are all seen.
// Several keys share a button, which is why each row must be released before the next is tried.
TEST_F(SdlEvents, KeysAndPadButtonsReachTheirButtons) {
    auto key = [](Uint32 type, SDL_Keycode sym, Uint16 mod = 0, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    };
    auto pad = [](Uint32 type, Uint8 button) {
        SDL_Event e{};
        e.type = type;
        e.cbutton.which = 7;
        e.cbutton.button = button;
        SDL_PushEvent(&e);
    };
    const struct {
        const char* what;
        SDL_Keycode key; // 0: the pad button instead
        Uint8 padButton;
        Uint16 mod;
        InputButton button;
    } cases[] = {
        {"left arrow", SDLK_LEFT, 0, 0, InputButton::LEFT},
        {"A", SDLK_a, 0, 0, InputButton::LEFT},
        {"right arrow", SDLK_RIGHT, 0, 0, InputButton::RIGHT},
        {"D", SDLK_d, 0, 0, InputButton::RIGHT},
        {"up arrow", SDLK_UP, 0, 0, InputButton::UP},
        {"Tab", SDLK_TAB, 0, 0, InputButton::DOWN},
        {"Shift+Tab", SDLK_TAB, 0, KMOD_LSHIFT, InputButton::UP},
        {"Space", SDLK_SPACE, 0, 0, InputButton::SUBMIT},
        {"Enter", SDLK_RETURN, 0, 0, InputButton::SUBMIT},
        {"keypad Enter", SDLK_KP_ENTER, 0, 0, InputButton::SUBMIT},
        {"Escape", SDLK_ESCAPE, 0, 0, InputButton::PAUSE},
        {"P", SDLK_p, 0, 0, InputButton::PAUSE},
        {"pad A", 0, SDL_CONTROLLER_BUTTON_A, 0, InputButton::SUBMIT},
        {"pad Start", 0, SDL_CONTROLLER_BUTTON_START, 0, InputButton::PAUSE},
        // B and Back close a panel or go back, as Escape does.
        {"pad B", 0, SDL_CONTROLLER_BUTTON_B, 0, InputButton::PAUSE},
        {"pad Back", 0, SDL_CONTROLLER_BUTTON_BACK, 0, InputButton::PAUSE},
        {"d-pad left", 0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, InputButton::LEFT},
        {"d-pad down", 0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, InputButton::DOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Key code 0 marks a row for the pad, whose button is then pushed instead.
        if (c.key) {
            key(SDL_KEYDOWN, c.key, c.mod);
            key(SDL_KEYDOWN, c.key, c.mod, 1); // the key repeating is no new press
        } else {
            pad(SDL_CONTROLLERBUTTONDOWN, c.padButton);
        }
        Step();
        EXPECT_TRUE(input().GetButtonDown(c.button));
        EXPECT_TRUE(input().GetButton(c.button));
        // Shift let go before the key: its release still goes to the button the press went to.
        if (c.key)
            key(SDL_KEYUP, c.key, 0);
        else
            pad(SDL_CONTROLLERBUTTONUP, c.padButton);
        Step();
        EXPECT_TRUE(input().GetButtonUp(c.button));
        EXPECT_FALSE(input().GetButton(c.button));
    }
    key(SDL_KEYDOWN, SDLK_q);
    Step();
    // Goes through each button up to COUNT, so a button added before COUNT is checked too.
    for (int b = 0; b < static_cast<int>(InputButton::COUNT); ++b)
        EXPECT_FALSE(input().GetButtonDown(static_cast<InputButton>(b))) << "an unmapped key presses nothing";
}

// The expected values match a dead zone of a quarter of the travel with the rest stretched over 0
// to 1. A value of -8000 is about 0.244 of full travel and gives 0, while 16384 is about half and
// gives (0.5 - 0.25) / 0.75 = 0.3333. Without the stretch, the axis would jump as the stick left
// the zone.
TEST_F(SdlEvents, TheLeftStickSteersOutsideItsDeadZoneAndFocusLossCentresIt) {
    auto stick = [](Sint16 value, Uint8 axis = SDL_CONTROLLER_AXIS_LEFTX) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = 3;
        e.caxis.axis = axis;
        e.caxis.value = value;
        SDL_PushEvent(&e);
    };
    const struct {
        Sint16 value;
        float axis;
    } cases[] = {{0, 0.0f}, {6000, 0.0f}, {-8000, 0.0f}, {32767, 1.0f}, {-32768, -1.0f}, {16384, 0.3333f}};
    for (const auto& c : cases) {
        stick(c.value);
        Step();
        EXPECT_NEAR(input().GetAxisHorizontal(), c.axis, 1e-3f) << c.value;
    }
    // The sideways axis keeps the 16384 of the last case, so full vertical travel must leave
    // 0.3333 as it is.
    stick(32767, SDL_CONTROLLER_AXIS_LEFTY);
    Step();
    EXPECT_NEAR(input().GetAxisHorizontal(), 0.3333f, 1e-3f) << "only the stick's sideways travel steers";
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Step();
    // No new stick event was sent, so the loss of focus itself has to bring the axis to zero.
    EXPECT_EQ(input().GetAxisHorizontal(), 0.0f);
}

// A browser stops running frames as soon as its page is hidden, so the pause (and the save it makes)
// must happen in the call itself; the focus loss the browser also reports must not pause twice, and the
// game resumes only when the page is back and focused.
TEST_F(SdlEvents, AHiddenPagePausesAtOnceAndResumesWhenShownAndFocused) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    Step();
    // From here on the list holds only what this test causes, so each comparison below covers the
    // whole history of pauses.
    pauses.clear();
    backend->SetInBackground(*app, true);
    EXPECT_EQ(pauses, std::vector<bool>{true}) << "paused before any further frame";
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Step();
    EXPECT_EQ(pauses, std::vector<bool>{true});
    EXPECT_FALSE(input().GetMouseButton(0)) << "a pause lets go of the pointer";
    backend->SetInBackground(*app, false);
    Step();
    EXPECT_EQ(pauses, std::vector<bool>{true}) << "shown but not yet focused";
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Step();
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

// The click switches off the very object that took it. The press must still count as the button's
// for that frame, or the steering would take it for the start of a run.
TEST_F(SdlEvents, AQuickClickOnAButtonThatHidesItsPanelIsTheButtonsAlone) {
    GameObject* canvas = app->world().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* next = app->world().CreateObject("Next", &canvas->transform());
    next->AddComponent<UiRect>().Pin({0.5f, 0.5f}, {200, 80});
    next->AddComponent<Image>();
    struct Panel {
        GameObject* object;
        void Hide() { object->SetActive(false); }
    } panel{next};
    Button& button = next->AddComponent<Button>();
    button.onClick.Attach<&Panel::Hide>(&panel);
    // Lifts the pause flag so that the steering is free to react; otherwise the checks that no run
    // started could pass for the wrong reason.
    GameStatus::GamePause(false);
    auto& steering = app->world().CreateObject("Player")->AddComponent<SwaypeController>();
    Step();
    Step();
    // SDL hands a quick click over as a press and a release in the same poll.
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 480);
    Mouse(SDL_MOUSEBUTTONUP, 270, 480);
    Step();
    EXPECT_FALSE(next->activeSelf()) << "the button was clicked";
    EXPECT_FALSE(GameStatus::LevelStart()) << "and the press did not also start a run";
    EXPECT_FALSE(steering.isMove);
    // The panel is a local of this test, while the button lives until TearDown destroys the App.
    // Detaching keeps the button from holding a pointer to an object that is gone.
    button.onClick.Detach<&Panel::Hide>(&panel);
}

// A swipe is measured as a share of the window's width, so a quarter of the width must move the
// hand equally far at each size: 18 * 0.25 * 0.1 = 0.45 units.
TEST_F(SdlEvents, AfterAResizeTheSwipeStillFollowsTheFinger) {
    GameStatus::GamePause(false); // the steering alone, without the game that would unpause it
    GameObject* player = app->world().CreateObject("Player");
    auto& steering = player->AddComponent<SwaypeController>();
    steering.hand = app->world().CreateObject("Hand", &player->transform());
    steering.dirMultiplier = 18.0f;
    steering.sensivite = 0.1f;
    // Called once the hand and both factors are set.
    steering.Initalize();
    Step();
    SDL_Window* window = SDL_GetWindowFromID(backend->windowId());
    ASSERT_NE(window, nullptr);
    const struct {
        const char* what;
        void (*change)(SDL_Window*);
    } cases[] = {
        {"the window as it opened", [](SDL_Window*) {}},
        {"a window made larger", [](SDL_Window* w) { SDL_SetWindowSize(w, 1080, 1440); }},
        // What full screen on a desktop display comes to (the offscreen driver keeps the size on F11).
        {"a wide, short window", [](SDL_Window* w) { SDL_SetWindowSize(w, 1600, 900); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(window);
        Step();
        Step();
        EXPECT_EQ(input().screenWidth(), backend->drawableWidth());
        int w = 0, h = 0;
        // Mouse events are in window coordinates, so the swipe is worked out from the window's
        // size and not from the drawable's.
        SDL_GetWindowSize(window, &w, &h);
        // The hand is not put back to a fixed place between cases, so its travel is measured from
        // wherever it stands now.
        const float x0 = steering.hand->transform().position().x;
        Mouse(SDL_MOUSEBUTTONDOWN, w / 2, h / 2);
        Step();
        Mouse(SDL_MOUSEMOTION, w / 2 + w / 4, h / 2); // a quarter of the window to the right
        Step();
        EXPECT_NEAR(steering.hand->transform().position().x - x0, 18.0f * 0.25f * 0.1f, 1e-3f)
            << "window " << w << "x" << h << ", drawable " << backend->drawableWidth();
        Mouse(SDL_MOUSEMOTION, w / 2, h / 2);
        Mouse(SDL_MOUSEBUTTONUP, w / 2, h / 2);
        Step();
    }
    app->world().Destroy(player);
    Step();
}

TEST_F(SdlEvents, ClosingTheWindowOrQuittingEndsTheLoop) {
    for (bool close : {true, false}) {
        AppConfig config;
        config.headless = false;
        EXPECT_FALSE(app->quitRequested());
        if (close) {
            Window(SDL_WINDOWEVENT_CLOSE);
        } else {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
        // The limit of 100 frames only keeps the test from hanging if the request goes unnoticed.
        // A result of 0 shows that the loop looks at the quit flag between the pump and the frame.
        EXPECT_EQ(RunMainLoop(*app, *backend, 100), 0u) << "the loop stops before running a frame";
        EXPECT_TRUE(app->quitRequested());
        // A quit request stays set on its App, so the second pass needs a new App and window.
        backend.reset();
        app.reset();
        app = std::make_unique<App>(config);
        backend = MakeBackend();
        ASSERT_TRUE(backend);
        // Anything still queued from this pass could otherwise end the next loop in place of the
        // event under test.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}

// The App, its scene and its renderer outlive the first window. After the second one opens, the
// renderer has to build its GPU side anew from what it kept on the CPU, this time under the other
// GL profile, and draw the same picture.
TEST(SdlRenderer, DrawsOnGlesAndSurvivesANewContext) {
    SetInfoEnabled(false);
    AppConfig config;
    config.headless = false;
    App app(config);
    auto backend = MakeBackend(true);
    ASSERT_TRUE(backend);
    EXPECT_EQ(backend->glProfile(), "OpenGL ES 3.0");
    BuildDemoScene(app);
    Renderer& renderer = app.Service<Renderer>();
    RunMainLoop(app, *backend, 2);
    ASSERT_TRUE(renderer.hasGpu());
    // More than 20 meshes in fewer than 20 draw calls is possible only if meshes share calls.
    EXPECT_GT(renderer.lastFrameStats().meshesDrawn, 20);
    EXPECT_LT(renderer.lastFrameStats().drawCalls, 20) << "the whole scene is a handful of batches";
    std::vector<uint8_t> first, second;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(renderer.ReadPixels(first, w, h, error)) << error;

    // The window goes away (its GPU objects with it) and a new one on desktop GL takes over.
    backend.reset();
    EXPECT_FALSE(renderer.hasGpu());
    // Without a context there is nothing to read, and the call must report that by returning
    // false.
    EXPECT_FALSE(renderer.ReadPixels(second, w, h, error));
    backend = MakeBackend(false);
    ASSERT_TRUE(backend);
    RunMainLoop(app, *backend, 2);
    ASSERT_TRUE(renderer.hasGpu());
    ASSERT_TRUE(renderer.ReadPixels(second, w, h, error)) << error;
    // Both profiles draw the same picture, give or take rounding and the coin's spin.
    size_t differ = 0;
    for (size_t i = 0; i < first.size(); ++i)
        differ += std::abs(first[i] - second[i]) > 24;
    // At most about 2 percent may differ: a 540 by 960 picture has 2,073,600 bytes, which allows
    // fewer than 41,472.
    EXPECT_LT(differ, first.size() / 50);
}

// Game code must be able to run unchanged without a window: components can be added and toggled,
// and textures still get ids. A camera and an enabled mesh are present, so the zero draw calls do
// not come from an empty scene.
TEST(SdlRenderer, HeadlessAppKeepsComponentsAndDrawsNothing) {
    App app; // headless, no backend, no GL context
    Renderer& renderer = app.Service<Renderer>();
    GameObject* o = app.world().CreateObject("box");
    o->AddComponent<Camera>();
    MeshRenderer& r = o->AddComponent<MeshRenderer>(MeshBuilder::Box());
    r.SetEnabled(false);
    r.SetEnabled(true);
    for (int i = 0; i < 3; ++i)
        app.Frame(1.0f / 60.0f);
    EXPECT_FALSE(renderer.hasGpu());
    EXPECT_EQ(renderer.lastFrameStats().drawCalls, 0);
    const uint8_t pixels[16] = {};
    // Two by two texels of four bytes fill the 16-byte array. Identical pixels still give two ids,
    // and neither may be 0, the id that stands for plain white.
    const uint32_t a = renderer.CreateTexture(2, 2, pixels), b = renderer.CreateTexture(2, 2, pixels);
    EXPECT_GT(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(renderer.CreateTexture(0, 5, pixels), 0u) << "a bad size falls back to plain white";
    std::string error;
    EXPECT_FALSE(renderer.SaveScreenshot("/tmp/never.png", error));
    EXPECT_NE(error.find("headless"), std::string::npos) << error;
}

TEST(SdlPacing, WithoutVsyncFramesLastAtLeastOnePeriodOfTheTargetRate) {
    // The offscreen driver has no display to wait for, so the cap is what paces the loop.
    SetInfoEnabled(false);
    AppConfig config;
    config.headless = false;
    App app(config);
    // The final 0 leaves a driver already set in the environment alone. SDL reads the variable
    // when its video part starts, so it must be set before the backend is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions options;
    options.hidden = true;
    std::string error;
    auto backend = SdlBackend::Create(options, error);
    ASSERT_TRUE(backend) << error;
    EXPECT_FALSE(backend->vsyncActive());
    app.time().targetFrameRate = 100;
    // Only marks the starting point. There is no full frame before it to measure, so its result is
    // not checked.
    backend->BeginFrame(app);
    for (int i = 0; i < 5; ++i) {
        const float dt = backend->BeginFrame(app);
        // A rate of 100 makes the period 0.01 s, and 0.0099 leaves a tenth of a millisecond for
        // timer rounding. There is no upper bound, so a slow machine does not fail the test.
        EXPECT_GE(dt, 0.0099f) << "frame " << i;
    }
}
