/*
 * Loads the save and publishes the game manager in Awake, because the level load in Start uses
 * both.
 */
#include "core/GameLoader.h"

#include "core/LevelLoader.h"
#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"
#include "platform/App.h"

void GameLoader::Awake() {
    engine::App::Get().world().DontDestroyOnLoad(&gameObject());
    datamager->Initalize();
    MainGameManager::ins = gameManager.Get();
}

void GameLoader::Start() {
    levelLoader->Initalize();
}
