#include "core/MyGameData.h"

#include "core/SaveManager.h"

void MyGameData::ResetData() {
    mainData.music = mainData.sound = mainData.vibration = true;
    playerData = PlayerData{};
    levelData.level = 0;
    levelData.realLevel = 0;
    levelData.playCount = 0;
    engine::App::Get().Service<engine::PrefsStore>().DeleteAll();
    SaveManager::SaveGameData(*this);
}

void MyGameData::Save() {
    SaveManager::SaveGameData(*this);
}
