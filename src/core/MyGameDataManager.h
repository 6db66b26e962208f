#pragma once
// The save data of the running game, reached as MyGameDataManager::ins. Saves when the app goes to
// the background and when it quits, and on request (SaveNow) after progress worth keeping, so that a
// crash or a killed process does not lose a completed level or a purchase. A save asked for in play
// is written off the frame (SaveWriter); the saves at pause and quit are in the file on return.
#include "core/BaseGameData.h"
#include "core/SaveWriter.h"

class MyGameDataManager : public BaseGameData {
public:
    static inline MyGameDataManager* ins = nullptr;

    /// Installs `ins` and loads the save. Called once by the game scene's entry component.
    void Initalize();
    /// Hands the save to the store's writer thread, which writes it at once, off the frame: a kill
    /// from the return on loses at most this save, never an earlier one.
    void SaveNow();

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

private:
    SaveWriter writer_;
};
