#pragma once
// The settings overlay: sound, vibration and music toggles. While it is open the game is paused. Each
// toggle is saved at once; the sound and music toggles raise ChangeSettings so the audio follows.
//
// Opening and closing from code (the keyboard, focus loss): SettingsPanel::Open() shows the game's
// panel as the settings button does, SettingsPanel::Close() hides it as its close button does, and
// SettingsPanel::IsOpen() tells whether it is showing. All three find the panel in the running
// World, shown or hidden, and do nothing (Open and Close return false) when there is none.
#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class GameObject;
}

class SettingsPanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> musicOn;
    engine::Ref<engine::GameObject> musicOff;
    engine::Ref<engine::GameObject> soundOn;
    engine::Ref<engine::GameObject> soundOff;
    engine::Ref<engine::GameObject> vibrationOn;
    engine::Ref<engine::GameObject> vibrationOff;

    /// Shows each toggle's on or off indicator as the settings are now.
    void SetStatus();
    /// The close button: clears the pause and hides the panel.
    void ClickCloseUpgradePanel();
    void ClickMusicButton();
    void ClickSoundButton();
    void ClickVibrationButton();

    /// The game's settings panel, shown or hidden; nullptr when the scene has none.
    static SettingsPanel* Find();
    static bool Open();
    static bool Close();
    static bool IsOpen();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
