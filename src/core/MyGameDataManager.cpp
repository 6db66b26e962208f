/*
 * Pause and quit save only while gameData and playerData are both set, so an early hook writes
 * nothing.
 */
#include "core/MyGameDataManager.h"

void MyGameDataManager::Initalize() {
    ins = this;
    LoadGameData();
}

void MyGameDataManager::OnAppPause(bool paused) {
    if (paused && gameData && playerData) SaveGameData();
}

void MyGameDataManager::OnAppQuit() {
    if (gameData && playerData) SaveGameData();
}

void MyGameDataManager::OnDestroy() {
    if (ins == this) ins = nullptr;
}
