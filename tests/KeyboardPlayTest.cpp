// Playing level 0 with the keyboard: steering keys move the formation within the track, a tap key
// starts the run, the pause key opens the settings panel and focus loss shows the pause screen, each
// holding the run until the player resumes, and a key the interface used is not also a tap.
#include "player/MainPlayer.h"
#include "player/SwaypeController.h"
#include "support/Finger.h"
#include "support/GameFixture.h"
#include "ui/PauseScreen.h"
#include "ui/SettingsPanel.h"

#include "platform/Backend.h"
#include "platform/HeadlessBackend.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <functional>

using engine::ButtonEvent;
using engine::InputButton;

namespace {

// Boots the game, then drives it with queued button events and counted frames. Press() and Lift()
// only push an event and nothing answers until Frame() runs, so a test pushes, steps and then
// reads the outcome through the accessors. These look their object up anew on each call and
// dereference it unchecked, so they need the Boot() done in SetUp().
class KeyboardPlay : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Boot();
    }
    void Press(InputButton b) { app->input().Push(ButtonEvent{b, true}); }
    void Lift(InputButton b) { app->input().Push(ButtonEvent{b, false}); }
    // Both events are queued before the one frame, so the key goes down and up within that frame
    // and is not held afterwards. The game must still notice such a press.
    void Tap(InputButton b) {
        Press(b);
        Lift(b);
        Frame();
    }
    MainPlayer& player() { return *MainGameManager::Get().player; }
    SwaypeController& steering() { return *player().swaypeController; }
    float handX() { return player().GetHandTransform()->position().x; }
    float runZ() { return player().transform().position().z; }
    PauseScreen& pause() { return *app->world().FindObjectOfType<PauseScreen>(); }
};

TEST_F(KeyboardPlay, SteeringKeysStartTheRunAndMoveTheFormationWithinTheTrack) {
    ASSERT_FALSE(GameStatus::LevelStart());
    Press(InputButton::RIGHT);
    Frame();
    EXPECT_TRUE(GameStatus::LevelStart()) << "a steering key is a press";
    // The frame that started the run has already steered, so these 14 make up the 15 of the
    // expected distance: 15 / 60 * 4 = 1 unit. The tolerance is smaller than one frame's 0.067
    // units, so a frame too many or too few fails.
    Frame(14);
    // 15 frames at 4 units a second.
    EXPECT_NEAR(handX(), 15.0f / 60.0f * steering().keySteerSpeed, 0.01f);
    // Held for 75 frames in all, the key asks for 5 units; the match with the limit shows that the
    // position is clamped there.
    Frame(60);
    EXPECT_FLOAT_EQ(handX(), SwaypeController::kSideLimit);
    EXPECT_GT(runZ(), 1.0f) << "the run goes forward meanwhile";
    Lift(InputButton::RIGHT);
    Frame();
    const float held = handX();
    Frame(10);
    EXPECT_FLOAT_EQ(handX(), held) << "letting go stops the sideways move, not the run";

    Press(InputButton::LEFT);
    Frame(120);
    EXPECT_FLOAT_EQ(handX(), -SwaypeController::kSideLimit);
    Lift(InputButton::LEFT);

    // The stick steers in proportion to its tilt.
    app->input().SetAnalogHorizontal(0.5f);
    Frame(30);
    EXPECT_NEAR(handX(), -SwaypeController::kSideLimit + 0.5f * 0.5f * steering().keySteerSpeed, 0.02f);
}

TEST_F(KeyboardPlay, TheTapKeyStartsTheRunOnce) {
    int starts = 0;
    struct Counter {
        int* n;
        void Count() { ++*n; }
    } counter{&starts};
    // LevelStart is shared by the whole program while counter lives on this stack, so the Detach
    // below must be reached. EXPECT, unlike ASSERT, lets the test run on to it.
    EventManager::LevelStart.Attach<&Counter::Count>(&counter);
    Tap(InputButton::SUBMIT);
    EXPECT_TRUE(GameStatus::LevelStart());
    EXPECT_TRUE(steering().isMove);
    EXPECT_FALSE(steering().isSwaypControl) << "a key does not hold the pointer";
    Tap(InputButton::SUBMIT);
    EXPECT_EQ(starts, 1);
    EventManager::LevelStart.Detach<&Counter::Count>(&counter);
}

TEST_F(KeyboardPlay, ThePauseKeyOpensTheSettingsPanelAndHoldsTheRunUntilItCloses) {
    // Each way runs its own frames, so the pause is already over when resume() returns. An ASSERT
    // inside a lambda leaves only that lambda, and the checks after the call still run.
    struct Resume {
        const char* what;
        std::function<void()> resume;
    } ways[] = {
        {"pause key again", [this] { Tap(InputButton::PAUSE); }},
        {"Space on the focused close button", [this] { Tap(InputButton::SUBMIT); }},
        {"the close button clicked",
         [this] {
             SettingsPanel* panel = SettingsPanel::Find();
             ASSERT_NE(panel, nullptr);
             std::vector<engine::Button*> buttons;
             panel->gameObject().GetComponentsInChildren<engine::Button>(buttons, true);
             auto* ui = app->FindService<engine::UiSystem>();
             for (engine::Button* b : buttons) {
                 if (b->gameObject().name != "CloseButton") continue;
                 const glm::vec2 at = ui->ScreenCenter(b->gameObject());
                 Finger f(*app);
                 f.Down(at.x, at.y);
                 Frame();
                 f.Up(at.x, at.y);
                 Frame();
             }
         }},
    };
    Tap(InputButton::SUBMIT);
    // RIGHT stays down for the rest of the test, so each pause has a held key to ignore. The
    // frames between pauses are few because at the side limit handX() could not tell steering from
    // standing still.
    Press(InputButton::RIGHT);
    Frame(5);
    for (const Resume& way : ways) {
        Tap(InputButton::PAUSE);
        ASSERT_TRUE(GameStatus::GamePause()) << way.what;
        EXPECT_TRUE(SettingsPanel::IsOpen()) << way.what;
        EXPECT_FALSE(pause().isShowing()) << "the settings panel is the pause";
        // Taken after the frame that opened the panel, hence the exact comparisons below: thirty
        // paused frames may not move anything at all.
        const float z = runZ(), x = handX();
        Frame(30);
        EXPECT_EQ(runZ(), z) << way.what << ": paused, the run stands";
        EXPECT_EQ(handX(), x) << way.what << ": paused, the held key does not steer";
        way.resume();
        EXPECT_FALSE(GameStatus::GamePause()) << way.what;
        EXPECT_FALSE(SettingsPanel::IsOpen()) << way.what;
        Frame(2);
        EXPECT_GT(runZ(), z) << way.what << ": the run goes on";
    }
}

TEST_F(KeyboardPlay, LosingFocusPausesAndComingBackWaitsForThePlayer) {
    Tap(InputButton::SUBMIT);
    Frame(10);
    app->SendAppPause(true);
    Frame();
    EXPECT_TRUE(GameStatus::GamePause());
    EXPECT_TRUE(pause().isShowing());
    app->SendAppPause(false);
    const float z = runZ();
    Frame(20);
    EXPECT_TRUE(GameStatus::GamePause()) << "coming back does not resume by itself";
    EXPECT_EQ(runZ(), z);
    Tap(InputButton::SUBMIT);
    EXPECT_FALSE(GameStatus::GamePause());
    EXPECT_FALSE(pause().isShowing());
}

TEST_F(KeyboardPlay, APauseSetByOthersIsLeftToThem) {
    // GamePause with an argument sets the state that the call without one reads. Set before the
    // focus loss, this pause belongs to neither the pause screen nor the settings panel.
    GameStatus::GamePause(true); // a panel's pause
    app->SendAppPause(true);
    Tap(InputButton::PAUSE);
    EXPECT_FALSE(pause().isShowing());
    EXPECT_TRUE(GameStatus::GamePause()) << "the pause key does not clear a pause it did not set";
}

TEST_F(KeyboardPlay, SpaceOnAFocusedButtonPressesItInsteadOfStartingTheRun) {
    // A panel of two buttons over the start screen.
    engine::World& w = app->world();
    engine::GameObject* canvas = w.CreateObject("Panel");
    canvas->AddComponent<engine::Canvas>();
    int clicks[2] = {0, 0};
    struct Clicker {
        int* n;
        void Click() { ++*n; }
    } clickers[2] = {{&clicks[0]}, {&clicks[1]}};
    engine::Button* buttons[2];
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* o = w.CreateObject("Button", &canvas->transform());
        // Button 0 sits 100 above the centre and button 1 100 below, so their order from top to
        // bottom is their index order, which the focus checks rely on.
        o->AddComponent<engine::UiRect>().Pin({0.5f, 0.5f}, {200, 80}, {0.0f, i == 0 ? 100.0f : -100.0f});
        o->AddComponent<engine::Image>();
        buttons[i] = &o->AddComponent<engine::Button>();
        buttons[i]->onClick.Attach<&Clicker::Click>(&clickers[i]);
    }
    auto& ui = app->Service<engine::UiSystem>();
    Tap(InputButton::DOWN);
    EXPECT_EQ(ui.focused(), buttons[0]) << "the first focus goes to the top button";
    Tap(InputButton::DOWN);
    EXPECT_EQ(ui.focused(), buttons[1]);
    Tap(InputButton::DOWN);
    EXPECT_EQ(ui.focused(), buttons[0]) << "the focus wraps round";
    Tap(InputButton::UP);
    EXPECT_EQ(ui.focused(), buttons[1]);
    Tap(InputButton::SUBMIT);
    EXPECT_EQ(clicks[1], 1);
    EXPECT_EQ(clicks[0], 0);
    EXPECT_FALSE(GameStatus::LevelStart()) << "the key went to the button";
    // Button 1 still has the focus at this point, so the next SUBMIT would reach it if being
    // disabled did not also take the focus away.
    buttons[1]->SetInteractable(false);
    Tap(InputButton::SUBMIT);
    EXPECT_EQ(clicks[1], 1) << "a button that cannot be pressed loses the focus";
    EXPECT_TRUE(GameStatus::LevelStart()) << "with nothing focused the key is a tap";
    // The buttons belong to the app's world and outlive this function, while the clickers do not.
    buttons[0]->onClick.Detach<&Clicker::Click>(&clickers[0]);
    buttons[1]->onClick.Detach<&Clicker::Click>(&clickers[1]);
}

/// Minimised for a stretch of pumps: the loop must run no frame then.
class HidingBackend : public engine::HeadlessBackend {
public:
    // The count goes up before the test on it, so pumps 1 to 5 are visible, 6 to 25 hidden (20 of
    // them) and later ones visible again.
    void PumpEvents(engine::App& app) override {
        ++pumps;
        app.SetMinimised(pumps > 5 && pumps <= 25);
        HeadlessBackend::PumpEvents(app);
    }
    void WaitWhileHidden(engine::App&) override { ++waits; }
    int pumps = 0, waits = 0;
};

TEST_F(KeyboardPlay, NothingRunsWhileMinimised) {
    Tap(InputButton::SUBMIT);
    HidingBackend backend;
    const uint64_t before = app->time().frameCount;
    const double gameTime = app->time().time;
    // The limit of 10 counts frames run, not pumps: 5 before hiding and 5 after, with 20 waits
    // between. Game time moves by those 10 frames alone.
    EXPECT_EQ(engine::RunMainLoop(*app, backend, 10), 10u);
    EXPECT_EQ(backend.waits, 20);
    EXPECT_EQ(app->time().frameCount - before, 10u);
    EXPECT_NEAR(app->time().time - gameTime, 10.0 / 60.0, 1e-4);
}

} // namespace
