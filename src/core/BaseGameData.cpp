#include "core/BaseGameData.h"

#include "core/SaveManager.h"

void BaseGameData::LoadGameData() {
    SaveManager::LoadGameData(*gameData);
    mainData = &gameData->mainData;
    playerData = &gameData->playerData;
    tutorialData = &gameData->tutorialData;
    iapData = &gameData->iapDAta;
    levelData = &gameData->levelData;
    generalData = &gameData->generalData;
}

void BaseGameData::SaveGameData() {
    // The records are never replaced after start-up, so the cached references already are the save
    // object's own; nothing needs copying back before writing.
    SaveManager::SaveGameData(*gameData);
}
