/*
 * Edits the settings in the shared game data and mirrors them in pairs of on and off objects. A
 * toggle flips the stored value first, then redraws the indicators and saves. Enabling the panel
 * sets the pause, but disabling it does not clear it: ClickCloseUpgradePanel does that, so code
 * that closes the panel has to go through there.
 */
#include "ui/SettingsPanel.h"

#include "core/EventManager.h"
#include "core/GameStatus.h"
#include "core/MyGameDataManager.h"
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/web/BrowserStorage.h"
#include "ui/GamePanelManager.h"

namespace {
// An indicator left unset in the scene is skipped.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}
void SaveSettings() {
    if (MyGameDataManager* data = MyGameDataManager::Find()) data->SaveNow();
}
} // namespace

void SettingsPanel::OnEnable() {
    GameStatus::GamePause(true);
    SetStatus();
    // The browser's page adds "Export save" and "Import save" under the panel.
    engine::ShowBrowserSaveTools(true);
}

void SettingsPanel::OnDisable() {
    engine::ShowBrowserSaveTools(false);
}

void SettingsPanel::SetStatus() {
    const MainData& settings = *MyGameDataManager::Get().mainData;
    Show(soundOn, settings.sound);
    Show(soundOff, !settings.sound);
    Show(vibrationOn, settings.vibration);
    Show(vibrationOff, !settings.vibration);
    Show(musicOn, settings.music);
    Show(musicOff, !settings.music);
}

void SettingsPanel::ClickCloseUpgradePanel() {
    GameStatus::GamePause(false);
    gameObject().SetActive(false);
}

void SettingsPanel::ClickSoundButton() {
    MainData& settings = *MyGameDataManager::Get().mainData;
    settings.sound = !settings.sound;
    SetStatus();
    // Raised after the flip, so a listener that reads the settings finds the new value.
    EventManager::ChangeSettings.Raise();
    SaveSettings();
}

void SettingsPanel::ClickMusicButton() {
    MainData& settings = *MyGameDataManager::Get().mainData;
    settings.music = !settings.music;
    SetStatus();
    EventManager::ChangeSettings.Raise();
    SaveSettings();
}

void SettingsPanel::ClickVibrationButton() {
    MainData& settings = *MyGameDataManager::Get().mainData;
    settings.vibration = !settings.vibration;
    SetStatus();
    SaveSettings();
}

SettingsPanel* SettingsPanel::Find() {
    if (!engine::App::Exists()) return nullptr;
    return engine::App::Get().world().FindObjectOfType<SettingsPanel>(true);
}

bool SettingsPanel::Open() {
    SettingsPanel* panel = Find();
    if (!panel) return false;
    // Through the game's own button action when there is one, so both ways open it alike.
    if (GamePanelManager* panels = engine::App::Get().world().FindObjectOfType<GamePanelManager>(true);
        panels && panels->settingsPanel.Get() == &panel->gameObject()) {
        panels->OpenSettingsPanel();
    } else {
        panel->gameObject().SetActive(true);
    }
    return true;
}

bool SettingsPanel::Close() {
    SettingsPanel* panel = Find();
    if (!panel) return false;
    // A hidden panel must not run the close action, which would clear a pause set by someone else.
    if (panel->gameObject().activeSelf()) panel->ClickCloseUpgradePanel();
    return true;
}

bool SettingsPanel::IsOpen() {
    SettingsPanel* panel = Find();
    // Tested through the hierarchy, so a panel under a hidden parent counts as closed even if its
    // own flag is on.
    return panel && panel->gameObject().activeInHierarchy();
}
