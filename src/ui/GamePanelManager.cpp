/*
 * Shows and hides parts of the overlay as game events arrive. While enabled it listens for level
 * load, level start, arrival at the merge area and merge end, and each handler sets just the parts
 * that change in that phase. The settings panel is opened by a direct call instead.
 */
#include "ui/GamePanelManager.h"

#include "core/EventManager.h"
#include "platform/GameObject.h"
#include "ui/LevelStartUpgradePanel.h"

namespace {
// An empty reference is skipped, so an overlay may lack any of these parts.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}
} // namespace

void GamePanelManager::OnEnable() {
    EventManager::LevelLoaded.Attach<&GamePanelManager::LevelLoadedFunc>(this);
    EventManager::LevelStart.Attach<&GamePanelManager::LevelStartFunc>(this);
    EventManager::MergeAreaArrival.Attach<&GamePanelManager::MergeAreaArrivalFunc>(this);
    EventManager::MergeEnd.Attach<&GamePanelManager::MergeEndFunc>(this);
}

void GamePanelManager::OnDisable() {
    EventManager::LevelLoaded.Detach<&GamePanelManager::LevelLoadedFunc>(this);
    EventManager::LevelStart.Detach<&GamePanelManager::LevelStartFunc>(this);
    EventManager::MergeAreaArrival.Detach<&GamePanelManager::MergeAreaArrivalFunc>(this);
    EventManager::MergeEnd.Detach<&GamePanelManager::MergeEndFunc>(this);
}

void GamePanelManager::LevelLoadedFunc() {
    // Hidden here as well as at merge end, so a new level starts without the table however the
    // last one ended.
    Show(mergeScoreTable, false);
    Show(tapToPlay, true);
    if (LevelStartUpgradePanel* p = levelStartUpgrade.Get()) p->LevelLoad();
}

void GamePanelManager::LevelStartFunc() {
    Show(tapToPlay, false);
    if (LevelStartUpgradePanel* p = levelStartUpgrade.Get()) p->LevelStart();
}

void GamePanelManager::MergeAreaArrivalFunc() {
    Show(mergeScoreTable, true);
}

void GamePanelManager::MergeEndFunc() {
    Show(mergeScoreTable, false);
}

void GamePanelManager::OpenSettingsPanel() {
    Show(settingsPanel, true);
}
