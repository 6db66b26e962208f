/*
 * Opens the game scene in a fixed order: process state is reset, then the save is loaded and the
 * manager published in Awake, and the level loader follows in Start.
 */
#include "core/GameLoader.h"

#include "core/GameStatus.h"
#include "core/LevelLoader.h"
#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"
#include "platform/App.h"
#include "soldiers/CombatStats.h"

void GameLoader::ResetProcessState() {
    GameStatus::ResetForNewProcess();
    CombatStats::Reset();
}

void GameLoader::Awake() {
    ResetProcessState();
    engine::App::Get().world().DontDestroyOnLoad(&gameObject());
    datamager->Initalize();
    MainGameManager::ins = gameManager.Get();
}

void GameLoader::Start() {
    levelLoader->Initalize();
}

void GameLoader::OnDestroy() {
    ResetProcessState();
}
