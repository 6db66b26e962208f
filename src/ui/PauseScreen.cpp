#include "ui/PauseScreen.h"

#include "ui/SettingsPanel.h"

#include "core/GameStatus.h"
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPictures.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <vector>

using engine::GameObject;

void PauseScreen::OnEnable() {
    if (engine::Button* b = resumeButton.Get()) b->onClick.Attach<&PauseScreen::ResumeClick>(this);
}

void PauseScreen::OnDisable() {
    if (engine::Button* b = resumeButton.Get()) b->onClick.Detach<&PauseScreen::ResumeClick>(this);
}

void PauseScreen::Pause() {
    if (GameStatus::GamePause()) return; // already paused: by this screen, a panel or a level load
    GameStatus::GamePause(true);
    showing_ = true;
    if (GameObject* o = overlay.Get()) o->SetActive(true);
    // Space and Enter press the focused button; the overlay's is the one to press now.
    if (auto* ui = engine::App::Get().FindService<engine::UiSystem>()) ui->SetFocus(resumeButton.Get());
}

void PauseScreen::Resume() {
    if (!showing_) return;
    showing_ = false;
    GameStatus::GamePause(false);
    if (GameObject* o = overlay.Get()) o->SetActive(false);
}

void PauseScreen::Update() {
    const engine::Input& input = engine::App::Get().input();
    if (showing_ && !GameStatus::GamePause()) {
        // A level load cleared the pause under us: the run is waiting for its first press anyway.
        showing_ = false;
        if (GameObject* o = overlay.Get()) o->SetActive(false);
    }
    if (!input.GetButtonDown(engine::InputButton::PAUSE)) return;
    // On a keyboard or a pad the pause key is the settings button: it opens the game's settings panel,
    // which pauses the run as its own button does, and closes it again. Focus loss keeps this screen.
    if (SettingsPanel::IsOpen()) {
        SettingsPanel::Close();
    } else if (showing_) {
        Resume();
    } else if (!GameStatus::GamePause() && SettingsPanel::Open()) {
        FocusSettingsClose();
    } else {
        Pause();
    }
}

void PauseScreen::FocusSettingsClose() {
    SettingsPanel* panel = SettingsPanel::Find();
    auto* ui = engine::App::Get().FindService<engine::UiSystem>();
    if (!panel || !ui) return;
    // Space and Enter then close the panel, as the pause key does.
    std::vector<engine::Button*> buttons;
    panel->gameObject().GetComponentsInChildren<engine::Button>(buttons, true);
    for (engine::Button* b : buttons)
        if (b->gameObject().name == "CloseButton") ui->SetFocus(b);
}

void PauseScreen::OnAppPause(bool paused) {
    // Coming back does not resume by itself: the player resumes when ready.
    if (paused) Pause();
}

PauseScreen& BuildPauseScreen(engine::World& world, engine::Transform& parent) {
    GameObject* root = world.CreateObject("PauseScreen", &parent);
    auto& screen = root->AddComponent<PauseScreen>();

    GameObject* overlay = world.CreateObject("Overlay", &root->transform());
    auto& canvas = overlay->AddComponent<engine::Canvas>();
    canvas.sortingOrder = 100; // over every panel of the game
    overlay->AddComponent<engine::UiRect>();

    GameObject* dim = world.CreateObject("Dim", &overlay->transform());
    dim->AddComponent<engine::UiRect>().Stretch();
    dim->AddComponent<engine::Image>().color = {0.05f, 0.07f, 0.12f, 0.62f};
    auto& button = dim->AddComponent<engine::Button>();
    // The whole screen is the button: no press tint and no focus tint over the dimmed game.
    button.pressedColor = button.focusedColor = button.normalColor;

    auto& ui = engine::App::Get().Service<engine::UiSystem>();
    constexpr int kCard = 64;
    GameObject* panel = world.CreateObject("Card", &dim->transform());
    panel->AddComponent<engine::UiRect>().Pin({0.5f, 0.5f}, {420.0f, 260.0f});
    auto& panelImage = panel->AddComponent<engine::Image>();
    panelImage.texture =
        ui.CreateTexture(kCard, kCard, [] { return engine::UiPictures::RoundedRect(kCard, kCard, 24.0f); });
    panelImage.sliceBorder = glm::vec4(24.0f);
    panelImage.color = {0.97f, 0.95f, 0.9f, 0.96f};

    GameObject* title = world.CreateObject("Title", &panel->transform());
    title->AddComponent<engine::UiRect>().Pin({0.5f, 1.0f}, {400.0f, 100.0f}, {0.0f, -25.0f});
    auto& titleText = title->AddComponent<engine::Text>("Paused", 64.0f);
    titleText.SetBold(true);
    titleText.color = {0.16f, 0.2f, 0.32f, 1.0f};

    GameObject* hint = world.CreateObject("Hint", &panel->transform());
    hint->AddComponent<engine::UiRect>().Pin({0.5f, 0.0f}, {400.0f, 44.0f}, {0.0f, 78.0f});
    auto& hintText = hint->AddComponent<engine::Text>("Click, tap or press Space", 28.0f);
    hintText.color = {0.2f, 0.24f, 0.34f, 1.0f};
    GameObject* hint2 = world.CreateObject("Hint2", &panel->transform());
    hint2->AddComponent<engine::UiRect>().Pin({0.5f, 0.0f}, {400.0f, 44.0f}, {0.0f, 36.0f});
    auto& hint2Text = hint2->AddComponent<engine::Text>("to play on", 28.0f);
    hint2Text.color = hintText.color;

    screen.overlay = overlay;
    screen.resumeButton = &button;
    overlay->SetActive(false);
    return screen;
}
