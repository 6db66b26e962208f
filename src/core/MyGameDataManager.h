#pragma once
// The save data of the running game, reached as MyGameDataManager::ins. Saves when the app goes to
// the background and when it quits, and on request (SaveNow) after progress worth keeping, so that a
// crash or a killed process does not lose a completed level or a purchase.
#include "core/BaseGameData.h"

class MyGameDataManager : public BaseGameData {
public:
    static inline MyGameDataManager* ins = nullptr;

    /// Installs `ins` and loads the save. Called once by the game scene's entry component.
    void Initalize();
    /// Writes the save at once.
    void SaveNow() { SaveGameData(); }

    PlayerData* GetPlayerData() const { return playerData; }
    MainData* GetMainData() const { return mainData; }
    TutorialData* GetTutorial() const { return tutorialData; }
    IAPData* GetIAPData() const { return iapData; }
    LevelData* GetLevelData() const { return levelData; }
    GeneralData* GetGeneralData() const { return generalData; }

protected:
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;
    void OnDestroy() override;
};
