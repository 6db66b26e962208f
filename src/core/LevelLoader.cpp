#include "core/LevelLoader.h"

#include "core/EventManager.h"
#include "core/Level.h"
#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"
#include "finale/EndPlatformManager.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "player/MainPlayer.h"

void LevelLoader::OnEnable() {
    EventManager::RestartLevel.Attach<&LevelLoader::LoadCurrentLevel>(this);
    EventManager::NextLevel.Attach<&LevelLoader::LoadCurrentLevel>(this);
}

void LevelLoader::OnDisable() {
    EventManager::RestartLevel.Detach<&LevelLoader::LoadCurrentLevel>(this);
    EventManager::NextLevel.Detach<&LevelLoader::LoadCurrentLevel>(this);
}

void LevelLoader::Initalize() {
    if (cpiLevel)
        LoadCpiLevel();
    else
        LoadCurrentLevel();
}

void LevelLoader::LoadCurrentLevel() {
    LevelData& data = *MyGameDataManager::ins->levelData;
    int id = data.level;
    if (id >= data.totalLevel) {
        data.level = 0;
        id = 0;
    }
    LoadLevel(id);
}

void LevelLoader::LoadLevel(int levelId) {
    engine::App& app = engine::App::Get();
    if (Level* old = level.Get()) {
        // Switched off at once: destruction waits for the end of the frame, and until then the old
        // level's strips and gates would still act on the new level's stacks in the next physics step.
        old->gameObject().SetActive(false);
        app.world().Destroy(&old->gameObject());
        level.Reset();
    }
    loadedTemplate_ = "Levels/level" + std::to_string(levelId);
    engine::Resources::Placement at;
    at.position = glm::vec3(0.0f);
    engine::GameObject* root = app.Service<engine::Resources>().Instantiate(loadedTemplate_, at);
    Level* loaded = root ? root->GetComponent<Level>() : nullptr;
    if (!loaded) {
        // The rest of the game expects a level in place after every load; an empty one stands in.
        engine::Warning("'" + loadedTemplate_ + "' is not a level; an empty level stands in its place");
        if (root) app.world().Destroy(root);
        root = app.world().CreateObject("level" + std::to_string(levelId) + " (empty)");
        loaded = &root->AddComponent<Level>();
    }
    level = loaded;
    MainGameManager::ins->level = loaded;
    if (EndPlatformManager* end = loaded->endPlatformManager.Get()) end->Initalize();
    if (MainPlayer* p = player.Get()) p->Initalize();
    EventManager::LevelLoaded.Raise();
}

void LevelLoader::LoadCpiLevel() {
    loadedTemplate_.clear();
    if (Level* placed = MainGameManager::ins->level.Get()) {
        if (EndPlatformManager* end = placed->endPlatformManager.Get()) end->Initalize();
    }
    if (MainPlayer* p = player.Get()) p->Initalize();
    EventManager::LevelLoaded.Raise();
}
