/*
 * Shows or hides the start upgrades as a level loads and hides them once the run starts.
 */
#include "ui/LevelStartUpgradePanel.h"

#include "core/MyGameDataManager.h"
#include "platform/GameObject.h"
#include "ui/BaseButton.h"

void LevelStartUpgradePanel::LevelLoad() {
    engine::GameObject* p = panel.Get();
    if (!p) return;
    if (MyGameDataManager::Get().levelData->playCount == 0) {
        p->SetActive(false);
        return;
    }
    p->SetActive(true);
    // Refreshed after the panel is shown, so the price LevelStartStackButton resets on enabling is
    // the one checked.
    for (const auto& ref : baseButtons) {
        if (BaseButton* b = ref.Get()) b->Initalize();
    }
}

void LevelStartUpgradePanel::LevelStart() {
    if (engine::GameObject* p = panel.Get()) p->SetActive(false);
}
