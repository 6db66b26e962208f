/*
 * Rewrites the level label only on a level load, so the finished level's number stays up although
 * LevelComplate has already advanced realLevel.
 */
#include "ui/LevelUI.h"

#include "core/EventManager.h"
#include "core/MyGameDataManager.h"
#include "platform/ui/Text.h"

void LevelUI::OnEnable() {
    EventManager::LevelLoaded.Attach<&LevelUI::LevelLoadedFunc>(this);
}

void LevelUI::OnDisable() {
    EventManager::LevelLoaded.Detach<&LevelUI::LevelLoadedFunc>(this);
}

void LevelUI::LevelLoadedFunc() {
    // realLevel counts from 0, so the first level reads "Lvl 1".
    if (engine::Text* t = leveluiText.Get())
        t->SetText("Lvl " + std::to_string(MyGameDataManager::Get().levelData->realLevel + 1));
}
