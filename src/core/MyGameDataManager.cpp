/*
 * Installs the instance and loads the save, then routes writes: SaveNow goes through writer_,
 * pause and quit through SaveGameData.
 */
#include "core/MyGameDataManager.h"

#include "platform/App.h"
#include "platform/PrefsStore.h"

void MyGameDataManager::Initalize() {
    ins = this;
    LoadGameData();
    // Comes after the load, so that writer_'s kept copy is sized by the tables just loaded.
    if (gameData) writer_.Prepare(*gameData);
}

void MyGameDataManager::SaveNow() {
    if (!gameData) return;
    writer_.Save(engine::App::Get().Service<engine::PrefsStore>(), *gameData);
}

void MyGameDataManager::OnAppPause(bool paused) {
    if (paused && gameData && playerData) SaveGameData();
}

void MyGameDataManager::OnAppQuit() {
    if (gameData && playerData) SaveGameData();
}

void MyGameDataManager::OnDestroy() {
    // The writer thread may still be reading writer_.
    if (engine::App::Exists())
        if (engine::PrefsStore* store = engine::App::Get().FindService<engine::PrefsStore>()) store->Flush();
    // An instance that has since taken over `ins` stays installed.
    if (ins == this) ins = nullptr;
}
