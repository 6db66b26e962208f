#pragma once
// The desktop pause. Escape, P or the pad's Start opens the game's settings panel, which pauses the run
// as its button does (Space, Enter or the pause key again close it). The window losing focus or being
// minimised pauses behind a dimmed screen that says so, and the game stays paused
// (GameStatus::GamePause) until the player comes back and resumes: a click or touch anywhere, Space or
// Enter, or the pause key. A pause that someone else set (or a level load clearing it) is left to its
// owner; without a settings panel in the scene the pause key shows the dimmed screen too.
#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class Button;
class GameObject;
class Transform;
class World;
} // namespace engine

class PauseScreen : public engine::Component {
public:
    /// The dimmed screen with its texts; shown while this pause holds. Set when the scene is built.
    engine::Ref<engine::GameObject> overlay;
    /// The button over the whole overlay: a click anywhere resumes; it holds the keyboard focus.
    engine::Ref<engine::Button> resumeButton;

    /// Pauses the run and shows the overlay; nothing happens when the game is already paused.
    void Pause();
    /// Ends this pause: clears GamePause and hides the overlay.
    void Resume();
    /// Whether this component's pause holds (the overlay is up).
    bool isShowing() const { return showing_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnAppPause(bool paused) override;

private:
    void ResumeClick() { Resume(); }
    /// Gives the settings panel's close button the keyboard focus.
    void FocusSettingsClose();
    bool showing_ = false;
};

/// Builds the pause screen's canvas (hidden) and its component under `parent`; returns the component.
PauseScreen& BuildPauseScreen(engine::World& world, engine::Transform& parent);
