#pragma once
// The save data of the running game, reached as MyGameDataManager::Get(). Saves when the app goes to
// the background and when it quits, and on request (SaveNow) after progress worth keeping, so that a
// crash or a killed process does not lose a completed level or a purchase. A save asked for in play
// is written off the frame (SaveWriter); the saves at pause and quit are in the file on return.
#include "core/BaseGameData.h"
#include "core/SaveWriter.h"
#include "core/SceneSingleton.h"

class MyGameDataManager : public BaseGameData {
public:
    /// The installed save; a failed assertion (naming the fix) when there is none.
    static MyGameDataManager& Get(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        return InstalledOrFail(
            ins,
            "no MyGameDataManager is installed; GameLoader installs it (Initalize) when the "
            "game scene opens, so boot the game first, or call MyGameDataManager::Find() "
            "where there may be none",
            file, line);
    }
    /// The installed save, or nullptr before the game scene opens and after it closes.
    static MyGameDataManager* Find() { return ins; }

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
    /// The single instance; set by Initalize, cleared when it is destroyed.
    static inline MyGameDataManager* ins = nullptr;
    SaveWriter writer_;
};
