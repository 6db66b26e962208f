/*
 * Builds a JSON snapshot of the running game from the clock, the active scene, the status flags,
 * the save records and the level in play. It only reads state. The top-level keys are present in
 * every dump, with null where there is nothing to describe.
 */
#include "core/GameStateDump.h"

#include "core/GameStatus.h"
#include "core/Level.h"
#include "core/LevelLoader.h"
#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"

engine::Json DumpGameState(engine::App& app) {
    engine::Json out = engine::Json::object();
    out["frame"] = app.time().frameCount;
    out["gameTime"] = app.time().time;
    out["scene"] = app.world().activeSceneIndex();
    out["flags"] = {{"GamePause", GameStatus::GamePause()},
                    {"LevelStart", GameStatus::LevelStart()},
                    {"MergeArea", GameStatus::MergeArea()},
                    {"LevelEnd", GameStatus::LevelEnd()}};
    if (MyGameDataManager* data = MyGameDataManager::ins) {
        out["LevelData"] = engine::ToJson(*data->levelData);
        out["PlayerData"] = engine::ToJson(*data->playerData);
    } else {
        out["LevelData"] = nullptr;
        out["PlayerData"] = nullptr;
    }
    // Stays null unless a game manager exists and holds a live level.
    engine::Json level = nullptr;
    if (MainGameManager* gm = MainGameManager::ins) {
        if (Level* l = gm->level.Get()) {
            level = {{"object", l->gameObject().name}, {"children", l->transform().childCount()}};
            // The "template" key is left out when no live loader is found, and is an empty string
            // for a level that was already placed in the scene.
            if (LevelLoader* loader = app.world().FindObjectOfType<LevelLoader>(true); loader && loader->IsAlive()) {
                level["template"] = loader->loadedTemplate();
            }
        }
    }
    out["level"] = level;
    return out;
}
