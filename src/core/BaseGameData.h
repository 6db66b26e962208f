#pragma once
// Owner of the save object in the scene: loads it, caches its six records for the rest of the game
// and writes it back.
#include "core/MyGameData.h"
#include "platform/Component.h"

#include <memory>

class BaseGameData : public engine::Component {
public:
    /// The authored save object, set when the scene is built; lives for the whole process.
    std::shared_ptr<MyGameData> gameData;

    MainData* mainData = nullptr;
    PlayerData* playerData = nullptr;
    TutorialData* tutorialData = nullptr;
    IAPData* iapData = nullptr;
    LevelData* levelData = nullptr;
    GeneralData* generalData = nullptr;

    /// Loads the stored save into `gameData` and caches the record references.
    void LoadGameData();
    /// Writes `gameData` to the preference store.
    void SaveGameData();
};
